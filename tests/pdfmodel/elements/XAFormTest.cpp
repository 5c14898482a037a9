#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/ExtGStateDefaults.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPath.h"
#include "tests/pdfmodel/elements/PageFixture.h"

namespace {

// The forms of a walk, and the boxes of the elements inside them.
class FormCollector : public XANodeVisitor {
 public:
  uint32_t GetObjectKindMask() const override { return kFormKind | kElementKind; }
  void ExecuteForm(XAElement& e) override { forms.push_back(static_cast<XAForm*>(&e)); }
  void ExecuteAnyGraphic(XAElement& e) override {
    if (!forms.empty()) {
      ASFixedRect box{};
      e.GetBBox(box);
      inner.push_back(box);
    }
  }
  std::vector<XAForm*> forms;
  std::vector<ASFixedRect> inner;
};

class XAFormTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ASSERT_TRUE(StartEngine());
  }
  void TearDown() override {
    pages.clear();
    StopEngine();
    PageTest::TearDown();
  }
  // Page 1 places /Fm (Matrix [1 0 0 1 5 0], hex-encoded) by [2 0 0 2 10 10]
  // and /Gr (a transparency group, no Matrix) by the identity; page 2 uses
  // /Fm too.
  void OpenForms() {
    const std::string form = "0 0 1 rg 0 0 40 40 re f";
    std::string hex;
    char b[3];
    for (unsigned char ch : form) std::snprintf(b, sizeof b, "%02x", ch), hex += b;
    ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>",
                    "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>",
                    "<< /Type /Page /Parent 2 0 R /Resources 5 0 R /Contents 8 0 R >>",
                    "<< /Type /Page /Parent 2 0 R /Resources 5 0 R /Contents 9 0 R >>",
                    "<< /XObject << /Fm 6 0 R /Gr 7 0 R >> >>",
                    PageStream("/Type /XObject /Subtype /Form /BBox [0 0 40 40] /Matrix [1 0 0 1 5 0] "
                               "/Filter /ASCIIHexDecode /Private (kept)",
                               hex + ">"),
                    PageStream("/Type /XObject /Subtype /Form /BBox [0 0 30 30] /Group << /S /Transparency >>",
                               "1 0 0 rg 0 0 30 30 re f"),
                    PageStream("", "q 2 0 0 2 10 10 cm /Fm Do Q /Gr Do"),
                    PageStream("", "/Fm Do")}),
              nullptr);
  }
  FormCollector Walk(XAPage& page) {
    FormCollector c;
    page.AcceptExecute(c);
    return c;
  }
};

TEST_F(XAFormTest, InnerElementsAreInPageSpaceAndGoBackWhenDropped) {
  OpenForms();
  XAPage& page = Page(0);
  FormCollector c = Walk(page);
  ASSERT_EQ(c.forms.size(), 2u);
  XAForm& fm = *c.forms[0];
  EXPECT_FALSE(fm.IsTransparent());
  EXPECT_TRUE(c.forms[1]->IsTransparent());
  ASFixedMatrix m{};
  EXPECT_TRUE(fm.GetFormMatrix(m));
  EXPECT_EQ(m.h, 5 << 16);
  EXPECT_FALSE(c.forms[1]->GetFormMatrix(m));  // no Matrix: the identity
  EXPECT_EQ(m.a, fixedOne);
  // The path (0 0 40 40) through Matrix then placement: (20, 10) - (100, 90).
  ASSERT_FALSE(c.inner.empty());
  EXPECT_EQ(c.inner[0].left, 20 << 16);
  EXPECT_EQ(c.inner[0].bottom, 10 << 16);
  EXPECT_EQ(c.inner[0].right, 100 << 16);
  EXPECT_EQ(c.inner[0].top, 90 << 16);
  // The form's own box: its BBox through Matrix then placement, once.
  ASFixedRect box{};
  fm.GetBBox(box);
  EXPECT_EQ(box.left, 20 << 16);
  EXPECT_EQ(box.bottom, 10 << 16);
  EXPECT_EQ(box.right, 100 << 16);
  EXPECT_EQ(box.top, 90 << 16);
  // Dropped, the inner host elements are back in form space.
  PDEContent host = fm.GetContent()->GetHostContent();
  fm.DropContent();
  ASFixedRect inner{};
  PDEElementGetBBox(PDEContentGetElem(host, 0), &inner);
  EXPECT_EQ(inner.left, 0);
  EXPECT_EQ(inner.right, 40 << 16);
}

