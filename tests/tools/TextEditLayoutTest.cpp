// The text edit layout over a text of a page opened through the host: the
// codes of a character (an item of the text) come whole, whatever their
// length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "tests/pdfmodel/elements/PageFixture.h"
#include "tools/XATextEditLayout.h"

namespace {

struct FirstRun : XANodeVisitor {
  uint32_t GetObjectKindMask() const override { return kTextRunKind; }
  void ExecuteTextRun(XAElement& e) override {
    if (run == nullptr) run = static_cast<XATextRun*>(&e);
  }
  XATextRun* run = nullptr;
};

class TextEditLayoutTest : public PageTest {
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
};

}  // namespace

// The host is asked for the length first, then for the codes: an item of
// more than ten bytes is not cut (a buffer of ten bytes cut it before).
TEST_F(TextEditLayoutTest, ACharactersCodesComeWholeWhateverTheirLength) {
  for (const std::string text : {"a", "abcdefghij", "abcdefghijk", "Hello, wide world of thirty b"}) {
    SCOPED_TRACE(text);
    ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 << /Type /Font "
                    "/Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >> /Contents 4 0 R >>",
                    PageStream("", "BT /F1 12 Tf 20 100 Td (" + text + ") Tj ET")}),
              nullptr);
    FirstRun first;
    Page(0).GetContent()->AcceptExecute(first);
    ASSERT_NE(first.run, nullptr);
    ASSERT_NE(first.run->GetText(), nullptr);
    XATextLayoutArgs args;
    args.frame = ASFixedRect{0, 200 * fixedOne, 300 * fixedOne, 0};
    XATextEditLayout layout(*first.run->GetText(), args);
    ASSERT_EQ(layout.Count(), 1);
    const GBytes codes = layout.CharacterText(0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(codes.Data()), static_cast<size_t>(codes.Length())), text);
    pages.clear();
  }
}
