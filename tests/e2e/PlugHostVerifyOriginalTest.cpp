// The Verify Original Document dialog through plughost with both plug-ins:
// a certified file names the documents it was made from, with the MD4 of
// each one's bytes computed here; the dialog tells each one identical,
// different or missing as the files stand now.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/DialogPicture.h"
#include "tests/e2e/PlugHostRun.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

std::string VerifyOriginalHex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// One recorded original document: where it lay, its place beside the
// certified file, and the bytes it had when it was recorded (none: no
// checksum was recorded).
struct VerifyOriginalEntry {
  std::string fullPath;
  std::string relativePath;
  const char* recordedBytes;
};

std::string VerifyOriginalDocs(const std::vector<VerifyOriginalEntry>& entries) {
  std::string array = "/OrigDocs [";
  for (const VerifyOriginalEntry& e : entries) {
    array += "<< /FullPath (" + e.fullPath + ") /RelativePath (" + e.relativePath +
             ") /TypeDescription (Plain text document) /CreationDate (D:20250301101500Z)"
             " /ModificationDate (D:20250302174500Z)";
    if (e.recordedBytes) array += " /DataChecksum <" + VerifyOriginalHex(Md4(e.recordedBytes)) + ">";
    array += " >> ";
  }
  return array + "]";
}

class PlugHostVerifyOriginal : public CertificationPlugHostTest {
 protected:
  // The portable form of a path of this file system: an empty root, then
  // the folders and the name.
  std::string Portable(const fs::path& path) const { return "/" + path.string(); }
};

// The selected row's text of each run of the dialog, in the order run.
std::vector<std::string> VerifyOriginalRows(const std::string& out) {
  std::vector<std::string> rows;
  static const std::regex row("100703 TabListBox 10,26 430x96 value=-?\\d+ \"([^\"]*)\"");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), row); it != std::sregex_iterator(); ++it)
    rows.push_back(it->str(1));
  return rows;
}

TEST_F(PlugHostVerifyOriginal, EachOriginalIsJudgedAgainstItsFileAsItStandsNow) {
  Write("report.txt", "quarterly report\n");
  Write("artwork.txt", "artwork, second proof\n");
  Write("nosum.txt", "kept without a checksum\n");
  Write("artwork-first.txt", "artwork, first proof\n");
  fs::create_directory(dir_ / "originals");
  Write("originals/moved.txt", "moved with the document\n");
  const std::string entries = VerifyOriginalDocs({
      {Portable(dir_ / "report.txt"), "report.txt", "quarterly report\n"},
      {Portable(dir_ / "artwork.txt"), "artwork.txt", "artwork, first proof\n"},
      {Portable(dir_ / "gone.txt"), "gone.txt", "deleted since\n"},
      // Recorded where the documents lay before they moved together.
      {"//elsewhere/jobs/moved.txt", "originals/moved.txt", "moved with the document\n"},
      {Portable(dir_ / "nosum.txt"), "nosum.txt", nullptr},
  });
  const fs::path file = Write("certified.pdf", CertifiedRevision(OnePagePdf("Certified"), entries));
  const std::string before = Read(file);
  const std::string picture = (dir_ / "verify.png").string();
  // Each row selected in turn; then the second one compared with the file
  // it was first recorded from; then the dialog once more, pictured.
  std::string script = "dialog \"105005:Changed here\"\nopen " + file.string() + "\n";
  for (int row = 0; row < 5; ++row)
    script += "dialog 100703=" + std::to_string(row) + ",100711\nmenu KWEL:TSW:Verify_Original_Doc\n";
  script += "dialog 100703=1,100712,100711\ndialog " + (dir_ / "artwork-first.txt").string() +
            "\nmenu KWEL:TSW:Verify_Original_Doc\n"
            "dialog 100703=1,draw:" + picture + ",100711\nmenu KWEL:TSW:Verify_Original_Doc\n"
            "dialogs controls\nclose discard\n";
  const PlugHostResult r = Run(script);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(VerifyOriginalRows(r.out),
              testing::ElementsAre("report.txt Identical", "artwork.txt Different", "gone.txt Missing",
                                   "moved.txt Identical", "nosum.txt Missing", "artwork-first.txt Identical",
                                   "artwork.txt Different"))
      << r.out;
  // The browse dialog asks for the recorded file by name, starting where it lay.
  EXPECT_THAT(r.out, HasSubstr("open dialog \"Add Original Document: artwork.txt\""));
  // The selected record's dates and type.
  EXPECT_THAT(r.out, HasSubstr("100706 Caption 135,152 195x16 value=0 \"March 1, 2025 - 10:15:00\""));
  EXPECT_THAT(r.out, HasSubstr("100708 Caption 135,176 195x16 value=0 \"March 2, 2025 - 17:45:00\""));
  EXPECT_THAT(r.out, HasSubstr("100710 Caption 135,200 195x16 value=0 \"Plain text document\""));
  EXPECT_THAT(r.out, HasSubstr("100712 TextButton 350,138 90x22 value=0 \"Browse...\""));
  // Nothing is written: the certified file stays as it was.
  EXPECT_EQ(Read(file), before);

  const DialogPicture png(picture);
  ASSERT_TRUE(png.Loaded());
  EXPECT_EQ(png.Width(), 450);
  // Each of the five rows has its name in the first column and its status
  // at the second column's tab stop, with nothing between them; so do the
  // column captions, the record's details and the buttons; the space
  // between the details and the buttons stays empty.
  for (int row = 0; row < 5; ++row) {
    const int top = 27 + 16 * row;
    EXPECT_GT(png.InkIn(13, top, 120, top + 16), 0) << row;
    EXPECT_EQ(png.InkIn(130, top, 282, top + 16), 0) << row;
    EXPECT_GT(png.InkIn(283, top, 436, top + 16), 0) << row;
  }
  EXPECT_EQ(png.InkIn(13, 27 + 16 * 5, 436, 120), 0);
  EXPECT_GT(png.InkIn(13, 8, 273, 24), 0);
  EXPECT_GT(png.InkIn(283, 8, 433, 24), 0);
  for (int y : {152, 176, 200}) EXPECT_GT(png.InkIn(135, y, 330, y + 16), 0) << y;
  EXPECT_GT(png.InkIn(352, 140, 438, 158), 0);
  EXPECT_GT(png.InkIn(352, 210, 438, 228), 0);
  EXPECT_EQ(png.InkIn(341, 162, 449, 205), 0);
}

