// The parameter editors of the selections: each layout table is filed with
// the toolkit and built into a dialog as the Profile and Action List editors
// build it; the stored settings show in the controls, and a control changed
// the way a user changes it comes back as the stored key, values outside
// the range held at its edge. Light selections run through their item
// wrapper, as sequences hold them.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "foundation/system/GPrefs.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVColorSelections.h"
#include "operations/selections/XAVFontSelections.h"
#include "operations/selections/XAVImageSelections.h"
#include "operations/selections/XAVPlateSelections.h"
#include "operations/selections/XAVSelectByLineWeight.h"
#include "operations/selections/XAVSelectRegion.h"
#include "operations/selections/XAVTextImageSelections.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/UnitField.h"

namespace {

// What a control shows: its value, its text, or whether it is enabled.
struct Shown {
  int32_t id;
  char kind;  // 'v' value, 't' text, 'e' enabled (value 0 or 1)
  int32_t value;
  const char* text;
};

// A change a user makes: a value chosen (pop-up, box, radio) or a text
// typed, then the change notice of that control (or of another one); the
// stored key it gives, as text (kind 'i' integer, 'r' real, 'b' flag, 's'
// string, 'R' rectangle), and whether the editor was told to refresh.
struct Step {
  int32_t control;
  int32_t chosen;
  const char* typed;
  int32_t key;
  char kind;
  const char* stored;
  bool refreshes = true;
  int32_t notified = -1;
};

struct EditorCase {
  const char* name;
  std::function<XAVOperation*()> make;
  int32_t viewId;
  int32_t popup;
  std::vector<std::string> items;
  std::vector<Shown> shown;
  std::vector<Step> steps;
};

XAVOperation* Light(XAVLightOperation* light) { return new XAVItemWrapper(light); }

const std::vector<std::string> kModeWords = {"less than",  "less than or equal to", "equal to", "not equal to",
                                             "more than or equal to", "more than"};
const double kRgbMin[3] = {0.1, 0.2, 0.3};
const double kRgbMax[3] = {0.5, 0.6, 0.7};
const double kRect[4] = {10, 20, 300, 400};

const EditorCase kCases[] = {
    {"LineWeight", [] { return Light(new XAVSelectByLineWeight(2, 0.25)); }, 500056, 1, kModeWords,
     {{1, 'v', 1, nullptr}, {2, 't', 0, "0.25"}, {1300, 'v', 0, nullptr}},
     {{1, 4, nullptr, 1, 'i', "5"},
      {2, 0, "1.5", 2, 'r', "1.5"},
      {2, 0, "-2", 2, 'r', "0"},
      {1, -1, nullptr, 1, 'i', "5", false},
      {9, 0, nullptr, 1, 'i', "5", false}}},
    {"PointSize", [] { return Light(new XAVSelectTextByPointSize(5, 9.5)); }, 500059, 1, kModeWords,
     {{1, 'v', 4, nullptr}, {2, 't', 0, "9.50"}, {3, 't', 0, "pt"}},
     {{1, 2, nullptr, 1, 'i', "3"}, {2, 0, "12.25", 2, 'r', "12.25"}, {2, 0, "-1", 2, 'r', "0"}}},
    {"ColorPlates", [] { return Light(new XAVSelectByColorPlates(3, 4)); }, 500057, 1, kModeWords,
     {{1, 'v', 2, nullptr}, {2, 't', 0, "4"}},
     {{1, 5, nullptr, 1, 'i', "6"},
      {2, 0, "7", 2, 'i', "7"},
      {2, 0, "2.9", 2, 'i', "2"},
      {2, 0, "-3", 2, 'i', "0"},
      {2, 0, "99999999999", 2, 'i', "2147483647"},
      {3, 0, nullptr, 2, 'i', "2147483647", false}}},
    {"FontByName", [] { return Light(new XAVSelectFontByName(GBytes("Helvetica-Bold", 14))); }, 500061, 0, {},
     {{1, 't', 0, "Font:"}, {2, 't', 0, "Helvetica-Bold"}, {4, 't', 0, "Font Picker"}},
     // Without a picker (or cancelled) the name stays.
     {{2, 0, "Times-Roman", 1, 's', "Times-Roman"}, {4, 0, nullptr, 1, 's', "Times-Roman", false}}},
    {"ImageType", [] { return static_cast<XAVOperation*>(new XAVSelectImageType(2)); }, 1227, 1,
     {"Single-Bit", "Grayscale", "Color"}, {{1, 'v', 1, nullptr}},
     {{1, 2, nullptr, 1, 'i', "3"}, {1, 7, nullptr, 1, 'i', "3", false}}},
    {"FontType", [] { return static_cast<XAVOperation*>(new XAVSelectByFontType(6)); }, 500055, 1,
     {"Type 1", "Type 3", "Composite (all types)", "Multiple Master", "TrueType", "Composite T1", "Composite TT"},
     {{1, 'v', 5, nullptr}, {0, 't', 0, "Select text lines using a"}, {2, 't', 0, "font"}},
     {{1, 6, nullptr, 1, 'i', "7"}, {1, 0, nullptr, 1, 'i', "1"}, {2, 3, nullptr, 1, 'i', "1", false}}},
    {"OpenTypeEmbedded", [] { return static_cast<XAVOperation*>(new XAVSelectOpenTypeEmbeddedFonts(false)); }, 500169,
     1, {"are", "are not"}, {{1, 'v', 1, nullptr}},
     // Whatever control changed, the pop-up decides.
     {{1, 0, nullptr, 1, 'b', "true"}, {1, 1, nullptr, 1, 'b', "false", true, 0}}},
    {"SubsettedFonts", [] { return Light(new XAVSelectSubsettedFonts); }, 500175, 0, {},
     {{0, 't', 0, "OpenType embedded fonts that are subsetted will be included in this selection."}}, {}},
    {"EmbeddedFonts", [] { return Light(new XAVSelectEmbeddedFonts); }, 500174, 0, {},
     {{0, 't', 0, "OpenType embedded fonts will be included in this selection."}}, {}},
    {"AlternateImages", [] { return static_cast<XAVOperation*>(new XAVSelectByAlternateImages(true)); }, 500165, 0,
     {}, {{1, 'v', 0, nullptr}, {2, 'v', 1, nullptr}},
     {{1, 1, nullptr, 1, 'b', "false"}, {2, 1, nullptr, 1, 'b', "true"}, {3, 1, nullptr, 1, 'b', "true", false}}},
    {"FilterType", [] { return static_cast<XAVOperation*>(new XAVSelectImageByFilterType(16)); }, 3146, 1,
     {"None", "ASCII hex", "ASCII 85", "CCITT Fax", "DCT (JPEG)", "Flate (ZIP)", "LZW", "Run Length", "JBIG2",
      "JPEG2000"},
     {{1, 'v', 5, nullptr}},
     {{1, 9, nullptr, 1, 'i', "256"}, {1, 3, nullptr, 1, 'i', "4"}, {1, 0, nullptr, 1, 'i', "0"},
      {1, 12, nullptr, 1, 'i', "0"}}},
    // A filter value that is not one filter shows as "None".
    {"FilterTypeOfSeveral", [] { return static_cast<XAVOperation*>(new XAVSelectImageByFilterType(24)); }, 3146, 0,
     {}, {{1, 'v', 0, nullptr}}, {}},
    {"ColorRange", [] { return Light(new XAVSelectColorRange(kRgbMin, kRgbMax, 2)); }, 500054, 6,
     {"Gray", "RGB", "CMYK"},
     {{1, 'v', 0, nullptr},  {3, 'v', 1, nullptr},  {6, 'v', 1, nullptr},      {12, 't', 0, "10.00"},
      {14, 't', 0, "50.00"}, {32, 't', 0, "30.00"}, {34, 't', 0, "70.00"},     {10, 't', 0, "Red"},
      {30, 't', 0, "Blue"},  {11, 't', 0, "from:"}, {15, 't', 0, "%"},         {34, 'e', 1, nullptr},
      {40, 'e', 0, nullptr}, {42, 'e', 0, nullptr}, {44, 'e', 0, nullptr}},
     {{1, 1, nullptr, 2, 'i', "3"},
      {3, 0, nullptr, 2, 'i', "1"},
      {22, 0, "45", 11, 'r', "0.45"},
      {44, 0, "150", 23, 'r', "1"},
      {12, 0, "-5", 10, 'r', "0"},
      {6, 2, nullptr, 1, 'i', "3"},
      {6, 5, nullptr, 1, 'i', "3", false},
      {16, 0, "5", 1, 'i', "3", false}}},
    {"RegionRectangle", [] { return static_cast<XAVOperation*>(new XAVSelectRegion(kRect, false, false, true)); },
     500060, 1300, {"Points", "Picas", "Inches", "Centimeters", "Millimeters"},
     {{17, 'v', 1, nullptr}, {18, 'v', 0, nullptr}, {2, 't', 0, "10.00"},  {3, 't', 0, "20.00"},
      {6, 't', 0, "300.00"}, {7, 't', 0, "400.00"}, {4, 't', 0, "pt"},     {8, 't', 0, "pt"},
      {11, 'v', 0, nullptr}, {13, 'v', 1, nullptr}, {15, 'v', 0, nullptr}, {22, 'v', 1, nullptr},
      {20, 'e', 0, nullptr}, {1, 'e', 1, nullptr},  {1300, 'e', 1, nullptr}},
     // A corner typed past the other one swaps with it; an empty extent
     // grows by a point.
     {{2, 0, "500", 1, 'R', "300 20 500 400"},
      {7, 0, "20", 1, 'R', "300 20 500 21"},
      {11, 1, nullptr, 2, 'b', "true"},
      {15, 1, nullptr, 3, 'b', "true"},
      {22, 0, nullptr, 5, 'b', "false"},
      {20, 2, nullptr, 4, 'i', "3"},
      {20, 6, nullptr, 4, 'i', "7"},
      {17, 1, nullptr, 4, 'i', "6"}}},
    {"RegionBox", [] { return static_cast<XAVOperation*>(new XAVSelectRegion(4, true, true, false)); }, 500060, 20,
     {"MediaBox", "CropBox", "ArtBox", "TrimBox", "BleedBox", "", "Printing Area"},
     {{17, 'v', 0, nullptr}, {18, 'v', 1, nullptr}, {20, 'v', 3, nullptr}, {20, 'e', 1, nullptr},
      {2, 't', 0, ""},       {7, 't', 0, ""},       {2, 'e', 0, nullptr},  {1300, 'e', 0, nullptr},
      {11, 'v', 1, nullptr}, {13, 'v', 0, nullptr}, {15, 'v', 1, nullptr}, {22, 'v', 0, nullptr}},
     // The radio keeps the box kind; the pop-up beyond its boxes keeps it too.
     {{20, 6, nullptr, 4, 'i', "7", true, 18}, {20, 0, nullptr, 4, 'i', "4", true, 18}, {20, 9, nullptr, 4, 'i', "4"}}},
};

class SelectionEditorsTest : public OperationEditorTest<FrameworkTest> {
 protected:
  // Built and shown, as the editor pane shows it (the layout keeps it
  // hidden until then).
  void OpenShown(XAVOperation& operation, int32_t viewId) {
    Open(operation, viewId);
    UIViewObject* view = dialog ? dialog->GetRootView() : nullptr;
    if (view == nullptr) return;
    // Standing alone it has no parent to take the shown state from.
    view->Show();
    view->ShowInEffect();
    EXPECT_TRUE(view->IsVisible());
  }
  void SetUp() override {
    OperationEditorTest<FrameworkTest>::SetUp();
    // The colour swatch's control, as the plug-in registers it at start-up.
    RegisterControlFactory(kClassColorField, &ColorField::Create);
    // The program-wide unit is a preference of the program's stores.
    InitPrefsStores(GText("Dorvane"));
    SetGlobalUnit(0);  // points
  }
  void TearDown() override {
    SetGlobalUnit(0);
    OperationEditorTest<FrameworkTest>::TearDown();
  }

