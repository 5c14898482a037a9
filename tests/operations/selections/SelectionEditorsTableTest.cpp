// The settings editors of the page, document-property, annotation,
// graphic-state and colour-space selections, driven through the toolkit:
// each layout table is filed and built into a dialog, stored settings show
// in the controls, a control changed the way a user changes it is stored
// back under the selection's key, and stored values out of range are held
// in range when the editor shows them.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "foundation/system/GPrefs.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVSpotColorPickers.h"
#include "operations/selections/XAVAnnotationSelections.h"
#include "operations/selections/XAVColorSpaceSelections.h"
#include "operations/selections/XAVDocumentSelections.h"
#include "operations/selections/XAVSelectDefaultColorSpaces.h"
#include "operations/selections/XAVGStateSelections.h"
#include "operations/selections/XAVSelectByGraphicStateAttributes.h"
#include "operations/selections/XAVSelectPages.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/UnitField.h"

namespace {

// A key of the property dictionary: 'i' integer, 'b' bool, 'r' real, 't'
// text.
struct StoredKey {
  // The key number is the operation's own, so key 1 means something else in each selection.
  int32_t key;
  char kind;
  // Holds integers, bools and reals alike. A double keeps every 32-bit integer exactly, so masks
  // such as 0x41080005 pass through unharmed.
  double number;
  // Used by kind 't' alone; those rows put 0 in number as a filler.
  const char* text = nullptr;
};
// A control's value, or its text when one is given; its enabled and shown
// state when 0 or 1 is given.
struct ShownControl {
  int32_t control;
  int32_t value;
  // When a text is given it is compared instead of value, so the 0 beside it checks nothing.
  const char* text = nullptr;
  // -1 leaves the state unchecked, here and for visible.
  int32_t enabled = -1;
  int32_t visible = -1;
};
// A control changed in the editor: a value chosen, or a text typed.
struct Drive {
  int32_t control;
  int32_t value;
  // When set, the text is typed and value is ignored.
  const char* text = nullptr;
};
// A negative control ends the row after the checks of the shown state.
constexpr Drive kNoDrive = {-1, 0};

// One row is one round trip: stored is read into a new operation, shown is checked in its editor,
// afterShow is what showing it left stored, then drive changes one control, and the last two lists
// check the operation and the editor again.
struct EditorRow {
  const char* name;
  std::function<XAVOperation*()> make;
  // The number of the layout to open. It has to belong to the operation that make builds.
  int32_t viewId;
  std::vector<StoredKey> stored;
  std::vector<ShownControl> shown;
  // Filled where stored values are out of range, to check that showing them also corrects the
  // operation itself and not just the display.
  std::vector<StoredKey> afterShow;
  Drive drive;
  std::vector<StoredKey> afterChange;
  // Has a default so that rows which check no controls after the change can leave it out.
  std::vector<ShownControl> shownAfterChange = {};
};

// The texts are compared as a whole list, so an added, missing or reordered item fails the row.
struct PopupRow {
  const char* name;
  std::function<XAVOperation*()> make;
  int32_t viewId;
  int32_t control;
  std::vector<std::string> items;
};

// The order matters: the selections store the position plus one, so "more than or equal to", at
// position 4, is stored as 5.
const std::vector<std::string> kComparisons = {"less than", "less than or equal to", "equal to", "not equal to",
                                               "more than or equal to", "more than"};
// Rows drive control 1300 by position in this list, 2 for inches and 4 for millimetres.
const std::vector<std::string> kUnits = {"Points", "Picas", "Inches", "Centimeters", "Millimeters"};

std::vector<PopupRow> PopupRows() {
  auto pages = [] { return static_cast<XAVOperation*>(new XAVSelectPages); };
  auto pageBox = [] { return static_cast<XAVOperation*>(new XAVSelectPageByPageBox); };
  auto size = [] { return static_cast<XAVOperation*>(new XAVSelectSize); };
  // A default version selection lists PDF versions in control 3. The Acrobat row below therefore
  // builds its own with version 10, an Acrobat value, since the same pop-up changes its texts with
  // the kind.
  auto version = [] { return static_cast<XAVOperation*>(new XAVSelectByPDFVersion); };
  auto info = [] { return static_cast<XAVOperation*>(new XAVSelectByDocumentInfo); };
  auto intent = [] { return static_cast<XAVOperation*>(new XAVSelectByRenderingIntent); };
  auto spaces = [] { return static_cast<XAVOperation*>(new XAVSelectByColorSpace); };
  // The positions, 0 for Device Gray to 9 for NChannel, are the indexes packed into the
  // colour-space selection's key, so a changed order would change what stored settings mean.
  const std::vector<std::string> kSpaces = {"Device Gray", "Device RGB",     "Device CMYK", "Calibrated Gray",
                                            "Calibrated RGB", "Lab",         "ICC tagged",  "DeviceN",
                                            "Separation",  "NChannel"};
  // The selection stores these as position plus two: CropBox is 2, ArtBox 3, TrimBox 4 and
  // BleedBox 5.
  const std::vector<std::string> boxes = {"CropBox", "ArtBox", "TrimBox", "BleedBox"};
  return {
      {"pages mode", pages, 500087, 1, {"First Page", "Last Page", "All Pages", "Page Range"}},
      {"page box defined box", pageBox, 500107, 12, boxes},
      {"page box defined", pageBox, 500107, 13, {"is defined", "is not defined"}},
      {"page box pair", pageBox, 500107, 22, {"TrimBox and CropBox", "TrimBox and ArtBox"}},
      {"page box outside box", pageBox, 500107, 32, boxes},
      {"page box comparison", pageBox, 500107, 42, kComparisons},
      {"page box unit", pageBox, 500107, 1300, kUnits},
      {"page box reference", pageBox, 500107, 46, {"CropBox", "TrimBox"}},
      {"size dimension", size, 2053, 1, {"width", "height"}},
      {"size comparison", size, 2053, 3, kComparisons},
      {"size unit", size, 2053, 1300, kUnits},
      {"version kind", version, 500163, 0, {"Acrobat version", "PDF version"}},
      {"version comparison", version, 500163, 2, kComparisons},
      {"PDF versions", version, 500163, 3, {"1.1", "1.2", "1.3", "1.4", "1.5", "1.6"}},
      {"Acrobat versions", [] { return static_cast<XAVOperation*>(new XAVSelectByPDFVersion(10, 1)); }, 500163, 3,
       {"2.1", "3.0", "4.0", "5.0", "6.0", "7.0"}},
      {"binding", [] { return static_cast<XAVOperation*>(new XAVSelectByBinding); }, 500102, 7, {"left", "right"}},
      {"trapped", [] { return static_cast<XAVOperation*>(new XAVSelectByTrappedFlag); }, 500101, 10,
       {"unknown", "not trapped", "trapped"}},
      {"info key", info, 500099, 10, {"Title", "Subject", "Author", "KeyWords", "Producer", "Creator"}},
      {"info operator", info, 500099, 11, {"equals", "does not equal", "is empty", "contains", "does not contain"}},
      {"print setting", [] { return static_cast<XAVOperation*>(new XAVSelectAnnotationsByPrintSetting); }, 500145, 2,
       {"Set", "Not Set"}},
      {"attributes", [] { return static_cast<XAVOperation*>(new XAVSelectByGraphicStateAttributes); }, 500084, 2,
       {"None", "With non PDF/X-1 compliant Halftone info", "With Transfer Function info", "With Halftone Info"}},
      {"intent kinds", intent, 3149, 1, {"Paths", "Text", "Images", "All rendering objects"}},
      {"intents", intent, 3149, 3, {"Absolute Colorimetric", "Relative Colorimetric", "Perceptual", "Saturation"}},
      {"flatness", [] { return static_cast<XAVOperation*>(new XAVSelectFlatness); }, 500123, 1,
       {"higher than", "lower than"}},
      {"colour space stroke", spaces, 500086, 102, kSpaces},
      {"colour space fill", spaces, 500086, 103, kSpaces},
      {"colour space other", spaces, 500086, 203, kSpaces},
  };
}

std::vector<EditorRow> EditorRows() {
  // Key 10 is the pop-up position plus one, 11 and 12 are the even and odd boxes, and 13 is the
  // range text. Key 1 follows from the others: it becomes 1 when both boxes are ticked in mode 3,
  // and 4 when mode 2 is chosen. A typed range loses its spaces, and one that does not parse, such
  // as "2x", leaves the old range.
  auto pages = [] { return static_cast<XAVOperation*>(new XAVSelectPages); };
  // Key 3 names the test, 666 to 669 for radio buttons 10, 20, 30 and 40. Key 1 is shared: 2 to 5
  // is a box, 101 or 102 a pair. A value that does not fit the test falls back to the first
  // choice, so switching from pair 102 to a box test stores 2. For the bleed test, key 4 is the
  // reference box, 2 or 4, key 5 the comparison and key 6 the distance in points.
  auto pageBox = [] { return static_cast<XAVOperation*>(new XAVSelectPageByPageBox); };
  // Key 3 stays in points whatever unit is shown: choosing inches turns 36 into "0.500" in the
  // field, while the stored value remains 36.
  auto size = [] { return static_cast<XAVOperation*>(new XAVSelectSize); };
  // Key 1 encodes kind and version together. Changing the kind keeps the position in the list: 3
  // is Acrobat 4.0, the third item, and becomes 7, PDF 1.3, the third item of the other list.
  auto version = [] { return static_cast<XAVOperation*>(new XAVSelectByPDFVersion); };
  auto binding = [] { return static_cast<XAVOperation*>(new XAVSelectByBinding); };
  // The stored numbers do not follow the pop-up's order: unknown is 1, trapped 2 and not trapped
  // 3, while the list shows unknown, not trapped, trapped. Value 3 therefore shows position 1, and
  // a value outside the three falls back to unknown.
  auto trapped = [] { return static_cast<XAVOperation*>(new XAVSelectByTrappedFlag); };
  // Key 1 is the info entry and key 3 the operator, each position plus one; key 4 is the text. The
  // operator "is empty" needs no text, so controls 20 and 21 go off with it and 20 comes back for
  // "does not contain".
  auto info = [] { return static_cast<XAVOperation*>(new XAVSelectByDocumentInfo); };
  // A mask that the selection stores as version 3, so that the stored masks
  // below read unchanged.
  auto subtypes = [] { return static_cast<XAVOperation*>(new XAVSelectAnnotations(0x80000)); };
  // The list runs against the bool: "Set" is position 0 and stored as true, "Not Set" is position
  // 1 and stored as false.
  auto print = [] { return static_cast<XAVOperation*>(new XAVSelectAnnotationsByPrintSetting); };
  // Key 1 is a mask whose bits are the control numbers. 5 ticks boxes 1 and 4; ticking 2 gives 7,
  // and clearing 1 from 5 leaves 4.
  auto links = [] { return static_cast<XAVOperation*>(new XAVSelectExternalLinkAnnotations); };
  // The pop-up position is stored as it is here, without the plus one that many of the other
  // selections use.
  auto attributes = [] { return static_cast<XAVOperation*>(new XAVSelectByGraphicStateAttributes); };
  auto mode = [] { return static_cast<XAVOperation*>(new XAVSelectByOverprintMode); };
  // The value bits outlive their tests. With 2 | 4 the stroke value is on but untested, so box 201
  // is ticked yet disabled; ticking 200 adds 8 and enables it without losing the 4.
  auto overprint = [] { return static_cast<XAVOperation*>(new XAVSelectByOverprint); };
  // Key 1 is a mask of object kinds: 0x4000 is text, 0x8000 images and 0x4ffc00 all objects, and a
  // mask outside the list shows as Paths. Key 2 is 666 plus the position of the intent, so
  // Saturation is 669.
  auto intent = [] { return static_cast<XAVOperation*>(new XAVSelectByRenderingIntent); };
  // Key 2 runs against the list, 2 for "higher than" and 1 for "lower than". The limit in key 1 is
  // held between 0 and 100, so a typed 250 is stored as 100 and -5 as 0.
  auto flatness = [] { return static_cast<XAVOperation*>(new XAVSelectFlatness); };
  // Two radio buttons share one bool: button 2 stands for true and button 1 for false.
  auto defaults = [] { return static_cast<XAVOperation*>(new XAVSelectDefaultColorSpaces); };
  // Each index has four bits and its test the bit above them. 0x4000 | 2 << 10 | 4 << 5 | 0x10 | 9
  // is 0x4899: fill Device CMYK tested, stroke Calibrated RGB kept but untested, other NChannel
  // tested. Ticking the stroke box adds 0x200, giving 0x4a99, and enables its pop-up at the index
  // it kept.
  auto spaces = [] { return static_cast<XAVOperation*>(new XAVSelectByColorSpace); };
  // Buttons 1 and 2 choose between all spot colours and a named one, and only the named choice
  // enables the field and picker 5. Picker 4 stays off even then, as no document is current. The
  // name survives a switch back to all.
  auto spot = [] { return static_cast<XAVOperation*>(new XAVSelectSpotColor); };
  return {
      // Select Pages: mode 3 shows its even and odd boxes, mode 4 the range.
      {"pages even only", pages, 500087, {{10, 'i', 3}, {11, 'b', 1}, {12, 'b', 0}},
       {{1, 2}, {2, 1, nullptr, -1, 1}, {3, 0, nullptr, -1, 1}, {6, 0, nullptr, -1, 0}, {11, 0, nullptr, -1, 0}},
       {}, {3, 1}, {{12, 'b', 1}, {1, 'i', 1}}},
      {"pages range", pages, 500087, {{10, 'i', 4}, {11, 'b', 0}, {12, 'b', 1}, {13, 't', 0, "5,7,10-15,20-"}},
       {{1, 3}, {4, 0, nullptr, -1, 1}, {5, 1, nullptr, -1, 1}, {6, 0, "5,7,10-15,20-", -1, 1},
        {2, 0, nullptr, -1, 0}, {11, 0, nullptr, -1, 1}},
       {}, {6, 0, "-3, 8"}, {{13, 't', 0, "-3,8"}}},
      {"pages bad range keeps it", pages, 500087, {{10, 'i', 4}, {13, 't', 0, "2-4"}}, {}, {}, {6, 0, "2x"},
       {{13, 't', 0, "2-4"}}},
      {"pages mode chosen", pages, 500087, {{10, 'i', 1}},
       {{1, 0}, {2, 1, nullptr, -1, 0}, {6, 0, nullptr, -1, 0}}, {}, {1, 1}, {{10, 'i', 2}, {1, 'i', 4}}},
      // Select Page by Page Box: the test's radio button and group.
      {"page box defined", pageBox, 500107, {{3, 'i', 666}, {1, 'i', 4}, {2, 'b', 0}},
       {{10, 1}, {20, 0}, {12, 2, nullptr, 1}, {13, 0, nullptr, 1}, {22, 0, nullptr, 0}, {42, 0, nullptr, 0}},
       {}, {13, 1}, {{2, 'b', 1}}},
      {"page box defined box out of range", pageBox, 500107, {{3, 'i', 666}, {1, 'i', 9}},
       {{12, 0}}, {{1, 'i', 2}}, {12, 3}, {{1, 'i', 5}}},
      {"page box pair out of range", pageBox, 500107, {{3, 'i', 667}, {1, 'i', 4}},
       {{20, 1}, {10, 0}, {22, 0, nullptr, 1}, {12, 0, nullptr, 0}}, {{1, 'i', 101}}, {22, 1}, {{1, 'i', 102}}},
      {"page box outside", pageBox, 500107, {{3, 'i', 668}, {1, 'i', 5}}, {{30, 1}, {32, 3, nullptr, 1}}, {},
       {32, 1}, {{1, 'i', 3}}},
      // Switching from the pair test forces the pair into a box.
      {"page box switch test", pageBox, 500107, {{3, 'i', 667}, {1, 'i', 102}}, {}, {}, {30, 1},
       {{3, 'i', 668}, {1, 'i', 2}}, {{30, 1}, {20, 0}, {32, 0, nullptr, 1}, {22, 1, nullptr, 0}}},
      {"page box bleed", pageBox, 500107, {{3, 'i', 669}, {4, 'i', 4}, {5, 'i', 5}, {6, 'r', 9}},
       {{40, 1}, {42, 4, nullptr, 1}, {43, 0, "9.00", 1}, {46, 1, nullptr, 1}, {1300, 0, nullptr, 1},
        {12, 0, nullptr, 0}},
       {}, {43, 0, "12.5"}, {{6, 'r', 12.5}}},
      {"page box bleed out of range", pageBox, 500107, {{3, 'i', 669}, {4, 'i', 3}, {5, 'i', 7}},
       {{42, 0}, {46, 0}}, {{4, 'i', 2}, {5, 'i', 1}}, {46, 1}, {{4, 'i', 4}}},
      {"page box bleed in millimetres", pageBox, 500107, {{3, 'i', 669}, {6, 'r', 2.834645669291339 * 3}}, {}, {},
       {1300, 4}, {{6, 'r', 2.834645669291339 * 3}}, {{43, 0, "3.00"}, {44, 0, "mm"}}},
      // Select Size.
      {"size", size, 2053, {{1, 'i', 2}, {2, 'i', 5}, {3, 'r', 72}}, {{1, 1}, {3, 4}, {4, 0, "72.00"}}, {},
       {3, 2}, {{2, 'i', 3}}},
      {"size value", size, 2053, {{1, 'i', 1}, {2, 'i', 1}, {3, 'r', 1}}, {{1, 0}, {3, 0}}, {}, {4, 0, "10.25"},
       {{3, 'r', 10.25}}},
      {"size in inches", size, 2053, {{3, 'r', 36}}, {}, {}, {1300, 2}, {{3, 'r', 36}}, {{4, 0, "0.500"}, {5, 0, "in"}}},
      // PDF version: 9 (PDF 1.5) and 10 (Acrobat 6.0) share the fifth item.
      {"version PDF 1.5", version, 500163, {{1, 'i', 9}, {2, 'i', 4}}, {{0, 1}, {3, 4}, {2, 3}}, {}, {3, 5},
       {{1, 'i', 11}, {2, 'i', 4}}},
      {"version Acrobat 6.0", version, 500163, {{1, 'i', 10}, {2, 'i', 1}}, {{0, 0}, {3, 4}, {2, 0}}, {}, {2, 5},
       {{1, 'i', 10}, {2, 'i', 6}}},
      {"version kind chosen", version, 500163, {{1, 'i', 3}}, {{0, 0}, {3, 2}}, {}, {0, 1}, {{1, 'i', 7}}},
      // A version outside 1-12 leaves the pop-ups as built, and a change of
      // the comparison keeps it.
      {"version out of range", version, 500163, {{1, 'i', 13}, {2, 'i', 2}}, {{0, 0}, {3, -1}, {2, 1}}, {},
       {2, 3}, {{1, 'i', 13}, {2, 'i', 4}}},
      {"binding", binding, 500102, {{1, 'i', 2}}, {{7, 1}}, {}, {7, 0}, {{1, 'i', 1}}},
      {"trapped", trapped, 500101, {{1, 'i', 3}}, {{10, 1}}, {}, {10, 2}, {{1, 'i', 2}}},
      {"trapped unknown", trapped, 500101, {{1, 'i', 2}}, {{10, 2}}, {}, {10, 0}, {{1, 'i', 1}}},
      {"trapped out of range", trapped, 500101, {{1, 'i', 7}}, {{10, 0}}, {{1, 'i', 1}}, {10, 1}, {{1, 'i', 3}}},
      {"info", info, 500099, {{1, 'i', 3}, {3, 'i', 4}, {4, 't', 0, "Acme,Beta"}},
       {{10, 2}, {11, 3}, {20, 0, "Acme,Beta", 1}, {21, 0, nullptr, 1}}, {}, {20, 0, "Gamma"},
       {{4, 't', 0, "Gamma"}}},
      {"info is empty", info, 500099, {{1, 'i', 1}, {3, 'i', 1}, {4, 't', 0, ""}},
       {{20, 0, "Enter a string", 1}}, {}, {11, 2}, {{3, 'i', 3}}, {{20, 0, nullptr, 0}, {21, 0, nullptr, 0}}},
      {"info out of range", info, 500099, {{1, 'i', 9}, {3, 'i', 0}}, {{10, 0}, {11, 0}},
       {{1, 'i', 1}, {3, 'i', 1}}, {10, 5}, {{1, 'i', 6}}},
      {"info does not contain", info, 500099, {{3, 'i', 3}}, {{20, 0, nullptr, 0}}, {}, {11, 4},
       {{3, 'i', 5}}, {{20, 0, nullptr, 1}}},
      // Annotations: each check box is its subtype bit.
      {"subtypes", subtypes, 500064, {{1, 'i', 0x40080005}},
       {{1, 1}, {2, 0}, {4, 1}, {0x80000, 1}, {0x40000000, 1}, {0x1000000, 0}, {0x1000, 0}}, {}, {0x1000000, 1},
       {{1, 'i', 0x41080005}}},
      {"subtype cleared", subtypes, 500064, {{1, 'i', 0x40080005}}, {}, {}, {1, 0}, {{1, 'i', 0x40080004}}},
      {"print", print, 500145, {{1, 'b', 0}}, {{2, 1}}, {}, {2, 0}, {{1, 'b', 1}}},
      {"print not set", print, 500145, {{1, 'b', 1}}, {{2, 0}}, {}, {2, 1}, {{1, 'b', 0}}},
      {"links", links, 500065, {{1, 'i', 5}}, {{1, 1}, {2, 0}, {4, 1}}, {}, {2, 1}, {{1, 'i', 7}}},
      {"links cleared", links, 500065, {{1, 'i', 5}}, {}, {}, {1, 0}, {{1, 'i', 4}}},
      // Graphic-state selections.
      {"attributes", attributes, 500084, {{1, 'i', 2}}, {{2, 2}}, {}, {2, 3}, {{1, 'i', 3}}},
      {"overprint mode", mode, 3241, {{1, 'i', 1}}, {{0, 0}, {1, 1}}, {}, {0, 1}, {{1, 'i', 0}}},
      // Key 1 of overprint: 1 fill on, 2 fill tested, 4 stroke on, 8 stroke
      // tested.
      {"overprint", overprint, 500085, {{1, 'i', 2 | 4}},
       {{100, 1}, {101, 0, nullptr, 1}, {200, 0}, {201, 1, nullptr, 0}}, {}, {200, 1}, {{1, 'i', 2 | 4 | 8}},
       {{201, 1, nullptr, 1}}},
      {"overprint fill value", overprint, 500085, {{1, 'i', 2}}, {}, {}, {101, 1}, {{1, 'i', 1 | 2}}},
      {"overprint fill untested", overprint, 500085, {{1, 'i', 1 | 2 | 8}}, {}, {}, {100, 0}, {{1, 'i', 1 | 8}},
       {{101, 1, nullptr, 0}}},
      {"intent", intent, 3149, {{1, 'i', 0x4000}, {2, 'i', 668}}, {{1, 1}, {3, 2}}, {}, {3, 3},
       {{2, 'i', 669}, {1, 'i', 0x4000}}},
      {"intent all objects", intent, 3149, {{1, 'i', 0x4ffc00}, {2, 'i', 666}}, {{1, 3}, {3, 0}}, {}, {1, 2},
       {{1, 'i', 0x8000}}},
      {"intent other mask shows paths", intent, 3149, {{1, 'i', 0x2000}, {2, 'i', 667}}, {{1, 0}, {3, 1}}, {},
       kNoDrive, {}},
      {"flatness", flatness, 500123, {{1, 'r', 2.5}, {2, 'i', 1}}, {{1, 1}, {2, 0, "2.5"}}, {}, {1, 0},
       {{2, 'i', 2}}},
      {"flatness limit", flatness, 500123, {{1, 'r', 2.5}, {2, 'i', 2}}, {{1, 0}}, {}, {2, 0, "40"},
       {{1, 'r', 40}}},
      {"flatness limit too high", flatness, 500123, {}, {}, {}, {2, 0, "250"}, {{1, 'r', 100}}},
      {"flatness limit below zero", flatness, 500123, {}, {}, {}, {2, 0, "-5"}, {{1, 'r', 0}}},
      // Colour-space selections.
      {"default spaces", defaults, 500158, {{1, 'b', 1}}, {{1, 0}, {2, 1}}, {}, {1, 1}, {{1, 'b', 0}}},
      {"default spaces not as PDF/X-3", defaults, 500158, {{1, 'b', 0}}, {{1, 1}, {2, 0}}, {}, {2, 1},
       {{1, 'b', 1}}},
      // Key 1: other index and test (0x10), stroke index << 5 and test
      // (0x200), fill index << 10 and test (0x4000).
      {"colour space", spaces, 500086, {{1, 'i', 0x4000 | 2 << 10 | 4 << 5 | 0x10 | 9}},
       {{100, 1}, {103, 2, nullptr, 1}, {101, 0}, {102, 4, nullptr, 0}, {200, 1}, {203, 9, nullptr, 1}}, {},
       {101, 1}, {{1, 'i', 0x4000 | 2 << 10 | 0x200 | 4 << 5 | 0x10 | 9}}, {{102, 4, nullptr, 1}}},
      {"colour space other index", spaces, 500086, {{1, 'i', 0x4000 | 2 << 10 | 4 << 5 | 0x10 | 9}}, {}, {},
       {203, 5}, {{1, 'i', 0x4000 | 2 << 10 | 4 << 5 | 0x10 | 5}}},
      {"colour space fill off", spaces, 500086, {{1, 'i', 0x4000 | 7 << 10}}, {}, {}, {100, 0},
       {{1, 'i', 7 << 10}}, {{103, 7, nullptr, 0}}},
      // Spot colour: key 1 the name, key 2 all.
      {"spot all", spot, 500062, {{2, 'b', 1}},
       {{1, 1}, {2, 0}, {3, 0, nullptr, 0}, {4, 0, nullptr, 0}, {5, 0, nullptr, 0}}, {}, {2, 1}, {{2, 'b', 0}},
       {{3, 0, nullptr, 1}, {5, 0, nullptr, 1}, {4, 0, nullptr, 0}}},
      {"spot name", spot, 500062, {{1, 't', 0, "Gold"}, {2, 'b', 0}}, {{1, 0}, {2, 1}, {3, 0, "Gold", 1}}, {},
       {3, 0, "Rubine Red"}, {{1, 't', 0, "Rubine Red"}, {2, 'b', 0}}},
      {"spot all again", spot, 500062, {{1, 't', 0, "Gold"}, {2, 'b', 0}}, {}, {}, {1, 1},
       {{2, 'b', 1}, {1, 't', 0, "Gold"}}, {{3, 0, nullptr, 0}}},
  };
}


// Holds the steps both table tests share. The open dialog belongs to the fixture, so the helpers
// check whichever editor was opened last.
class SelectionEditorsTableTest : public OperationEditorTest<FrameworkTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<FrameworkTest>::SetUp();
    // A fatal failure in the base fixture only ends its own SetUp, so it has to be tested here
    // before going on without what that fixture builds.
    if (HasFatalFailure()) return;
    InitPrefsStores(GText("Dorvane"));
    // Unit 0 is points, so fields show stored distances unscaled, 9 as "9.00".
    SetGlobalUnit(0);
  }
  XAVPropertyDictionary NewDict() { return XAVPropertyDictionary(CosNewDict(cos, false, 8)); }
  // Writes one key in the type its kind letter names. The operation must read it back with the
  // same type, so a wrong letter in a row does not test what the row says.
  static void Store(XAVPropertyDictionary& dict, const StoredKey& key) {
    switch (key.kind) {
      case 'i': dict.SetInt(key.key, static_cast<int32_t>(key.number)); break;
      case 'b': dict.SetBool(key.key, key.number != 0); break;
      case 'r': dict.SetReal(key.key, key.number); break;
      case 't': dict.SetText(key.key, GText(key.text)); break;
      default: break;
    }
  }
  // The key as the operation stores it now.
  void ExpectStored(XAVOperation& operation, const StoredKey& key) {
    // A fresh dictionary on each call, so a key the operation fails to write is missing instead of
    // left over from an earlier check.
    XAVPropertyDictionary dict = NewDict();
    operation.WriteProperties(dict, nullptr);
    SCOPED_TRACE("key " + std::to_string(key.key));
    switch (key.kind) {
      case 'i': {
        // A number no row expects, so a failed read shows up in the comparison as well.
        int32_t value = -12345;
        EXPECT_TRUE(dict.GetInt(key.key, value));
        EXPECT_EQ(value, static_cast<int32_t>(key.number));
        break;
      }
      case 'b': {
        // Starts as the opposite of what is expected, so the comparison cannot pass without a
        // read.
        bool value = key.number == 0;
        EXPECT_TRUE(dict.GetBool(key.key, value));
        EXPECT_EQ(value, key.number != 0);
        break;
      }
      case 'r': {
        double value = -12345;
        EXPECT_TRUE(dict.GetReal(key.key, value));
        EXPECT_NEAR(value, key.number, 1e-4);  // stored as a PDF real
        break;
      }
      case 't': {
        GText value;
        EXPECT_TRUE(dict.GetText(key.key, value));
        EXPECT_EQ(EditorUtf8(value), key.text);
        break;
      }
      default: break;
    }
  }
  // Value or text is always compared; the enabled and visible states only where the row gives 0 or
  // 1.
  void ExpectShown(const ShownControl& shown) {
    SCOPED_TRACE("control " + std::to_string(shown.control));
    // This returns from the helper alone, which keeps the lines below off a null control; the
    // calling loop goes on to its next entry.
    ASSERT_NE(dialog->GetControl(shown.control), nullptr);
    if (shown.text != nullptr)
      EXPECT_EQ(Text(shown.control), shown.text);
    else
      EXPECT_EQ(dialog->GetControlValue(shown.control), shown.value);
    UIViewObject* control = dialog->GetControl(shown.control);
    if (shown.enabled >= 0) {
      // Anything but kStateOff counts as enabled, and the same holds for visible below.
      EXPECT_EQ(control->GetEnabledState() != kStateOff, shown.enabled != 0);
    }
    if (shown.visible >= 0) {
      EXPECT_EQ(control->GetVisibleState() != kStateOff, shown.visible != 0);
    }
  }
  // Reads the stored keys into a fresh prototype, opens its editor and
  // checks what the controls show and what the operation then stores.
  std::unique_ptr<XAVOperation> OpenStored(const EditorRow& row) {
    std::unique_ptr<XAVOperation> operation(row.make());
    XAVPropertyDictionary dict = NewDict();
    // The operation's defaults are written first and the row's keys laid over them, so a row lists
    // only what matters to it and the rest stays valid.
    operation->WriteProperties(dict, nullptr);
    for (const StoredKey& key : row.stored) Store(dict, key);
    // The settings must be read before the editor opens and ToEditor runs, or the controls would
    // show the defaults.
    operation->ReadProperties(dict, nullptr);
    Open(*operation, row.viewId);
    // The caller owns the operation and must keep it while it moves values between it and the
    // fixture's dialog.
    return operation;
  }
};

