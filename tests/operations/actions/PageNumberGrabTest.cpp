// Add Page Number with a sample grabbed from the session's selection:
// where the sample lies decides where every page gets its number (judged by
// pdftotext -bbox), text under the number is removed first when asked, the
// run is undone and redone to the same bytes, and the settings editor shows,
// changes and stores the settings. Remove Selection, which does the removal,
// also takes other selected objects in a page walk.
#include <regex>

#include "operations/actions/XAVChangeAddPageNumber.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVSessionAccess.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XATextRun.h"
#include "session/ClipboardDocument.h"
#include "session/XARepositoryDocument.h"
#include "session/XASelection.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "tools/XAVRectSelection.h"
#include "ui/toolkit/PDFPreview.h"

namespace action_test {
namespace {

const std::string kFontObject = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

class PageNumberGrabTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    RegisterToolServices();
  }
  // The grabbed samples live in the clipboard document, which goes with
  // the host.
  void TearDown() override {
    FreeClipboardDocument();
    UnregisterToolServices();
    ActionTest::TearDown();
  }
  // Pages of 200 x 200 points with the given contents; each uses the font
  // F1 (Helvetica), the first page may be rotated.
  void OpenPages(const std::vector<std::string>& contents, int rotate = 0) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "", kFontObject};
    std::string kids;
    for (size_t p = 0; p < contents.size(); ++p) {
      const size_t page = 4 + 2 * p;
      kids += std::to_string(page) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 3 0 R >> >>" +
                        std::string(p == 0 && rotate != 0 ? " /Rotate " + std::to_string(rotate) : "") +
                        " /Contents " + std::to_string(page + 1) + " 0 R >>");
      objects.push_back(Stream("", contents[p]));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>";
    OpenPdf(objects);
  }
  // Selects the text runs of the current page whose text is one of `texts`.
  void SelectRuns(const std::vector<std::string>& texts) {
    struct Collect : XAVOperation {
      uint32_t GetObjectMask() const override { return 0x4000; }
      void VisitItem(XANode& node) override {
        if (auto* run = dynamic_cast<XATextRun*>(&node)) found.push_back(run);
      }
      std::vector<XATextRun*> found;
    } collect;
    session_->GetCurrentPage()->AcceptExecute(collect);
    GPtrArray list;
    for (XATextRun* run : collect.found) {
      GBytes bytes;
      run->GetTextBytes(bytes);
      const std::string text(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
      for (const std::string& t : texts)
        if (text == t) list.Append(run);
    }
    ASSERT_EQ(list.Count(), static_cast<int32_t>(texts.size()));
    session_->GetSelection().AddList(list, false);
  }
  std::vector<Word> Words(int page) {
    const std::string path = Save();
    const std::string out = (root_ / ("words" + std::to_string(files_++) + ".html")).string();
    const std::string command = "pdftotext -bbox -f " + std::to_string(page + 1) + " -l " + std::to_string(page + 1) +
                                " '" + path + "' '" + out + "' 2>/dev/null";
    std::vector<Word> words;
    if (std::system(command.c_str()) != 0) return words;
    std::ifstream in(out);
    const std::string html((std::istreambuf_iterator<char>(in)), {});
    static const std::regex kWord(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), kWord), end; it != end; ++it)
      words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return words;
  }
  static const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
      if (w.text == text) return &w;
    return nullptr;
  }
  static std::string All(const std::vector<Word>& words) {
    std::string out;
    for (const Word& w : words) out += (out.empty() ? "" : " ") + w.text;
    return out;
  }
};

TEST_F(PageNumberGrabTest, AGrabbedSampleIsSplitAndMeasuredAgainstTheCropBox) {
  // The sample sits at the bottom right of the page.
  OpenPages({"BT /F1 10 Tf 150 15 Td (p. 12) Tj ET\n"});
  SelectRuns({"p. 12"});
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  // Split into the non-digit run and the digits.
  EXPECT_EQ(PDETextGetNumRuns(action.GetSample()), 2);
  EXPECT_EQ(action.GetPageReferencePoint(), 3);
  EXPECT_EQ(action.GetAlignment(), 3);
  EXPECT_EQ(action.GetVariableNumber(), 1);
  // The selection now holds exactly the grabbed run.
  ASSERT_NE(XASelection::GetCurrentRaw(), nullptr);
  EXPECT_EQ(XASelection::GetCurrentRaw()->Count(), 1);
  // The sample is kept in the clipboard repository under the base name.
  PDEElement stored = FindRepositoryElement(&GetClipboardRepository(), GBytes("XAVChangeAddPageNumber"));
  ASSERT_NE(stored, nullptr);
  PDERelease(reinterpret_cast<PDEObject>(stored));
  // A second grab takes the next free name.
  XAVChangeAddPageNumber second;
  second.GrabSample();
  ASSERT_TRUE(second.HasTemplate());
  stored = FindRepositoryElement(&GetClipboardRepository(), GBytes("XAVChangeAddPageNumber0"));
  EXPECT_NE(stored, nullptr);
  if (stored != nullptr) PDERelease(reinterpret_cast<PDEObject>(stored));
}

