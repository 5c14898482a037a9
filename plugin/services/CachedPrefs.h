// The preference sections of the main plug-in, by name, and the cached
// preferences: the colours, switches, measuring mode, constrain angle,
// colour-management profiles and spot colour list that drawing and the tools
// read from process-wide variables. Each setter updates its variable and
// writes the value through to the user store at once.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/base/GVector3.h"

class OptionValues;

// The product's short name "Dorvane": also the preference section of the
// plug-in's own settings and of the remembered alert answers.
inline void ProductShortName(GBytes& out) { out = GBytes("Dorvane"); }
// The same as a value.
inline GBytes ProductPrefsSection() {
  GBytes section;
  ProductShortName(section);
  return section;
}

// An entry of the spot colour list: a name in the platform's code page and
// its overprint switch (0 or 1).
struct PrefTextEntry {
  GBytes name;
  uint8_t overprint = 0;
};

// The spot colour list: entries in order and a current index (-1 for none).
// Iterators over Entries() stay valid when entries come and go.
class PrefTextList {
 public:
  PrefTextList() = default;
  PrefTextList(const PrefTextList&) = delete;
  PrefTextList& operator=(const PrefTextList&) = delete;
  ~PrefTextList();

  // Fills the empty list with a copy of the cached list and answers it.
  static PrefTextList& Copy(PrefTextList& out);
  // Replaces the cached list by a copy of the given one and writes it to the
  // user store; the cached list itself is only written again.
  static void Assign(const PrefTextList& list);
  // Reads the cached list from the stores.
  static void Load();
  // Writes the cached list into the user store.
  static void Save();
  // The process-wide cached list.
  static PrefTextList& Cached();

  // Inserts a copy of the entry before place index (clamped to 0..count).
  PrefTextEntry* Insert(int32_t index, const PrefTextEntry& entry);
  PrefTextEntry* Append(const PrefTextEntry& entry) { return Insert(Count(), entry); }
  // Destroys every entry, last first.
  void RemoveAll();
  int32_t Count() const { return fEntries.Count(); }
  const PrefTextEntry& At(int32_t i) const { return *fEntries[i]; }
  int32_t GetCurrent() const { return fCurrent; }
  // An index outside 0..count - 1 stores -1.
  void SetCurrent(int32_t index) { fCurrent = index >= 0 && index < Count() ? index : -1; }
  GArray<PrefTextEntry*>& Entries() { return fEntries; }

 private:
  GArray<PrefTextEntry*> fEntries;  // owned
  int32_t fCurrent = -1;
};

class GTextMap;

// One row of a defaults table: the defaults dictionary's key (looked up as
// its decimal text) to a key of a store's section.
struct PrefsDefaultMapping {
  int32_t defaultsKey;
  int32_t storeKey;
  GBytes section;
  int32_t prefKey;
};
using PrefsDefaultMappings = GArray<PrefsDefaultMapping>;

class CachedPrefs {
 public:
  // For each row in order: when the dictionary holds the row's default and
  // the row's store has no value under (section, key), writes the default
  // there. Rows without a default are skipped.
  static void ValidateDefaults(const GTextMap& defaults, const PrefsDefaultMappings& rows);

  static void GeneralSection(GBytes& out) { out = GBytes("General"); }
  static void SectionName(GBytes& out) { out = GBytes("CachedPrefs"); }
  static void ToolBarSection(GBytes& out) { out = GBytes("ToolBar"); }
  static void SelSimilarSection(GBytes& out) { out = GBytes("SelSimilar"); }
  static void CopyAttribsSection(GBytes& out) { out = GBytes("CopyAttribs"); }
  static void MutatorsSection(GBytes& out) { out = GBytes("Mutators"); }

  // Keys of the section.
  enum : int32_t {
    kSelectedObjectColorKey = 1,
    kWireframeColorKey = 2,
    kClippingMaskColorKey = 3,
    kMediaBoxColorKey = 4,
    kCropBoxColorKey = 5,
    kBleedBoxColorKey = 6,
    kArtBoxColorKey = 7,
    kTrimBoxColorKey = 8,
    kNewBoxColorKey = 9,
    kTransformCrossHairColorKey = 10,
    kMeasurePoint1ColorKey = 11,
    kMeasurePoint2ColorKey = 12,
    kHorizontalGuideColorKey = 13,
    kVerticalGuideColorKey = 14,
    kParagraphColorKey = 15,
    kCenterHandleKey = 16,
    kGreekedTextKey = 17,
    kShowGuidesKey = 18,
    kMeasureAxesKey = 19,
    kConstrainAngleKey = 20,
    kSpotCountKey = 1000,
    kSpotCurrentKey = 1001,
    kSpotFirstNameKey = 1002,
    kColorManagementKey = 1100,
    kFirstProfileKey = 1101,
    kLastProfileKey = 1108,
  };