TEST_F(SelectionEditorsTableTest, PopupsListTheirTexts) {
  for (const PopupRow& row : PopupRows()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<XAVOperation> operation(row.make());
    Open(*operation, row.viewId);
    // A fatal failure inside Open does not stop this loop by itself, and without a dialog the next
    // line could not run.
    if (HasFatalFailure()) return;
    // Needed before the items are read, since some lists depend on the settings, as the version
    // pop-up does on its kind.
    operation->ToEditor(*dialog);
    EXPECT_EQ(Items(row.control), row.items);
  }
}

TEST_F(SelectionEditorsTableTest, StoredSettingsShowAndChangesAreStored) {
  for (const EditorRow& row : EditorRows()) {
    SCOPED_TRACE(row.name);
    // Rows that drive control 1300 change the global unit. Without this reset the size row after
    // the millimetre row would not show 72 points as "72.00".
    SetGlobalUnit(0);
    std::unique_ptr<XAVOperation> operation = OpenStored(row);
    if (HasFatalFailure()) return;
    // Fills the controls and, for values out of range, corrects the operation; the afterShow check
    // below relies on this having run.
    operation->ToEditor(*dialog);
    for (const ShownControl& shown : row.shown) ExpectShown(shown);
    // What showing forced into range is stored so.
    for (const StoredKey& key : row.afterShow) ExpectStored(*operation, key);
    if (row.drive.control < 0) continue;
    // The counter is compared with its value just before the change, so updates made while opening
    // and filling the editor do not count.
    const int updates = dialog->updates;
    if (row.drive.text != nullptr)
      Type(row.drive.control, row.drive.text);
    else
      dialog->SetControlValue(row.drive.control, row.drive.value);
    // The control's number tells the operation which setting to take over.
    operation->FromEditor(*dialog, row.drive.control);
    // Exactly one update for each change, and also for a refused one such as the range "2x".
    EXPECT_EQ(dialog->updates, updates + 1);
    for (const StoredKey& key : row.afterChange) ExpectStored(*operation, key);
    for (const ShownControl& shown : row.shownAfterChange) ExpectShown(shown);
  }
}

