// The editor of Add Copied Graphics over a document session: its tabs and
// lists, the settings shown and taken back control by control, the grab of
// the current page's selection (turned as the page shows it) and the
// preview kept in the clipboard document under a name of its own.
#include <functional>

#include "binding/HostFrame.h"
#include "operations/fixes/XAVAddCopiedGraphics.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVSessionAccess.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"
#include "session/ClipboardDocument.h"
#include "session/XASelection.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/PDFPreview.h"
#include "ui/toolkit/UnitField.h"

namespace action_test {
namespace {

// The tests work the editor as a user would: Open builds the dialog from its layout, ToEditor puts
// the settings into the controls, a control is changed by its number, and FromEditor with that
// number takes the change into the operation. OpenSquares supplies the page and SelectFirstSquare
// the selection a grab needs, while Bounds and Elements read what was grabbed. Control 1 grabs, 12
// switches the tabs and 15 is the preview.
class CopiedGraphicsEditorTest : public OperationEditorTest<ActionTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<ActionTest>::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    // The plug-in registers the preview control with the toolkit.
    RegisterControlFactory(kClassPDFPreview, &PDFPreview::Create);
    // The unit is set for all fields at once, not for one dialog. Unit 0 is points, which expected
    // texts such as "72.00" and "pt" rely on.
    SetGlobalUnit(0);
  }
  void TearDown() override {
    // Editors keep their previews in this shared document. One left behind could still hold the
    // plain name that the first editor of a later test expects to get.
    FreeClipboardDocument();
    OperationEditorTest<ActionTest>::TearDown();
  }
  // Two filled squares on a page of 200 by 200 points, turned as asked.
  void OpenSquares(int rotate = 0) {
    std::vector<std::string> objects = OnePage("0 g 10 10 20 20 re f 50 50 20 20 re f\n");
    // Index 2 is the page dictionary. The entry goes in front of its last two characters, the
    // closing ">>", so the text must end exactly there.
    if (rotate != 0) objects[2].insert(objects[2].size() - 2, " /Rotate " + std::to_string(rotate) + " ");
    OpenPdf(objects);
  }
  // Walks the current page with a small local operation that gathers its path elements, then
  // selects the first, the square from 10 to 30. The assertion ends only this helper: on failure
  // nothing is selected and the calling test goes on.
  void SelectFirstSquare() {
    struct Collect : XAVOperation {
      uint32_t GetObjectMask() const override { return kPathKind; }
      // Asks for each path as one element, so the two squares arrive as two visits.
      bool TakePathWhole(XAElement&) const override { return true; }
      void VisitPath(XAElement& e) override { found.push_back(&e); }
      std::vector<XAElement*> found;
    } collect;
    session_->GetCurrentPage()->AcceptExecute(collect);
    ASSERT_EQ(collect.found.size(), 2u);
    GPtrArray list;
    list.Append(collect.found[0]);
    session_->GetSelection().AddList(list, false);
  }
  // The bounds of the graphics in points: left, bottom, right, top.
  std::vector<double> Bounds(const XAVAddCopiedGraphics& fix) {
    // Stays empty when the graphics have no bounds, since the return below leaves only the lambda.
    // Callers must therefore check for four values before they index.
    std::vector<double> out;
    RunInHostFrame([&] {
      XAContent content(fix.GetGraphics(), -1, pd_);
      XAVBoundsCollector bounds;
      content.AcceptExecute(bounds);
      ASFixedRect r{};
      if (!bounds.GetBoundsRect(r)) return;
      // The rectangle holds 16.16 fixed-point numbers, so 655360 is 10 points. Taking the smaller
      // and larger of bottom and top gives the promised order whichever way round they are stored.
      out = {r.left / 65536.0, std::min(r.bottom, r.top) / 65536.0, r.right / 65536.0,
             std::max(r.bottom, r.top) / 65536.0};
    });
    return out;
  }
  static int32_t Elements(const XAVAddCopiedGraphics& fix) {
    // No count can be -1, so this value shows that the call in the host frame did not set one.
    int32_t n = -1;
    RunInHostFrame([&] { n = PDEContentGetNumElems(fix.GetGraphics()); });
    return n;
  }
};

