// The compatibility levels of a current-format profile: the obsolete PDF/X
// keys kept consistent with their newer places in both directions, the
// lowest level the settings need recorded as the minor version, and the keys
// a level does not know removed.
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/system/GFile.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "profiles/JobProfile.h"

namespace {

// Both ends belong to the range.
struct KeyRange {
  int32_t first, last;
};

// The ranges kept by each level; 5 stands for any other value too.
std::vector<KeyRange> RangesOfLevel(int32_t level) {
  // The top of the last range grows by 1000 with each level, and the 1000 block widens at levels
  // 1, 3 and 4. Key 31500, for example, is unknown to level 0 and kept from level 1 on; key 1030
  // is kept from level 3 on.
  switch (level) {
    case 0: return {{1000, 1027}, {2000, 2005}, {3000, 30999}};
    case 1: return {{1000, 1029}, {2000, 2005}, {2100, 2100}, {3000, 31999}};
    case 2: return {{1000, 1029}, {2000, 2005}, {2100, 2100}, {3000, 32999}};
    case 3: return {{1000, 1031}, {2000, 2005}, {2100, 2100}, {3000, 33999}};
    case 4: return {{1000, 1033}, {2000, 2005}, {2100, 2100}, {3000, 34999}};
    default: return {{1000, 1033}, {2000, 2005}, {2100, 2100}, {3000, 35999}};
  }
}

GText Decimal(int32_t value) { return GText(value); }

// Reads a profile's keys as integers and writes texts in the two compared
// forms of the conversion.
class LevelValues {
 public:
  explicit LevelValues(JobProfile& profile) : p_(profile) {}
  // Values are read afresh on each call, so later tests see what earlier steps of the same pass
  // have written.
  long V(int32_t key) const { return p_.GetValue(key).ToInteger(); }
  bool On(int32_t key) const { return V(key) != 0; }
  // Writes when the stored truth value differs from the text's.
  void WriteAsFlag(int32_t key, const GText& text) {
    GText present;
    p_.LookupValue(key, present);
    // An entry that already means the same is left alone: a stored 2 is not replaced by "1".
    if ((present.ToInteger() != 0) != (text.ToInteger() != 0)) p_.SetValue(key, text);
  }
  // Writes when the stored number differs from the text's.
  void WriteAsNumber(int32_t key, const GText& text) {
    GText present;
    p_.LookupValue(key, present);
    if (present.ToInteger() != text.ToInteger()) p_.SetValue(key, text);
  }
  // The index of a standard output condition named by three raw values, or
  // -1 when they name none (or not CMYK with the registry).
  int32_t StandardIndex(int32_t nameKey, int32_t registryKey, int32_t spaceKey) const {
    // Only the exact registry and colour space let a name count, since the older keys can hold
    // nothing but an index into the standard table.
    if (p_.GetRawValue(spaceKey) != GBytes("CMYK") || p_.GetRawValue(registryKey) != JobProfile::StandardProfileRegistry())
      return -1;
    const GBytes name = p_.GetRawValue(nameKey);
    const GArray<GBytes>& names = JobProfile::StandardProfileNames();
    for (int i = 0; i < names.Count(); ++i)
      if (names[i] == name) return i;
    return -1;
  }

 private:
  JobProfile& p_;
};

}  // namespace

// Old-format profiles are left as they are. An unknown major version cannot be interpreted, so the
// profile becomes an empty 2.0 one; only version 2 goes through the key conversion and the filter.
void JobProfile::ConvertToLevel(void*, const int32_t* levelPointer) {
  const int32_t major = GetMajorVersion();
  if (major == 1) return;
  if (major != 2) {
    SetVersion(2, 0);
    RemoveAllValues();
    return;
  }
  const int32_t level = levelPointer ? *levelPointer : 5;
  // This must run before the filter: it always writes key 2100, which level 0 does not know and
  // the filter then takes out again.
  WriteCompatibilityKeys(level);
  const std::vector<KeyRange> ranges = RangesOfLevel(level);
  const CosObj data = DataDict();
  if (CosObjGetType(data) != CosDict) return;
  std::vector<ASAtom> outside;
  // The keys are collected first and removed afterwards, so the dictionary does not change during
  // the walk. A name that reads as 0 lies below every range and is dropped too.
  for (const CosDictEntry& entry : CosDictEntriesOf(data)) {
    const long key = GText(ASAtomGetString(entry.key)).ToInteger();
    bool kept = false;
    for (const KeyRange& r : ranges) kept = kept || (key >= r.first && key <= r.last);
    if (!kept) outside.push_back(entry.key);
  }
  // Removing what a level does not know is no change of the settings.
  for (ASAtom key : outside) CosDictRemove(data, key);
}