  // The stored key as text.
  std::string Stored(XAVOperation& operation, int32_t key, char kind) {
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    operation.WriteProperties(dict, nullptr);
    char buffer[128] = "(missing)";
    int32_t i = 0;
    double r = 0, rect[4] = {0, 0, 0, 0};
    bool b = false;
    GBytes s;
    switch (kind) {
      case 'i':
        if (dict.GetInt(key, i)) std::snprintf(buffer, sizeof buffer, "%d", i);
        break;
      case 'r':
        if (dict.GetReal(key, r)) std::snprintf(buffer, sizeof buffer, "%.4g", r);
        break;
      case 'b':
        if (dict.GetBool(key, b)) std::snprintf(buffer, sizeof buffer, "%s", b ? "true" : "false");
        break;
      case 's':
        if (dict.GetString(key, s)) return std::string(reinterpret_cast<const char*>(s.Data()), s.Length());
        break;
      case 'R':
        if (dict.GetRect(key, rect)) std::snprintf(buffer, sizeof buffer, "%g %g %g %g", rect[0], rect[1], rect[2], rect[3]);
        break;
      default:
        break;
    }
    return buffer;
  }
};

TEST_F(SelectionEditorsTest, StoredSettingsShowAndChangesComeBackAsTheirKeys) {
  for (const EditorCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<XAVOperation> operation(c.make());
    OpenShown(*operation, c.viewId);
    if (HasFatalFailure()) return;
    operation->ToEditor(*dialog);
    if (c.popup != 0) {
      EXPECT_EQ(Items(c.popup), c.items);
    }
    for (const Shown& s : c.shown) {
      SCOPED_TRACE(s.id);
      ASSERT_NE(dialog->GetControl(s.id), nullptr);
      if (s.kind == 'v') {
        EXPECT_EQ(dialog->GetControlValue(s.id), s.value);
      }
      if (s.kind == 't') {
        EXPECT_EQ(Text(s.id), s.text);
      }
      if (s.kind == 'e') {
        EXPECT_EQ(dialog->IsControlEnabled(s.id), s.value != 0);
      }
    }
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::to_string(step.control) + (step.typed ? std::string(" typed ") + step.typed : " chosen " + std::to_string(step.chosen)));
      if (step.typed)
        Type(step.control, step.typed);
      else if (dialog->GetControl(step.control))
        dialog->SetControlValue(step.control, step.chosen);
      const int before = dialog->updates;
      operation->FromEditor(*dialog, step.notified >= 0 ? step.notified : step.control);
      EXPECT_EQ(dialog->updates, before + (step.refreshes ? 1 : 0));
      EXPECT_EQ(Stored(*operation, step.key, step.kind), step.stored);
    }
  }
}