TEST_F(PageNumberGrabTest, DigitsAreFoundByWhatTheFontsCodesMean) {
  // Codes A and B draw the glyphs one and two: the sample reads "p. 12".
  OpenPdf(OnePage("BT /F1 10 Tf 150 15 Td (p. AB) Tj ET\n", "/Font << /F1 5 0 R >>",
                  {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
                   "/BaseEncoding /WinAnsiEncoding /Differences [65 /one /two] >> >>"}));
  SelectRuns({"p. AB"});
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  ASSERT_EQ(PDETextGetNumRuns(action.GetSample()), 2);
  const std::vector<PageNumberRunGroup> groups = XAVChangeAddPageNumber::GroupDigitRuns(action.GetSample());
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_TRUE(groups[1].digits);
  EXPECT_EQ(action.GetVariableNumber(), 1);
  // The number is written in the font's own codes for its digits.
  action.SetFirstNumber(7);
  PDEText number = action.MakeNumberElement(7);
  ASSERT_NE(number, nullptr);
  std::string codes;
  for (int32_t run = 0; run < PDETextGetNumRuns(number); ++run) {
    ASUns8 buffer[16] = {};
    codes.append(reinterpret_cast<const char*>(buffer),
                 static_cast<size_t>(PDETextGetText(number, kPDETextRun, run, buffer)));
  }
  PDERelease(reinterpret_cast<PDEObject>(number));
  EXPECT_EQ(codes, "p. 7");
  Run(new XAVChangeAddPageNumber(action));
  const std::vector<Word> words = Words(0);
  EXPECT_NE(Find(words, "7"), nullptr) << All(words);
}

TEST_F(PageNumberGrabTest, EveryPageGetsItsNumberWhereTheSampleWas) {
  // A digits-only sample at the bottom right of the first page; the number
  // text is a single run, which the page keeps as one text when it is read
  // again for undo.
  OpenPages({"BT /F1 10 Tf 150 15 Td (12) Tj ET\n", "0 g 10 150 20 20 re f\n", "0 g 10 150 20 20 re f\n"});
  SelectRuns({"12"});
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  action.SetFirstNumber(7);
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeAddPageNumber(action)));
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(Reported(2015), 3);
  // Right-aligned on the sample's right edge and baseline: "7", "8", "9".
  // (The sample stays on the first page, under its number.)
  const std::vector<Word> first = Words(0);
  const Word* grabbed = Find(first, "12");
  ASSERT_NE(grabbed, nullptr) << All(first);
  for (int page = 0; page < 3; ++page) {
    const std::vector<Word> words = Words(page);
    const Word* number = Find(words, std::to_string(7 + page));
    ASSERT_NE(number, nullptr) << page << ": " << All(words);
    EXPECT_NEAR(number->xMax, grabbed->xMax, 0.5) << page;
    EXPECT_NEAR(number->yMax, grabbed->yMax, 0.5) << page;
  }
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
}

TEST_F(PageNumberGrabTest, TextUnderTheNumberIsRemovedFirst) {
  // The second page carries an old number where the new one goes, and a
  // word far from it that stays.
  OpenPages({"BT /F1 10 Tf 20 15 Td (1) Tj ET\n",
             "BT /F1 10 Tf 22 14 Td (OLD) Tj ET\nBT /F1 10 Tf 100 100 Td (Body) Tj ET\n"});
  SelectRuns({"1"});
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  EXPECT_EQ(action.GetPageReferencePoint(), 1);
  action.SetRemoveOverlap(true);
  const std::vector<std::string> before = AllPages();
  Run(new XAVChangeAddPageNumber(action));
  const std::vector<std::string> after = AllPages();
  const std::vector<Word> second = Words(1);
  EXPECT_EQ(Find(second, "OLD"), nullptr) << All(second);
  EXPECT_NE(Find(second, "Body"), nullptr) << All(second);
  const Word* number = Find(second, "2");
  ASSERT_NE(number, nullptr) << All(second);
  // Without the option the old text stays under the new number.
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  History().Undo();
  action.SetRemoveOverlap(false);
  Run(new XAVChangeAddPageNumber(action));
  EXPECT_NE(Find(Words(1), "OLD"), nullptr);
}

