/*
 * Converts numbered settings from old text files into the numbered settings that a JobProfile
 * stores. LegacyProfileMap holds the file's pairs as texts, and the converters read them as
 * integers and write through SetProfileInt or SetLegacyValue. Each conversion first writes a full
 * set of defaults and then overwrites them, so a row that writes nothing leaves its default
 * standing. For form B, LoadLegacyProfileMap also fills gaps in the map itself, which must happen
 * before the conversion reads it.
 */
#include "profiles/LegacyProfile.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "foundation/system/GTextMapFile.h"
#include "profiles/JobProfile.h"

namespace {

GText KeyText(int32_t key) { return GText(key); }

// One row of defaults: the value for a list of old keys.
void StoreAll(JobProfile& profile, std::initializer_list<int32_t> keys, int32_t value) {
  for (int32_t key : keys) SetProfileInt(profile, key, value);
}
// Both ends are included: 11002 to 11005 stores four keys.
void StoreRange(JobProfile& profile, int32_t first, int32_t last, int32_t value) {
  for (int32_t key = first; key <= last; ++key) SetProfileInt(profile, key, value);
}

// The page size text of the old format: width, height and rotation.
GText PageSizeText(int32_t width, int32_t height, int32_t rotation) {
  // The three numbers are joined by single blanks, so 612, 792 and 0 give "612 792 0".
  GText text("%1 %2 %3");
  text.Format3(GText(width), GText(height), GText(rotation));
  return text;
}

// A row that stores only when the legacy key is there.
struct Copy {
  // Both are references, so a Copy must not outlive the converter call that makes it.
  const LegacyProfileMap& map;
  JobProfile& profile;
  // The presence test matters because LegacyInt gives 0 for an absent key, and storing that would
  // overwrite the default.
  void Plain(int32_t oldKey, int32_t legacyKey) const {
    if (map.HasLegacyKey(legacyKey)) SetProfileInt(profile, oldKey, map.LegacyInt(legacyKey));
  }
  // Most form B values count from 0 where the old keys count from 1.
  void PlusOne(int32_t oldKey, int32_t legacyKey) const {
    // A legacy 0 becomes 1 and a 1 becomes 2, while an absent key stores nothing.
    if (map.HasLegacyKey(legacyKey)) SetProfileInt(profile, oldKey, map.LegacyInt(legacyKey) + 1);
  }
};

// Writes the old keys from 11002 to 13505 and the text pairs from 200000 on;
// ConvertLegacyProfileA2 covers 14004 and above.
void ConvertLegacyProfileA1(const LegacyProfileMap& map, JobProfile& profile) {
  const Copy copy{map, profile};
  // Stored even when both legacy keys are absent: they then read as 0 and the result is 1. A 2 in
  // either one gives 2.
  SetProfileInt(profile, 11002, map.LegacyInt(100004) == 2 || map.LegacyInt(100005) == 2 ? 2 : 1);
  SetProfileInt(profile, 11003, 2);
  copy.Plain(11004, 100002);
  // Kind 1 takes its value from 100013, while kinds 2 and 3 give the fixed values 4 and 5. Any
  // other kind, or none, keeps the default 1.
  const int32_t pageKind = map.LegacyInt(100014);
  if (pageKind == 1)
    copy.Plain(12000, 100013);
  else if (pageKind == 2)
    SetProfileInt(profile, 12000, 4);
  else if (pageKind == 3)
    SetProfileInt(profile, 12000, 5);
  copy.Plain(12001, 100011);
  copy.Plain(12002, 100010);
  copy.Plain(12003, 100009);
  // Legacy key 100012 feeds two old keys, 12004 and 12005.
  copy.Plain(12004, 100012);
  copy.Plain(12005, 100012);
  copy.Plain(12006, 101000);
  copy.Plain(12007, 100084);
  copy.Plain(12008, 101004);
  copy.Plain(12009, 100085);
  bool fontStored = false;
  // The texts come in pairs, an even key and the odd one after it, such as 200000 and 200001, and
  // keep their numbers. Only the even key is tested, and it decides for both.
  for (int32_t key = 200000; key < 200256; key += 2) {
    if (!map.HasLegacyKey(key)) continue;
    profile.SetLegacyValue(key, map.Lookup(KeyText(key)));
    profile.SetLegacyValue(key + 1, map.Lookup(KeyText(key + 1)));
    fontStored = true;
  }
  // Becomes 2 as soon as one pair was stored, so it has to follow the loop.
  SetProfileInt(profile, 13000, fontStored ? 2 : 1);
  // The value 3 sets both keys: 13100 to 1 and 13101 to 4. The value 1 sets only 13100 to 1, and 2
  // sets it to 4. Other values leave both at their default 1.
  const int32_t fonts = map.LegacyInt(100025);
  if (fonts == 1 || fonts == 3) SetProfileInt(profile, 13100, 1);
  if (fonts == 2) SetProfileInt(profile, 13100, 4);
  if (fonts == 3) SetProfileInt(profile, 13101, 4);
  copy.Plain(13106, 100027);
  copy.Plain(13107, 100028);
  copy.Plain(13108, 100076);
  copy.Plain(13109, 100077);
  copy.Plain(13500, 100029);
  copy.Plain(13501, 101002);
  copy.Plain(13502, 100031);
  copy.Plain(13503, 100030);
  copy.Plain(13504, 101003);
  copy.Plain(13505, 100078);
}

// 17004 and 17005: from a kind and a sub-kind.
void StoreImageKind(JobProfile& profile, int32_t oldKey, int32_t kind, int32_t subKind) {
  // The sub-kind counts only for kind 1, where 1, 2 and 3 become 1, 4 and 5. Kinds 2 and 3 both
  // give 2. Every other combination stores nothing, so the default 1 stays.
  if (kind == 2 || kind == 3)
    SetProfileInt(profile, oldKey, 2);
  else if (kind == 1 && subKind >= 1 && subKind <= 3)
    SetProfileInt(profile, oldKey, subKind == 1 ? 1 : subKind == 2 ? 4 : 5);
}

void ConvertLegacyProfileA2(const LegacyProfileMap& map, JobProfile& profile) {
  const Copy copy{map, profile};
  copy.Plain(14004, 100036);
  copy.Plain(14005, 100037);
  // Six keys in step: 14008 to 14013 take 100038 to 100043.
  for (int32_t i = 0; i < 6; ++i) copy.Plain(14008 + i, 100038 + i);
  copy.Plain(14500, 100033);
  copy.Plain(14501, 100032);
  copy.Plain(14502, 100072);
  copy.Plain(14503, 100035);
  copy.Plain(17000, 100045);
  copy.Plain(17001, 100044);
  // The kind comes from the higher legacy key and the sub-kind from the lower one: 100048 with
  // 100046 here, 100049 with 100047 on the next line.
  StoreImageKind(profile, 17004, map.LegacyInt(100048), map.LegacyInt(100046));
  StoreImageKind(profile, 17005, map.LegacyInt(100049), map.LegacyInt(100047));
  for (int32_t i = 0; i < 6; ++i) {
    // The legacy value 3 becomes 5, 2 becomes 4 and everything else 1. An absent key reads as 0
    // and so also gives 1, the default.
    const int32_t value = map.LegacyInt(100050 + i);
    SetProfileInt(profile, 17006 + i, value == 3 ? 5 : value == 2 ? 4 : 1);
  }
  // Each row is an old key and its legacy key. Many neighbours are crossed, such as 15000 from
  // 100057 and 15001 from 100056, but 15008 and 15009 are not, so a simple loop cannot replace the
  // table.
  static constexpr int32_t kPairs[][2] = {{15000, 100057}, {15001, 100056}, {15002, 100059}, {15003, 100058},
                                          {15004, 100061}, {15005, 100060}, {15006, 100063}, {15007, 100062},
                                          {15008, 100064}, {15009, 100065}, {15010, 100067}, {15011, 100066},
                                          {15012, 100080}, {16000, 100074}, {16001, 100073}};
  for (const auto& pair : kPairs) copy.Plain(pair[0], pair[1]);
  // The values 1, 2, 3 and 4 become 2, 3, 3 and 4. Anything else leaves the default 1.
  const int32_t halftone = map.LegacyInt(100071);
  if (halftone >= 1 && halftone <= 4) SetProfileInt(profile, 15013, halftone == 1 ? 2 : halftone == 4 ? 4 : 3);
}

void ConvertLegacyProfileB1(const LegacyProfileMap& map, JobProfile& profile) {
  const Copy copy{map, profile};
  copy.PlusOne(11000, 101);
  SetProfileInt(profile, 11001, 1);
  copy.PlusOne(11002, 102);
  // Legacy keys 103 and 104 share the target 11003, and 11004 records which one supplied it: 2 for
  // 103, 1 for 104. A 103 of 1 gives 11003 = 2 and 11004 = 2. If both are nonzero, 104 wins
  // because it is written last.
  if (map.HasLegacyKey(103) && map.LegacyInt(103) != 0) {
    SetProfileInt(profile, 11003, map.LegacyInt(103) + 1);
    SetProfileInt(profile, 11004, 2);
  }
  if (map.HasLegacyKey(104) && map.LegacyInt(104) != 0) {
    SetProfileInt(profile, 11003, map.LegacyInt(104) + 1);
    SetProfileInt(profile, 11004, 1);
  }
  copy.PlusOne(11005, 105);
  copy.PlusOne(11006, 112);
  copy.PlusOne(11007, 121);
  copy.PlusOne(11008, 113);
  // Not a shift by one: 1 stays 1 and every other value, 0 included, becomes 2.
  if (map.HasLegacyKey(114)) SetProfileInt(profile, 11009, map.LegacyInt(114) == 1 ? 1 : 2);
  copy.PlusOne(11010, 115);
  if (map.HasLegacyKey(116)) SetProfileInt(profile, 11011, map.LegacyInt(116) == 1 ? 1 : 2);
  copy.PlusOne(12001, 117);
  if (map.HasLegacyKey(118)) {
    // The mode is turned round, so 0, 1 and 2 become 3, 2 and 1, and it also shifts 12003. With
    // the form B defaults, 118 = 1 and 119 = 1, the results are 12002 = 2 and 12003 = 1. Other
    // modes leave both keys alone.
    const int32_t mode = map.LegacyInt(118);
    if (mode >= 0 && mode <= 2) {
      SetProfileInt(profile, 12002, 3 - mode);
      if (map.HasLegacyKey(119)) SetProfileInt(profile, 12003, map.LegacyInt(119) + mode - 1);
    }
  }
  copy.PlusOne(12004, 120);
  copy.PlusOne(12005, 106);
  // Always stored, with a separate fallback for each part. In a map filled by
  // FillMissingLegacyValues, the 612 and 792 matter only when 106 was given without 107 or 108,
  // since a missing 106 brings in 595 and 842.
  profile.SetLegacyValue(12006, PageSizeText(map.HasLegacyKey(107) ? map.LegacyInt(107) : 612,
                                             map.HasLegacyKey(108) ? map.LegacyInt(108) : 792,
                                             map.HasLegacyKey(109) ? map.LegacyInt(109) : 0));
  copy.PlusOne(12000, 110);
  copy.PlusOne(12010, 111);
  // The order is irregular, with 13105 taken from 216, and 13101 and 13109 have no row, so they
  // keep their defaults.
  static constexpr int32_t kFonts[][2] = {{13100, 201}, {13102, 202}, {13103, 203}, {13104, 204},
                                          {13105, 216}, {13106, 205}, {13107, 206}, {13108, 207},
                                          {13110, 208}, {13111, 209}, {13112, 210}, {13500, 211},
                                          {13502, 213}};
  for (const auto& pair : kFonts) copy.PlusOne(pair[0], pair[1]);
  // These three are copied without the shift by one.
  copy.Plain(13501, 212);
  copy.Plain(13503, 215);
  copy.Plain(13504, 214);
  if (map.HasLegacyKey(217)) SetProfileInt(profile, 13505, map.LegacyInt(217) != 0 ? 2 : 1);
}

void ConvertLegacyProfileB2(const LegacyProfileMap& map, JobProfile& profile) {
  const Copy copy{map, profile};
  for (int32_t i = 0; i < 10; ++i) copy.PlusOne(14004 + i, 303 + i);
  // Two legacy keys meet in 14014 and the larger one counts: 313 = 0 with 314 = 2 stores 3.
  // Without 313 the key 314 is not looked at.
  if (map.HasLegacyKey(313)) {
    const int32_t value =
        map.HasLegacyKey(314) ? std::max(map.LegacyInt(313), map.LegacyInt(314)) : map.LegacyInt(313);
    SetProfileInt(profile, 14014, value + 1);
  }
  copy.PlusOne(14015, 315);
  copy.PlusOne(14500, 301);
  copy.Plain(14501, 302);
  copy.PlusOne(17000, 317);
  copy.Plain(17001, 318);
  for (int32_t i = 0; i < 8; ++i) copy.PlusOne(17004 + i, 319 + i);
  // Each step handles a pair: the first key is shifted by one, the second copied as it is. For i =
  // 1 these are 15002 from 403 and 15003 from 404.
  for (int32_t i = 0; i < 4; ++i) {
    copy.PlusOne(15000 + 2 * i, 401 + 2 * i);
    copy.Plain(15001 + 2 * i, 402 + 2 * i);
  }
  copy.PlusOne(15008, 409);
  copy.PlusOne(15009, 410);
  copy.PlusOne(15010, 411);
  copy.Plain(15011, 412);
  if (map.HasLegacyKey(413)) {
    SetProfileInt(profile, 15012, map.LegacyInt(413) + 1);
    if (map.LegacyInt(413) != 0) SetProfileInt(profile, 15013, 1);
  }
  copy.PlusOne(16000, 414);
  copy.Plain(16001, 415);
}

// The form B keys with their general defaults, each with the first key of
// its group (a group of one names itself).
struct LegacyDefault {
  int32_t key, value, group;
};
// HoldsFormBKey searches this table too, so a new row also widens what counts as a form B file. A
// key belongs to the group named in its third column: 107, 108 and 109 go with 106.
constexpr LegacyDefault kFormBDefaults[] = {
    {101, 0, 101}, {102, 0, 102}, {103, 0, 103}, {104, 0, 104}, {105, 0, 105}, {106, 0, 106}, {107, 595, 106},
    {108, 842, 106}, {109, 0, 106}, {110, 0, 110}, {111, 0, 111}, {112, 0, 112}, {113, 0, 113}, {114, 0, 113},
    {115, 0, 115}, {116, 0, 115}, {117, 0, 117}, {118, 1, 117}, {119, 1, 117}, {120, 0, 120}, {121, 0, 121},
    {201, 0, 201}, {202, 0, 202}, {203, 0, 203}, {204, 0, 204}, {216, 0, 204}, {205, 0, 205}, {206, 0, 206},
    {207, 0, 207}, {208, 0, 208}, {209, 0, 209}, {210, 0, 210}, {211, 0, 211}, {212, 5, 211}, {213, 0, 213},
    {214, 8, 213}, {215, 2, 213}, {217, 0, 217}, {301, 0, 301}, {302, 0, 301}, {303, 0, 303}, {304, 0, 304},
    {305, 0, 305}, {306, 0, 306}, {307, 0, 307}, {308, 0, 308}, {309, 0, 309}, {310, 0, 310}, {311, 0, 311},
    {312, 0, 312}, {313, 0, 313}, {315, 0, 313}, {314, 0, 314}, {316, 0, 314}, {317, 0, 317}, {318, 300, 317},
    {319, 0, 319}, {320, 0, 320}, {321, 0, 321}, {322, 0, 322}, {323, 0, 323}, {324, 0, 324}, {325, 0, 325},
    {326, 0, 326}, {401, 0, 401}, {402, 200, 401}, {403, 0, 403}, {404, 400, 403}, {405, 0, 405},
    {406, 600, 405}, {407, 0, 407}, {408, 1200, 407}, {409, 0, 409}, {410, 0, 410}, {411, 0, 411},
    {412, 5, 411}, {413, 0, 413}, {414, 0, 414}, {415, 500, 414},
};

}  // namespace