TEST_F(PlugHostVerifyOriginal, ADocumentWithoutOriginalsSaysSo) {
  const fs::path file = Write("certified.pdf", CertifiedRevision(OnePagePdf("Certified")));
  const PlugHostResult r = Run("dialog \"105005:Changed here\"\nopen " + file.string() +
                               "\ndialog 105403\nmenu KWEL:TSW:Verify_Original_Doc\ndialogs controls\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Verify Original Document\" -> \"105403\"\n"
                               "  105400 DialogWindow 0,0 400x120"));
  EXPECT_THAT(r.out, HasSubstr("\"No original documents were specified at the start of the Tarlemo Sealvant PDF "
                               "workflow.\""));
  EXPECT_THAT(r.out, Not(HasSubstr("100703 TabListBox")));
}

// The paths are the certified document's: a file on another computer is
// never read (here the path names this computer's own file in the form of
// another's), and a local one only when the user agrees.
TEST_F(PlugHostVerifyOriginal, AnOriginalIsReadOnlyWhereTheUserAgreesAndNeverOnAnotherComputer) {
  Write("report.txt", "quarterly report\n");
  Write("artwork.txt", "artwork, second proof\n");
  const std::string entries = VerifyOriginalDocs({
      {"/" + Portable(dir_ / "report.txt"), "", "quarterly report\n"},
      {Portable(dir_ / "artwork.txt"), "artwork.txt", "artwork, second proof\n"},
  });
  const fs::path file = Write("certified.pdf", CertifiedRevision(OnePagePdf("Certified"), entries));
  // First the user refuses to have the local file read, then agrees.
  const PlugHostResult r =
      Run("dialog \"105005:Changed here\"\nopen " + file.string() +
          "\nanswer Cancel\ndialog 100703=1,100711\nmenu KWEL:TSW:Verify_Original_Doc\n"
          "answer OK\ndialog 100703=1,100711\nmenu KWEL:TSW:Verify_Original_Doc\n"
          "dialog 100703=0,100711\nmenu KWEL:TSW:Verify_Original_Doc\ndialogs controls\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(VerifyOriginalRows(r.out), testing::ElementsAre("artwork.txt Missing", "artwork.txt Identical",
                                                              "report.txt Missing"))
      << r.out;
  // Asked about the local file each time, never about the other computer's.
  size_t asked = 0;
  const std::string question = "This document names an original document at\r\n" + (dir_ / "artwork.txt").string();
  for (size_t at = r.out.find(question); at != std::string::npos; at = r.out.find(question, at + 1)) ++asked;
  EXPECT_EQ(asked, 3u) << r.out;
  EXPECT_THAT(r.out, Not(HasSubstr("original document at\r\n/" + (dir_ / "report.txt").string())));
}
}  // namespace
