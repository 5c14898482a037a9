/*
 * Fills the preferences at start-up from two sources. On the first run InitPreferences takes the
 * installer's defaults file, a map of numbered texts, and carries its values to the user store,
 * partly directly and partly through rows that pair a number in the file with a preference key. On
 * every run WritePreferenceDefaults then sets the built-in values in the memory store, leaving the
 * user store alone. The numbers in the tables are the keys of stored data, so changing one cuts
 * the link to values already saved.
 */
#include "plugin/PreferencesStartup.h"

#include <cstdio>
#include <utility>

#include "color/GICCProfile.h"
#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "foundation/base/GText.h"
#include "foundation/base/GTextMap.h"
#include "foundation/base/GVector3.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GPrefsDictionary.h"
#include "foundation/system/GTextMapFile.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/PluginFolders.h"
#include "ui/toolkit/UnitField.h"

namespace {
// Colour families with their profile kinds, defaults-file keys and
// "CachedPrefs" keys (first, second).
struct ProfileFamily {
  int32_t kind;
  int32_t mapKeys[2];
  // Position k here belongs to position k of mapKeys; ImportDefaultProfiles uses one index for
  // both.
  int32_t prefKeys[2];
};
constexpr ProfileFamily kProfileFamilies[] = {
    {0, {201851, 201852}, {1101, 1102}},
    {1, {201853, 201854}, {1103, 1104}},
    {2, {201855, 201856}, {1105, 1106}},
    {5, {201857, 201858}, {1107, 1108}},
};

GBytes Section(void (*name)(GBytes&)) {
  GBytes out;
  name(out);
  return out;
}

// The map is keyed by text, so the number 201851 is looked up in its written form.
GText MapValue(const GTextMap& map, int32_t key) { return map.Lookup(GText(key)); }

// The profile set the ICC service offers, or null without a service.
GICCProfileSet* ProfileSet() {
  GICCProfileService* service = GICCProfileService::Get();
  return service ? service->GetSystemSet() : nullptr;
}

GText NativePath(const GFile& file) {
  GText path;
  file.GetNativePath(path);
  return path;
}

// The language of the interface the installer chose.
GText LanguageOf(long choice) {
  // The choices are not contiguous: 3, 5 and everything above 6 give an empty text, as do negative
  // values.
  switch (choice) {
    case 0: return GText("enUS");
    case 1: return GText("frFR");
    case 2: return GText("deDE");
    case 4: return GText("esES");
    case 6: return GText("jaJA");
    default: return GText();
  }
}

// The first run's default profiles: for each family, the profiles whose file
// names equal the defaults file's two names.
void ImportDefaultProfiles(const GTextMap& defaults) {
  GICCProfileSet* set = ProfileSet();
  if (!set) return;
  const GBytes section = Section(CachedPrefs::SectionName);
  for (const ProfileFamily& family : kProfileFamilies) {
    const GText wanted[2] = {MapValue(defaults, family.mapKeys[0]), MapValue(defaults, family.mapKeys[1])};
    bool found[2] = {false, false};
    GICCProfileFileArray profiles;
    set->ListForKind(family.kind, profiles);
    // Stops as soon as both names are found; a name that matches nothing leaves its preference
    // unwritten.
    for (int i = 0; i < profiles.Count() && !(found[0] && found[1]); ++i) {
      GText fileName;
      profiles[i].GetFile().GetFileName(fileName);
      for (int k = 0; k < 2; ++k) {
        // The first file with a matching name wins, and an empty name matches none. There is no
        // break after a match, so when both wanted names are equal one file fills both
        // preferences.
        if (found[k] || wanted[k].IsEmpty() || !(fileName == wanted[k])) continue;
        // The defaults file gives only a file name; what is stored is the full path on this
        // machine.
        GPrefs::Set(kUserPrefsStore, section, family.prefKeys[k], NativePath(profiles[i].GetFile()));
        found[k] = true;
      }
    }
  }
}

void Add(PrefsDefaultMappings& rows, const GBytes& section, int32_t defaultsKey, int32_t prefKey) {
  // Every row targets the user store, unlike SetDefault, which writes to the memory store.
  rows.Append(PrefsDefaultMapping{defaultsKey, kUserPrefsStore, section, prefKey});
}

void SetDefault(const GBytes& section, int32_t key, const GText& value) {
  GPrefs::Set(kMemoryPrefsStore, section, key, value);
}
void SetDefault(const GBytes& section, int32_t key, const char* value) {
  SetDefault(section, key, GText(value));
}
void SetColorDefault(const GBytes& section, int32_t key, double r, double g, double b) {
  GText text;
  GVector3(r, g, b).ToText(text);
  SetDefault(section, key, text);
}
GText Formatted(const char* format, double a, double b) {
  char text[80];
  std::snprintf(text, sizeof text, format, a, b);
  return GText(text);
}
}  // namespace

