// The colour editor's block of controls in a toolkit dialog, its handling of
// control changes, the common colours of the current selection, and the
// colours stored as named path elements of a repository document.
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "binding/HostBinding.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "color/XAColor.h"
#include "panels/RepositoryColorDialogs.h"
#include "panels/RepositoryColors.h"
#include "panels/UIColorEditor.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "pdfmodel/elements/XASubPath.h"
#include "session/XARepositoryDocument.h"
#include "session/XASelection.h"
#include "tests/color/value/ColorValueFixture.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {

// A colour swatch that remembers whether it was given a colour to show.
class Swatch : public UIViewObject {
 public:
  explicit Swatch(int32_t id) : UIViewObject(kClassColorField, id) {}
  // The colour itself is dropped. Nothing sets the flag back, so it says that some update since
  // SetUp gave a colour, not that the latest one did.
  void SetColor(const XAColor&) override { coloured = true; }
  bool coloured = false;
};

std::string Str(const GText& text) { return std::string(text.CStr(), static_cast<size_t>(text.Length())); }

}  // namespace

// Holds the whole state that the editor reads and writes: a test sets the members, calls Update or
// Click, and then looks at the controls or at the members again.
class ColorEditorTest : public ColorValueTest {
 protected:
  void SetUp() override {
    ColorValueTest::SetUp();
    // The repository's module makes its atoms when the plug-in starts; each
    // test runs a new host with a new atom table.
    XARepositoryDocument::InitAtoms();
    ASSERT_TRUE(InitUIToolkit(""));
    // The two blocks' controls, made by the toolkit's factories.
    UIViewObject* root = CreateControlByClassCode(kClassDialogWindow, nullptr, 1);
    ASSERT_NE(root, nullptr);
    // Both blocks get the same run of offsets, the stroke's moved by kColorStrokeBlock. The run
    // includes both ends, so a new control past kColorPercent4 needs this bound raised, or At
    // finds nothing for it.
    for (int32_t block : {int32_t{0}, int32_t{kColorStrokeBlock}}) {
      for (int32_t offset = kColorUseBox; offset <= kColorPercent4; ++offset) {
        const int32_t id = editor.ControlId(block + offset);
        // Labels, boxes and radio buttons are plain edit fields here too: the tests look just at
        // text, value, visibility and enabling, which edit fields also have. The swatch differs
        // because its SetColor has to be seen.
        root->AddChild(offset == kColorSwatch ? new Swatch(id) : CreateControlByClassCode(kClassEditField, nullptr, id));
      }
    }
    dialog.SetWindowView(root);
    repository.Reset();
  }
  void TearDown() override {
    // Stands before the elements are cleared: SelectPaths fills the selection with bare pointers,
    // which dangle once their owners are gone.
    XASelection::Post(nullptr);
    elements.clear();
    // The fixture's members are destroyed after TearDown has returned, when the host is gone. What
    // the colours and the repository hold is therefore given up here, while the host still runs.
    fill = XAColor(-1.0);
    stroke = XAColor(-1.0);
    repository.Close();
    // The repository picker keeps its handle until unload; this host ends
    // with the test.
    ReleaseRepositoryColorHandle();
    // The dialog outlives the toolkit for the same reason, so it is parted from its view before
    // the toolkit ends.
    dialog.SetWindowView(nullptr);
    TermUIToolkit();
    ColorValueTest::TearDown();
  }