TEST_F(PageNumberGrabTest, ASampleOnARotatedPageIsMeasuredAsShown) {
  // Rotated by 90 degrees: the page's own top right shows at the bottom
  // right.
  OpenPages({"BT /F1 10 Tf 180 170 Td (7) Tj ET\n"}, 90);
  SelectRuns({"7"});
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  EXPECT_EQ(action.GetPageReferencePoint(), 3);
  EXPECT_EQ(action.GetAlignment(), 3);
}

TEST_F(PageNumberGrabTest, RotatedOrNotEveryPageGetsTheNumberWhereItShowsOnTheSamplesPage) {
  // On the page rotated by 90 degrees the sample reads upright near the
  // shown bottom right corner: 10 points above the shown bottom, 24 points
  // left of the shown right edge.
  OpenPages({"BT /F1 10 Tf 0 1 -1 0 190 166 Tm (12) Tj ET\n", "0 g 10 150 20 20 re f\n"}, 90);
  SelectRuns({"12"});
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  Run(new XAVChangeAddPageNumber(action));
  const Word* sample = nullptr;
  const std::vector<Word> first = Words(0), second = Words(1);
  sample = Find(first, "12");
  ASSERT_NE(sample, nullptr) << All(first);
  const Word* number = Find(second, "2");
  ASSERT_NE(number, nullptr) << All(second);
  // Both as shown: the same distances from the shown right and bottom edges.
  EXPECT_NEAR(number->xMax, sample->xMax, 0.5);
  EXPECT_NEAR(number->yMax, sample->yMax, 0.5);
  // Upright on the page that is not rotated: a digit is higher than wide.
  EXPECT_GT(number->yMax - number->yMin, number->xMax - number->xMin);
}

// The page number line "Page 12 of 30" as three text objects, the number's
// first, 15 points above the bottom; and a word of the body.
const std::string kNumberLine =
    "BT /F1 10 Tf 146.13 15 Td (12) Tj ET\nBT /F1 10 Tf 120 15 Td (Page ) Tj ET\n"
    "BT /F1 10 Tf 157.25 15 Td ( of 30) Tj ET\nBT /F1 10 Tf 20 150 Td (Chapter) Tj ET\n";

TEST_F(PageNumberGrabTest, AGrabTakesTheSelectedRunsOfTheGrabbedRunsLineInTheLinesOrder) {
  OpenPages({kNumberLine, "0 g 10 150 20 20 re f\n"});
  // Selected in the content's order: the number first, the body word last.
  SelectRuns({"12", "Page ", " of 30", "Chapter"});
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  std::vector<std::string> runs;
  for (int32_t run = 0; run < PDETextGetNumRuns(action.GetSample()); ++run) {
    ASUns8 buffer[32] = {};
    runs.emplace_back(reinterpret_cast<const char*>(buffer),
                      static_cast<size_t>(PDETextGetText(action.GetSample(), kPDETextRun, run, buffer)));
  }
  EXPECT_EQ(runs, (std::vector<std::string>{"Page ", "12", " of ", "30"}));
  // The body word is no longer selected; the line's runs are.
  ASSERT_NE(XASelection::GetCurrentRaw(), nullptr);
  EXPECT_EQ(XASelection::GetCurrentRaw()->Count(), 3);
  EXPECT_EQ(action.GetPageReferencePoint(), 3);
  // An upright line: both frames are the identity.
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  action.WriteProperties(stored, &GetClipboardRepository());
  double frame[6] = {}, text[6] = {};
  ASSERT_TRUE(stored.GetMatrix(6, frame));
  ASSERT_TRUE(stored.GetMatrix(7, text));
  const double identity[6] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(frame[i], identity[i], 1e-4) << i;
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(text[i], identity[i], 1e-4) << i;
  // The second page reads "Page 2 of 30", ending where the sample ends.
  Run(new XAVChangeAddPageNumber(action));
  const std::vector<Word> first = Words(0), second = Words(1);
  const Word* sampleEnd = Find(first, "30");
  ASSERT_NE(sampleEnd, nullptr) << All(first);
  EXPECT_EQ(All(second), "Page 2 of 30");
  const Word* end = Find(second, "30");
  ASSERT_NE(end, nullptr) << All(second);
  EXPECT_NEAR(end->xMax, sampleEnd->xMax, 0.5);
  EXPECT_NEAR(end->yMax, sampleEnd->yMax, 0.5);
}

