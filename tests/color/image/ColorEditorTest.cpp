// The colour editor's block of controls over a recording dialog, its
// handling of control changes, the common colours of a selection, and the
// colours stored as named path elements of a repository kept in memory.
#include <cmath>
#include <map>

#include "color/UIColorEditor.h"
#include "color/XAColor.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "pdfmodel/elements/XAEngine.h"
#include "tests/color/value/ColorValueFixture.h"

namespace {

// Control states as a dialog keeps them.
class RecordingDialog : public UIColorEditorDialog {
 public:
  // A control springs into being with these defaults at its first access through the map, so one
  // that was never touched reads as disabled but shown.
  struct Control {
    std::string text;
    bool checked = false, enabled = false, shown = true, coloured = false;
  };
  void SetControlText(int32_t id, const char* text) override { controls[id].text = text; }
  void ClearControlText(int32_t id) override { controls[id].text.clear(); }
  // The decimals printed are 2 + precision: 0 gives two and -2 gives none, so 20 prints as "20".
  // Below -2 the argument turns negative, which printf treats as no precision given, and six
  // decimals appear.
  void SetControlReal(int32_t id, double value, int32_t precision) override {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", 2 + precision, value);
    controls[id].text = buffer;
  }
  // Gives NAN when strtod consumes nothing, as for "" or "abc". A text that starts with a number,
  // such as "12x", yields that number.
  double GetControlReal(int32_t id) override {
    char* end = nullptr;
    const double v = std::strtod(controls[id].text.c_str(), &end);
    return end == controls[id].text.c_str() ? NAN : v;
  }
  void CheckControl(int32_t id) override { controls[id].checked = true; }
  void UncheckControl(int32_t id) override { controls[id].checked = false; }
  bool IsControlChecked(int32_t id) override { return controls[id].checked; }
  void EnableControl(int32_t id, bool enable) override { controls[id].enabled = enable; }
  void ShowControl(int32_t id, bool show) override { controls[id].shown = show; }
  // Only the fact that a colour was set is kept, not which one.
  void SetControlColor(int32_t id, const XAColor&) override { controls[id].coloured = true; }

  std::map<int32_t, Control> controls;
};

// A selection of page elements given by their colours (an invalid colour:
// no fill or stroke), a picker answering a fixed colour, and a repository
// of element copies by name.
class MemoryServices : public UIColorEditorServices {
 public:
  // Releases whatever the repository still holds. Code that releases an element earlier must also
  // take it out of the map, or it would be released again here.
  ~MemoryServices() override {
    for (auto& [name, element] : repository) PDERelease(element);
  }
  // -1 stands for a selection that is not of page elements, which differs from 0, a selection
  // without members.
  int32_t CountSelectedPageElements() override { return pageElements ? static_cast<int32_t>(fills.size()) : -1; }
  // An invalid colour in the list is reported as false and leaves the output as it was. That is
  // how a test describes an element with no fill or no stroke.
  bool GetSelectedElementColor(int32_t i, bool stroke, XAColor& out) override {
    const XAColor& c = stroke ? strokes[i] : fills[i];
    if (!c.IsValid()) return false;
    out.Assign(c);
    return true;
  }
  bool PickSpotColor(XAColor& color, GBytes&, int32_t) override {
    ++picks;
    // Recorded before the answer is assigned, because the assignment would hide the colour the
    // picker was opened with.
    pickStartValid = color.IsValid();
    // An invalid answer plays the cancelled dialog: the colour passed in stays unchanged.
    if (!pickAnswer.IsValid()) return false;
    color.Assign(pickAnswer);
    return true;
  }
  // Tries the plain name, then _1, _2 and so on until one is free: with "Spot" stored the result
  // is "Spot_1". The name is not reserved, so a second call before StoreElement gives the same
  // one.
  GBytes MakeUniqueName(const GBytes& name) override {
    std::string candidate = name.CStr();
    for (int n = 1; repository.count(candidate); ++n) candidate = std::string(name.CStr()) + "_" + std::to_string(n);
    return GBytes(candidate.c_str());
  }
  void StoreElement(const GBytes& name, PDEElement element) override {
    // Indexing makes a null slot for a new name. An element already stored under the name is
    // released before its slot is overwritten, or it would leak.
    PDEElement& slot = repository[name.CStr()];
    if (slot) PDERelease(slot);
    slot = PDEElementCopy(element, 0);
  }
  // Hands out a fresh copy, so the caller's release does not touch the element kept in the
  // repository.
  PDEElement FindElement(const GBytes& name) override {
    auto it = repository.find(name.CStr());
    return it == repository.end() ? nullptr : PDEElementCopy(it->second, 0);
  }

