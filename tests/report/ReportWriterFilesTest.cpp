// Record files as the report writer writes them: heading blocks, the
// file-information block, hostile document texts read back exactly, the
// files dropped at close, and a folder that cannot take them.
#include <set>

#include "foundation/system/GFolderTable.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "report/RecordFilePaths.h"
#include "report/ReportPDFWriter.h"
#include "tests/support/ToolOutput.h"
#include "report/DocumentInfo.h"
#include "tests/report/ReportWriterFixture.h"

namespace {

// Drives the report writer against real record files in a test folder and checks what is left on
// disk. In most tests the eight files are opened through the fixture, records are posted through
// the shared writer, and the files are closed before anything is read back. Reading goes two ways:
// Lines decodes fields through the report's own reader, while Bytes shows the stored UTF-16 units.
// Closing also decides which files survive, so checks of content, existence and the path list
// follow CloseRecordFiles. The writer is one shared object, so its state carries over between
// opens unless it is set again.
class ReportWriterFilesTest : public ReportWriterTestBase {};

TEST_F(ReportWriterFilesTest, EachFileStartsWithItsHeadingBlock) {
  ASSERT_TRUE(OpenFiles());
  ASSERT_TRUE(W().CloseRecordFiles());
  struct Case {
    int32_t file;
    std::u16string title;
    std::u16string columns;
    RecordLine headings;
  };
  // The column line is a count followed by that many numbers: "5 0 190 265 340 415" announces five
  // columns and then lists five. The count also equals the number of headings in the fourth line,
  // so a new column means changing both.
  const Case cases[] = {
      {1, u"Errors & Warnings", u"2 0 80", {u"Severity", u"Description"}},
      {4, u"Font Information", u"5 0 190 265 340 415",
       {u"PostScript font name", u"Type", u"Encoding", u"Embedded As", u"Subset"}},
      {6, u"Image Information", u"12 0 65 144 229 328 358 390 406 422 438 454 470",
       {u"Type", u"Color Space", u"Physical Res.", u"Effect.Res.(dpi)", u"!Page", u"!Angle (degrees)", u"!Skew",
        u"!Flipped", u"!Custom Transfer", u"!Custom Halftone", u"!Custom BG", u"!Custom UCR"}},
      {7, u"OPI Information", u"2 0 140", {u"Item", u"Value"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Skipping nothing keeps the heading block in view. Its first three lines hold no fields, so
    // Lines returns each as a single entry with the "raw:" prefix.
    const std::vector<RecordLine> lines = Lines(c.file, 0);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], RecordLine{u"raw:enUS"});
    EXPECT_EQ(lines[1], RecordLine{u"raw:" + c.title});
    EXPECT_EQ(lines[2], RecordLine{u"raw:" + c.columns});
    EXPECT_EQ(lines[3], c.headings);
    // The byte-order mark opens the file and appears nowhere else.
    const std::string bytes = Bytes(c.file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos);
    // The explicit length 12 is needed because every second byte is zero; without it the literal
    // would end after "e". The bytes are "enUS" and CR LF as little-endian units.
    EXPECT_EQ(bytes.substr(2, 12), std::string("e\0n\0U\0S\0\r\0\n\0", 12));
  }
  // Record file 3 is created empty and deleted at close.
  EXPECT_FALSE(std::filesystem::exists(PathOf(3)));
}

TEST_F(ReportWriterFilesTest, TheFileInformationBlockEscapesTheDocumentsTexts) {
  ASSERT_TRUE(SetDocInfoText(doc, "Title", U(u"Tab\there \"quoted\" back\\slash"), true));
  ASSERT_TRUE(SetDocInfoText(doc, "Author", U(u"Zoë 日本\r\nsecond line"), true));
  // The writer gets no document of its own here: the texts reach it through this shared copy, so
  // the title and author must be set before the copy is taken, and the copy before the files are
  // opened.
  ReportWriterDocumentInfo().CopyFrom(DocumentInfo(doc, false));
  ASSERT_TRUE(OpenFiles());
  ASSERT_TRUE(W().CloseRecordFiles());
  const std::vector<RecordLine> lines = Lines(2);
  // No profile lines; the name of a document without a file is empty, and
  // a new document has no version pair.
  std::vector<RecordLine> expected = {
      {u"Document Name", u""},
      {u"Creation Date", u"-"},
      {u"Modification Date", u"-"},
      {u"Producer", u"-"},
      {u"Creator", u"-"},
      {u"Author", u"Zoë 日本\r\nsecond line"},
      {u"Title", u"Tab\there \"quoted\" back\\slash"},
      {u"Subject", u"-"},
      {u"Keywords", u"-"},
      {},
      {u"Trapped", u"unknown"},
      {u"Trapping Information Present", u"no"},
      {u"Repaired on Open", u"no"},
      {u"Linearized", u"no"},
      {u"Thumbnails Present", u"no"},
      {u"Binding", u"left"},
      {u"Job Ticket Present", u"no"},
      {},
      {u"Editing Allowed", u"yes"},
      {u"Printing Allowed", u"yes"},
      {u"Copying Allowed", u"yes"},
      {u"Editing Notes Allowed", u"yes"},
      {},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  // In the file the title's TAB, quotes and backslash stand escaped.
  const std::string bytes = Bytes(2);
  // The stored form is a quoted field, a TAB as field end, and then CR LF. Inside the quotes the
  // document's TAB has become a backslash and a "t", so a real TAB still means the end of a field.
  const std::u16string escaped = u"\"Tab\\there \\\"quoted\\\" back\\\\slash\"\t\r\n";
  EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(escaped.data()), escaped.size() * 2)),
            std::string::npos);
}