void LegacyProfileMap::Read(const GFile& file) { ReadTextMapFile(file, *this); }

// Tells an absent key from one that holds 0, which LegacyInt alone cannot do.
bool LegacyProfileMap::HasLegacyKey(int32_t key) const { return FindValue(KeyText(key)) != nullptr; }

int32_t LegacyProfileMap::LegacyInt(int32_t key) const {
  const GText* value = FindValue(KeyText(key));
  if (value == nullptr) return 0;
  // A huge number is clamped, never wrapped: what follows adds 1 to it.
  const long number = value->ToInteger();
  // For example, 2147483647 is read as 2147483646.
  return static_cast<int32_t>(std::clamp<long>(number, INT_MIN, INT_MAX - 1));
}

void LegacyProfileMap::SetLegacyValue(int32_t key, int32_t value) { Set(KeyText(key), GText(value)); }

void LegacyProfileMap::FillMissingLegacyValues() {
  // Which groups are given is decided before any key is written.
  std::vector<int32_t> missing;
  // Only the first key of a group decides. A file that gives 117 but not 118 gets no default for
  // 118.
  for (const LegacyDefault& entry : kFormBDefaults)
    if (entry.key == entry.group && !HasLegacyKey(entry.key)) missing.push_back(entry.key);
  // All keys of a missing group are written, so without 106 a 107 given by the file is replaced by
  // 595.
  for (const LegacyDefault& entry : kFormBDefaults)
    if (std::find(missing.begin(), missing.end(), entry.group) != missing.end()) SetLegacyValue(entry.key, entry.value);
}