TEST_F(SelectionEditorsTest, TypedPercentagesAndModelShowAgainInTheRows) {
  XAVItemWrapper range(new XAVSelectColorRange(0.2, 0.8, 1));
  OpenShown(range, 500054);
  range.ToEditor(*dialog);
  EXPECT_EQ(Text(10), "Gray");
  EXPECT_EQ(Text(12), "20.00");
  for (int32_t id : {20, 22, 24, 30, 40, 46}) EXPECT_FALSE(dialog->IsControlEnabled(id)) << id;
  // CMYK names and opens all four rows.
  dialog->SetControlValue(6, 2);
  range.FromEditor(*dialog, 6);
  range.ToEditor(*dialog);
  const char* names[] = {"Cyan", "Magenta", "Yellow", "Black"};
  for (int32_t row = 1; row <= 4; ++row) {
    EXPECT_EQ(Text(10 * row), names[row - 1]);
    EXPECT_TRUE(dialog->IsControlEnabled(10 * row + 4));
  }
  Type(14, "33.333");
  range.FromEditor(*dialog, 14);
  range.ToEditor(*dialog);
  EXPECT_EQ(Text(14), "33.33");
  GText description;
  range.GetDescription(description);
  EXPECT_EQ(EditorUtf8(description), "Select CMYK Fill Color");
}