  // The offset includes the block, as in kColorStrokeBlock + kColorField1. The result is not
  // checked for null, so the offset must be one that SetUp made a control for.
  UIViewObject& At(int32_t offset) { return *dialog.GetControl(editor.ControlId(offset)); }
  std::string TextAt(int32_t offset) { return Str(At(offset).GetText()); }
  bool Checked(int32_t offset) { return At(offset).GetValue() != 0; }
  void Update() { editor.UpdateControls(dialog, fillPresent, fill, strokePresent, stroke, mode, fillKind, strokeKind); }
  // Tells the editor of a change without making one: the control's value or text must be set
  // beforehand. The handler may change both colours, their kinds and the mode, all passed from the
  // members.
  void Click(int32_t offset) {
    editor.HandleControl(dialog, editor.ControlId(offset), fillPresent, fill, strokePresent, stroke, mode, fillKind,
                         strokeKind);
  }
  // The text goes in first, because the handler reads the field when it is told of the change.
  void Type(int32_t offset, const char* text) {
    At(offset).SetTextFrom(GText(text));
    Click(offset);
  }
  // Compares as many components as there are values; further components of the colour are not
  // looked at.
  static void ExpectComponents(const XAColor& color, std::vector<double> values) {
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(color.GetComponent(static_cast<int32_t>(i)), values[i], 1e-4) << i;
  }

  // A path element painted with the colours that are valid.
  void AddPath(const XAColor& pathFill, const XAColor& pathStroke) {
    PDEPath path = PDEPathCreate();
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    if (pathFill.IsValid()) pathFill.CopyTo(gs.fillColorSpec);
    if (pathStroke.IsValid()) pathStroke.CopyTo(gs.strokeColorSpec);
    PDEElementSetGState(path, &gs, sizeof gs);
    PDEPathSetPaintOp(path, (pathFill.IsValid() ? kPDEFill : 0) | (pathStroke.IsValid() ? kPDEStroke : 0));
    PDEPathAddSegment(path, kPDERect, 0, 0, 10 * fixedOne, 10 * fixedOne, 0, 0);
    elements.push_back(std::make_unique<XASubPath>(path, 0));
    // Gives up the reference from PDEPathCreate. It must follow the making of the XASubPath, or
    // the path could be gone before the wrapper gets it.
    PDERelease(path);
  }
  // Call it after the last AddPath, as later paths are not in the list. The pointers survive
  // growth of the vector, since each element has its own allocation.
  void SelectPaths() {
    GPtrArray list;
    for (auto& e : elements) list.Append(e.get());
    selection.SetList(list);
  }
  // Answers an invalid colour when no element has the name. The wrapper is a temporary that ends
  // with its statement, before the found element's reference is released.
  XAColor FillOfStored(const char* name) {
    PDEElement element = repository.FindElement(GBytes(name));
    XAColor color(-1.0);
    if (!element) return color;
    XASubPath(static_cast<PDEPath>(element), 0).GetFillColor(color);
    PDERelease(element);
    return color;
  }

  // The second argument is the selection flag; with 0 the editor offers no colours of the
  // selection.
  UIColorEditor editor{1000, 1};
  UIDialog dialog{4700, 0};
  XARepositoryDocument repository;
  std::vector<std::unique_ptr<XAElement>> elements;
  XASelection selection;
  // At the start neither colour is present, both are invalid and the fill block alone is active.
  // Tests that set nothing rely on this.
  bool fillPresent = false, strokePresent = false;
  XAColor fill{-1.0}, stroke{-1.0};
  int32_t mode = kColorModeFill, fillKind = kColorKindCMYK, strokeKind = kColorKindGray;
};

