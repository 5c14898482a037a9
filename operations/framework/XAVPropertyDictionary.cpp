/*
 * Implements the root operation's share of stored settings: common keys are written through the
 * virtual getters and read back with defaults for whatever is absent.
 */
#include "operations/framework/XAVPropertyDictionary.h"

#include "operations/framework/XAVOperation.h"

void XAVOperation::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument*) const {
  dict.SetInt(kTypeCodeKey, GetTypeCode());
  dict.SetInt(kKindKey, GetKind());
  dict.SetBool(kEnabledKey, IsEnabled());
  GArray<int32_t> versions;
  versions.Append(GetClassVersion());
  dict.SetIntList(kVersionListKey, versions);
  const int32_t level = GetSeverity();
  // Severity -1 leaves the key out, and reading such a dictionary sets level 2.
  if (level != -1) dict.SetInt(kSeverityKey, level);
}

void XAVOperation::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument*) {
  // Missing or mistyped keys never fail a read.
  bool enabled = false;
  // Resetting after a failed read discards anything the getter left behind, so a missing key means
  // disabled.
  if (!dict.GetBool(kEnabledKey, enabled)) enabled = false;
  SetEnabled(enabled);
  int32_t level = 2;
  if (!dict.GetInt(kSeverityKey, level)) level = 2;
  SetSeverity(level);
}

bool XAVOperation::ReadVersionList(const XAVPropertyDictionary& dict, GArray<int32_t>& out) const {
  out.RemoveAll();
  if (!dict.Has(kVersionListKey)) {
    out.Append(0);
    return true;
  }
  if (dict.GetIntList(kVersionListKey, out)) return true;
  // Older dictionaries hold a single integer.
  out.RemoveAll();
  int32_t single = 0;
  if (dict.GetInt(kVersionListKey, single)) {
    out.Append(single);
    return true;
  }
  return false;
}

int32_t XAVOperation::GetStoredVersion(const XAVPropertyDictionary& dict) const {
  if (!dict.Has(kVersionListKey)) return 0;
  const int32_t version = GetClassVersion();
  GArray<int32_t> list;
  if (ReadVersionList(dict, list)) {
    // Scanning from the end finds the newest readable version only if the list ascends: 1, 2, 5
    // with class version 3 gives 2. An empty list ends in -1.
    for (int i = list.Count() - 1; i >= 0; --i)
      if (list[i] <= version) return list[i];
  }
  return -1;
}