TEST_F(SelectionEditorsTest, LengthsShowAndAreTakenInTheChosenUnit) {
  XAVItemWrapper weight(new XAVSelectByLineWeight(3, 72));
  Open(weight, 500056);
  weight.ToEditor(*dialog);
  EXPECT_EQ(Text(2), "72.00");
  // Inches: one more decimal for a unit of more than 3 points.
  dialog->SetControlValue(1300, 2);
  weight.FromEditor(*dialog, 1300);
  EXPECT_EQ(GetGlobalUnit(), 2);
  EXPECT_EQ(Text(2), "1.000");
  Type(2, "0.5");
  weight.FromEditor(*dialog, 2);
  EXPECT_EQ(Stored(weight, 2, 'r'), "36");

  XAVSelectRegion region(kRect, true, true, false);
  Open(region, 500060);
  region.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1300), 2);
  EXPECT_EQ(Text(6), "4.167");
  EXPECT_EQ(Text(8), "in");
  Type(3, "1");
  region.FromEditor(*dialog, 3);
  EXPECT_EQ(Stored(region, 1, 'R'), "10 72 300 400");
}

TEST_F(SelectionEditorsTest, FontTypeTakesTheWiderFramesInGerman) {
  XAVSelectByFontType selection(5);
  for (const char* language : {"enUS", "deDE", "itIT"}) {
    SCOPED_TRACE(language);
    GetLanguageTable(GText(language));
    SetCurrentLanguage(GText(language));
    Open(selection, 500055);
    const bool german = std::string(language) == "deDE";
    EXPECT_EQ(dialog->GetControl(1)->GetWidth(), german ? 180 : 130);
    EXPECT_EQ(dialog->GetControl(2)->GetX() - dialog->GetRootView()->GetX(), german ? 190 : 140);
  }
  SetCurrentLanguage(GText("enUS"));
}