// The cases share one dialog, so each also shows that the one before is cleared away: RGB must
// empty field 4, where CMYK left "100", and gray must empty and hide fields 2 and 3.
TEST_F(ColorEditorTest, DeviceColoursShowTheirComponentsInPercent) {
  struct Case {
    XAColor color;
    int32_t kind;
    // Percentages show as whole numbers: 0.333 is 33.3 percent and reads "33".
    std::vector<std::string> fields, labels;
    std::vector<bool> shown;  // fields 2, 3, 4
  } cases[] = {
      {XAColor(0.2, 0.5, 0.0, 1.0), kColorKindCMYK, {"20", "50", "0", "100"}, {"C:", "M:", "Y:", "K:"}, {true, true, true}},
      {XAColor(1.0, 0.5, 0.0), kColorKindRGB, {"100", "50", "0", ""}, {"R:", "G:", "B:"}, {true, true, false}},
      {XAColor(0.333), kColorKindGray, {"33", "", "", ""}, {"G:", "M:", "Y:"}, {false, false, false}},
  };
  for (const Case& c : cases) {
    fill = c.color;
    fillPresent = true;
    fillKind = c.kind;
    Update();
    const int32_t fields[] = {kColorField1, kColorField2, kColorField3, kColorField4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TextAt(fields[i]), c.fields[i]) << c.kind << " field " << i;
    const int32_t labels[] = {kColorLabel1, kColorLabel2, kColorLabel3};
    // CMYK lists four labels but three are looked up, so the second bound keeps the index inside
    // the array. Gray expects "M:" and "Y:" after RGB left "G:" and "B:": the labels are written
    // again even beside hidden fields.
    for (size_t i = 0; i < c.labels.size() && i < 3; ++i) EXPECT_EQ(TextAt(labels[i]), c.labels[i]) << c.kind;
    EXPECT_EQ(At(kColorField2).IsVisible(), c.shown[0]) << c.kind;
    EXPECT_EQ(At(kColorField3).IsVisible(), c.shown[1]) << c.kind;
    EXPECT_EQ(At(kColorField4).IsVisible(), c.shown[2]) << c.kind;
    EXPECT_EQ(At(kColorPercent2).IsVisible(), c.shown[0]) << c.kind;
    EXPECT_TRUE(At(kColorField1).IsEnabled());
    EXPECT_TRUE(Checked(kColorUseBox));
    EXPECT_TRUE(static_cast<Swatch&>(At(kColorSwatch)).coloured);
    EXPECT_TRUE(Checked(kColorDeviceRadio));
    // Kinds and radio buttons run in the same order, so a kind's distance from gray leads to its
    // button.
    EXPECT_TRUE(Checked(kColorGrayRadio + c.kind - kColorKindGray));
    EXPECT_FALSE(At(kColorSelectionRadio).IsEnabled());  // nothing selected: not offered
  }
  // The stroke block is inactive in mode 2: everything off and empty.
  EXPECT_FALSE(Checked(kColorStrokeBlock + kColorUseBox));
  EXPECT_FALSE(At(kColorStrokeBlock + kColorField1).IsEnabled());
  EXPECT_FALSE(At(kColorStrokeBlock + kColorRepositoryRadio).IsEnabled());
  EXPECT_EQ(TextAt(kColorStrokeBlock + kColorField1), "");
}

// Every component starts at 0.5, so an ignored entry would show. "150" is held at 100 and gives
// 1.0, "-5" is held at 0, "abc" counts as 0, and "42" gives 0.42.
TEST_F(ColorEditorTest, TypedValuesAreClampedToPercent) {
  fill = XAColor(0.5, 0.5, 0.5, 0.5);
  fillPresent = true;
  Type(kColorField1, "150");
  Type(kColorField2, "-5");
  Type(kColorField3, "abc");
  Type(kColorField4, "42");
  ExpectComponents(fill, {1.0, 0.0, 0.0, 0.42});
}

