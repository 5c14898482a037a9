// The certified workflow on whole files of real producers, in the structure
// they were written in: cross-reference streams with object streams
// (pdfTeX, LibreOffice), a linearized file, a file another program had
// already updated, and a classic table (FOP). Through plughost with both
// plug-ins: start, a rectangle, Preflight and Save; a rectangle, save; a
// rectangle, Preflight and Save. Every stamp is checked by MD4 computed
// here, every revision by qpdf, the edit log by pdftotext, the history's
// snapshots against the file as each save left it; reopened, the
// user's own saves are not taken for changes from outside, while a changed
// byte and a revision appended by ExifTool are.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
const fs::path kProducerFixtures = fs::path(DV_SOURCE_DIR) / "tests" / "e2e" / "fixtures";
constexpr char kOutside[] = "has been changed outside the Tarlemo Sealvant PDF Workflow.";

// What a command line prints on its standard output (its warnings dropped).
std::string ProducerToolOutput(const std::string& command) { return ToolOutput(command + " 2>/dev/null"); }

bool QpdfFindsSound(const fs::path& file) {
  return std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()) == 0;
}

class PlugHostCertifiedProducers : public CertificationPlugHostTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    root_ = std::make_unique<ScopedWinRoot>();
    fs::copy_file(fs::path(DV_SOURCE_DIR) / "samples" / "press-check.vqz", dir_ / "press-check.vqz");
    fs::copy_file(kProducerFixtures / GetParam(), dir_ / GetParam());
    original_ = Read(dir_ / GetParam());
  }
  void TearDown() override {
    root_.reset();
    CertificationPlugHostTest::TearDown();
  }
  fs::path File() const { return dir_ / GetParam(); }
  // The README's three rounds, the second one saved without a preflight.
  PlugHostResult RunThreeRounds() {
    const std::string name = GetParam();
    return Run("profiles import " + (dir_ / "press-check.vqz").string() + "\nopen " + File().string() +
               "\ndialog \"100212=2,100215:Received,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n"
               "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\ndialog \"101005:First round,101007\"\n"
               "menu KWEL:TSW:Preflight_and_save\nactivate " + name +
               "\ndrag 300 40 360 100\ndialog 105104\nsave\n"
               "drag 400 40 460 100\ndialog \"101005:Third round,101007\"\nmenu KWEL:TSW:Preflight_and_save\n"
               "activate " + name + "\nclose discard\n");
  }
  // Opens the file, shows its status and its edit log (saved to a file).
  // A file changed outside the workflow asks for the change's comment first.
  PlugHostResult Reopen(const fs::path& file, const fs::path& editLog, bool changedOutside = false) {
    const std::string comment = changedOutside ? "dialog \"105005:Changed by hand,105006\"\n" : "";
    return Run(comment + "open " + file.string() +
               "\ndialog 103004\nmenu KWEL:TSW:Show_Document_Status\ndialogs\nmenu KWEL:TSW:Show_Edit_Log\nsave " +
               editLog.string() + "\nclose\nclose discard\n");
  }
  std::unique_ptr<ScopedWinRoot> root_;
  std::string original_;
};

class PlugHostCertifiedStampRefused : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    root_ = std::make_unique<ScopedWinRoot>();
    fs::copy_file(fs::path(DV_SOURCE_DIR) / "samples" / "press-check.vqz", dir_ / "press-check.vqz");
  }
  void TearDown() override {
    root_.reset();
    CertificationPlugHostTest::TearDown();
  }
  std::unique_ptr<ScopedWinRoot> root_;
};