// A page let go in a reading pass skips mapping its forms' inner elements
// back only where its host content goes with it: while another holds the
// page's content, the host form's content is back in form space.
TEST_F(XAFormTest, APageLetGoInAReadingPassMapsItsFormsBackWhileAnotherHoldsItsContent) {
  OpenForms();
  for (const bool reading : {false, true}) {
    PDPage pdPage = PDDocAcquirePage(pdfDoc, 0);
    PDEContent held = PDPageAcquirePDEContent(pdPage, gHostBinding.extension);
    ASSERT_NE(held, nullptr);
    PDEElement hostForm = PDEContentGetElem(held, 0);
    ASSERT_EQ(PDEObjectGetType(hostForm), kPDEForm);
    {
      const XAReadingPass pass(reading);
      FormCollector c = Walk(Page(0));
      ASSERT_EQ(c.forms.size(), 2u);
      ASSERT_TRUE(c.forms[0]->HasContent());
      ASSERT_FALSE(c.inner.empty());
      EXPECT_EQ(c.inner[0].left, 20 << 16);  // in page space while built
      pages.clear();
    }
    ASFixedRect inner{};
    PDEElementGetBBox(PDEContentGetElem(PDEFormGetContent(static_cast<PDEForm>(hostForm)), 0), &inner);
    EXPECT_EQ(inner.left, 0) << reading;
    EXPECT_EQ(inner.right, 40 << 16) << reading;
    PDPageReleasePDEContent(pdPage, gHostBinding.extension);
    PDPageRelease(pdPage);
  }
}

TEST_F(XAFormTest, RoughHitTestHitsTheOutlineAndDiagonalsOnly) {
  OpenForms();
  XAPage& page = Page(0);
  XAForm& gr = *Walk(page).forms[1];  // box (0, 0) - (30, 30)
  auto rect = [](double l, double b, double r, double t) {
    return ASFixedRect{DoubleToFixed(l), DoubleToFixed(t), DoubleToFixed(r), DoubleToFixed(b)};
  };
  EXPECT_FALSE(gr.RoughHitTest(rect(24, 13, 26, 17), 0));  // inside the right quarter
  EXPECT_TRUE(gr.RoughHitTest(rect(14, 14, 16, 16), 0));  // on the diagonals
  EXPECT_TRUE(gr.RoughHitTest(rect(-1, 10, 1, 12), 0));   // on the left edge
}

