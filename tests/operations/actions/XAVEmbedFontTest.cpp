// Embed Font on text runs of documents written for them: fonts embedded
// completely or as subsets from the installed fonts, as pdffonts lists
// them, pages rendered the same by pdftoppm, undo and redo back to the
// saved bytes; fonts that cannot be embedded leave the document as it was
// and are reported as errors; the report lines and the editor.
#include "operations/actions/XAVEmbedFont.h"

#include <fstream>
#include <iterator>
#include <regex>

#include "tests/operations/actions/FontActionFixture.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace action_test {
namespace {

// A simple font of the page that names an installed font without embedding it.
std::string SimpleFont(const std::string& subtype, const std::string& name) {
  // The dictionary has no FontDescriptor and so no font program, which is what makes the font
  // count as not embedded.
  return "<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + name + " /Encoding /WinAnsiEncoding >>";
}

// Two Tj operators in one font make two text runs, which is where the (2x) in the expected report
// lines comes from.
const std::string kTwoRuns = "BT /F1 24 Tf 10 150 Td (Hello) Tj 0 -40 Td (World) Tj ET\n";
const std::string kOneFont = "/Font << /F1 5 0 R >>";

class EmbedFontTest : public FontActionTest {
 protected:
  // Returns the report lines for one type code, fixed lines first, then general, then caution
  // lines. The optional answer receives what Report returned, which is false when the record
  // stands for a failure.
  std::vector<std::string> Lines(int32_t code, bool* answer = nullptr) {
    ReportWriter writer;
    // The constructor takes an index, not a type code, so the code is mapped back: 1034 is 0, 1036
    // is 1, 1039 is 2, 1038 is 3, and anything else, here 3196, is 4.
    XAVEmbedFont summary(code == 1034 ? 0 : code == 1036 ? 1 : code == 1039 ? 2 : code == 1038 ? 3 : 4, true);
    XACosDict record = XACosDict::OpenChildAt(records_.get(), code, 0);
    const bool ok = summary.Report(record, writer);
    if (answer != nullptr) *answer = ok;
    std::vector<std::string> out;
    for (const GTextArray* list : {&writer.GetFixedLines(), &writer.GetGeneralLines(), &writer.GetCautionLines()})
      for (int32_t i = 0; i < list->Count(); ++i) out.push_back(S((*list)[i]));
    return out;
  }
  // An installed copy of a TrueType font whose licence forbids embedding.
  void InstallRestricted(const std::string& file, const std::string& as) {
    std::ifstream in(file, std::ios::binary);
    std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t offset = 0, length = 0;
    ASSERT_TRUE(FindTrueTypeTable(reinterpret_cast<const uint8_t*>(program.data()), program.size(), "OS/2", offset,
                                  length));
    // fsType is a big-endian 16-bit field at byte 8 of the OS/2 table, so the bytes 00 02 set the
    // value 2. The offset from FindTrueTypeTable counts from the start of the file.
    program[offset + 8] = 0;
    program[offset + 9] = 2;  // fsType: restricted licence
    // The altered program goes into the test's own Windows font folder and the source file stays
    // as it is. The temporary stream closes at the end of the statement, so the file is complete
    // when the function returns.
    std::ofstream(root_ / "win" / "Windows" / "Fonts" / as, std::ios::binary) << program;
  }
};

// Both kinds of embedding: completely (1034) and as a subset (1038).
struct EmbeddingCase {
  const char* name;
  // The index given to the constructor, while code below is the type code it turns into and under
  // which the records are found.
  int32_t type;
  int32_t code;
  bool subset;
  const char* line;
};

class EmbedFontCaseTest : public EmbedFontTest, public ::testing::WithParamInterface<EmbeddingCase> {};

TEST_P(EmbedFontCaseTest, TheFontIsEmbeddedTheRenderingStaysAndUndoRestoresTheBytes) {
  const EmbeddingCase& c = GetParam();
  OpenPdf(OnePage(kTwoRuns, kOneFont, {SimpleFont("TrueType", "DejaVuSans")}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  // A failed rendering is empty, and two failures would compare equal after undo, so an empty
  // result has to stop the test here.
  ASSERT_FALSE(renderedBefore.empty());
  {
    const std::vector<ListedFont> fonts = ListFonts();
    // The starting point is checked too: unless the font is listed once and not embedded, the
    // result after the run would prove nothing.
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_FALSE(fonts[0].embedded);
  }
  Run(Logged(new XAVEmbedFont(c.type, true)));
  const std::vector<std::string> after = AllPages();
  ASSERT_NE(after, before);
  const std::vector<ListedFont> fonts = ListFonts();
  const ListedFont* embedded = nullptr;
  // The list is searched for an embedded entry because the original font may still be listed
  // beside the new one.
  for (const ListedFont& font : fonts)
    if (font.embedded) embedded = &font;
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(embedded->subset, c.subset);
  // A subset's name starts with six capital letters and a plus sign, as in ABCDEF+DejaVuSans, so 7
  // characters are skipped before the comparison.
  EXPECT_EQ(embedded->name.substr(c.subset ? 7 : 0), "DejaVuSans");
  // Poppler now draws the embedded program instead of a substitute.
  const std::string renderedAfter = Render();
  ASSERT_FALSE(renderedAfter.empty());
  bool answer = false;
  EXPECT_EQ(Lines(c.code, &answer), std::vector<std::string>{c.line});
  EXPECT_TRUE(answer);

  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  // Redo must give back the same page state with object numbers included, a stricter check than
  // one that leaves them out.
  EXPECT_EQ(AllPages(), after);
  EXPECT_EQ(Render(), renderedAfter);
}

// A subset draws the page exactly as the complete program does.
TEST_F(EmbedFontTest, ASubsetRendersThePageAsTheCompleteFontDoes) {
  OpenPdf(OnePage(kTwoRuns, kOneFont, {SimpleFont("TrueType", "DejaVuSans")}));
  Run(Logged(new XAVEmbedFont(0, true)));
  const std::string complete = Render();
  ASSERT_FALSE(complete.empty());
  // The records are dropped between the two runs, so the lines read next can only come from the
  // subsetting.
  records_.reset();
  // The font is already completely embedded at this point, so this run turns an embedded program
  // into a subset, not an installed font.
  Run(Logged(new XAVEmbedFont(3, true)));
  EXPECT_EQ(Lines(1038), std::vector<std::string>{"Fixed: Font DejaVuSans has been subsetted (2x)"});
  const std::string content = PageContent();
  // The resource name is cut out of the content, from /F up to the next space, so that /F1 24 Tf
  // gives /F1. This finds the font the run really uses, whatever name the action gave it.
  const size_t at = content.find("/F");
  const std::string resource = content.substr(at, content.find(' ', at) - at);
  // The run's font is a subset of the program.
  EXPECT_TRUE(std::regex_search(PageState(0), std::regex(resource + " << /BaseFont /[A-Z]{6}\\+DejaVuSans ")))
      << resource;
  bool listedSubset = false;
  for (const ListedFont& font : ListFonts()) listedSubset = listedSubset || (font.embedded && font.subset);
  EXPECT_TRUE(listedSubset);
  // The subset may drop glyphs the page does not use, but every byte of the rendering has to stay
  // the same.
  EXPECT_EQ(Render(), complete);
}

// Indexes 3 and 4 both end in a subset and differ in type code and in the wording of the report
// line.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EmbedFontCaseTest,
    ::testing::Values(EmbeddingCase{"Complete", 0, 1034, false, "Fixed: Font DejaVuSans has been embedded (2x)"},
                      EmbeddingCase{"Subset", 3, 1038, true, "Fixed: Font DejaVuSans has been subsetted (2x)"},
                      EmbeddingCase{"Subset3196", 4, 3196, true,
                                    "Fixed: Embedded font DejaVuSans has been subsetted (2x)"}),
    [](const ::testing::TestParamInfo<EmbeddingCase>& info) { return info.param.name; });

TEST_F(EmbedFontTest, FontsThatCannotBeEmbeddedLeaveTheDocumentAsItWasAndAreErrors) {
  // The font must be installed before the action runs, because the action has to find it and then
  // refuse it for its licence, unlike NoSuchFont, which is not found at all.
  InstallRestricted("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "DejaVuSansMono.ttf");
  OpenPdf(OnePage("BT /F1 24 Tf 10 150 Td (Missing) Tj /F2 24 Tf 0 -40 Td (Licensed) Tj ET\n",
                  "/Font << /F1 5 0 R /F2 6 0 R >>",
                  {SimpleFont("Type1", "NoSuchFont"), SimpleFont("TrueType", "DejaVuSansMono")}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVEmbedFont(0, true)));
  EXPECT_EQ(AllPages(), before);
  for (const ListedFont& font : ListFonts()) EXPECT_FALSE(font.embedded) << font.name;
  // Starts as true so that the false expected below has to come from Report.
  bool answer = true;
  // Each font has a record of its own with a single run, so there are two lines and neither
  // carries a count.
  EXPECT_EQ(Lines(1034, &answer), (std::vector<std::string>{"Error: Font NoSuchFont is not embedded",
                                                            "Error: Font DejaVuSansMono is not embedded"}));
  EXPECT_FALSE(answer);
  // Nothing changed, so nothing was recorded.
  XAEditCommand* command = LastCommand();
  // There may be no last command at all, hence the null test. If there is one, none of its changes
  // may be of type 1034.
  for (int32_t i = 0; command != nullptr && i < command->ChangeCount(); ++i)
    EXPECT_NE(command->ChangeAt(i)->GetTypeCode(), 1034);
}

// A composite font of an installed font's name cannot be made from its
// simple program; the simple font of that name can. The font's record then
// stands for both runs: a failure, whatever the order of the runs.
TEST_F(EmbedFontTest, OneFailedRunMakesTheFontsRecordAFailure) {
  // The composite font becomes object 5, the simple one 6 and the descendant 7, so the reference 7
  // 0 R holds only while the descendant is last in the list below.
  const std::string composite =
      "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H /DescendantFonts [7 0 R] >>";
  // The descriptor names the font but has no font file entry, so the composite font counts as not
  // embedded.
  const std::string descendant =
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 "
      "/FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >> >>";
  OpenPdf(OnePage("BT /F1 24 Tf 10 150 Td <00260027> Tj /F2 24 Tf 0 -40 Td (World) Tj ET\n",
                  "/Font << /F1 5 0 R /F2 6 0 R >>", {composite, SimpleFont("TrueType", "DejaVuSans"), descendant}));
  Run(Logged(new XAVEmbedFont(0, true)));
  // Both runs are counted, although the first fails and the second could be embedded. A later
  // success must not turn the record back into a fix.
  EXPECT_EQ(Reported(1034), 2);
  bool answer = true;
  EXPECT_EQ(Lines(1034, &answer), std::vector<std::string>{"Error: Font DejaVuSans is not embedded (2x)"});
  EXPECT_FALSE(answer);
}

// A composite font of a CID-keyed installed font, not embedded: 1034
// embeds it as a subset.
TEST_F(EmbedFontTest, ACompositeFontIsEmbeddedAsASubset) {
  // The CID-keyed font has to be installed first, since the embedding takes its program from the
  // installed fonts.
  InstallCJK();
  OpenPdf(OnePage("BT /F1 24 Tf 10 150 Td <0022002300240025> Tj ET\n", kOneFont, {CJKComposite(), CJKDescendant()}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVEmbedFont(0, true)));
  const std::vector<std::string> after = AllPages();
  ASSERT_NE(after, before);
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 1034, 0);
  bool composite = false;
  // Key 20 of the record marks a composite font.
  ASSERT_TRUE(record.GetBool(20, composite));
  EXPECT_TRUE(composite);
  // The action was asked for complete embedding, yet the line speaks of a subset, as that is what
  // was made. A single run is reported without a count.
  EXPECT_EQ(Lines(1034), std::vector<std::string>{"Fixed: Font NotoSansCJKjp-Regular has been subsetted"});
  bool listedSubset = false;
  for (const ListedFont& font : ListFonts()) listedSubset = listedSubset || (font.embedded && font.subset);
  EXPECT_TRUE(listedSubset);
  const std::string rendered = Render();
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  EXPECT_EQ(Render(), rendered);
}

TEST_F(EmbedFontTest, WithoutFailureReportingAFailureLeavesNoRecord) {
  OpenPdf(OnePage(kTwoRuns, kOneFont, {SimpleFont("Type1", "NoSuchFont")}));
  const std::vector<std::string> before = AllPages();
  // The second argument decides whether failures are recorded. With false the missing font leaves
  // neither a change nor a record, where true gives an error line.
  Run(Logged(new XAVEmbedFont(0, false)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(1034), 0);
}

TEST_F(EmbedFontTest, AlreadyEmbeddedFontsAreLeftAloneAndSubsetsAreMadeOnlyOnce) {
  OpenPdf(OnePage(kTwoRuns, kOneFont, {SimpleFont("TrueType", "DejaVuSans")}));
  Run(Logged(new XAVEmbedFont(3, true)));
  // This state is the reference for the next two runs: a font that is already a subset must not be
  // subsetted again, or its name and program would change.
  const std::vector<std::string> subset = AllPages();
  // An embedded subset: nothing for 1038 or 3196 to do.
  Run(Logged(new XAVEmbedFont(3, true)));
  EXPECT_EQ(AllPages(), subset);
  records_.reset();
  Run(Logged(new XAVEmbedFont(4, true)));
  EXPECT_EQ(AllPages(), subset);
  EXPECT_EQ(Reported(3196), 0);
  // 1034 embeds a subset font completely.
  Run(Logged(new XAVEmbedFont(0, true)));
  bool completeEmbedded = false;
  // The name is compared without a subset tag, so only a completely embedded program satisfies
  // this.
  for (const ListedFont& font : ListFonts())
    completeEmbedded = completeEmbedded || (font.name == "DejaVuSans" && font.embedded && !font.subset);
  EXPECT_TRUE(completeEmbedded);
  EXPECT_EQ(Lines(1034), std::vector<std::string>{"Fixed: Font DejaVuSans has been embedded (2x)"});
  // A completely embedded font: nothing for 1034 to do.
  records_.reset();
  // Taken after the complete embedding, so the comparison below shows that a repeated run changes
  // nothing, not even the resource names.
  const std::vector<std::string> whole = AllPages();
  Run(Logged(new XAVEmbedFont(0, true)));
  EXPECT_EQ(AllPages(), whole);
  EXPECT_EQ(Reported(1034), 0);
}

TEST_F(EmbedFontTest, TheCategoryNameAndEditorFollowTheTypeCode) {
  // Complete embedding is listed in category 3, the other four variants in category 1.
  EXPECT_EQ(XAVEmbedFont(0).GetListCategory(), 3);
  for (int32_t type = 1; type < 5; ++type) EXPECT_EQ(XAVEmbedFont(type).GetListCategory(), 1);
  // An index outside the known five gives the type code -1 and not one of the valid codes.
  EXPECT_EQ(XAVEmbedFont(9).GetTypeCode(), -1);
  GText text;
  XAVEmbedFont(2).GetDescription(text);
  EXPECT_EQ(S(text), "Embed Font");
  // The toolkit must be running before a view is built. The block below ends the life of the
  // dialog before the toolkit is shut down again.
  ASSERT_TRUE(InitUIToolkit(""));
  {
    XAVEmbedFont action(0);
    const XAVEditorTable* table = nullptr;
    action.GetEditorTable(&table);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetViewId(), 500156);
    std::string error;
    // The definition words are checked before the view is built from them, so a damaged table
    // fails with its own message.
    ASSERT_TRUE(CheckDefinitionWords(table->words, table->length, error)) << error;
    UIDialog dialog(1, 0);
    UIViewObject* view = CreateViewTreeFromDefinition(500156, nullptr, &dialog, error);
    ASSERT_NE(view, nullptr) << error;
    dialog.SetWindowView(view);
    action.ToEditor(dialog);
    EXPECT_EQ(dialog.GetControlValue(1), 1);
    // Control 1 is the choice between complete, value 1, and subset, value 0. Reading it back
    // changes the type code itself: 0 gives 1038 and 1 gives 1034.
    dialog.SetControlValue(1, 0);
    action.FromEditor(dialog, 1);
    EXPECT_EQ(action.GetTypeCode(), 1038);
    dialog.SetControlValue(1, 1);
    action.FromEditor(dialog, 1);
    EXPECT_EQ(action.GetTypeCode(), 1034);
    // 3196 also makes subsets, so the editor shows it with the same value 0 as 1038.
    XAVEmbedFont(4).ToEditor(dialog);
    EXPECT_EQ(dialog.GetControlValue(1), 0);
  }
  while (GetUIToolkitStartCount() > 0) TermUIToolkit();
}

}  // namespace
}  // namespace action_test