TEST_F(CopiedGraphicsEditorTest, TheTabsShowThePreviewOrTheAttributes) {
  OpenSquares();
  XAVAddCopiedGraphics fix;
  Open(fix, 500037);
  // Open can fail with a fatal assertion that ends only Open itself; the test must stop here
  // before it uses the dialog.
  ASSERT_FALSE(HasFatalFailure());
  auto* tabs = dynamic_cast<TabPages*>(dialog->GetControl(12));
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetItemCount(), 2);
  EXPECT_EQ(EditorUtf8(tabs->GetItemText(0)), "Preview");
  EXPECT_EQ(EditorUtf8(tabs->GetItemText(1)), "Attributes");
  // The order matters, as the settings store the position in this list: page anchor 3 is "Lower
  // Right Corner".
  const std::vector<std::string> anchors = {"Center",           "Lower Left Corner", "Upper Left Corner",
                                            "Lower Right Corner", "Upper Right Corner", "Left Center",
                                            "Top Center",       "Right Center",      "Bottom Center"};
  EXPECT_EQ(Items(10), anchors);
  EXPECT_EQ(Items(5), anchors);
  EXPECT_EQ(Items(1300), (std::vector<std::string>{"Points", "Picas", "Inches", "Centimeters", "Millimeters"}));
  EXPECT_EQ(dialog->GetControl(14)->GetVisibleState(), kStateOff);
  EXPECT_NE(dialog->GetControl(13)->GetVisibleState(), kStateOff);
  // The dialog opens on the preview, so going to tab 1 first and then back to 0 makes both steps
  // real changes. Each asks for one update, which gives the 2 checked below.
  for (const int32_t tab : {1, 0}) {
    dialog->SetControlValue(12, tab);
    fix.FromEditor(*dialog, 12);
    EXPECT_EQ(dialog->GetControl(13)->GetVisibleState() != kStateOff, tab == 0);
    EXPECT_EQ(dialog->GetControl(14)->GetVisibleState() != kStateOff, tab == 1);
  }
  EXPECT_EQ(dialog->updates, 2);
}

TEST_F(CopiedGraphicsEditorTest, SettingsShowAndEveryControlStoresItsOwn) {
  OpenSquares();
  XAVAddCopiedGraphics fix;
  fix.fAngle = 30;
  // Controls 3 and 4 show this one flag as a pair: false turns 3 off and 4 on.
  fix.fInForeground = false;
  fix.fPageAnchor = 3;
  fix.fObjectAnchor = 7;
  fix.fOffsetX = 72;
  fix.fOffsetY = -36;
  Open(fix, 500037);
  ASSERT_FALSE(HasFatalFailure());
  fix.ToEditor(*dialog);
  EXPECT_EQ(Text(2), "30.00");
  EXPECT_EQ(dialog->GetControlValue(3), 0);
  EXPECT_EQ(dialog->GetControlValue(4), 1);
  EXPECT_EQ(dialog->GetControlValue(5), 3);
  EXPECT_EQ(dialog->GetControlValue(10), 7);
  EXPECT_EQ(Text(6), "72.00");
  EXPECT_EQ(Text(7), "pt");
  EXPECT_EQ(Text(8), "-36.00");

  // One row per control: what the user does and the stored key it changes.
  struct Row {
    int32_t control;
    int32_t value;
    const char* text;
    int32_t key;
    double stored;
  };
  // Control 3 comes before control 4 because the flag starts as false: the first row turns it on
  // and the second off again, so both change the stored value.
  const Row rows[] = {{2, 0, "12.5", 6, 12.5}, {3, 1, nullptr, 1, 1},    {4, 1, nullptr, 1, 0},
                      {5, 8, nullptr, 3, 8},   {10, 2, nullptr, 2, 2},   {6, 0, "10", 4, 10},
                      {8, 0, "-4.5", 5, -4.5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    if (row.text != nullptr)
      Type(row.control, row.text);
    else
      dialog->SetControlValue(row.control, row.value);
    fix.FromEditor(*dialog, row.control);
    // A new dictionary for each row, so the value read back must come from this write and not from
    // an earlier row.
    XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 16));
    fix.WriteProperties(dict, nullptr);
    double stored = -999;
    // The type follows the key: 1 is a flag, compared as 1 or 0, 2 and 3 are the anchors as
    // integers, and the angle and offsets are reals.
    if (row.key == 1) {
      bool flag = false;
      EXPECT_TRUE(dict.GetBool(1, flag));
      stored = flag ? 1 : 0;
    } else if (row.key == 2 || row.key == 3) {
      int32_t n = -1;
      EXPECT_TRUE(dict.GetInt(row.key, n));
      stored = n;
    } else {
      EXPECT_TRUE(dict.GetReal(row.key, stored));
    }
    EXPECT_NEAR(stored, row.stored, 1e-4);
  }
  // Offsets typed in another unit are taken in it.
  dialog->SetControlValue(1300, 2);
  fix.FromEditor(*dialog, 1300);
  EXPECT_EQ(Text(7), "in");
  Type(6, "0.5");
  fix.FromEditor(*dialog, 6);
  EXPECT_NEAR(fix.fOffsetX, 36, 1e-9);
  SetGlobalUnit(0);
}