// The written form holds the edited elements with the old Matrix folded in,
// a box and length of its own, its data encoded with the old filters, and
// the old dictionary's other entries; page 2 keeps the old form. (The edit
// sets a line width on the filled square: the form is written anew, and
// draws as before. A form none of whose elements changed stays the object
// it was, though it has no resources of its own.)
TEST_F(XAFormTest, WriteBackMakesANewFormWithItsOwnBoxAndFilters) {
  OpenForms();
  const std::string before = Save();
  const Gray page2 = Render(before, 2);
  XAPage& page = Page(0);
  FormCollector c = Walk(page);
  const CosObj old = c.forms[0]->GetFormCosObj();
  ASSERT_NE(c.forms[0]->GetContent(), nullptr);
  XAElement* square = c.forms[0]->GetContent()->GetChild(0, kWholeElement);
  ASSERT_NE(square, nullptr);
  square->SetLineWidth(3);
  EXPECT_TRUE(page.SaveContent(false));
  const CosObj xobjects = CosDictGet(CosDictGet(page.GetPageDict(), ASAtomFromString("Resources")),
                                     ASAtomFromString("XObject"));
  CosObj written{};
  struct Find {
    CosObj old, found;
  } find{old, CosObj{}};
  CosObjEnum(
      xobjects,
      [](CosObj, CosObj value, void* data) -> ASBool {
        auto* f = static_cast<Find*>(data);
        const CosObj d = CosStreamDict(value);
        if (CosDictKnown(d, ASAtomFromString("Private")) && !CosObjEqual(value, f->old)) f->found = value;
        return true;
      },
      &find);
  written = find.found;
  ASSERT_EQ(CosObjGetType(written), CosStream);
  const CosObj dict = CosStreamDict(written);
  // The old matrix and box stay as the file wrote them: the elements go back
  // into the form's own space.
  const CosObj matrix = CosDictGet(dict, ASAtomFromString("Matrix"));
  ASSERT_EQ(CosObjGetType(matrix), CosArray);
  ASSERT_EQ(CosArrayLength(matrix), 6);
  const double wanted[6] = {1, 0, 0, 1, 5, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(CosNumberValue(CosArrayGet(matrix, i)), wanted[i], 1e-9) << i;
  // Encoded again with the old filter; its length is that of the new data.
  CosObj filter = CosDictGet(dict, ASAtomFromString("Filter"));
  if (CosObjGetType(filter) == CosArray && CosArrayLength(filter) == 1) filter = CosArrayGet(filter, 0);
  ASSERT_EQ(CosObjGetType(filter), CosName);
  EXPECT_EQ(CosNameValue(filter), ASAtomFromString("ASCIIHexDecode"));
  EXPECT_TRUE(CosDictKnown(dict, ASAtomFromString("LastModified")));
  const CosObj bbox = CosDictGet(dict, ASAtomFromString("BBox"));
  ASSERT_EQ(CosObjGetType(bbox), CosArray);
  const double box[4] = {0, 0, 40, 40};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(CosNumberValue(CosArrayGet(bbox, i)), box[i], 1e-9) << i;
  const std::string after = Save();
  EXPECT_NE(Run("qpdf --check '" + after + "' 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
  EXPECT_EQ(Render(after, 1).pixels, Render(before, 1).pixels);
  EXPECT_EQ(Render(after, 2).pixels, page2.pixels);
}

TEST_F(XAFormTest, AHiddenFormIsWrittenWithTheParkingMatrix) {
  OpenForms();
  XAPage& page = Page(0);
  XAForm& gr = *Walk(page).forms[1];
  gr.SetHidden(true);
  EXPECT_TRUE(gr.IsParked());
  std::unique_ptr<XAElement> copy(gr.Clone());
  EXPECT_FALSE(static_cast<XAForm&>(*copy).IsParked());
  EXPECT_FALSE(copy->IsHidden());
  gr.WriteBack(&page);
  const CosObj matrix = CosDictGet(CosStreamDict(gr.GetFormCosObj()), ASAtomFromString("Matrix"));
  ASSERT_EQ(CosObjGetType(matrix), CosArray);
  EXPECT_EQ(CosFixedValue(CosArrayGet(matrix, 0)), kParkingMatrix.a);
  gr.SetHidden(false);
  EXPECT_FALSE(gr.IsParked());
  ASFixedMatrix m{};
  EXPECT_TRUE(gr.GetFormMatrix(m));  // the changed matrix: the identity
  EXPECT_EQ(m.a, fixedOne);
  EXPECT_EQ(m.h, 0);
}

// The order of the form callbacks around the inner elements.
class FormOrder : public XANodeVisitor {
 public:
  explicit FormOrder(bool backwards, bool descend = true) : fBackwards(backwards), fDescend(descend) {}
  uint32_t GetObjectKindMask() const override { return kFormKind | kElementKind; }
  bool WalksBackwards() const override { return fBackwards; }
  bool DescendsIntoForm(XAElement&) const override { return fDescend; }
  void ExecuteForm(XAElement&) override { trace += "F"; }
  void ExecuteAfterForm(XAElement&) override { trace += "A"; }
  void ExecuteAnyGraphic(XAElement&) override { trace += "e"; }
  std::string trace;

 private:
  bool fBackwards, fDescend;
};

TEST_F(XAFormTest, AfterFormCallbackClosesTheFormInBothDirections) {
  OpenForms();
  struct Case {
    bool backwards, descend;
    const char* trace;
  } cases[] = {{false, true, "FeAFeA"}, {true, true, "AeFAeF"}, {false, false, "FAFA"}};
  for (const Case& c : cases) {
    FormOrder order(c.backwards, c.descend);
    Page(0).AcceptExecute(order);
    EXPECT_EQ(order.trace, c.trace) << c.backwards << c.descend;
  }
}

// A form placed under an ExtGState passes its device parameters (here
// overprint) to the inner elements while they are built, whether they have
// an ExtGState of their own or not; the page's other elements and the
// defaults afterwards are untouched by it.
TEST_F(XAFormTest, InnerElementsAreCompletedFromTheFormsExtGState) {
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>",
                  "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>",
                  "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /Fm 4 0 R >> "
                  "/ExtGState << /OPon << /OP true >> >> >> /Contents 5 0 R >>",
                  PageStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                             "/Resources << /ExtGState << /Half << /ca 0.5 >> >> >>",
                             "0 0 1 rg 0 0 40 40 re f /Half gs 50 50 40 40 re f"),
                  PageStream("", "q /OPon gs /Fm Do Q 0 g 150 150 20 20 re f")}),
            nullptr);
  ExtGStateDefaults before;
  GetExtGStateDefaults(before);
  struct Overprints : XANodeVisitor {
    uint32_t GetObjectKindMask() const override { return kElementKind | kFormKind; }
    void ExecuteForm(XAElement&) override { inForm = true; }
    void ExecuteAfterForm(XAElement&) override { inForm = false; }
    void ExecuteAnyGraphic(XAElement& e) override { (inForm ? inner : outer).push_back(e.GetOverprint(false)); }
    bool inForm = false;
    std::vector<int32_t> inner, outer;
  } seen;
  Page(0).AcceptExecute(seen);
  EXPECT_EQ(seen.inner, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(seen.outer, (std::vector<int32_t>{0}));
  ExtGStateDefaults after;
  GetExtGStateDefaults(after);
  EXPECT_EQ(after.OP, before.OP);
  EXPECT_FALSE(after.OP);
}