// Only builds the list and writes no preference itself. In each pair the first number is the key
// in the defaults file and the second the preference key in the section.
void BuildInstallDefaultsList(int32_t spotColorCount, PrefsDefaultMappings& rows) {
  const GBytes mutators = Section(CachedPrefs::MutatorsSection);
  for (auto [from, to] : {std::pair{210006, 3}, {200853, 2}, {200852, 0}, {210003, 1}})
    Add(rows, mutators, from, to);

  const GBytes product = Section(ProductShortName);
  const std::pair<int32_t, int32_t> productRows[] = {
      {210007, 1},  {210004, 2},  {200100, 3},  {79201, 4},   {79101, 5},   {79301, 6},   {79305, 7},
      {200900, 8},  {200751, 9},  {200752, 10}, {201050, 11}, {201051, 12}, {201052, 13}, {201053, 14},
      {200200, 15}, {200850, 17}, {200851, 18}, {210001, 19}, {210000, 20}, {210008, 21}, {210005, 22},
      {201000, 23}, {200501, 24}, {200502, 25}, {201100, 26}, {201101, 27}, {201150, 28}};
  for (auto [from, to] : productRows) Add(rows, product, from, to);

  Add(rows, Section(CachedPrefs::GeneralSection), 200050, 3);
  const GBytes selSimilar = Section(CachedPrefs::SelSimilarSection);
  // Covers 201800 to 201849. The next number, 201850, is a different setting, added at the end for
  // key 1100, so the count of 50 cannot grow without a clash. The same holds below for 200800 to
  // 200849, as 200850 belongs to key 17 of the product.
  for (int32_t i = 0; i < 50; ++i) Add(rows, selSimilar, 201800 + i, i);
  const GBytes copyAttribs = Section(CachedPrefs::CopyAttribsSection);
  for (int32_t i = 0; i < 50; ++i) Add(rows, copyAttribs, 200800 + i, i);

  const GBytes cached = Section(CachedPrefs::SectionName);
  const std::pair<int32_t, int32_t> cachedRows[] = {
      {200001, 1},  {200000, 2},  {200002, 3},  {200013, 4},  {200003, 5},  {200004, 6},  {200006, 7},
      {200005, 8},  {200014, 9},  {200007, 10}, {200008, 11}, {200009, 12}, {200010, 13}, {200011, 14},
      {200012, 15}, {200500, 16}, {200125, 17}, {200750, 18}, {202000, 1001}, {202001, 1000}};
  for (auto [from, to] : cachedRows) Add(rows, cached, from, to);
  // Two rows (name, overprint) per spot colour entry.
  if (spotColorCount > 0) {
    // With 2 spot colours last is 1005, so the rows run from key 1002 to 1005, read from 202002 to
    // 202005. The sum is made in 64 bits because doubling a large count would overflow 32, and the
    // loop's second bound keeps 201000 + k within int32_t.
    const int64_t last = 1001 + 2 * static_cast<int64_t>(spotColorCount);
    for (int64_t k = 1002; k <= last && k <= 0x7FFFFFFF - 201000; ++k)
      Add(rows, cached, static_cast<int32_t>(201000 + k), static_cast<int32_t>(k));
  }
  Add(rows, cached, 200700, 19);
  Add(rows, cached, 200600, 20);
  Add(rows, cached, 201850, 1100);
}

void InitPreferences() {
  // An absent or unreadable file gives an empty map.
  GTextMap defaults;
  ReadTextMapFile(GetFolder(kInstallDefaultsFileKind), defaults);

  const GBytes product = Section(ProductShortName);
  // Key 0 of the user store marks that the first run is over. It is asked of that store alone, so
  // a value elsewhere cannot pass for it.
  if (GPrefs::GetFromStore(kUserPrefsStore, product, 0).ToInteger() == 0) {
    // The mark is set even when the defaults file is empty or absent, so a file that appears later
    // is not taken in.
    GPrefs::Set(kUserPrefsStore, product, 0, GText("1"));
    if (defaults.Count() > 0) {
      GPrefs::Set(kUserPrefsStore, Section(CachedPrefs::GeneralSection), 1,
                  LanguageOf(defaults.Lookup(GText("200150")).ToInteger()));
      ImportDefaultProfiles(defaults);
      PrefsDefaultMappings rows;
      const long spots = defaults.Lookup(GText("202001")).ToInteger();
      // A count above the 32-bit range is clamped before the cast; zero or less adds no spot
      // colour rows.
      BuildInstallDefaultsList(spots > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(spots), rows);
      CachedPrefs::ValidateDefaults(defaults, rows);
    }
  }
  // Runs on every start and not just the first, outside the block above.
  WritePreferenceDefaults();
}