  bool pageElements = true;
  std::vector<XAColor> fills, strokes;
  // Invalid from the start, so the picker counts as cancelled until a test sets an answer.
  XAColor pickAnswer{-1.0};
  int picks = 0;
  bool pickStartValid = true;
  std::map<std::string, PDEElement> repository;
};

}  // namespace

class ColorEditorTest : public ColorValueTest {
 protected:
  // The services are registered after the base set-up and withdrawn before the base tear-down, so
  // the editor has them only while the fixture is complete.
  void SetUp() override {
    ColorValueTest::SetUp();
    SetColorEditorServices(&services);
  }
  // Members are destroyed only after this method has returned, hence after the base tear-down. The
  // colours and elements they hold are therefore given up by hand here, before the base class
  // takes its environment down.
  void TearDown() override {
    SetColorEditorServices(nullptr);
    fill = XAColor(-1.0);
    stroke = XAColor(-1.0);
    services.fills.clear();
    services.strokes.clear();
    services.pickAnswer = XAColor(-1.0);
    for (auto& [name, element] : services.repository) PDERelease(element);
    // Needed after the releases above: the destructor of the services walks the same map and would
    // release each element a second time.
    services.repository.clear();
    ColorValueTest::TearDown();
  }
  // Offsets count from the fill block; kColorStrokeBlock is added to reach the same control for
  // the stroke.
  const RecordingDialog::Control& At(int32_t offset) { return dialog.controls[editor.ControlId(offset)]; }
  void Update() { editor.UpdateControls(dialog, fillPresent, fill, strokePresent, stroke, mode, fillKind, strokeKind); }
  // Passes the fixture's own state, which HandleControl changes in place. Consecutive clicks in a
  // test therefore build on each other.
  void Click(int32_t offset) {
    editor.HandleControl(dialog, editor.ControlId(offset), fillPresent, fill, strokePresent, stroke, mode, fillKind,
                         strokeKind);
  }
  // The text is stored before the event is sent, since the handler is told only the control's
  // number and must read the value from the dialog.
  void Type(int32_t offset, const char* text) {
    dialog.controls[editor.ControlId(offset)].text = text;
    Click(offset);
  }
  // Compares only as many leading components as are given; further components of the colour go
  // unchecked.
  static void ExpectComponents(const XAColor& color, std::vector<double> values) {
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(color.GetComponent(static_cast<int32_t>(i)), values[i], 1e-4) << i;
  }

  // The second argument is the flag that lets the editor offer the colours of the selection.
  UIColorEditor editor{1000, 1};
  RecordingDialog dialog;
  MemoryServices services;
  bool fillPresent = false, strokePresent = false;
  XAColor fill{-1.0}, stroke{-1.0};
  int32_t mode = kColorModeFill, fillKind = kColorKindCMYK, strokeKind = kColorKindGray;
};