// Uses of one form drawn under different states each get elements of their
// own, with the colour and overprint of their own use, also those made from
// the parse the host keeps of the form after its second use.
TEST_F(XAFormTest, UsesUnderDifferentStatesEachGetTheirOwnElements) {
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>",
                  "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>",
                  "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /Fm 4 0 R >> "
                  "/ExtGState << /OPon << /OP true /op true >> >> >> /Contents 5 0 R >>",
                  PageStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                             "/Resources << /ExtGState << /Half << /ca 0.5 >> >> >>",
                             "0 0 40 40 re f /Half gs 50 50 40 40 re f"),
                  PageStream("", "q /OPon gs 1 0 0 rg /Fm Do Q q 0 0 1 rg /Fm Do Q "
                                 "q /OPon gs 1 0 0 rg /Fm Do Q q 0 0 1 rg /Fm Do Q")}),
            nullptr);
  struct Inner : XANodeVisitor {
    uint32_t GetObjectKindMask() const override { return kElementKind | kFormKind; }
    void ExecuteForm(XAElement&) override { inForm = true; }
    void ExecuteAfterForm(XAElement&) override { inForm = false; }
    void ExecuteAnyGraphic(XAElement& e) override {
      if (!inForm) return;
      PDEGraphicState gs{};
      e.GetGState(gs);
      seen.push_back(std::to_string(e.GetOverprint(false)) + (gs.fillColorSpec.value[0] == fixedOne ? " red" : " blue"));
      hosts.insert(e.GetHostElement());
    }
    bool inForm = false;
    std::vector<std::string> seen;
    std::set<PDEElement> hosts;
  } inner;
  Page(0).AcceptExecute(inner);
  EXPECT_EQ(inner.seen, (std::vector<std::string>{"2 red", "2 red", "0 blue", "0 blue", "2 red", "2 red", "0 blue",
                                                  "0 blue"}));
  EXPECT_EQ(inner.hosts.size(), 8u);
}