TEST_F(SelectionEditorsTableTest, SubtypeBoxesStandInTwoColumnsWithTheirLabels) {
  XAVSelectAnnotations select;
  Open(select, 500064);
  ASSERT_FALSE(HasFatalFailure());
  // Rows are 20 apart. Bits 0 to 12 fill the first column, so 0x1000 stands at 20 + 12 * 20 = 260.
  // The second column starts at bit 13, which puts 0x1000000, bit 24, at 20 + 11 * 20 = 240, and
  // the Custom box takes the row after it.
  const struct {
    int32_t bit, x, y;
    const char* label;
  } boxes[] = {{0x1, 10, 20, "Text"}, {0x1000, 10, 260, "Ink"}, {0x2000, 150, 20, "File Attachment"},
               {0x1000000, 150, 240, "3D"}, {0x40000000, 150, 260, "Custom"}};
  // Positions are measured from the caption, so they hold wherever the dialog places the view.
  UIViewObject* caption = dialog->GetControl(0);
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.label);
    UIViewObject* control = dialog->GetControl(box.bit);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetX() - caption->GetX(), box.x);
    EXPECT_EQ(control->GetY() - caption->GetY(), box.y);
    EXPECT_EQ(Text(box.bit), box.label);
  }
}

// What the installed pickers answer.
const XAColor* gPicked = nullptr;
// Stands in for both pickers. A null gPicked plays the cancelled dialog: false comes back and the
// colour is left untouched.
bool Pick(XAColor& color) {
  if (gPicked != nullptr) color = *gPicked;
  return gPicked != nullptr;
}
// Claims a current document, which is what enables picker 4.
bool WithDocument() { return true; }