  // Start-up: new option values, the attribute samples, every value loaded,
  // the option values pushed onto the colour-settings stack.
  static void Init();
  // Unload: the option values popped and released, the spot list emptied,
  // the sample document closed.
  static void Shutdown();
  static void LoadValues();

  static void SetPref1(const GVector3& c) { WriteRecord(c, 1, gColors[1]); }
  static void SetPref2(const GVector3& c) { WriteRecord(c, 2, gColors[2]); }
  static void SetPref3(const GVector3& c) { WriteRecord(c, 3, gColors[3]); }
  static void SetPref4(const GVector3& c) { WriteRecord(c, 4, gColors[4]); }
  static void SetPref5(const GVector3& c) { WriteRecord(c, 5, gColors[5]); }
  static void SetPref6(const GVector3& c) { WriteRecord(c, 6, gColors[6]); }
  static void SetPref7(const GVector3& c) { WriteRecord(c, 7, gColors[7]); }
  static void SetPref8(const GVector3& c) { WriteRecord(c, 8, gColors[8]); }
  static void SetPref9(const GVector3& c) { WriteRecord(c, 9, gColors[9]); }
  static void SetPref10(const GVector3& c) { WriteRecord(c, 10, gColors[10]); }
  static void SetPref11(const GVector3& c) { WriteRecord(c, 11, gColors[11]); }
  static void SetPref12(const GVector3& c) { WriteRecord(c, 12, gColors[12]); }
  static void SetPref13(const GVector3& c) { WriteRecord(c, 13, gColors[13]); }
  static void SetPref14(const GVector3& c) { WriteRecord(c, 14, gColors[14]); }
  static void SetPref15(const GVector3& c) { WriteRecord(c, 15, gColors[15]); }
  static void SetFlag16(bool on) { WriteFlag(on, 16, gFlag16); }
  static void SetFlag17(bool on) { WriteFlag(on, 17, gFlag17); }
  static void SetFlag18(bool on) { WriteFlag(on, 18, gFlag18); }
  // 0 and 1 stay, anything else becomes 2.
  static void SetTriState(int32_t value);
  // Reduced to whole degrees from 0 to 90.
  static void SetAngle(double degrees);
  // Colour management on or off; switches every option of the option values.
  static void SetBool(bool on);
  static bool GetFlag() { return gColorManagement; }

  static void SetText1101(const GText& t) { SetProfileText(1101, t); }
  static void SetText1102(const GText& t) { SetProfileText(1102, t); }
  static void SetText1103(const GText& t) { SetProfileText(1103, t); }
  static void SetText1104(const GText& t) { SetProfileText(1104, t); }
  static void SetText1105(const GText& t) { SetProfileText(1105, t); }
  static void SetText1106(const GText& t) { SetProfileText(1106, t); }
  static void SetText1107(const GText& t) { SetProfileText(1107, t); }
  static void SetText1108(const GText& t) { SetProfileText(1108, t); }
  // Read through the store chain each time.
  static GText& GetText1101(GText& out) { return GetProfileText(1101, out); }
  static GText& GetText1102(GText& out) { return GetProfileText(1102, out); }
  static GText& GetText1103(GText& out) { return GetProfileText(1103, out); }
  static GText& GetText1104(GText& out) { return GetProfileText(1104, out); }
  static GText& GetText1105(GText& out) { return GetProfileText(1105, out); }
  static GText& GetText1106(GText& out) { return GetProfileText(1106, out); }
  static GText& GetText1107(GText& out) { return GetProfileText(1107, out); }
  static GText& GetText1108(GText& out) { return GetProfileText(1108, out); }

  // The shared bodies of the colour and flag setters.
  static void WriteRecord(const GVector3& color, int32_t key, GVector3& variable);
  static void WriteFlag(bool on, int32_t key, bool& variable);

  // The attribute samples' counters: each current number becomes its start.
  static void ResetCounters();

  // The variables, read directly by drawing and the tools. Colours by key
  // (1 to 15; entry 0 is unused).
  static inline GVector3 gColors[16];
  static inline bool gFlag16 = false;  // centre selection handle shown
  static inline bool gFlag17 = false;  // text greeked in wireframe mode
  static inline bool gFlag18 = false;  // guides shown
  static inline int32_t gTriState = 0;  // measurement axes: 0 no sign, 1 Y down, 2 Y up
  static inline int32_t gAngle = 0;     // constrain angle, whole degrees
  static inline bool gColorManagement = false;
  static inline OptionValues* gOptionValues = nullptr;

 private:
  static void SetProfileText(int32_t key, const GText& text);
  static GText& GetProfileText(int32_t key, GText& out);
};