// Inside a form that is no transparency group, the alpha, blend mode and
// soft mask in force where it is drawn hold on: its elements state only
// those their own ExtGState gives (a stated default would override them),
// while a transparency group's elements start from the defaults, stated.
// Both get the device parameters completed.
TEST_F(XAFormTest, OnlyATransparencyGroupsElementsStateTheTransparencyDefaults) {
  const std::string inner = "0 0 1 rg 0 0 40 40 re f /Half gs 50 50 40 40 re f";
  const std::string resources = "/Resources << /ExtGState << /Half << /ca 0.5 >> >> >>";
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>",
                  "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>",
                  "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /Fm 4 0 R /Gr 5 0 R >> "
                  "/ExtGState << /Alpha << /ca 0.5 /BM /Multiply >> >> >> /Contents 6 0 R >>",
                  PageStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] " + resources, inner),
                  PageStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> " +
                                 resources,
                             inner),
                  PageStream("", "q /Alpha gs /Fm Do Q q /Alpha gs /Gr Do Q")}),
            nullptr);
  struct Stated : XANodeVisitor {
    uint32_t GetObjectKindMask() const override { return kElementKind | kFormKind; }
    void ExecuteForm(XAElement& e) override { group = static_cast<XAForm&>(e).IsTransparent(); }
    void ExecuteAnyGraphic(XAElement& e) override {
      CosObj d;
      e.GetExtGStateDict(d, false);
      auto known = [&](const char* key) { return CosDictKnown(d, ASAtomFromString(key)) != 0; };
      std::string keys;
      for (const char* key : {"ca", "CA", "BM", "AIS", "SMask", "OP", "HT"})
        if (known(key)) keys += std::string(keys.empty() ? "" : " ") + key;
      (group ? inGroup : inForm).push_back(keys);
    }
    bool group = false;
    std::vector<std::string> inForm, inGroup;
  } seen;
  Page(0).AcceptExecute(seen);
  EXPECT_EQ(seen.inForm, (std::vector<std::string>{"OP HT", "ca OP HT"}));
  EXPECT_EQ(seen.inGroup, (std::vector<std::string>{"ca CA BM AIS SMask OP HT", "ca CA BM AIS SMask OP HT"}));
}

// A clone that drops its clip wraps a form of its own: writing the clone's
// content back leaves the form that both pages shared as it was.
TEST_F(XAFormTest, DroppingTheClipGivesTheFormItsOwnXObject) {
  OpenForms();
  const std::string before = Save();
  XAPage& page = Page(0);
  XAForm& fm = *Walk(page).forms[0];
  const CosObj shared = fm.GetFormCosObj();
  auto decoded = [](CosObj stream) {
    std::string data;
    ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
    char buffer[512];
    for (ASInt32 n; (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0;) data.append(buffer, static_cast<size_t>(n));
    ASStmClose(stm);
    return data;
  };
  const std::string sharedData = decoded(shared);
  std::unique_ptr<XAElement> detached(fm.CloneDetached());
  auto& copy = static_cast<XAForm&>(*detached);
  EXPECT_FALSE(CosObjEqual(copy.GetFormCosObj(), shared));
  EXPECT_TRUE(CosObjEqual(fm.GetFormCosObj(), shared));
  ASSERT_NE(copy.GetContent(), nullptr);
  double move[6] = {1, 0, 0, 1, 30, 0};
  copy.GetContent()->GetChild(0, -2)->ConcatMatrix(move);
  copy.WriteBack(&page);
  EXPECT_EQ(decoded(shared), sharedData);
  EXPECT_NE(decoded(copy.GetFormCosObj()), sharedData);
  EXPECT_FALSE(CosDictKnown(CosStreamDict(shared), ASAtomFromString("LastModified")));
  // Nothing on either page changed: the clone was never placed.
  const std::string after = Save();
  EXPECT_EQ(Render(after, 1).pixels, Render(before, 1).pixels);
  EXPECT_EQ(Render(after, 2).pixels, Render(before, 2).pixels);
}

}  // namespace