TEST_F(PageNumberGrabTest, ALineTurnedOnATurnedPageIsGrabbedUprightAndPlacedAsShown) {
  // On the page rotated by 90 degrees the line reads upright near the shown
  // bottom right; its three runs are written as text objects of their own.
  OpenPages({"BT /F1 10 Tf 0 1 -1 0 190 146.13 Tm (12) Tj ET\nBT /F1 10 Tf 0 1 -1 0 190 120 Tm (Page ) Tj ET\n"
             "BT /F1 10 Tf 0 1 -1 0 190 157.25 Tm ( of 30) Tj ET\n",
             "0 g 10 150 20 20 re f\n"},
            90);
  SelectRuns({"12", "Page ", " of 30"});
  XAVChangeAddPageNumber action;
  action.GrabSample();
  ASSERT_TRUE(action.HasTemplate());
  EXPECT_EQ(PDETextGetNumRuns(action.GetSample()), 4);
  // The sample frame turns the line upright about the grabbed run's origin.
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  action.WriteProperties(stored, &GetClipboardRepository());
  double frame[6] = {};
  ASSERT_TRUE(stored.GetMatrix(6, frame));
  EXPECT_NEAR(frame[0], 0, 1e-4);
  EXPECT_NEAR(frame[1], -1, 1e-4);
  EXPECT_NEAR(frame[2], 1, 1e-4);
  Run(new XAVChangeAddPageNumber(action));
  const std::vector<Word> first = Words(0), second = Words(1);
  EXPECT_EQ(All(second), "Page 2 of 30");
  const Word* sampleEnd = Find(first, "30");
  const Word* end = Find(second, "30");
  ASSERT_NE(sampleEnd, nullptr) << All(first);
  ASSERT_NE(end, nullptr) << All(second);
  // Where it shows on the sample's page, and upright.
  EXPECT_NEAR(end->xMax, sampleEnd->xMax, 0.5);
  EXPECT_NEAR(end->yMax, sampleEnd->yMax, 0.5);
  const Word* page = Find(second, "Page");
  ASSERT_NE(page, nullptr);
  EXPECT_GT(page->xMax - page->xMin, page->yMax - page->yMin);
}

TEST_F(PageNumberGrabTest, ARunsRelatedElementsAreItsLineWhileTheToolsAreRegistered) {
  OpenPages({kNumberLine});
  SelectRuns({"12"});
  XAElement* run = GetSessionSelection().front();
  XANode& content = *session_->GetCurrentPage()->GetContent();
  auto texts = [](const GPtrArray& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) {
      GBytes bytes;
      static_cast<XATextRun*>(static_cast<XAElement*>(list[i]))->GetTextBytes(bytes);
      out.emplace_back(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
    }
    return out;
  };
  GPtrArray related;
  run->AddRelatedElements(&content, related);
  EXPECT_EQ(texts(related), (std::vector<std::string>{"Page ", "12", " of 30"}));
  UnregisterToolServices();
  GPtrArray none;
  run->AddRelatedElements(&content, none);
  EXPECT_EQ(none.Count(), 0);
  // Without a container there is nothing to group.
  RegisterToolServices();
  run->AddRelatedElements(nullptr, none);
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(PageNumberGrabTest, RemoveSelectionTakesTheSelectedObjectsOfAPageWalk) {
  // An image and a square; the kind selection picks the image.
  OpenPdf(OnePage("q 20 0 0 20 10 10 cm /Im1 Do Q 0 g 50 50 20 20 re f\n", "/XObject << /Im1 5 0 R >>",
                  {Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                          "/BitsPerComponent 8",
                          std::string(1, '\x80'))}));
  const std::vector<std::string> before = AllPages();
  XAVActionSequence sequence(1021, 0, -1, -1);
  sequence.Append(new XAVKindSelection(kImageKind));
  sequence.Append(new XAVRemoveSelection());
  if (!records_) records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  RunEditCommand(&sequence, records_.get());
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(Operands(PageContent(), "Do").size(), 0u) << PageContent();
  EXPECT_EQ(Operands(PageContent(), "re").size(), 1u) << PageContent();
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
}

