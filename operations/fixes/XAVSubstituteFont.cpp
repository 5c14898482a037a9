/*
 * Swaps the font of text runs for a substitute looked up by name, and keeps both fonts in the
 * operation so that the change can be undone and redone. SaveOldValue does the lookup and makes
 * the new font; applying, restoring, reapplying and the report entry work from the fields it
 * leaves, so it has to run first for the same node. A list shared by all instances groups the
 * report entries of a running edit, and Report later turns the stored records into result lines.
 */
#include "operations/fixes/XAVSubstituteFont.h"

#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFontName.h"

namespace {
constexpr int32_t kTypeCode = 1040;
constexpr int32_t kSubstitutedKey = 12;
// The table in a profile conversion's parameters.
constexpr int32_t kTablePairCountKey = 1;
constexpr int32_t kTableFirstPairKey = 10;

// The (outcome, replaced name, substitute name) triples reported in the
// running edit, each with its record instance, and the entry used last.
struct ReportedSubstitution {
  bool notFound;
  GBytes replaced;
  GBytes substitute;
  // Index of the record among the report's children of this type, not the index in entries: with
  // two records left from an earlier run, entry 0 has instance 2.
  int32_t instance;
  bool Is(bool missing, const GBytes& o, const GBytes& s) const {
    return notFound == missing && replaced == o && substitute == s;
  }
};
struct ReportedSubstitutions {
  std::vector<ReportedSubstitution> entries;
  int32_t last = -1;
  void Clear() {
    entries.clear();
    last = -1;
  }
};
// A function-local static is built on first use; every copy of the operation shares it.
ReportedSubstitutions& Reported() {
  static ReportedSubstitutions reported;
  return reported;
}

class SubstituteFontRegistration : public GModule {
 public:
  SubstituteFontRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVSubstituteFont",
                      [] { return static_cast<XAVOperation*>(new XAVSubstituteFont); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {400130, "Substitute Font"},
        {111040, "Font has been substituted"},
        {301052, "Font %1 is substituted by font %2"},
        {301053, "Font %1 is not substituted, can not find the substitution font %2"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    Reported().Clear();
    SetStarted(true);
  }
  void Exit() override {
    Reported().Clear();
    SetStarted(false);
  }
};
SubstituteFontRegistration gRegistration;

}  // namespace

XAVSubstituteFont::XAVSubstituteFont() : fTable(7) { SetTypeCode(kTypeCode); }

XAVSubstituteFont::XAVSubstituteFont(const GBufferHashMap& table) : fTable(table.Size()) {
  SetTypeCode(kTypeCode);
  CopyTable(table, fTable);
}

// The first three bases are virtual, so this most derived class has to copy them itself; left out
// of the list, they would be default constructed, without the source's state.
XAVSubstituteFont::XAVSubstituteFont(const XAVSubstituteFont& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVTextRunChange(other),
      fOldFont(other.fOldFont),
      fNewFont(other.fNewFont),
      fNotFound(other.fNotFound),
      fTable(other.fTable.Size()) {
  CopyTable(other.fTable, fTable);
}

void XAVSubstituteFont::CopyTable(const GBufferHashMap& from, GBufferHashMap& to) {
  GBufferHashMap::Iterator it(from);
  while (it.Next()) to.Set(it.Key(), it.Value());
}

void XAVSubstituteFont::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t count = 0;
  if (GetStoredVersion(dict) != 0 || !dict.GetInt(kTablePairCountKey, count)) return;
  for (int32_t i = 0; i < count; ++i) {
    GBytes name, substitute;
    // A pair counts only when both strings are there; pair 2 is read from keys 14 and 15, and a
    // gap there does not stop pair 3.
    if (dict.GetString(kTableFirstPairKey + 2 * i, name) && dict.GetString(kTableFirstPairKey + 2 * i + 1, substitute))
      fTable.Set(name, substitute);
  }
}

void XAVSubstituteFont::GetName(GText& out) const { CopyLocalizedText(400130, out); }

void XAVSubstituteFont::BeginRun() { Reported().Clear(); }
void XAVSubstituteFont::EndRun() { Reported().Clear(); }

// Leaves one of three states: fNewFont set (substitute made), fNotFound true (name in the table,
// but no font could be made), or neither (nothing to do). Both are reset first so that an early
// return cannot leave the previous node's result behind.
void XAVSubstituteFont::SaveOldValue(XANode& node) {
  fNewFont.Clear();
  fNotFound = false;
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run == nullptr) return;
  fOldFont = run->GetFont();
  if (!fOldFont.IsSet()) return;
  const GBytes* substitute = fTable.Find(FontNameBytes(fOldFont));
  // An empty substitute name counts as no entry, so it is neither applied nor reported as missing.
  if (substitute == nullptr || substitute->Length() == 0) return;
  FontCreateArgs args;
  fOldFont.GetCreateAttrs(args);
  RefHolder widths;
  fOldFont.GetWidths(widths);
  XAFont::FromFontName(fNewFont, GText(*substitute, GetSystemEncoding()), args, widths);
  fNotFound = !fNewFont.IsSet();
}

