// The "Font" page of Global Change: selects the text of the scope by its
// font (picked, grabbed from the selected text, or any), optionally within
// a range of point sizes, and changes its font, point size, character
// spacing and word spacing.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "panels/GlobalChangePalette.h"

class XAFont;

// Kept while the plug-in is loaded (in no preference file).
struct FontChangeSettings {
  // 1 picked, 2 grabbed, 3 any font (the source); 0 until the page is made.
  int32_t sourceMode = 0;
  // 1 picked, 2 grabbed (the target).
  int32_t targetMode = 0;
  // The counter value each stored font was kept under; 0 for none: source
  // picked, source grabbed, target picked, target grabbed.
  int32_t stored[4] = {0, 0, 0, 0};
  bool limit = false;
  double lower = 0, upper = 4;
  bool changeFont = false;
  bool pointSize = false;
  // 1 set to, 2 change by; 0 until first chosen.
  int32_t sizeMode = 0;
  double newSize = 12, sizeChange = 1;
  bool characterSpacing = false;
  double characterSpacingValue = 0;
  bool wordSpacing = false;
  double wordSpacingValue = 0;
  int32_t counter = 0;
};
FontChangeSettings& GetFontChangeSettings();

class GlobalChangeFontPage : public GlobalChangePage {
 public:
  enum : int32_t {
    kDefinition = 80400,
    kSourcePicked = 80402, kSourcePickedName = 80405, kSourcePicker = 80406,
    kSourceGrabbed = 80420, kSourceGrab = 80422, kSourceGrabbedName = 80425, kAnyFont = 80426,
    kLimit = 80430, kLower = 80432, kUpper = 80434,
    kTargetPicked = 80471, kTargetPickedName = 80473, kTargetPicker = 80474,
    kTargetGrabbed = 80560, kTargetGrab = 80562, kTargetGrabbedName = 80565, kChangeFont = 80570,
    kPointSize = 80478, kSizeTo = 80480, kNewSize = 80482, kSizeBy = 80484, kSizeChange = 80486,
    kCharacterSpacing = 80490, kCharacterSpacingValue = 80493, kWordSpacing = 80495, kWordSpacingValue = 80498
  };
  GlobalChangeFontPage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette);
  static void RegisterLayout();

  bool IsComplete() override;
  bool SupportsSelection() override { return fHasSelection; }
  // The scope AND the font AND the size limits, then the changes.
  void BuildOperations(XAVActionSequence& sequence) override;

 protected:
  void OnViewCreated() override;
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  void UpdateSelectionFacts();
  // The "Grab" and "Picker" buttons: the font is stored under a new counter
  // value and its name kept for the side's field; false when none came.
  bool AcquireFont(bool grab, bool target);
  bool ReadFont(int32_t counter, XAFont& out);

  bool fHasSelection = false, fCommonFont = false;
  // The embed option of the last picked target font.
  bool fEmbed = false;
  // The names shown: source picked, source grabbed, target picked, target
  // grabbed.
  GText fNames[4];
};
