#include "profiles/CheckItemByKind.h"

#include "profiles/JobProfile.h"

namespace {

long IntegerValue(const JobProfile& profile, int32_t key) { return profile.GetValue(key).ToInteger(); }

}  // namespace

bool CheckItemByKind(const JobProfile* profile) {
  if (!profile) return true;
  switch (profile->GetMajorVersion()) {
    case 1: {
      // Key 11003 is the data-format check's severity: 2 or 3 when it is on.
      const long severity = IntegerValue(*profile, 11003);
      if (severity != 2 && severity != 3) return true;
      return IntegerValue(*profile, 11004) != 2;
    }
    case 2: {
      // The document-format category (1000) and its data-format check
      // (3008) on, with value 1 of key 3009: ASCII data.
      const bool on = IntegerValue(*profile, 1000) != 0 && IntegerValue(*profile, 3008) != 0;
      return !(on && IntegerValue(*profile, 3009) == 1);
    }
    default:
      return true;
  }
}