TEST_P(PlugHostCertifiedProducers, ThreeRoundsAreStampedAndReopenAsTheWorkflowsOwn) {
  const PlugHostResult r = RunThreeRounds();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.err, Not(HasSubstr("plughost:")));
  EXPECT_THAT(r.out, HasSubstr("saved \"" + std::string(GetParam()) + "\"\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("certification stamp could not be")));

  // Each save appended a revision to the file as it stood.
  const std::string saved = Read(File());
  ASSERT_GT(saved.size(), original_.size());
  EXPECT_EQ(saved.compare(0, original_.size(), original_), 0);
  // One session stamp per save, each over the bytes it covers, the newest
  // over the whole file; the file as each save left it is sound.
  const auto stamps = FileStamps(saved);
  ASSERT_EQ(stamps.size(), 3u);
  for (const auto& [position, stamp] : stamps) {
    EXPECT_TRUE(StampHolds(saved, position, stamp)) << position;
    const uint32_t length = BigEndianAt(stamp, 12);
    ASSERT_LE(length, saved.size());
    EXPECT_TRUE(QpdfFindsSound(Write("revision.pdf", saved.substr(0, length)))) << length;
  }
  EXPECT_EQ(BigEndianAt(stamps.back().second, 12), saved.size());
  // Poppler reads the saved file through its appended revisions: the same
  // pages and text as the file handed over (the rectangles hold no text).
  const fs::path handedOver = Write("handed-over.pdf", original_);
  const auto pdfText = [](const fs::path& pdf) { return ProducerToolOutput("pdftotext '" + pdf.string() + "' -"); };
  EXPECT_FALSE(pdfText(handedOver).empty());
  EXPECT_EQ(pdfText(File()), pdfText(handedOver));
  // The certification stamp covers the file as it was handed over.
  const std::string certification = CertificationStamp(saved);
  ASSERT_EQ(certification.size(), 20u);
  EXPECT_EQ(BigEndianAt(certification, 12), original_.size());
  EXPECT_EQ(certification.substr(0, 12), Md4(original_).substr(0, 12));

  const std::vector<StoredSession> sessions = StoredSessions(File(), dir_);
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(sessions[0].comment, "First round");
  EXPECT_EQ(sessions[2].comment, "Third round");
  for (const StoredSession& session : sessions) {
    ASSERT_EQ(session.changes.size(), 1u);
    EXPECT_EQ(session.changes[0].text, "Create New Rectangle");
  }
  EXPECT_NE(sessions[0].kind, 1);  // preflighted
  EXPECT_EQ(sessions[1].kind, 1);  // saved without a preflight
  EXPECT_NE(sessions[2].kind, 1);

  // Reopened: nothing changed outside, the profile stands, and the edit log
  // holds every session with its edit.
  const fs::path editLog = dir_ / "editlog.pdf";
  const PlugHostResult reopened = Reopen(File(), editLog);
  ASSERT_EQ(reopened.exitCode, 0) << reopened.out << reopened.err;
  EXPECT_THAT(reopened.out, Not(HasSubstr(kOutside)));
  EXPECT_THAT(reopened.out, Not(HasSubstr("There is no PDF Profile attached")));
  EXPECT_THAT(reopened.out, HasSubstr("  103021: The Sealvant PDF Profile is equal to this PDF Profile: Press check: "
                                      "fonts, RGB, trim size.\n"));
  EXPECT_THAT(reopened.out, Not(HasSubstr("  103035:")));
  const std::string log = std::regex_replace(ProducerToolOutput("pdftotext -layout '" + editLog.string() + "' -"),
                                             std::regex("[ \t]+"), " ");
  EXPECT_THAT(log, HasSubstr("Number of Sessions 4\n"));
  EXPECT_THAT(log, HasSubstr("Comments First round\n"));
  EXPECT_THAT(log, HasSubstr("Comments Third round\n"));
  EXPECT_THAT(log, Not(HasSubstr("CORRUPT")));
  EXPECT_THAT(log, Not(HasSubstr("NOT CERTIFIED")));
  size_t rectangles = 0;
  for (size_t at = log.find("Create New Rectangle"); at != std::string::npos; at = log.find("Create New Rectangle", at + 1))
    ++rectangles;
  EXPECT_GE(rectangles, 3u);

  // The history saves the document as it was at the start and at the end
  // of each session, byte for byte.
  std::string script = "open " + File().string() + "\n";
  for (int row = 0; row <= 3; ++row)
    script += "dialog 104050=" + std::to_string(row) + ",104043,104004\ndialog " +
              (dir_ / ("snapshot" + std::to_string(row) + ".pdf")).string() + "\nmenu KWEL:TSW:Show_Document_History\n";
  const PlugHostResult history = Run(script + "close discard\n");
  ASSERT_EQ(history.exitCode, 0) << history.out << history.err;
  EXPECT_THAT(history.out, Not(HasSubstr("Unable to create a snapshot")));
  EXPECT_EQ(Read(dir_ / "snapshot0.pdf"), original_);
  for (size_t i = 0; i < stamps.size(); ++i)
    EXPECT_EQ(Read(dir_ / ("snapshot" + std::to_string(i + 1) + ".pdf")),
              saved.substr(0, BigEndianAt(stamps[i].second, 12)))
        << i;
}

TEST_P(PlugHostCertifiedProducers, AChangedByteAndARevisionOfAnotherProgramAreShown) {
  const PlugHostResult r = RunThreeRounds();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string saved = Read(File());
  // A byte of the binary comment on the header's next line, covered by every
  // stamp.
  std::string changed = saved;
  const size_t comment = changed.find("\n%") + 2;
  ASSERT_LT(comment, 20u);
  changed[comment] = static_cast<char>(changed[comment] ^ 0x01);
  const fs::path changedFile = Write("changed.pdf", changed);
  const PlugHostResult byte = Reopen(changedFile, dir_ / "changed-log.pdf", true);
  ASSERT_EQ(byte.exitCode, 0) << byte.out << byte.err;
  EXPECT_THAT(byte.out, HasSubstr("changed.pdf " + std::string(kOutside)));
  EXPECT_THAT(byte.out, HasSubstr("  103035: The document has been changed outside the Tarlemo Sealvant PDF Workflow"));

  // ExifTool appends a revision of its own to the certified file.
  const fs::path updated = Write("updated.pdf", saved);
  ASSERT_EQ(std::system(("exiftool -q -overwrite_original -Title='Changed elsewhere' '" + updated.string() + "'").c_str()),
            0);
  const std::string bytes = Read(updated);
  ASSERT_GT(bytes.size(), saved.size());
  ASSERT_EQ(bytes.compare(0, saved.size(), saved), 0);
  ASSERT_TRUE(QpdfFindsSound(updated));
  const PlugHostResult foreign = Reopen(updated, dir_ / "updated-log.pdf", true);
  ASSERT_EQ(foreign.exitCode, 0) << foreign.out << foreign.err;
  EXPECT_THAT(foreign.out, HasSubstr("updated.pdf " + std::string(kOutside)));
  // The revision becomes a session of its own, with the description given.
  const std::string log = std::regex_replace(
      ProducerToolOutput("pdftotext -layout '" + (dir_ / "updated-log.pdf").string() + "' -"), std::regex("[ \t]+"), " ");
  EXPECT_THAT(log, HasSubstr("Number of Sessions 5\n"));
  EXPECT_THAT(log, HasSubstr("Comments Changed by hand\n"));
}

// A file whose cross-reference stream names more objects than a PDF file
// may hold: the host opens it and appends its save, numbering its own
// cross-reference stream after them, but the raw reader refuses that
// stream, so the stamp cannot be written. The user is told which file, and
// the save fails instead of being reported.
TEST_F(PlugHostCertifiedStampRefused, ASaveWhoseStampCannotBeWrittenIsToldAndFails) {
  const fs::path packed = dir_ / "packed.pdf";
  ASSERT_EQ(std::system(("qpdf --object-streams=generate '" + (kProducerFixtures / "fop-pages.pdf").string() + "' '" +
                         packed.string() + "'")
                            .c_str()),
            0);
  std::string bytes = Read(packed);
  const size_t xref = bytes.rfind("/Type /XRef");
  std::smatch size;
  const std::string tail = bytes.substr(xref);
  ASSERT_TRUE(std::regex_search(tail, size, std::regex("/Size (\\d+)")));
  bytes = bytes.substr(0, xref) + tail.substr(0, static_cast<size_t>(size.position(0))) + "/Index [0 " + size.str(1) +
          "] /Size 9000000" + tail.substr(static_cast<size_t>(size.position(0) + size.length(0)));
  // Saved by the host's save command, and by the workflow's Preflight and
  // Save: told once, naming the file, and never reported as saved.
  const struct {
    std::string steps;
    bool scriptFails;
  } cases[] = {
      {"dialog 105104\nsave\n", true},
      {"dialog \"101005:First round,101007\"\nmenu KWEL:TSW:Preflight_and_save\nclose discard\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    const fs::path file = Write("many.pdf", bytes);
    const PlugHostResult r =
        Run("profiles import " + (dir_ / "press-check.vqz").string() + "\nopen " + file.string() +
            "\ndialog \"100212=2,100215:Received,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n"
            "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\n" +
            c.steps);
    EXPECT_EQ(r.exitCode != 0, c.scriptFails) << r.out << r.err;
    const std::string told = file.string() + " was written, but its certification stamp could not be.";
    const size_t at = r.out.find(told);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(told, at + 1), std::string::npos);
    EXPECT_THAT(r.out, Not(HasSubstr("saved \"many.pdf\"")));
    EXPECT_THAT(r.out, Not(HasSubstr("read-only")));
    if (c.scriptFails) {
      EXPECT_THAT(r.err, HasSubstr("save: "));
    }
    // The session entry the host wrote keeps its placeholder.
    const auto stamps = FileStamps(Read(file));
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_EQ(stamps[0].second, std::string(16, '\0'));
  }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, PlugHostCertifiedProducers,
                         testing::Values("libtasn1.pdf", "fontconfig-linearized.pdf", "libtasn1-exiftool.pdf",
                                         "writer-objstm.pdf", "fop-pages.pdf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = fs::path(info.param).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
}  // namespace