// Works upwards through the levels, so the tests of a level also run for all higher ones. Each
// rise stands under its own level's test, so the minor version never exceeds the requested level.
// Key 2100 records the level asked for, the minor version the lowest one that suffices: level 5
// with only key 32000 in use gives 2100 = 5 and version 2.2.
void JobProfile::WriteCompatibilityKeys(int32_t level) {
  LevelValues v(*this);
  int32_t needed = 0;
  auto rise = [&needed](int32_t n) {
    if (needed < n) needed = n;
  };
  SetValue(2100, Decimal(level));
  if (level >= 1) {
    const bool g = v.On(1028), c = v.On(1029);
    v.WriteAsFlag(1027, GText(g || c ? "1" : "0"));
    // The older keys 30000 to 30003 take the newer values unless 1029 is on and 1028 is off; in
    // that one case they are written as off.
    const bool mirror = g || !c;
    for (int32_t i = 0; i < 4; ++i) v.WriteAsFlag(30000 + i, GText(mirror && v.On(31000 + i) ? "1" : "0"));
    if (v.On(1028) && ((v.On(31002) && v.On(31004)) || v.On(31013) || v.On(31014) || v.On(31018))) rise(1);
    if (v.On(31001) && v.On(1029)) {
      const bool fixICC = v.On(31200), fixStd = v.On(31202), noFixes = v.On(2000);
      const bool special = v.On(31005) || v.On(31006) || v.On(31008);
      // The older form has one selector, 30202, with 0 for the first fix and 1 for the second, so
      // it cannot express both at once. With 31200 and 31202 both on and 2000 off, the older keys
      // are emptied and level 1 is needed; with 2000 on, the first fix wins. This follows the
      // mirroring loop because it clears 30001 again.
      if ((!noFixes && fixICC && fixStd) || special) {
        rise(1);
        SetValue(30001, GText());
        SetValue(30201, GText());
        SetValue(30202, GText());
        SetFileValue(30203, GFile());
      } else if (fixICC) {
        v.WriteAsFlag(30201, GText("1"));
        v.WriteAsNumber(30202, GText("0"));
        SetValue(30203, GetValue(31201));
        CosObj stream{};
        if (GetValueObject(31221, stream)) SetValueObject(30223, stream);
      } else if (fixStd) {
        v.WriteAsFlag(30201, GText("1"));
        v.WriteAsNumber(30202, GText("1"));
      } else {
        v.WriteAsFlag(30201, GText());
        v.WriteAsNumber(30202, GText("1"));
      }
    }
    if ((v.On(31011) && v.On(1029)) || (v.On(1026) && v.On(31012)) || (v.On(1026) && v.On(31017)) ||
        (v.On(31208) && v.On(1000)))
      rise(1);
    // The older key takes values up to 4 only: 4 is copied to 12006, while 5 empties it and asks
    // for level 1.
    if (v.V(31015) > 4) {
      SetValue(12006, GText());
      rise(1);
    } else {
      v.WriteAsNumber(12006, GetValue(31015));
    }
    if (v.On(1022) && v.On(25008) && v.On(31016)) rise(1);
  }
  if (level >= 2 && v.On(1018) && v.On(32000)) rise(2);
  // Three settings can each carry the version number; one counts only while its own switch is on.
  auto version = [&v](long n) {
    return (v.On(3000) && v.V(3003) == n) || (v.On(3004) && v.V(3006) == n) || (v.On(31208) && v.V(31209) == n);
  };
  if (level >= 3) {
    if ((v.On(1022) && v.On(33000)) || (v.On(1031) && v.On(33003)) || (v.On(1030) && v.On(33002)) ||
        (v.On(1000) && version(3)) || (v.On(1023) && v.On(26000) && v.On(33001)))
      rise(3);
  }
  if (level >= 4) {
    // Level 4 is needed only where a setting departs from what older profiles imply: 34004 and
    // 34006 on, 34008 equal to 2, and 34010 and 34011 both on when 28012 is 1, else both off.
    // MoveObsoletePDFXKeys fills in these same values, so the two places must change together.
    const bool watermark = v.On(34010), screen = v.On(34011);
    if ((v.On(1000) && version(4)) || (v.On(1002) && (v.On(34000) || v.On(34001))) || (v.On(1033) && v.On(34003)) ||
        (v.On(1032) && v.On(34002)) || (v.On(1015) && v.On(18000) && (v.On(34005) || !v.On(34004))) ||
        (v.On(1015) && v.On(18001) && (v.On(34007) || !v.On(34006))) ||
        (v.On(1015) && v.On(18004) && v.V(34008) != 2) || (v.On(1018) && v.On(34009)) ||
        (v.On(1025) && v.V(28012) == 1 && !(watermark && screen)) ||
        (v.On(1025) && v.V(28012) != 1 && (watermark || screen)))
      rise(4);
  }
  if (level >= 5) {
    if ((v.On(1000) && v.On(3007) && v.On(35000)) || (v.On(1010) && v.On(35001))) rise(5);
    const int32_t a = v.StandardIndex(35004, 35005, 35006);
    const int32_t b = v.StandardIndex(35007, 35008, 35009);
    const bool standard = v.On(1029) && v.On(31001) && v.On(31008) && !v.On(31009);
    // A condition outside the standard table has no index, so the older key falls back to 0, the
    // first standard. Level 5 is asked for only when this condition is in use; the second one
    // below is tested for the opposite case.
    if (a < 0) {
      SetValue(31010, GText("0"));
      if (standard) rise(5);
    } else {
      SetValue(31010, Decimal(a));
    }
    if (b < 0) {
      SetValue(30204, GText("0"));
      if (!standard && v.On(1029) && v.On(31001) && v.On(31202) && !v.On(2000)) rise(5);
    } else {
      SetValue(30204, Decimal(b));
    }
  }
  SetVersion(2, needed);
}