void WritePreferenceDefaults() {
  const GBytes cached = Section(CachedPrefs::SectionName);
  SetColorDefault(cached, 2, 0, 0, 0);
  SetColorDefault(cached, 1, 0.309, 0.5, 1);
  for (int32_t key : {3, 9}) SetColorDefault(cached, key, 0.5, 0, 0.5);
  for (int32_t key : {4, 10, 15}) SetColorDefault(cached, key, 1, 0, 0);
  for (int32_t key : {5, 11, 13}) SetColorDefault(cached, key, 0, 1, 0);
  SetColorDefault(cached, 6, 0, 1, 1);
  SetColorDefault(cached, 7, 1, 0, 1);
  for (int32_t key : {8, 12, 14}) SetColorDefault(cached, key, 0, 0, 1);
  SetDefault(cached, 17, "0");
  SetDefault(cached, 16, "");
  SetDefault(cached, 18, "1");
  SetDefault(cached, 19, "2");
  SetDefault(cached, 20, "15");
  SetDefault(cached, 1001, "-1");
  SetDefault(cached, 1000, "0");
  SetDefault(cached, 1100, "0");
  // Empties all eight profile paths first, so a family without a profile, or a machine without a
  // profile set, ends with empty texts.
  for (int32_t key = 1101; key <= 1108; ++key) SetDefault(cached, key, "");
  GICCProfileSet* set = ProfileSet();
  if (set && set->IsAvailable()) {
    // Replaces the "0" set above once the profile set proves available, even if none of the
    // families has a profile.
    SetDefault(cached, 1100, "1");
    for (const ProfileFamily& family : kProfileFamilies) {
      GICCProfileFileArray profiles;
      set->ListForKind(family.kind, profiles);
      if (profiles.Count() == 0) continue;
      // The first profile listed for the family serves as the default for both of its keys.
      const GText path = NativePath(profiles[0].GetFile());
      SetDefault(cached, family.prefKeys[0], path);
      SetDefault(cached, family.prefKeys[1], path);
    }
  }

  const GBytes product = Section(ProductShortName);
  SetDefault(product, 3, "20");
  for (int32_t key : {24, 25, 9}) SetDefault(product, key, "1");
  // The %f format prints six decimals, so the stored text is 5.000000.
  for (int32_t key : {10, 17, 18}) SetDefault(product, key, GText(5.0, GBytes("%f")));
  SetDefault(product, 23, "124");
  SetDefault(product, 11, "0");
  SetDefault(product, 12, "72");
  SetDefault(product, 13, "100");
  SetDefault(product, 14, "0");
  SetDefault(product, 15, "1");
  SetDefault(product, 26, "60032");
  const double inch = UnitField::FactorOf(2);
  // Two numbers in one text, parted by a space: 8.5 and 11 times the unit's factor. A factor of 72
  // would give 612.000000 792.000000.
  SetDefault(product, 27, Formatted("%lf %lf", 8.5 * inch, 11 * inch));
  SetDefault(product, 28, Formatted("%lf %lf", 0.0, 0.0));
  const GBytes mutators = Section(CachedPrefs::MutatorsSection);
  for (int32_t key : {0, 2}) SetDefault(mutators, key, "-1");
  for (int32_t key : {37, 38, 39}) SetDefault(product, key, "0");
  const GBytes selSimilar = Section(CachedPrefs::SelSimilarSection);
  const GBytes copyAttribs = Section(CachedPrefs::CopyAttribsSection);
  // Both sections get the same 50 keys, alternating by parity: key 0 is "0", key 1 is "1", and so
  // on up to key 49, which is "1".
  for (const GBytes* section : {&selSimilar, &copyAttribs})
    for (int32_t key = 0; key < 50; ++key) SetDefault(*section, key, key % 2 == 0 ? "0" : "1");
  // Empty here; the language taken from the defaults file on the first run goes to the same key in
  // the user store.
  SetDefault(Section(CachedPrefs::GeneralSection), 1, "");
  const GBytes toolBar = Section(CachedPrefs::ToolBarSection);
  for (int32_t key : {0, 1000}) SetDefault(toolBar, key, "5");
}