TEST_F(CopiedGraphicsEditorTest, GrabTakesTheSelection) {
  OpenSquares();
  XAVAddCopiedGraphics fix;
  Open(fix, 500037);
  ASSERT_FALSE(HasFatalFailure());
  fix.ToEditor(*dialog);
  // Nothing selected: the button is off and a grab takes nothing.
  EXPECT_EQ(dialog->GetControl(1)->GetEnabledState(), kStateOff);
  // Calls the grab directly, past the disabled button, to show that the operation itself copes
  // with an empty selection.
  fix.FromEditor(*dialog, 1);
  EXPECT_EQ(fix.GetGraphics(), nullptr);
  SelectFirstSquare();
  // The button's state is worked out in ToEditor, so the dialog has to be filled again after the
  // selection changes.
  fix.ToEditor(*dialog);
  EXPECT_NE(dialog->GetControl(1)->GetEnabledState(), kStateOff);
  fix.FromEditor(*dialog, 1);
  ASSERT_NE(fix.GetGraphics(), nullptr);
  // The page has two squares, so a count of 1 together with bounds of 10 to 30 shows that just the
  // selected one was taken.
  EXPECT_EQ(Elements(fix), 1);
  const std::vector<double> bounds = Bounds(fix);
  ASSERT_EQ(bounds.size(), 4u);
  EXPECT_NEAR(bounds[0], 10, 0.01);
  EXPECT_NEAR(bounds[1], 10, 0.01);
  EXPECT_NEAR(bounds[2], 30, 0.01);
  EXPECT_NEAR(bounds[3], 30, 0.01);
}

TEST_F(CopiedGraphicsEditorTest, GrabbedGraphicsAreTurnedAsThePageShowsThem) {
  OpenSquares(90);
  XAVAddCopiedGraphics fix;
  Open(fix, 500037);
  ASSERT_FALSE(HasFatalFailure());
  SelectFirstSquare();
  fix.FromEditor(*dialog, 1);
  ASSERT_NE(fix.GetGraphics(), nullptr);
  const std::vector<double> bounds = Bounds(fix);
  ASSERT_EQ(bounds.size(), 4u);
  // Each corner of the square (10, 10, 30, 30) moved by the page's matrix.
  ASFixedMatrix r;
  // The expected box comes from the page's own matrix, not from fixed numbers, so the test holds
  // for whichever direction and origin that matrix uses.
  GetSessionCurrentPage()->GetRotationMatrix(r);
  const double a = r.a / 65536.0, b = r.b / 65536.0, c = r.c / 65536.0, d = r.d / 65536.0;
  const double h = r.h / 65536.0, v = r.v / 65536.0;
  EXPECT_NE(a, 1.0);  // a turned page's matrix
  double left = 1e9, bottom = 1e9, right = -1e9, top = -1e9;
  // All four corners are needed, because a turn changes which of them is lowest or leftmost. With
  // a = d = 0, b = -1, c = 1, h = 0 and v = 200, for example, the square would land on 10 to 30
  // across and 170 to 190 up.
  for (const double x : {10.0, 30.0})
    for (const double y : {10.0, 30.0}) {
      const double tx = a * x + c * y + h, ty = b * x + d * y + v;
      left = std::min(left, tx), right = std::max(right, tx);
      bottom = std::min(bottom, ty), top = std::max(top, ty);
    }
  EXPECT_NEAR(bounds[0], left, 0.01);
  EXPECT_NEAR(bounds[1], bottom, 0.01);
  EXPECT_NEAR(bounds[2], right, 0.01);
  EXPECT_NEAR(bounds[3], top, 0.01);
}

TEST_F(CopiedGraphicsEditorTest, EachEditorKeepsItsPreviewUnderAFreeName) {
  OpenSquares();
  // Both operations live to the end of the test, so the first one's name is still taken when the
  // second looks for a free one and gets the same name with a 0 added.
  XAVAddCopiedGraphics first, second;
  Open(first, 500037);
  ASSERT_FALSE(HasFatalFailure());
  first.ToEditor(*dialog);
  ASSERT_NE(first.GetPreviewRepository(), nullptr);
  EXPECT_EQ(first.GetPreviewRepository(), GetSessionClipboard());
  auto name = [](const GBytes& bytes) {
    // Builds the text from data and length, so it does not depend on a closing zero byte.
    return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  };
  EXPECT_EQ(name(first.GetPreviewName()), "KWEL:Tarlemo_PDFPreview");
  auto* preview = dynamic_cast<PDFPreview*>(dialog->GetControl(15));
  ASSERT_NE(preview, nullptr);
  Open(second, 500037);
  ASSERT_FALSE(HasFatalFailure());
  second.ToEditor(*dialog);
  EXPECT_EQ(name(second.GetPreviewName()), "KWEL:Tarlemo_PDFPreview0");
  // Shown again, an editor keeps its name.
  second.ToEditor(*dialog);
  EXPECT_EQ(name(second.GetPreviewName()), "KWEL:Tarlemo_PDFPreview0");
}

}  // namespace
}  // namespace action_test