// True means there is something to report, not that the run has changed.
bool XAVSubstituteFont::ApplyNewValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run == nullptr) return false;
  // A missing substitute changes nothing but is still reported.
  if (!fNewFont.IsSet()) return fNotFound;
  run->SetFont(fNewFont, true);
  return true;
}

// After a missing substitute the run still has its own font, so there is nothing to put back.
void XAVSubstituteFont::RestoreOldValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run != nullptr && !fNotFound && fNewFont.IsSet() && fOldFont.IsSet()) run->SetFont(fOldFont, true);
}

void XAVSubstituteFont::ReapplyNewValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run != nullptr && !fNotFound && fNewFont.IsSet()) run->SetFont(fNewFont, true);
}

void XAVSubstituteFont::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  const GBytes replaced = FontNameBytes(fOldFont);
  GBytes substitute;
  if (fNotFound) {
    // No font exists to ask for its name, so the name that was wanted comes from the table.
    if (const GBytes* value = fTable.Find(replaced)) substitute = *value;
  } else {
    substitute = FontNameBytes(fNewFont);
  }
  ReportedSubstitutions& reported = Reported();
  int32_t found = -1;
  // The entry used last is tried first, which saves the search while the same substitution
  // repeats.
  if (reported.last >= 0 && reported.entries[static_cast<size_t>(reported.last)].Is(fNotFound, replaced, substitute)) {
    found = reported.last;
  } else {
    for (int32_t i = static_cast<int32_t>(reported.entries.size()) - 1; i >= 0 && found < 0; --i)
      if (reported.entries[static_cast<size_t>(i)].Is(fNotFound, replaced, substitute)) found = i;
  }
  if (found >= 0) {
    reported.last = found;
    XACosDict record =
        XACosDict::OpenChildAt(report, kTypeCode, reported.entries[static_cast<size_t>(found)].instance);
    WriteObjectEntry(record, *element, true);
    return;
  }
  XACosDict record = XACosDict::OpenChild(report, kTypeCode, true);
  // The new record is the last child, so its instance is the count less one.
  reported.entries.push_back({fNotFound, replaced, substitute, record.CountChildren(kTypeCode) - 1});
  reported.last = static_cast<int32_t>(reported.entries.size()) - 1;
  WriteObjectEntry(record, *element, true);
  // These fields are written once per record; later elements of the same group only add their
  // object entry.
  record.SetBool(kSubstitutedKey, !fNotFound);
  record.SetString(kRecordValueKey, replaced);
  record.SetString(kRecordValue2Key, substitute);
}

bool XAVSubstituteFont::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(kTypeCode);
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(kTypeCode, i);
    bool substituted = false;
    record.GetBool(kSubstitutedKey, substituted);
    GBytes replaced, substitute;
    record.GetString(kRecordValueKey, replaced);
    record.GetString(kRecordValue2Key, substitute);
    XAObjectRef location;
    FirstObjectRef(record, location);
    // Pages are counted from 0 in the location and from 1 in the result line.
    writer.AddCountedResultWithTwoTexts(substituted ? kFixedSeverityText : kErrorSeverityText,
                                        substituted ? 301052 : 301053, GText(replaced, GetSystemEncoding()),
                                        GText(substitute, GetSystemEncoding()), 1, 1, location.page + 1, location);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