TEST_F(ReportWriterFilesTest, HostileFontNamesComeBackExactly) {
  // The fourth name holds a backslash and a "t" as two characters; it must not come back as a TAB.
  // The empty name must still give a field, or the later fields of its row would shift.
  const std::u16string names[] = {
      u"Tab\tFont",        u"Quote\"\tEnd\"\t", u"Back\\slash\\", u"\\t not a tab",
      u"Ünïcödé ゴシック", u"\"\"\"",           u"Line\nBreak",  u"",
  };
  ASSERT_TRUE(OpenFiles());
  for (const std::u16string& name : names) {
    // The name goes in twice, as first and third field, so both places are tried. The box is cut
    // towards zero in the link field: -12.7, 12.7, 100.9 and -0.5 become -12, 12, 100 and 0.
    W().WriteFontRecord(U(name), 303008, U(name), 0, 303005, 303006, 1, 3, Box(-12.7, 12.7, 100.9, -0.5));
    W().ClearResultFlag(300004);
  }
  ASSERT_TRUE(W().CloseRecordFiles());
  const std::vector<RecordLine> lines = Lines(4);
  ASSERT_EQ(lines.size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(i);
    // A line break comes back as the reader's line end.
    std::u16string name = names[i];
    if (name == u"Line\nBreak") name = u"Line\r\nBreak";
    EXPECT_EQ(lines[i], (RecordLine{name, u"Type 1", name, u"Embed", u"Subset", u"2147483600 1 3 -12 12 100 0"}));
  }
}

