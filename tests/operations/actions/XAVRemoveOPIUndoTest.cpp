// Remove OPI undone, redone and undone again, over OPI images and proxies
// at page level, inside forms, inside other proxies and inside marked
// content: every undo gives back the page's element tree and streams as they
// were, every redo the tree the action made, and the history stays sound.
#include <cstdio>
#include <string>
#include <vector>

#include "color/XAUndoEntry.h"
#include "operations/actions/XAVRemoveOPI.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/operations/images/ImageFixture.h"

namespace image_test {
namespace {

// The tree of a container: per element its kind, part count, box, flags,
// page, matrix and clip (node and host), the content of marked-content
// containers in brackets and of forms in angle brackets.
std::string Layout(const XAContainer& container) {
  std::string out;
  for (int32_t i = 0; i < container.GetCount(); ++i) {
    XAElement* e = container.GetChild(i, kWholeElement);
    if (e == nullptr) {
      out += "null ";
      continue;
    }
    double box[4];
    e->GetBoundingBox(box);
    char text[160];
    std::snprintf(text, sizeof text, "%x/%d/%.1f,%.1f,%.1f,%.1f", e->GetKind(), e->GetPartCount(), box[0], box[1],
                  box[2], box[3]);
    out += text;
    out += "/f" + std::to_string(e->GetFlags()) + "/p" + std::to_string(e->GetPageNumber()) +
           (e->GetParent() == &container ? "" : "/orphan");
    ASFixedMatrix m{};
    e->GetMatrix(m);
    out += "/m" + std::to_string(m.a) + "," + std::to_string(m.h) + "," + std::to_string(m.v);
    if (XAClip* clip = e->GetClip()) out += "/clip" + std::to_string(clip->GetCount()) + "{" + Layout(*clip) + "}";
    out += "/host" + std::to_string(PDEElementGetClip(e->GetHostElement()) != nullptr);
    if (auto* mc = dynamic_cast<XAMarkedContent*>(e); mc != nullptr && mc->GetContent() != nullptr)
      out += "[" + Layout(*mc->GetContent()) + "]";
    if (auto* form = dynamic_cast<XAForm*>(e); form != nullptr && form->GetContent() != nullptr)
      out += "<" + Layout(*form->GetContent()) + ">";
    out += " ";
  }
  return out;
}

class RemoveOPIUndoTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    SetPendingFlag(0);
  }
  std::string PageLayout() {
    XAPage* page = session_->GetCurrentPage();
    return page != nullptr && page->GetContent() != nullptr ? Layout(*page->GetContent()) : "none";
  }
};

const std::string kOPI = "/OPI << /1.3 << /Type /OPI /Version 1.3 /F (hires.tif) /Size [16 16] >> >>";
const std::string kRgb = "/Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
const std::string kProxyPage = "q 20 20 80 80 re W n 2 0 0 2 10 10 cm /Fm1 Do Q 0 0 1 rg 150 150 20 20 re f\n";
std::string OPIImage() { return ImageXObject(kRgb + " " + kOPI, Flate(Gradient(16, 16, 3))); }
std::string ProxyForm(const std::string& resources = "", const std::string& extra = "") {
  return Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] " + kOPI + " /Resources << " + resources + " >>",
                "0.5 g 0 0 60 60 re f 0 g 2 w 0 0 m 100 100 l S " + extra);
}

struct OPICase {
  const char* name;
  std::string content;
  std::string resources;
  std::vector<std::string> objects;
};

class RemoveOPIUndoCases : public RemoveOPIUndoTest, public ::testing::WithParamInterface<OPICase> {};

TEST_P(RemoveOPIUndoCases, UndoRedoUndoGivesTheSameElementTree) {
  const OPICase& c = GetParam();
  OpenPdf(OnePage(c.content, c.resources, c.objects));
  const std::string before = PageLayout();
  const std::vector<std::string> streamsBefore = RawStreams();
  Run(Logged(new XAVRemoveOPI));
  // The page as the run wrote it, read back: Redo puts back the very
  // objects the run wrote, so its tree is the one read from them (the run's
  // tree in memory keeps the clip over the proxy outside the elements that
  // replaced it; read back, each of them carries it).
  session_->GetDocumentModel()->ReleaseCachedPage();
  session_->GetDocumentModel()->ReleaseCurrentPage();
  const std::string after = PageLayout();
  History().Undo();
  const std::string undone = PageLayout();
  History().Redo();
  const std::string redone = PageLayout();
  EXPECT_EQ(GetPendingFlag(), 0);
  History().Undo();
  const std::string undoneAgain = PageLayout();
  EXPECT_EQ(undone, before);
  EXPECT_EQ(redone, after);
  EXPECT_EQ(undoneAgain, before);
  EXPECT_EQ(RawStreams(), streamsBefore);
  History().Redo();
  EXPECT_EQ(GetPendingFlag(), 0);
  EXPECT_EQ(PageLayout(), after);
  History().Undo();
  EXPECT_EQ(GetPendingFlag(), 0);
  EXPECT_EQ(PageLayout(), before);
  History().Redo();
  EXPECT_EQ(GetPendingFlag(), 0);
  EXPECT_EQ(PageLayout(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RemoveOPIUndoCases,
    ::testing::Values(
        OPICase{"Image", "q 100 0 0 100 50 50 cm /Im1 Do Q\n", "/XObject << /Im1 5 0 R >>", {OPIImage()}},
        OPICase{"Proxy", kProxyPage, "/XObject << /Fm1 5 0 R >>", {ProxyForm()}},
        OPICase{"ProxyHoldingAnImage", kProxyPage, "/XObject << /Fm1 5 0 R >>",
                {ProxyForm("/XObject << /Im1 6 0 R >>", "q 50 0 0 50 40 40 cm /Im1 Do Q"), OPIImage()}},
        OPICase{"ProxyInAProxy", kProxyPage, "/XObject << /Fm1 5 0 R >>",
                {ProxyForm("/XObject << /Fm2 6 0 R >>", "q 0.5 0 0 0.5 50 50 cm /Fm2 Do Q"), ProxyForm()}},
        OPICase{"TwoProxies", kProxyPage + "q 1 0 0 1 100 0 cm /Fm1 Do Q\n", "/XObject << /Fm1 5 0 R >>",
                {ProxyForm()}},
        OPICase{"UnclippedProxyInAPlainForm", "q 1 0 0 1 5 5 cm /Fm0 Do Q\n", "/XObject << /Fm0 6 0 R >>",
                {ProxyForm(), Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << "
                                     "/Fm1 5 0 R >> >>", "q 2 0 0 2 10 10 cm /Fm1 Do Q")}},
        OPICase{"ImageInAPlainForm", "q 1 0 0 1 5 5 cm /Fm0 Do Q\n", "/XObject << /Fm0 6 0 R >>",
                {OPIImage(), Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << "
                                    "/Im1 5 0 R >> >>", "q 100 0 0 100 50 50 cm /Im1 Do Q")}},
        OPICase{"ProxyInMarkedContent", "/Tag BMC " + kProxyPage + "EMC 0 g 0 0 10 10 re f\n",
                "/XObject << /Fm1 5 0 R >>", {ProxyForm()}},
        OPICase{"ImageBesideAProxy", kProxyPage + "q 30 0 0 30 160 10 cm /Im1 Do Q\n",
                "/XObject << /Fm1 5 0 R /Im1 6 0 R >>", {ProxyForm(), OPIImage()}}),
    [](const ::testing::TestParamInfo<OPICase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace image_test