// The reverse of WriteCompatibilityKeys: fills the newer keys of an older profile from their
// former places.
void JobProfile::MoveObsoletePDFXKeys() {
  int32_t major = 0, minor = 0;
  GetVersion(major, minor);
  // The stored date text itself is put back, so that nothing is reformatted.
  GText lastChanged;
  GetInfoText(ProfileKeys::LastChanged(), lastChanged);
  // Restored at the end, so that merely reading an older profile does not mark it as changed and
  // cause a save.
  const bool modified = fModified;
  LevelValues v(*this);
  // The minor version alone is not enough: a profile written for level 5 that needs nothing new
  // also has minor 0. Its 2100 is then 5, and its newer keys must not be overwritten from the
  // older ones.
  if (minor == 0 && v.V(2100) == 0) {
    SetValue(1029, GetValue(1027));
    SetValue(1028, GetValue(1027));
    for (int32_t i = 0; i < 4; ++i) SetValue(31000 + i, GetValue(30000 + i));
    if (v.On(30201)) {
      if (v.On(30202)) {
        SetValue(31202, GText("1"));
        SetValue(31200, GText("0"));
      } else {
        SetValue(31200, GText("1"));
        SetValue(31202, GText("0"));
        SetValue(31201, GetValue(30203));
        CosObj stream{};
        if (GetValueObject(30223, stream)) SetValueObject(31221, stream);
      }
    }
    SetValue(31015, GetValue(12006));
  }
  if (minor < 4 && v.V(2100) < 4) {
    // These values keep an older profile's behaviour, and they are the ones that do not call for
    // level 4 when it is written again.
    SetValue(34004, GText("1"));
    SetValue(34006, GText("1"));
    SetValue(34008, GText("2"));
    if (v.V(28012) == 1) {
      SetValue(34011, GText("1"));
      SetValue(34010, GText("1"));
    }
  }
  if (v.V(14038) == 0) {
    bool pairOn = false;
    // Looks at five pairs, 14002 with 14007 up to 14030 with 14035, and stops at the first with
    // both keys on. When there is none, the 0 in 14038 becomes -1.
    for (int32_t colour = 14002; colour <= 14030 && !pairOn; colour += 7) pairOn = v.On(colour) && v.On(colour + 5);
    if (!pairOn) SetValue(14038, GText("-1"));
  }
  // One empty name is enough to rebuild both conditions from their indices, 31010 and 30204.
  if (GetRawValue(35004).IsEmpty() || GetRawValue(35007).IsEmpty()) {
    // An index outside the table names the first standard.
    const GArray<GBytes>& names = StandardProfileNames();
    auto nameAt = [&names](long i) { return names.Count() == 0 ? GBytes() : names[(i >= 0 && i < names.Count()) ? i : 0]; };
    SetRawValue(35004, nameAt(v.V(31010)));
    SetRawValue(35007, nameAt(v.V(30204)));
    SetRawValue(35006, GBytes("CMYK"));
    SetRawValue(35009, GBytes("CMYK"));
    SetRawValue(35005, StandardProfileRegistry());
    SetRawValue(35008, StandardProfileRegistry());
  }
  PutTextEntry(fInfo, ProfileKeys::LastChanged(), lastChanged);
  fModified = modified;
}