TEST_F(ReportWriterFilesTest, EmptyOmittedSectionsAreDroppedAtClose) {
  struct Case {
    const char* name;
    int32_t mask;
    bool keepDez2Uz;
    std::vector<int32_t> written;  // information files that got a record
    std::vector<int32_t> left;
  };
  // An omitted section loses its file when no record went into it, so files 5 and 6 survive the
  // last case although their bits are set. File 8 depends on the DEZ2Uz switch alone: with mask -1
  // and the switch on it stays without any record. File 3 is missing from each list.
  const Case cases[] = {
      {"fonts not gathered", kOmittedFonts, false, {}, {1, 2, 5, 6, 7}},
      {"profile of version 1", 0, false, {}, {1, 2, 4, 5, 6, 7}},
      {"action list", -1, false, {}, {1, 2}},
      {"action list with images and DEZ2Uz", -1, true, {6}, {1, 2, 6, 8}},
      {"images and colours omitted but written", kOmittedImages | kOmittedColors, false, {5, 6}, {1, 2, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenFiles());
    // Mask and switch are set anew in each pass, so that no case inherits them from the one
    // before.
    W().SetOmittedSections(c.mask);
    W().SetKeepDez2UzRecords(c.keepDez2Uz);
    // A flag that is still set means the section is empty. Clearing it stands in for writing a
    // record, which is all that closing looks at here.
    for (int32_t file : c.written) W().ClearResultFlag(kRecordFileTextBase + file);
    ASSERT_TRUE(W().CloseRecordFiles());
    std::vector<std::string> expected;
    for (int32_t n : c.left) expected.push_back(kNames[n - 1]);
    std::vector<std::string> listed;
    for (const GFile& path : *W().GetRecordPaths()) {
      GText name;
      path.GetFileName(name);
      listed.push_back(Utf8Of(name));
    }
    EXPECT_EQ(listed, expected);
    for (int32_t n = 1; n <= 8; ++n)
      EXPECT_EQ(std::filesystem::exists(PathOf(n)), std::find(c.left.begin(), c.left.end(), n) != c.left.end())
          << n;
    // Deleting also drops the path list, which is why GetRecordPaths gives null afterwards and not
    // an empty list.
    W().DeleteRecordFiles();
    for (int32_t n = 1; n <= 8; ++n) EXPECT_FALSE(std::filesystem::exists(PathOf(n))) << n;
    EXPECT_EQ(W().GetRecordPaths(), nullptr);
  }
}

TEST_F(ReportWriterFilesTest, AFolderThatCannotTakeTheFilesLeavesNoneBehind) {
  // Files 5 to 8 would lie inside a plain file, which no one can write into;
  // files 1 to 4 could be made and must go again.
  std::ofstream(folder / "blocker") << "not a folder";
  GFileArray mixed;
  for (int32_t n = 1; n <= 8; ++n) mixed.Append(FileAt((n <= 4 ? folder : folder / "blocker") / kNames[n - 1]));
  EXPECT_FALSE(W().OpenRecordFiles(FileAt(folder / "report.pdf"), mixed));
  EXPECT_FALSE(W().IsRecordFileOpen(1));
  EXPECT_EQ(W().GetRecordPaths(), nullptr);
  // Lines posted now go to no file.
  W().AddResult(kErrorSeverityText, GText("kept"));
  // The line is still kept in memory among the general lines, so a failed open costs the file
  // output but not the result.
  EXPECT_EQ(W().GetGeneralLines().Count(), 1);
  for (int32_t n = 1; n <= 8; ++n) EXPECT_FALSE(std::filesystem::exists(PathOf(n))) << n;
  // Closing with nothing open counts as success; the fixture's TearDown makes the same call after
  // every test.
  EXPECT_TRUE(W().CloseRecordFiles());
}

TEST_F(ReportWriterFilesTest, OpeningDeletesTheFilesOfTheLastReportAndResetsTheFlags) {
  // The previous report stays until a new one takes its place whole.
  std::ofstream(folder / "report.pdf", std::ios::binary) << "the previous report";
  ASSERT_TRUE(OpenFiles());
  W().ClearResultFlag(300001);
  W().ClearResultFlag(300005);
  ASSERT_TRUE(W().CloseRecordFiles());
  // The second open comes without DeleteRecordFiles in between, so it meets the files of the
  // first. Flags 300001 and 300005, cleared above, must read 1 again, while 300009 lies past the
  // eight files and stays 0.
  ASSERT_TRUE(OpenFiles());
  for (int32_t id = 300001; id <= 300008; ++id) EXPECT_EQ(W().GetResultFlag(id), 1) << id;
  EXPECT_EQ(W().GetResultFlag(300009), 0);
  std::ifstream previous(folder / "report.pdf", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(previous), {}), "the previous report");
  // The files are still open here. File 3 exists with no bytes at this point and goes away at
  // close.
  EXPECT_EQ(std::filesystem::file_size(PathOf(3)), 0u);
}