TEST_F(ColorEditorTest, DeviceColoursShowTheirComponentsInPercent) {
  services.pageElements = false;
  struct Case {
    XAColor color;
    int32_t kind;
    std::vector<std::string> fields, labels;
    // An unused field is expected to be both empty and hidden, as field 4 is for RGB.
    std::vector<bool> shown;  // fields 2, 3, 4
  } cases[] = {
      {XAColor(0.2, 0.5, 0.0, 1.0), kColorKindCMYK, {"20", "50", "0", "100"}, {"C:", "M:", "Y:", "K:"}, {true, true, true}},
      {XAColor(1.0, 0.5, 0.0), kColorKindRGB, {"100", "50", "0", ""}, {"R:", "G:", "B:"}, {true, true, false}},
      {XAColor(0.333), kColorKindGray, {"33", "", "", ""}, {"G:", "M:", "Y:"}, {false, false, false}},
  };
  // All cases run on one dialog, so each must also undo the one before: the "100" that CMYK leaves
  // in field 4 has to be gone for RGB.
  for (const Case& c : cases) {
    fill = c.color;
    fillPresent = true;
    fillKind = c.kind;
    Update();
    const int32_t fields[] = {kColorField1, kColorField2, kColorField3, kColorField4};
    // Components are shown as whole percent: 0.333 is 33.3 and prints as "33".
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(fields[i]).text, c.fields[i]) << c.kind << " field " << i;
    const int32_t labels[] = {kColorLabel1, kColorLabel2, kColorLabel3};
    // For gray only the first label changes its meaning. The "M:" and "Y:" expected there belong
    // to fields that are hidden.
    for (size_t i = 0; i < c.labels.size() && i < 3; ++i) EXPECT_EQ(At(labels[i]).text, c.labels[i]) << c.kind;
    EXPECT_EQ(At(kColorField2).shown, c.shown[0]) << c.kind;
    EXPECT_EQ(At(kColorField3).shown, c.shown[1]) << c.kind;
    EXPECT_EQ(At(kColorField4).shown, c.shown[2]) << c.kind;
    EXPECT_EQ(At(kColorPercent2).shown, c.shown[0]) << c.kind;
    EXPECT_TRUE(At(kColorField1).enabled);
    EXPECT_TRUE(At(kColorUseBox).checked);
    EXPECT_TRUE(At(kColorSwatch).coloured);
    EXPECT_TRUE(At(kColorDeviceRadio).checked);
    // The radio buttons are numbered in the order of the colour kinds, so the distance from the
    // gray kind leads to the right button.
    EXPECT_TRUE(At(kColorGrayRadio + c.kind - kColorKindGray).checked);
    EXPECT_FALSE(At(kColorSelectionRadio).enabled);  // the selection is not offered
  }
  // The stroke block is inactive in mode 2: everything off and empty.
  EXPECT_FALSE(At(kColorStrokeBlock + kColorUseBox).checked);
  EXPECT_FALSE(At(kColorStrokeBlock + kColorField1).enabled);
  EXPECT_FALSE(At(kColorStrokeBlock + kColorRepositoryRadio).enabled);
  EXPECT_EQ(At(kColorStrokeBlock + kColorField1).text, "");
}

TEST_F(ColorEditorTest, TypedValuesAreClampedToPercent) {
  fill = XAColor(0.5, 0.5, 0.5, 0.5);
  fillPresent = true;
  // 150 is cut to 100 percent and stored as 1.0, and -5 becomes 0. The text "abc" reads as NAN
  // from the dialog and ends as 0, while 42 passes through as 0.42.
  Type(kColorField1, "150");
  Type(kColorField2, "-5");
  Type(kColorField3, "abc");
  Type(kColorField4, "42");
  ExpectComponents(fill, {1.0, 0.0, 0.0, 0.42});
}

TEST_F(ColorEditorTest, UseBoxesChangeTheMode) {
  struct Case {
    // 0 addresses the fill's box and 100 the stroke's.
    int32_t block;
    bool checked;
    int32_t before, after;
  } cases[] = {
      {0, true, kColorModeStroke, kColorModeFillAndStroke},    {0, true, kColorModeNone, kColorModeFill},
      {0, false, kColorModeFillAndStroke, kColorModeStroke},   {0, false, kColorModeFill, kColorModeNone},
      {100, true, kColorModeFill, kColorModeFillAndStroke},    {100, true, kColorModeNone, kColorModeStroke},
      {100, false, kColorModeFillAndStroke, kColorModeFill},   {100, false, kColorModeStroke, kColorModeNone},
  };
  for (const Case& c : cases) {
    mode = c.before;
    // The box is put into its new state before the click, as a real dialog would have done. The
    // handler then adds or removes only its own half of the mode, so unchecking fill in
    // fill-and-stroke leaves stroke.
    dialog.controls[editor.ControlId(c.block + kColorUseBox)].checked = c.checked;
    Click(c.block + kColorUseBox);
    EXPECT_EQ(mode, c.after) << c.block << " " << c.checked << " " << c.before;
  }
}