// The eight rows are complete: two blocks, box on or off, the other block on or off. A box changes
// its own half of the mode and leaves the other, so fill switched on over stroke gives both.
TEST_F(ColorEditorTest, UseBoxesChangeTheMode) {
  struct Case {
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
    // The box already has its new state when the editor is told, and the new mode follows from
    // that state.
    At(c.block + kColorUseBox).SetValue(c.checked ? 1 : 0);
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

  stroke = XAColor(0.0, 0.0, 0.0, 0.5);
  strokePresent = true;
  Click(kColorStrokeBlock + kColorRGBRadio);  // CMYK converted into RGB
  EXPECT_EQ(strokeKind, kColorKindRGB);
  EXPECT_EQ(stroke.GetFamily(), kColorFamilyDeviceRGB);
  // The exact gray is left to the conversion; a plain 1 - 0.5 would give 0.5. The bounds rule out
  // black and white.
  EXPECT_GT(stroke.GetComponent(0), 0.2);
  EXPECT_LT(stroke.GetComponent(0), 0.9);

  // The device radio button stands for CMYK; a gray colour stays as it is.
  Click(kColorDeviceRadio);
  EXPECT_EQ(fillKind, kColorKindCMYK);
  EXPECT_EQ(fill.GetFamily(), kColorFamilyDeviceCMYK);
  // Replaced behind the editor's back while fillKind is still CMYK: the click meets a colour that
  // is already gray and must keep its 0.25.
  fill = XAColor(0.25);
  Click(kColorGrayRadio);
  EXPECT_EQ(fill.GetFamily(), kColorFamilyDeviceGray);
  ExpectComponents(fill, {0.25});
}

TEST_F(ColorEditorTest, ACancelledRepositoryPickKeepsTheColour) {
  fillKind = kColorKindGray;
  Click(kColorRepositoryRadio);
  // The kind moves to the repository even though no colour was picked; a cancelled pick protects
  // the colour and its presence, not the kind.
  EXPECT_EQ(fillKind, kColorKindRepository);
  EXPECT_FALSE(fillPresent);

  stroke = XAColor(0.4);
  strokePresent = true;
  Click(kColorStrokeBlock + kColorLoadButton);
  EXPECT_EQ(strokeKind, kColorKindRepository);
  EXPECT_TRUE(strokePresent);
  ExpectComponents(stroke, {0.4});
}

TEST_F(ColorEditorTest, TheSelectionOffersItsCommonColours) {
  // Fills are red, none, red, which agree once the unfilled path is skipped. Strokes are 0.5, 0.7,
  // none, which do not.
  AddPath(XAColor(1, 0, 0), XAColor(0.5));
  AddPath(XAColor(-1.0), XAColor(0.7));  // no fill: skipped for the fill
  AddPath(XAColor(1, 0, 0), XAColor(-1.0));
  SelectPaths();
  // Each flag starts as the opposite of the expected answer, so both must really be written.
  bool commonFill = false, commonStroke = true;
  editor.GetSelectionColors(commonFill, commonStroke);
  EXPECT_TRUE(commonFill);
  EXPECT_FALSE(commonStroke);

  UIColorEditor without(0, 0);  // the selection flag off
  // commonFill is still true from the call above, so an editor without the flag has to clear it.
  without.GetSelectionColors(commonFill, commonStroke);
  EXPECT_FALSE(commonFill);

  // With a common fill only, fill kind 3 is shown and the stroke option is off.
  fillKind = kColorKindSelectionFill;
  Update();
  EXPECT_TRUE(Checked(kColorSelectionRadio));
  EXPECT_TRUE(Checked(kColorSelectionFillOption));
  EXPECT_FALSE(At(kColorSelectionStrokeOption).IsEnabled());

  Click(kColorSelectionRadio);
  EXPECT_EQ(fillKind, kColorKindSelectionFill);
  EXPECT_TRUE(fillPresent);
  ExpectComponents(fill, {1, 0, 0});
  // Click reaches the handler although the option is disabled. The strokes have no common colour,
  // and the fill takes 0.5, the stroke of the first path.
  Click(kColorSelectionStrokeOption);
  EXPECT_EQ(fillKind, kColorKindSelectionStroke);
  ExpectComponents(fill, {0.5});

  // An empty selection offers nothing, and a click changes the kind only.
  selection.Clear();
  editor.GetSelectionColors(commonFill, commonStroke);
  EXPECT_FALSE(commonFill);
  fill = XAColor(0.9);
  Click(kColorSelectionFillOption);
  EXPECT_EQ(fillKind, kColorKindSelectionFill);
  ExpectComponents(fill, {0.9});
}

TEST_F(ColorEditorTest, ColoursAreStoredAsNamedElementsAndReadBack) {
  XAParamStore store(CosNewDict(cos, 0, 4), true, false);
  // Saving and loading take two keys in a row, the fill's and then the stroke's, and move the key
  // on by two even if a colour is absent: 10 becomes 12 here with nothing stored under 10.
  int32_t key = 10;
  editor.SaveColors(store, repository, key, GBytes("Spot"), false, true, XAColor(0.3), XAColor(0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(key, 12);
  EXPECT_FALSE(store.Has(10));
  ASSERT_TRUE(store.Has(11));
  GBytes name;
  ASSERT_TRUE(store.GetString(11, name));
  // Copied out, because the next GetString overwrites name.
  const std::string strokeName = name.CStr();
  EXPECT_TRUE(std::regex_match(strokeName, std::regex("Spot__[0-9]{14}_1"))) << strokeName;

  // Both now: the fill takes a new unique name, the stroke keeps its own.
  key = 10;
  // The fill is in use but its colour is invalid, and the stroke changes from CMYK to blue under
  // its old name.
  editor.SaveColors(store, repository, key, GBytes("Spot"), true, true, XAColor(-1.0), XAColor(0, 0, 1));
  ASSERT_TRUE(store.GetString(10, name));
  const std::string fillName = name.CStr();
  // With the same fourteen digits as the stroke's name, suffix 1 is taken and 2 follows; with
  // other digits 1 is free again. Either will do as long as the two names differ.
  EXPECT_TRUE(std::regex_match(fillName, std::regex("Spot__[0-9]{14}_[12]"))) << fillName;
  EXPECT_NE(fillName, strokeName);
  ASSERT_TRUE(store.GetString(11, name));
  EXPECT_EQ(std::string(name.CStr()), strokeName);
  PDEElement element = repository.FindElement(GBytes(strokeName.c_str()));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(PDEPathGetPaintOp(static_cast<PDEPath>(element)), kPDEStroke);
  PDERelease(element);
  EXPECT_EQ(FillOfStored(fillName.c_str()).GetFamily(), kColorFamilyDeviceCMYK);  // an invalid colour is stored as black
  // Two items on the repository's second page, each a tagged container
  // holding its path: the stroke's was replaced, not added.
  PDPage itemsPage = PDDocAcquirePage(repository.GetDocument(), 1);
  // Acquired content and page are each released below, the content first, since its release needs
  // the page.
  PDEContent items = PDPageAcquirePDEContent(itemsPage, gHostBinding.extension);
  // Three colours have been written by now, stroke, fill and stroke again; a leftover first stroke
  // would make three items.
  ASSERT_EQ(PDEContentGetNumElems(items), 2);
  for (ASInt32 i = 0; i < 2; ++i) {
    // Elements got from a content stay owned by it, so unlike the result of FindElement they are
    // not released.
    PDEElement item = PDEContentGetElem(items, i);
    ASSERT_EQ(PDEObjectGetType(item), kPDEContainer);
    EXPECT_EQ(PDEContainerGetMCTag(static_cast<PDEContainer>(item)), ASAtomFromString("KWEL:Repository"));
    EXPECT_EQ(PDEContentGetNumElems(PDEContainerGetContent(static_cast<PDEContainer>(item))), 1);
  }
  PDPageReleasePDEContent(itemsPage, gHostBinding.extension);
  PDPageRelease(itemsPage);

  key = 10;
  bool fillLoaded = false, strokeLoaded = false;
  // Invalid at the start, so the values compared below can come from nowhere but the repository.
  XAColor fillBack(-1.0), strokeBack(-1.0);
  editor.LoadColors(store, repository, key, fillLoaded, strokeLoaded, fillBack, strokeBack);
  EXPECT_EQ(key, 12);
  ASSERT_TRUE(fillLoaded && strokeLoaded);
  EXPECT_EQ(fillBack.GetFamily(), kColorFamilyDeviceCMYK);
  ExpectComponents(fillBack, {0, 0, 0, 1});
  EXPECT_EQ(strokeBack.GetFamily(), kColorFamilyDeviceRGB);
  ExpectComponents(strokeBack, {0, 0, 1});

  // A name whose element is missing leaves its colour absent.
  store.SetString(11, GBytes("Gone"), true);
  key = 10;
  // strokeLoaded is still true from the first load: the call must set it to false when the name
  // leads to no element, without disturbing the fill.
  editor.LoadColors(store, repository, key, fillLoaded, strokeLoaded, fillBack, strokeBack);
  EXPECT_TRUE(fillLoaded);
  EXPECT_FALSE(strokeLoaded);
}