TEST_F(ReportWriterFilesTest, EachRunGetsRecordFilesOfItsOwn) {
  const std::filesystem::path own = folder / "process";
  std::filesystem::create_directories(own);
  GFile ownFolder;
  // The trailing slash makes the native path name a folder, not a file called "process".
  ownFolder.SetNativePath(GText((own.string() + "/").c_str()));
  SetFolder(kTempFolderKind, ownFolder);
  GFileArray first;
  GFileArray second;
  // Making the paths also creates the files, as the existence check below shows. Two calls in a
  // row must therefore give sixteen different names, not the same eight twice.
  ASSERT_TRUE(MakeRecordFilePaths(first));
  ASSERT_TRUE(MakeRecordFilePaths(second));
  ASSERT_EQ(first.Count(), 8);
  ASSERT_EQ(second.Count(), 8);
  std::set<std::string> names;
  for (const GFileArray* run : {&first, &second}) {
    for (int32_t i = 0; i < 8; ++i) {
      GText native;
      (*run)[i].GetNativePath(native);
      const std::filesystem::path path(Utf8Of(native));
      EXPECT_EQ(path.parent_path(), own);
      // Finding the text at position 0 means "starts with". Index i holds record file i + 1, so
      // the order of the list matters as well as the names.
      EXPECT_EQ(path.filename().string().rfind(std::string(kNames[i]) + "_", 0), 0u) << path;
      EXPECT_TRUE(std::filesystem::exists(path));
      names.insert(path.string());
    }
  }
  EXPECT_EQ(names.size(), 16u);
  // A report on them leaves none of its own behind.
  ASSERT_TRUE(W().OpenRecordFiles(FileAt(folder / "report.pdf"), first));
  ASSERT_TRUE(W().CloseRecordFiles());
  W().DeleteRecordFiles();
  for (const GFile& path : first) EXPECT_FALSE(path.Exists());
  // The second set belongs to another run, so deleting the first run's files must leave it alone.
  for (const GFile& path : second) EXPECT_TRUE(path.Exists());
}

TEST_F(ReportWriterFilesTest, AShortPathListOpensOnlyTheFilesItNames) {
  GFileArray two;
  two.Append(paths[0]);
  two.Append(paths[1]);
  ASSERT_TRUE(W().OpenRecordFiles(FileAt(folder / "report.pdf"), two));
  // File 4 is not in the list, so this record has nowhere to go and must simply be dropped; the
  // result line after it still reaches file 1.
  W().WriteFontRecord(GText("F"), 303008, GText("E"), 0, 303005, 303006, 1, 1, Box(0, 0, 1, 1));
  W().AddResult(kErrorSeverityText, GText("one"));
  // With every section omitted, closing has to pass over files 3 to 8, which were not opened.
  W().SetOmittedSections(-1);
  ASSERT_TRUE(W().CloseRecordFiles());
  ASSERT_EQ(W().GetRecordPaths()->Count(), 2);
  EXPECT_EQ(Lines(1).size(), 1u);
  for (int32_t n = 3; n <= 8; ++n) EXPECT_FALSE(std::filesystem::exists(PathOf(n))) << n;
}

TEST_F(ReportWriterFilesTest, TheReportPdfShowsHostileTextsWhole) {
  PDDoc pdf = Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
  ASSERT_NE(pdf, nullptr);
  const std::string checked = Save(pdf);
  ASSERT_TRUE(OpenFiles());
  // A current key gives the result line its link fields. TearDown sets the key back to -1 for the
  // next test.
  ReportWriter::SetCurrentKey(1120);
  W().AddResult(kErrorSeverityText, U(u"Font \"Evil\\Name\" is not embedded"));
  W().ClearResultFlag(300001);
  W().WriteFontRecord(U(u"Bad\"Font\\One"), 303008, U(u"Custom"), 0, 303005, 303006, 1, 1, Box(1, 2, 3, 4));
  W().ClearResultFlag(300004);
  ASSERT_TRUE(W().CloseRecordFiles());
  const std::filesystem::path report = folder / "report.pdf";
  // The report is built from the paths that remain after closing, so the record files must be
  // closed first and deleted later.
  ASSERT_TRUE(ReportPDFWriter::Instance().BuildReport(FileAt(checked), *W().GetRecordPaths(), GText(""),
                                                      FileAt(report), GText("Dorvane 7.0")));
  ReportPDFWriter::Instance().ReleaseFonts();
  // Judged by poppler: each text stands whole on its row, quotes and
  // backslash as the document gave them.
  const std::string text = ToolOutput("pdftotext -layout '" + report.string() + "' - 2>/dev/null");
  EXPECT_NE(text.find("Font \"Evil\\Name\" is not embedded"), std::string::npos) << text;
  EXPECT_NE(text.find("Bad\"Font\\One"), std::string::npos) << text;
  // A backslash before a quote would mean that the escaping of the record file had leaked into the
  // page.
  EXPECT_EQ(text.find("\\\""), std::string::npos) << text;
}

}  // namespace