// The settings editor built from its table, as the list editors build it.
class PageNumberEditorTest : public OperationEditorTest<PageNumberGrabTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<PageNumberGrabTest>::SetUp();
    RegisterControlFactory(kClassPDFPreview, &PDFPreview::Create);
  }
};

TEST_F(PageNumberEditorTest, TheEditorShowsChangesAndStoresTheSettings) {
  OpenPages({"BT /F1 10 Tf 150 15 Td (p. 12) Tj ET\n", "0 g 10 150 20 20 re f\n"});
  XAVChangeAddPageNumber action;
  Open(action, 500095);
  auto* tabs = dynamic_cast<TabPages*>(dialog->GetControl(10));
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetItemCount(), 2);
  EXPECT_EQ(EditorUtf8(tabs->GetItemText(0)), "Page Number");
  EXPECT_EQ(EditorUtf8(tabs->GetItemText(1)), "Options");
  // No sample, no selection: nothing to align, nothing to grab.
  action.ToEditor(*dialog);
  EXPECT_FALSE(dialog->IsControlEnabled(14));
  EXPECT_FALSE(dialog->IsControlEnabled(15));
  EXPECT_FALSE(dialog->IsControlEnabled(19));
  EXPECT_EQ(Text(18), "1");
  // A text run selected: the grab button takes it.
  SelectRuns({"p. 12"});
  action.ToEditor(*dialog);
  ASSERT_TRUE(dialog->IsControlEnabled(14));
  action.FromEditor(*dialog, 14);
  ASSERT_TRUE(action.HasTemplate());
  action.ToEditor(*dialog);
  EXPECT_TRUE(dialog->IsControlEnabled(15));
  EXPECT_EQ(dialog->GetControlValue(17), 1);
  // The preview shows the first number from the clipboard repository.
  auto* preview = dynamic_cast<PDFPreview*>(dialog->GetControl(13));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetDocument(), &GetClipboardRepository());
  EXPECT_EQ(preview->GetHorizontalAlignment(), 2);
  EXPECT_EQ(std::string(preview->GetElementName().CStr()), "KWEL:Tarlemo_PDFPreview");

  dialog->SetControlValue(15, 1);
  action.FromEditor(*dialog, 15);
  Type(18, "5");
  action.FromEditor(*dialog, 18);
  Type(19, "4");
  action.FromEditor(*dialog, 19);
  for (int32_t box : {20, 22}) {
    dialog->SetControlValue(box, 1);
    action.FromEditor(*dialog, box);
  }
  EXPECT_EQ(action.GetAlignment(), 1);
  EXPECT_EQ(action.GetFirstNumber(), 5);
  EXPECT_EQ(action.GetVariableNumber(), 1);  // one digit group only
  EXPECT_TRUE(action.GetRemoveOverlap());
  EXPECT_FALSE(action.GetOnlyNumberedPages());
  EXPECT_TRUE(action.GetWhiteBackground());
  action.ToEditor(*dialog);
  EXPECT_EQ(Text(19), "1");
  EXPECT_EQ(dialog->GetControlValue(15), 1);
  EXPECT_EQ(dialog->GetControlValue(17), 0);

  // The tabs switch the views.
  dialog->SetControlValue(10, 1);
  action.FromEditor(*dialog, 10);
  EXPECT_FALSE(dialog->GetControl(11)->IsVisible());
  EXPECT_TRUE(dialog->GetControl(12)->IsVisible());

  // Stored and read back.
  XARepositoryDocument repository;
  repository.Reset();
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 16));
  action.WriteProperties(stored, &repository);
  int32_t value = 0;
  bool flag = false;
  EXPECT_TRUE(stored.GetInt(3, value) && value == 1);
  EXPECT_TRUE(stored.GetInt(4, value) && value == 5);
  EXPECT_TRUE(stored.GetInt(8, value) && value == 3);
  EXPECT_TRUE(stored.GetBool(0, flag) && flag);
  EXPECT_TRUE(stored.GetBool(2, flag) && flag);
  XAVChangeAddPageNumber read;
  read.ReadProperties(stored, &repository);
  EXPECT_TRUE(read.HasTemplate());
  EXPECT_EQ(read.GetAlignment(), 1);
  EXPECT_EQ(read.GetFirstNumber(), 5);
  EXPECT_TRUE(read.GetRemoveOverlap());
  EXPECT_TRUE(read.GetWhiteBackground());
  repository.Close();
}

}  // namespace
}  // namespace action_test