// Key 3 has no row in the defaults table, so it is tested on its own. Ask before
// FillMissingLegacyValues runs: afterwards the first key of every group is present and the answer
// is always true.
bool LegacyProfileMap::HoldsFormBKey() const {
  if (HasLegacyKey(3)) return true;
  return std::any_of(std::begin(kFormBDefaults), std::end(kFormBDefaults),
                     [this](const LegacyDefault& entry) { return HasLegacyKey(entry.key); });
}

void LoadLegacyProfileMap(const GFile& file, LegacyProfileMap& out) {
  // Reading empties the map, so the defaults can only be filled in afterwards.
  out.Read(file);
  out.FillMissingLegacyValues();
}

// Integers are stored as decimal text. SetLegacyValue needs an open profile but not major version
// 2.
void SetProfileInt(JobProfile& profile, int32_t key, int32_t value) { profile.SetLegacyValue(key, GText(value)); }

void SetProfileDefaults(JobProfile* profile) {
  if (profile == nullptr) return;
  JobProfile& p = *profile;
  StoreAll(p, {11000, 12000, 12001, 12003, 12004, 12005, 12007, 12009, 12010, 13000, 13500, 13502, 13505, 13506,
               14500, 14502, 14503, 17000, 15000, 15002, 15004, 15006, 15008, 15009, 15010, 15012, 15013, 16000},
           1);
  StoreRange(p, 11002, 11005, 1);
  StoreRange(p, 11007, 11015, 1);
  StoreRange(p, 13100, 13112, 1);
  StoreRange(p, 14004, 14015, 1);
  StoreRange(p, 17004, 17011, 1);
  StoreAll(p, {11001, 11006, 12002, 13503}, 2);
  StoreAll(p, {13501, 13504}, 4);
  SetProfileInt(p, 14501, 0);
  StoreAll(p, {15001, 15003, 15005, 15007}, 72);
  SetProfileInt(p, 15011, 5);
  SetProfileInt(p, 17001, 300);
  SetProfileInt(p, 16001, 500);
  // 12006 and 12008 are left out of the integer lists above because their defaults are page size
  // texts.
  p.SetLegacyValue(12006, PageSizeText(612, 792, 0));
  p.SetLegacyValue(12008, PageSizeText(612, 792, 0));
}

// The defaults must come first, or they would wipe out the converted values. The two parts write
// different keys, so their order does not matter.
void ConvertLegacyProfileA(const LegacyProfileMap& map, JobProfile* profile) {
  if (profile == nullptr) return;
  SetProfileDefaults(profile);
  ConvertLegacyProfileA1(map, *profile);
  ConvertLegacyProfileA2(map, *profile);
}

// With a map filled by LoadLegacyProfileMap, the map's own defaults win over the profile's: a file
// without 106 ends with the page size "595 842 0", not "612 792 0".
void ConvertLegacyProfileB(const LegacyProfileMap& map, JobProfile* profile) {
  if (profile == nullptr) return;
  SetProfileDefaults(profile);
  ConvertLegacyProfileB1(map, *profile);
  ConvertLegacyProfileB2(map, *profile);
}