TEST_F(SelectionEditorsTableTest, SpotColorNamesComeFromThePickedSeparation) {
  // Starts from a known name, so that the refused picks below have something to preserve.
  XAVSelectSpotColor select(GBytes("Gold"));
  Open(select, 500062);
  ASSERT_FALSE(HasFatalFailure());
  select.ToEditor(*dialog);
  // Without a current document the document's picker is off.
  EXPECT_EQ(dialog->GetControl(4)->GetEnabledState(), kStateOff);
  const XAVSpotColorPickers pickers = {&Pick, &Pick, &WithDocument};
  SetSpotColorPickers(&pickers);
  // The pickers are looked at when the editor is filled, so it has to be filled again for control
  // 4 to come on.
  select.ToEditor(*dialog);
  EXPECT_NE(dialog->GetControl(4)->GetEnabledState(), kStateOff);

  const StoredKey gold = {1, 't', 0, "Gold"};
  // Cancelled: nothing changes and the editor is not told.
  XAColor picked;
  gPicked = nullptr;
  select.FromEditor(*dialog, 5);
  ExpectStored(select, gold);
  EXPECT_EQ(dialog->updates, 0);
  // A colour that is no Separation names nothing.
  gPicked = &picked;
  // An RGB colour is a successful pick with no colorant name, so it must be treated like a
  // cancelled one.
  picked.SetRGB(1, 0, 0);
  select.FromEditor(*dialog, 4);
  ExpectStored(select, gold);
  EXPECT_EQ(dialog->updates, 0);
  // A Separation gives its colorant name, from either picker.
  picked.MakeSeparation("Warm Red", 0, 0.8, 0.9, 0, 1);
  select.FromEditor(*dialog, 5);
  ExpectStored(select, {1, 't', 0, "Warm Red"});
  EXPECT_EQ(Text(3), "Warm Red");
  // Another name than before, so the second picker cannot pass on the result of the first.
  picked.MakeSeparation("Reflex Blue", 1, 0.7, 0, 0, 1);
  select.FromEditor(*dialog, 4);
  ExpectStored(select, {1, 't', 0, "Reflex Blue"});
  // Only the two Separation picks were reported to the editor; the cancelled one and the RGB one
  // added nothing.
  EXPECT_EQ(dialog->updates, 2);
  // gPicked points at a local and the pickers are shared state, so both are cleared before the
  // test ends.
  gPicked = nullptr;
  SetSpotColorPickers(nullptr);
}

