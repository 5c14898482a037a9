// Change Layering over text objects of several runs: an object passing a
// text object takes only its nearest run to the other side; a selected run
// moves inside its text object, into the neighbouring ones or as a text
// object of its own. Each run is undone back to the saved page byte for
// byte and redone; poppler's text extraction in content order and its
// rendering show the new order.
#include <cstdio>
#include <memory>
#include <sstream>

#include "operations/actions/XAVChangeLayering.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVSelection.h"
#include "pdfmodel/elements/XATextRun.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

const std::string kLayeringImage = "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Length 4 >>\nstream\n\x20\x40\x60\x80\nendstream";
const std::string kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
const std::string kResources = "/XObject << /I1 5 0 R >> /Font << /F1 6 0 R >>";

// Paths "Pn" (rectangles at x = 10 + 40n, y = 10), the image "I1" at
// y = 100, text objects of one-letter runs on the line y = 160, each run at
// its own x, so that nothing overlaps.
std::string Path(int n) { return std::to_string(10 + 40 * n) + " 10 20 20 re f\n"; }
const std::string kImage1 = "q 20 0 0 20 50 100 cm /I1 Do Q\n";
std::string Text(const std::string& letters) {
  std::string out = "BT /F1 12 Tf\n";
  for (char letter : letters) {
    const int x = 10 + 20 * (letter >= 'X' ? letter - 'X' + 6 : letter - 'A');
    out += "1 0 0 1 " + std::to_string(x) + " 160 Tm (" + std::string(1, letter) + ") Tj\n";
  }
  return out + "ET\n";
}

// Selects the text runs that show the given text.
class RunSelection : public XAVSelectionBase2 {
 public:
  explicit RunSelection(std::string text) : fText(std::move(text)) {}
  XAVOperation* Clone() const override { return new RunSelection(*this); }
  void VisitGraphicObject(XAElement& e) override {
    auto* run = dynamic_cast<XATextRun*>(&e);
    GBytes bytes;
    if (run != nullptr) run->GetTextBytes(bytes);
    e.PushBit(run != nullptr && std::string(bytes.CStr() ? bytes.CStr() : "", bytes.Length()) == fText);
  }

 private:
  std::string fText;
};

class ChangeLayeringRunsTest : public ActionTest {
 protected:
  // The saved page's objects in content order: "Pn", "I1" and each text
  // object as its runs' letters in brackets, "[A B]".
  std::string Order() {
    std::istringstream in(PageContent());
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i] == "re" && i >= 4) out += " P" + std::to_string((std::stoi(tokens[i - 4]) - 10) / 40);
      if (tokens[i] == "Do" && i >= 1) out += " " + tokens[i - 1].substr(1);
      if (tokens[i] == "BT") out += " [";
      if (tokens[i] == "ET") out += "]";
      if (tokens[i] == "Tj" && i >= 1) out += (out.back() == '[' ? "" : " ") + tokens[i - 1].substr(1, 1);
    }
    return out.empty() ? out : out.substr(1);
  }
  void Run(XAVOperation* selection, int32_t direction) {
    XAVActionSequence sequence(1113, 0, -1, -1);
    sequence.Append(selection);
    sequence.Append(Logged(new XAVChangeLayering(direction)));
    records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    RunEditCommand(&sequence, records_.get());
  }
  // The page's text in content order, as poppler extracts it.
  std::string TextInContentOrder() {
    const std::string path = Save();
    const std::string command = "pdftotext -raw -nopgbrk '" + path + "' - 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    std::string letters;
    for (char c : out)
      if (c >= 'A' && c <= 'Z') letters += c;
    return letters;
  }
};

struct RunCase {
  const char* name;
  // Empty: the image is selected; else the run showing this letter.
  std::string run;
  int32_t direction;
  std::string content;
  const char* expected;
};

class ChangeLayeringRunCaseTest : public ChangeLayeringRunsTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ChangeLayeringRunCaseTest, TheRunsInterleaveAndUndoGivesThePageBack) {
  const RunCase& c = GetParam();
  OpenPdf(OnePage(c.content, kResources, {kLayeringImage, kFont}));
  const std::vector<std::string> before = AllPages();
  const std::string orderBefore = Order();
  const std::string rendered = Render();
  ASSERT_FALSE(rendered.empty());
  Run(c.run.empty() ? static_cast<XAVOperation*>(new XAVKindSelection(kImageKind)) : new RunSelection(c.run),
      c.direction);
  EXPECT_EQ(Order(), c.expected) << PageContent();
  EXPECT_EQ(Reported(1113), 1);
  // Nothing overlaps: the page looks the same.
  EXPECT_TRUE(Render() == rendered);
  const std::vector<std::string> after = AllPages();
  // Twice, so that the second undo and redo work on the page as the first
  // left it: the page's structure checks before each would refuse a page
  // that the moves back had left different.
  for (int round = 0; round < 2; ++round) {
    History().Undo();
    EXPECT_EQ(AllPages(), before);
    EXPECT_EQ(Order(), orderBefore);
    History().Redo();
    EXPECT_EQ(AllPages(), after);
    EXPECT_EQ(Order(), c.expected);
  }
  EXPECT_TRUE(host_->App().Alerts().Shown().empty());
}