TEST_F(ColorEditorTest, DeviceButtonsConvertOrMakeBlack) {
  Click(kColorRGBRadio);  // no colour yet: black in RGB
  EXPECT_TRUE(fillPresent);
  EXPECT_EQ(fillKind, kColorKindRGB);
  EXPECT_EQ(fill.GetFamily(), kColorFamilyDeviceRGB);
  ExpectComponents(fill, {0, 0, 0});

  // Half black without other inks is a medium gray. The result is checked against wide bounds,
  // because the exact RGB value depends on the conversion.
  stroke = XAColor(0.0, 0.0, 0.0, 0.5);
  strokePresent = true;
  Click(kColorStrokeBlock + kColorRGBRadio);  // CMYK converted into RGB
  EXPECT_EQ(strokeKind, kColorKindRGB);
  EXPECT_EQ(stroke.GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_GT(stroke.GetComponent(0), 0.2);
  EXPECT_LT(stroke.GetComponent(0), 0.9);

  // The device radio button stands for CMYK; a gray colour stays as it is.
  Click(kColorDeviceRadio);
  EXPECT_EQ(fillKind, kColorKindCMYK);
  EXPECT_EQ(fill.GetFamily(), kColorFamilyDeviceCMYK);
  // The kind is still CMYK here, so the gray button does change the kind, yet a colour that is
  // gray already must come out with its value intact.
  fill = XAColor(0.25);
  Click(kColorGrayRadio);
  EXPECT_EQ(fill.GetFamily(), kColorFamilyDeviceGray);
  ExpectComponents(fill, {0.25});
}

TEST_F(ColorEditorTest, RepositoryColoursComeFromThePicker) {
  fillKind = kColorKindRepository;
  Click(kColorRepositoryRadio);  // already the kind: nothing happens
  EXPECT_EQ(services.picks, 0);

  fillKind = kColorKindGray;
  Click(kColorRepositoryRadio);  // cancelled
  EXPECT_EQ(services.picks, 1);
  // Cancelling does not undo the switch of the kind; only the colour remains absent.
  EXPECT_EQ(fillKind, kColorKindRepository);
  EXPECT_FALSE(services.pickStartValid);  // the fill picker starts without a colour
  EXPECT_FALSE(fillPresent);

  services.pickAnswer = XAColor(0.1, 0.2, 0.3, 0.4);
  // The load button opens the picker for its own block without the repository radio button being
  // pressed first.
  Click(kColorStrokeBlock + kColorLoadButton);
  EXPECT_TRUE(services.pickStartValid);  // the stroke picker starts at gray 0
  EXPECT_TRUE(strokePresent);
  ExpectComponents(stroke, {0.1, 0.2, 0.3, 0.4});
}

TEST_F(ColorEditorTest, TheSelectionOffersItsCommonColours) {
  // Among the fills the two that exist are both red, so red is common. The strokes 0.5 and 0.7
  // differ, so there is no common one.
  services.fills = {XAColor(1, 0, 0), XAColor(-1.0), XAColor(1, 0, 0)};
  services.strokes = {XAColor(0.5), XAColor(0.7), XAColor(-1.0)};
  // Both start as the opposite of what is expected, so a result that was never written would show.
  bool commonFill = false, commonStroke = true;
  editor.GetSelectionColors(commonFill, commonStroke);
  EXPECT_TRUE(commonFill);  // the element without fill is skipped
  EXPECT_FALSE(commonStroke);

  // The common fill is still true from the call before, so the editor has to set it to false
  // itself.
  UIColorEditor without(0, 0);  // the selection flag off
  without.GetSelectionColors(commonFill, commonStroke);
  EXPECT_FALSE(commonFill);
  services.pageElements = false;
  editor.GetSelectionColors(commonFill, commonStroke);
  EXPECT_FALSE(commonFill);
  services.pageElements = true;

  // With a common fill only, fill kind 3 is shown and the stroke option is off.
  fillKind = kColorKindSelectionFill;
  Update();
  EXPECT_TRUE(At(kColorSelectionRadio).checked);
  EXPECT_TRUE(At(kColorSelectionFillOption).checked);
  EXPECT_FALSE(At(kColorSelectionStrokeOption).enabled);

  Click(kColorSelectionRadio);
  EXPECT_EQ(fillKind, kColorKindSelectionFill);
  EXPECT_TRUE(fillPresent);
  ExpectComponents(fill, {1, 0, 0});
  // The option works when clicked although the strokes have no common colour: the fill takes 0.5,
  // the stroke of the first element.
  Click(kColorSelectionStrokeOption);
  EXPECT_EQ(fillKind, kColorKindSelectionStroke);
  ExpectComponents(fill, {0.5});
  // Clicked without a selection of page elements: the kind changes only.
  services.pageElements = false;
  fill = XAColor(0.9);
  Click(kColorSelectionFillOption);
  EXPECT_EQ(fillKind, kColorKindSelectionFill);
  ExpectComponents(fill, {0.9});
}

TEST_F(ColorEditorTest, ColoursAreStoredAsNamedElementsAndReadBack) {
  XAParamStore store(CosNewDict(cos, 0, 4), true, false);
  int32_t key = 10;
  // Each save uses up two keys, the given one for the fill and the next for the stroke. The key
  // moves on from 10 to 12 even though the absent fill writes nothing.
  editor.SaveColors(store, key, GBytes("Spot"), false, true, XAColor(0.3), XAColor(0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(key, 12);
  EXPECT_FALSE(store.Has(10));
  ASSERT_TRUE(store.Has(11));
  GBytes name;
  ASSERT_TRUE(store.GetString(11, name));
  EXPECT_STREQ(name.CStr(), "Spot");

  // Both now: the fill takes a new unique name, the stroke keeps its own.
  key = 10;
  // Key 11 still holds "Spot" from the first save, so the stroke replaces the element under that
  // name. Key 10 is empty and the fill must ask for a unique name. That makes two elements, not
  // three.
  editor.SaveColors(store, key, GBytes("Spot"), true, true, XAColor(-1.0), XAColor(0, 0, 1));
  ASSERT_TRUE(store.GetString(10, name));
  EXPECT_STREQ(name.CStr(), "Spot_1");
  EXPECT_EQ(services.repository.size(), 2u);
  // Borrowed from the repository, so it is not released here. The paint operator tells which of an
  // element's two colours is the stored one.
  PDEElement element = services.repository["Spot"];
  EXPECT_EQ(PDEPathGetPaintOp(element), kPDEStroke);

  key = 10;
  bool fillLoaded = false, strokeLoaded = false;
  // Invalid at the start, so valid colours afterwards can only come from the store.
  XAColor fillBack(-1.0), strokeBack(-1.0);
  editor.LoadColors(store, key, fillLoaded, strokeLoaded, fillBack, strokeBack);
  EXPECT_EQ(key, 12);
  ASSERT_TRUE(fillLoaded && strokeLoaded);
  EXPECT_EQ(fillBack.GetFamily(), kColorFamilyDeviceCMYK);  // an invalid colour is stored as black
  ExpectComponents(fillBack, {0, 0, 0, 1});
  EXPECT_EQ(strokeBack.GetFamily(), kColorFamilyDeviceRGB);
  ExpectComponents(strokeBack, {0, 0, 1});

  // A name whose element is gone leaves its colour absent.
  PDERelease(services.repository["Spot"]);
  // The entry goes together with its released element; otherwise the tear-down would release it
  // again.
  services.repository.erase("Spot");
  key = 10;
  // The stroke flag is still true from the previous load, so LoadColors must clear it when the
  // name leads to no element.
  editor.LoadColors(store, key, fillLoaded, strokeLoaded, fillBack, strokeBack);
  EXPECT_TRUE(fillLoaded);
  EXPECT_FALSE(strokeLoaded);
}