TEST_F(SelectionEditorsTableTest, ItalianFramesMoveTheBoxRows) {
  XAVSelectPageByPageBox select;
  struct Frame {
    int32_t control, y, height;
  };
  // Position and height of each control in the English layout, the baseline for the Italian one.
  const Frame english[] = {{12, 21, 22}, {23, 101, 16}, {32, 148, 22}, {33, 175, 16}, {41, 201, 16},
                           {42, 222, 22}, {1300, 222, 22}, {46, 249, 22}, {10, 0, 16}};
  // Label 41 grows from 16 to 32 high, so the controls after it move down by 10, from 222 to 232
  // and from 249 to 259. Label 33 grows to 26, and the rows above 41 move up to make room, 32 from
  // 148 to 141.
  const Frame italian[] = {{12, 19, 22}, {23, 99, 16}, {32, 141, 22}, {33, 168, 26}, {41, 201, 32},
                           {42, 232, 22}, {1300, 232, 22}, {46, 259, 22}, {10, 0, 16}};
  for (const char* language : {"enUS", "itIT"}) {
    SCOPED_TRACE(language);
    GetLanguageTable(GText(language));
    SetCurrentLanguage(GText(language));
    // The view is opened anew for each language, after the language is set, because its frames
    // depend on the language current at that time.
    Open(select, 500107);
    // Leaves the loop instead of returning, so that the language is still set back to English
    // below.
    if (HasFatalFailure()) break;
    // Wrapped in a std::string because comparing two C strings with == would compare their
    // addresses.
    for (const Frame& f : std::string(language) == "itIT" ? italian : english) {
      SCOPED_TRACE(f.control);
      // Against the first radio button, which sits at the view's top.
      EXPECT_EQ(dialog->GetControl(f.control)->GetY() - dialog->GetControl(10)->GetY(), f.y);
      EXPECT_EQ(dialog->GetControl(f.control)->GetHeight(), f.height);
    }
  }
  // The current language outlives the test, and the other tests here expect English texts.
  SetCurrentLanguage(GText("enUS"));
}

}  // namespace
