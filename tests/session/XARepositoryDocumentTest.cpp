// Repository documents over files that exist but cannot be read: the user
// is told and asked, and the stored file is replaced only with consent.
#include "session/XARepositoryDocument.h"

#include <gtest/gtest.h>

#include <regex>

#include <memory>
#include <string>

#include "foundation/system/GPrefs.h"
#include "platform/host/HostApplication.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"
#include "tests/support/AlertToolkit.h"

namespace {

// A valid PDF of three pages: not a repository.
std::string ThreePages() {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>"});
}

class XARepositoryDocumentTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    ASSERT_TRUE(toolkit_.Start());
    InitPrefsStores(GText("Dorvane"));
  }
  void TearDown() override {
    toolkit_.Stop();
    host_.reset();
    StartedFoundation::TearDown();
  }
  // Stores a stroked path under the name.
  static void StorePath(XARepositoryDocument& doc, const char* name) {
    PDEPath path = PDEPathCreate();
    PDEPathSetPaintOp(path, kPDEStroke);
    doc.StoreElement(GBytes(name), reinterpret_cast<PDEElement>(path));
    PDERelease(reinterpret_cast<PDEElement>(path));
  }
  HostAlerts& Alerts() { return host_->App().Alerts(); }

  std::unique_ptr<Host> host_;
  AlertToolkit toolkit_;
};

TEST_F(XARepositoryDocumentTest, AnUnreadableFileIsKeptUnlessTheUserAgreesToReplaceIt) {
  struct Case {
    std::string bytes;
    std::string answer;
    bool replaced;
  };
  const Case cases[] = {
      {"not a PDF at all", "No", false},
      {ThreePages(), "", false},  // the default answer keeps the file
      {ThreePages(), "Yes", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer + std::to_string(n));
    const auto path = root_ / ("store" + std::to_string(n++) + ".pdf");
    Write(path, c.bytes);
    if (!c.answer.empty()) Alerts().ScriptAnswer(c.answer);
    const size_t shown = Alerts().Shown().size();
    {
      XARepositoryDocument doc(Native(path), false, true);
      ASSERT_EQ(Alerts().Shown().size(), shown + 1);
      EXPECT_NE(Alerts().Shown().back().text.find(path.string()), std::string::npos) << Alerts().Shown().back().text;
      ASSERT_NE(doc.GetDocument(), nullptr);  // usable in memory either way
      StorePath(doc, "Item");
      EXPECT_TRUE(doc.HasElement(GBytes("Item")));
      doc.Save();
    }
    if (c.replaced) {
      int status = -1;
      ToolOutput("qpdf --check '" + path.string() + "' >/dev/null 2>&1", &status);
      EXPECT_EQ(status, 0);
      const std::string info = ToolOutput("pdfinfo '" + path.string() + "'");
      const size_t pages = info.find("Pages:");
      ASSERT_NE(pages, std::string::npos) << info;
      EXPECT_EQ(std::stoi(info.substr(pages + 6)), 2);
      XARepositoryDocument again(Native(path), true, false);
      EXPECT_TRUE(again.HasElement(GBytes("Item")));
    } else {
      EXPECT_EQ(FileBytes(path.string()), c.bytes);
    }
  }
}

TEST_F(XARepositoryDocumentTest, AMissingFileIsMadeWithoutAsking) {
  const auto path = root_ / "new.pdf";
  {
    XARepositoryDocument doc(Native(path), false, true);
    StorePath(doc, "Item");
    StorePath(doc, "Other");
    StorePath(doc, "Item");  // replaces the first
    doc.Save();
  }
  EXPECT_TRUE(Alerts().Shown().empty());
  XARepositoryDocument again(Native(path), true, false);
  EXPECT_TRUE(again.HasElement(GBytes("Item")));
  GArray<GBytes> names;
  names.Append(GBytes("stale"));
  again.ListNames(names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_STREQ(names[0].CStr(), "Other");
  EXPECT_STREQ(names[1].CStr(), "Item");
}

// Item names carry "__", the UTC time as 14 digits and the first free
// number; refreshing keeps a stamp that is there and stamps other names.
TEST_F(XARepositoryDocumentTest, UniqueNamesAreStampedAndNumbered) {
  XARepositoryDocument doc(Native(root_ / "names.pdf"), false, true);
  const std::regex stamped("Fill__20[0-9]{12}_1");
  const std::string made = doc.MakeUniqueName(GBytes("Fill")).CStr();
  EXPECT_TRUE(std::regex_match(made, stamped)) << made;
  StorePath(doc, made.c_str());
  const std::string base = made.substr(0, made.size() - 2);
  // The stamp in place: only the number moves on.
  EXPECT_EQ(std::string(doc.RefreshUniqueName(GBytes((base + "_3").c_str())).CStr()), base + "_2");
  StorePath(doc, (base + "_2").c_str());
  EXPECT_EQ(std::string(doc.RefreshUniqueName(GBytes(made.c_str())).CStr()), base + "_3");
  // Too short, or no stamp before the last underscore: a new stamp.
  const std::string plain = doc.RefreshUniqueName(GBytes("abc_3")).CStr();
  EXPECT_TRUE(std::regex_match(plain, std::regex("abc_3__20[0-9]{12}_1"))) << plain;
  const std::string odd = doc.RefreshUniqueName(GBytes("abcdefghijklmnopqrstu_3")).CStr();
  EXPECT_TRUE(std::regex_match(odd, std::regex("abcdefghijklmnopqrstu_3__20[0-9]{12}_1"))) << odd;
}

}  // namespace