using L = XAVChangeLayering;
INSTANTIATE_TEST_SUITE_P(
    Runs, ChangeLayeringRunCaseTest,
    ::testing::Values(
        // An object passing a text object goes above its first (last) run only.
        RunCase{"ForwardTakesTheFirstRun", "", L::kForward, kImage1 + Text("ABC") + Path(2), "[A] I1 [B C] P2"},
        RunCase{"ForwardTakesAWholeSingleRun", "", L::kForward, kImage1 + Text("A") + Path(2), "[A] I1 P2"},
        RunCase{"ForwardJoinsTheTextBelow", "", L::kForward, Text("X") + kImage1 + Text("AB"), "[X A] I1 [B]"},
        RunCase{"BackwardTakesTheLastRun", "", L::kBackward, Path(0) + Text("ABC") + kImage1, "P0 [A B] I1 [C]"},
        RunCase{"BackwardJoinsTheTextAbove", "", L::kBackward, Text("A") + kImage1 + Text("X"), "I1 [A X]"},
        // Into a marked content past the first run of its text object.
        RunCase{"ForwardIntoMarkedContent", "", L::kForward, kImage1 + "/Tag BMC\n" + Text("AB") + "EMC\n",
                "[A] I1 [B]"},
        RunCase{"BackwardOutOfMarkedContent", "", L::kBackward, Text("AB") + "/Tag BMC\n" + kImage1 + "EMC\n",
                "[A] I1 [B]"},
        // The run of a text object of one run moves the text object.
        RunCase{"SingleRunTextMovesWhole", "A", L::kForward, Text("A") + Path(2) + Path(3), "P2 [A] P3"},
        // A selected run moves inside its text object first, then into the
        // text objects beside it or as one of its own.
        RunCase{"RunOneLater", "B", L::kForward, Text("ABC") + Path(2), "[A C B] P2"},
        RunCase{"LastRunIntoTheNextText", "C", L::kForward, Text("ABC") + Text("XY"), "[A B] [X C Y]"},
        RunCase{"LastRunIntoTheTextBeyond", "C", L::kForward, Text("ABC") + Path(2) + Text("X"), "[A B] P2 [C X]"},
        RunCase{"LastRunOnItsOwn", "C", L::kForward, Text("ABC") + Path(2), "[A B] P2 [C]"},
        RunCase{"FirstRunBelowTheObjectBefore", "A", L::kBackward, Path(0) + Text("ABC"), "[A] P0 [B C]"},
        RunCase{"RunToFront", "B", L::kToFront, Text("ABC") + Path(2), "[A C] P2 [B]"},
        RunCase{"RunToBack", "B", L::kToBack, Path(0) + Text("ABC"), "[B] P0 [A C]"}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST_F(ChangeLayeringRunsTest, UndoPutsASingleRunBackAsATextObjectOfItsOwn) {
  OpenPdf(OnePage(kImage1 + Text("A") + Path(2), kResources, {kLayeringImage, kFont}));
  const std::vector<std::string> before = AllPages();
  Run(new XAVKindSelection(kImageKind), L::kForward);
  ASSERT_EQ(Order(), "[A] I1 P2");
  History().Undo();
  EXPECT_EQ(Order(), "I1 [A] P2");
  EXPECT_EQ(AllPages(), before);
}

TEST_F(ChangeLayeringRunsTest, PopplerReadsTheRunsInTheirNewOrder) {
  // The last run goes in between the runs of the next text object.
  OpenPdf(OnePage(Text("ABC") + Text("XY"), kResources, {kLayeringImage, kFont}));
  ASSERT_EQ(TextInContentOrder(), "ABCXY");
  Run(new RunSelection("C"), L::kForward);
  EXPECT_EQ(TextInContentOrder(), "ABXCY");
  History().Undo();
  EXPECT_EQ(TextInContentOrder(), "ABCXY");
}

TEST_F(ChangeLayeringRunsTest, ARunBroughtAboveAPathIsDrawnOverIt) {
  // A gray square over the middle run "B": brought to front, the run is
  // drawn over the square, as on a page written that way.
  const std::string square = "0.5 g 25 150 25 25 re f 0 g\n";
  const std::string content = Text("ABC") + square;
  OpenPdf(OnePage(content, kResources, {kLayeringImage, kFont}));
  const std::string hidden = Render();
  Run(new RunSelection("B"), L::kToFront);
  const std::string shown = Render();
  EXPECT_FALSE(shown == hidden);
  Close();
  OpenPdf(OnePage(Text("AC") + square + Text("B"), kResources, {kLayeringImage, kFont}));
  EXPECT_TRUE(Render() == shown);
}

}  // namespace
}  // namespace action_test