TEST_F(SelectionEditorsTest, FieldsCarryTheirStylesAndFilters) {
  const struct {
    std::function<XAVOperation*()> make;
    int32_t viewId, field, keyFilter;
  } cases[] = {
      {[] { return Light(new XAVSelectByColorPlates); }, 500057, 2, 4},
      {[] { return Light(new XAVSelectByLineWeight); }, 500056, 2, 6},
      {[] { return Light(new XAVSelectTextByPointSize); }, 500059, 2, 6},
      {[] { return Light(new XAVSelectColorRange); }, 500054, 44, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewId);
    std::unique_ptr<XAVOperation> operation(c.make());
    Open(*operation, c.viewId);
    auto* field = dynamic_cast<EditField*>(dialog->GetControl(c.field));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetKeyFilter(), c.keyFilter);
    EXPECT_EQ(field->GetTextStyle(), 4020);
  }
}

TEST_F(SelectionEditorsTest, SelectColorCompletesTheMissingStrokeAndTakesTheModeFromTheBoxes) {
  const XAColor gray(0.4);
  XAVSelectColor selection(2, &gray, nullptr, true);
  OpenShown(selection, 500063);
  // Both blocks are there, the stroke block's ids 100 higher.
  for (int32_t id : {100, 101, 102, 103, 107, 108, 109, 110, 112, 118, 121, 200, 201, 212, 218, 221})
    EXPECT_NE(dialog->GetControl(id), nullptr) << id;
  EXPECT_EQ(dialog->GetControl(212)->GetY() - dialog->GetControl(112)->GetY(), 146);
  EXPECT_EQ(Stored(selection, 3, 'i'), "1");
  selection.ToEditor(*dialog);
  // The stroke became black CMYK, chosen as CMYK; the fill and the mode
  // stay.
  EXPECT_EQ(Stored(selection, 1, 'i'), "2");
  EXPECT_EQ(Stored(selection, 2, 'i'), "1");
  EXPECT_EQ(Stored(selection, 3, 'i'), "7");

  const struct {
    int32_t box, checked;
    const char* mode;
  } boxes[] = {{100, 0, "1"}, {200, 1, "3"}, {100, 1, "4"}, {200, 0, "2"}};
  int updates = 0;
  for (const auto& b : boxes) {
    dialog->SetControlValue(b.box, b.checked);
    selection.FromEditor(*dialog, b.box);
    EXPECT_EQ(Stored(selection, 1, 'i'), b.mode) << b.box;
    EXPECT_EQ(dialog->updates, ++updates);
  }
  // A control outside the blocks changes nothing.
  selection.FromEditor(*dialog, 5);
  EXPECT_EQ(dialog->updates, updates);
}

}  // namespace
