// The first form of the info string check, as the builder of older
// profiles makes it: the entry, the text looked for and the exact-match
// flag reach the check, which then looks for that text, not for its
// prototype's.
#include "report/ProfileOperationItems.h"
#include "tests/report/ProfileRunFixture.h"

namespace profile_run_test {
namespace {

// One empty page; the information dictionary is object 5.
std::vector<std::string> PageWithInfo(const std::string& info) {
  std::vector<std::string> objects = OnePage("");
  objects.push_back("<< " + info + " >>");
  return objects;
}

class InfoStringItemRun : public ProfileRunTest {};

TEST_F(InfoStringItemRun, AnOlderProfileLooksForAcrobatPDFWriter) {
  const struct {
    const char* producer;
    Lines lines;
  } cases[] = {
      {"acrobat pdfwriter 3.02 for Windows", {"Caution: Document is produced by Adobe PDFWriter"}},
      // The prototype looks for "PDFWriter" alone; the profile's text is
      // longer.
      {"PDFWriter 4.0", {}},
      {"Other Maker", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.producer);
    OpenPdf(PageWithInfo(std::string("/Producer (") + c.producer + ")"), "/Info 5 0 R");
    RunProfile(Profile({{11007, "2"}}, 1));
    EXPECT_EQ(ReportLines(), c.lines);
    Close();
  }
}

TEST_F(InfoStringItemRun, TheFirstFormTakesTheEntryTheTextAndTheMatchFlag) {
  const struct {
    int32_t field;  // 0 Producer, 1 Title, 2 Subject, 3 Author, 4 Creator, 5 Keywords
    const char* text;
    int32_t exact;
    Lines lines;
  } cases[] = {
      {3, "SMITH", 0, {"Caution: Document Author is incorrect"}},
      {3, "SMITH", 1, {}},
      {3, "J. Smith", 1, {"Caution: Document Author is incorrect"}},
      {1, "Smith", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.text + " " + std::to_string(c.exact));
    OpenPdf(PageWithInfo("/Author (J. Smith) /Title (Report) /Producer (Maker)"), "/Info 5 0 R");
    XAVActionSequence sequence(1095, 0, -1, -1);
    ProfileItemAppender out(sequence, PDDocGetCosDoc(profileDoc_));
    out.SelectAll();
    out.Append(CheckInfoStringItem(0, c.field, GBytes(c.text), c.exact).Severity(2));
    ASSERT_EQ(out.StoredCount(), 0);
    RunSequence(sequence);
    EXPECT_EQ(ReportLines(), c.lines);
    Close();
  }
}

}  // namespace
}  // namespace profile_run_test