// The count a walk's progress takes does not build the forms' contents (a
// figure drawn on every page need not be built at all); the index of the
// containers does, and the count then holds what it counted.
TEST_F(XAFormTest, TheProgressCountBuildsNoFormContent) {
  OpenForms();
  XAPage& page = Page(0);
  XAContent* content = page.GetContent();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->GetCount(), 2);
  auto* fm = dynamic_cast<XAForm*>(content->GetChild(0, kWholeElement));
  auto* gr = dynamic_cast<XAForm*>(content->GetChild(1, kWholeElement));
  ASSERT_NE(fm, nullptr);
  ASSERT_NE(gr, nullptr);
  XAElementMap* map = content->GetElementMap();
  // The walk steps over the elements inside the forms; none is built yet.
  EXPECT_EQ(map->GetProgressCount(), 0);
  EXPECT_FALSE(fm->HasContent());
  EXPECT_FALSE(gr->HasContent());
  EXPECT_EQ(map->GetIndexedCount(), 2);  // a path in each
  EXPECT_TRUE(fm->HasContent());
  EXPECT_TRUE(gr->HasContent());
  EXPECT_EQ(map->GetProgressCount(), 2);
  // A changed tree is counted again, with what is built now.
  map->InvalidateIndex();
  gr->DropContent();
  EXPECT_EQ(map->GetProgressCount(), 1);
  EXPECT_FALSE(gr->HasContent());
}

// The bit stacks of a form's listed nodes as runs: every change of a stack,
// whether set directly, pushed through a path onto its sub-paths or taken
// from another use's runs, shows in the runs asked next; a content built
// anew starts from clear stacks.
TEST_F(XAFormTest, TheInnerBitRunsFollowEveryChangeOfAStack) {
  OpenForms();
  XAPage& page = Page(0);
  FormCollector c = Walk(page);
  ASSERT_EQ(c.forms.size(), 2u);
  XAForm& fm = *c.forms[0];
  XAForm& gr = *c.forms[1];
  const std::vector<XANode*>* nodes = fm.GetContentNodes();
  ASSERT_NE(nodes, nullptr);
  const uint32_t n = static_cast<uint32_t>(nodes->size());
  ASSERT_GE(n, 2u);
  using Runs = XAForm::BitRuns;
  EXPECT_EQ(fm.GetContentBitRuns(), (Runs{{0, n}}));
  // The other form's stacks are its own.
  ASSERT_NE(gr.GetContentNodes(), nullptr);
  gr.GetContentNodes()->front()->PushBit(true);
  EXPECT_EQ(fm.GetContentBitRuns(), (Runs{{0, n}}));
  (*nodes)[n - 1]->PushBit(true);
  EXPECT_EQ(fm.GetContentBitRuns(), (Runs{{0, n - 1}, {1, 1}}));
  (*nodes)[n - 1]->PushBit(false);
  EXPECT_EQ(fm.GetContentBitRuns(), (Runs{{0, n - 1}, {2, 1}}));
  (*nodes)[n - 1]->NotBit();
  EXPECT_EQ(fm.GetContentBitRuns(), (Runs{{0, n - 1}, {3, 1}}));
  (*nodes)[n - 1]->PopBit();
  (*nodes)[n - 1]->PopBit();
  EXPECT_EQ(fm.GetContentBitRuns(), (Runs{{0, n}}));
  // A path passes a push on to its sub-paths, which are listed too.
  XAPath* path = nullptr;
  for (XANode* node : *nodes)
    if (path == nullptr) path = dynamic_cast<XAPath*>(node);
  ASSERT_NE(path, nullptr);
  ASSERT_GE(path->GetSubPathCount(), 1);
  path->PushBit(true);
  Runs runs = fm.GetContentBitRuns();
  uint32_t ones = 0;
  for (const auto& [bits, count] : runs) ones += bits == 1 ? count : 0;
  EXPECT_EQ(ones, 1u + static_cast<uint32_t>(path->GetSubPathCount()));
  // Runs taken from another use are answered as given at once and land on
  // the nodes when the content is next reached.
  const Runs given{{1, 1}, {3, n - 1}};
  fm.SetContentBitRuns(given);
  EXPECT_EQ(fm.GetContentBitRuns(), given);
  EXPECT_EQ(fm.GetContentNodes(), nodes);
  EXPECT_EQ((*nodes)[0]->GetBitStack(), 1);
  EXPECT_EQ((*nodes)[n - 1]->GetBitStack(), 3);
  EXPECT_EQ(fm.GetContentBitRuns(), given);
  (*nodes)[0]->SetBitStack(3);
  EXPECT_EQ(fm.GetContentBitRuns(), (Runs{{3, n}}));
  fm.DropContent();
  EXPECT_EQ(fm.GetContentBitRuns(), (Runs{{0, n}}));
}

// Runs set one after the other land on every node whatever the stacks
// were, when the content is next reached: the last runs set count, and a
// stack changed on a node itself since is set back.
TEST_F(XAFormTest, RunsSetOneAfterTheOtherLandOnEveryNode) {
  OpenForms();
  FormCollector c = Walk(Page(0));
  ASSERT_EQ(c.forms.size(), 2u);
  XAForm& fm = *c.forms[0];
  const std::vector<XANode*>* nodes = fm.GetContentNodes();
  ASSERT_NE(nodes, nullptr);
  const uint32_t n = static_cast<uint32_t>(nodes->size());
  ASSERT_GE(n, 3u);
  using Runs = XAForm::BitRuns;
  const auto expand = [](const Runs& runs) {
    std::vector<int32_t> bits;
    for (const auto& [b, count] : runs) bits.insert(bits.end(), count, b);
    return bits;
  };
  const auto stacks = [&] {
    std::vector<int32_t> bits;
    for (const XANode* node : *fm.GetContentNodes()) bits.push_back(node->GetBitStack());
    return bits;
  };
  struct Case {
    Runs runs;
    int32_t touchLast;  // a stack set on the last node before, -1 none
  };
  const Case cases[] = {
      {{{1, n}}, -1},
      {{{1, n - 1}, {2, 1}}, -1},
      {{{2, 1}, {1, n - 2}, {2, 1}}, -1},
      {{{2, 1}, {1, n - 2}, {2, 1}}, 5},  // the same runs, the last stack changed since
      {{{0, 1}, {2, n - 1}}, -1},
      {{{0, n}}, 7},
      {{{0, n}}, -1},
  };
  for (const Case& k : cases) {
    if (k.touchLast >= 0) fm.GetContentNodes()->back()->SetBitStack(k.touchLast);
    fm.SetContentBitRuns(k.runs);
    EXPECT_EQ(fm.GetContentBitRuns(), k.runs);
    EXPECT_EQ(stacks(), expand(k.runs));
    EXPECT_EQ(fm.GetContentBitRuns(), k.runs);
  }
  // Runs set on runs: the nodes take the last, and a walk of the content
  // (which reaches it through GetContent) meets them.
  fm.SetContentBitRuns({{1, n}});
  fm.SetContentBitRuns({{2, n - 1}, {4, 1}});
  std::vector<int32_t> walked;
  struct Stacks : XANodeVisitor {
    std::vector<int32_t>* out;
    uint32_t GetObjectKindMask() const override { return 0x3FFFFFF; }
    void ExecuteAnyItem(XANode& node) override { out->push_back(node.GetBitStack()); }
  } visitor;
  visitor.out = &walked;
  fm.GetContent()->AcceptExecute(visitor);
  ASSERT_FALSE(walked.empty());
  EXPECT_EQ(walked.front(), 2);
  EXPECT_EQ(expand(fm.GetContentBitRuns()), stacks());
}
