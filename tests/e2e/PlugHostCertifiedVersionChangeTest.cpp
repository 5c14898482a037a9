// Certified files of real producers whose PDF version an Action List
// changes, through plughost with both plug-ins: a first session (a
// rectangle, Preflight and Save), an edit saved plainly, and Change PDF
// Version to 1.6 from an Action List, saved; each checked in a fresh
// process. Every stamp is judged by MD4 computed here with the header's
// minor digit as it was before the session that raised it (qpdf reads the
// stamps and the sessions' records of the change), the files by qpdf. Then
// what a user does next: History's snapshots and the comparison through the
// edit log, the edit log itself, and the command line's whole save answered
// each way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
const fs::path kFixtures = fs::path(DV_SOURCE_DIR) / "tests" / "e2e" / "fixtures";
constexpr char kOutside[] = "has been changed outside the Tarlemo Sealvant PDF Workflow";

struct VersionCase {
  const char* name;
  const char* fixture;
  const char* encryption;  // qpdf's arguments for an encrypted copy; empty: the file as it is
  const char* password;
};

const VersionCase kVersionCases[] = {
    {"pdfTeX, object streams", "libtasn1.pdf", "", ""},
    {"FOP, a classic table", "fop-pages.pdf", "", ""},
    {"Word 2010, linearized", "word2010-sample-figure.pdf", "", ""},
    {"FOP, AES-256", "fop-pages.pdf", "--encrypt user7 owner7 256 --", "user7"},
};

// The sessions' documents: the file handed over, and the file after each of
// the three sessions.
class CertifiedVersionTest : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    KeepHostRoot();
    fs::copy_file(fs::path(DV_SOURCE_DIR) / "samples" / "press-check.vqz", dir_ / "press-check.vqz");
    Write("to16.pdf", ActionListFile("To PDF 1.6", EnabledAction(3207, "/100005 [2] /1 1 /2 6")));
  }
  // The fixture as the user gets it: as it is, or encrypted by qpdf.
  void HandOver(const VersionCase& c) {
    case_ = c;
    file_ = dir_ / "doc.pdf";
    const fs::path source = kFixtures / c.fixture;
    if (*c.encryption)
      ASSERT_EQ(std::system(("qpdf " + std::string(c.encryption) + " '" + source.string() + "' '" + file_.string() + "'").c_str()), 0);
    else
      fs::copy_file(source, file_, fs::copy_options::overwrite_existing);
    states_ = {Read(file_)};
  }
  std::string Password() const { return *case_.password ? "password " + std::string(case_.password) + "\n" : ""; }
  // Each session in a run of its own; the file's bytes after it are kept.
  void RunSession(int session) {
    static const char* const kSteps[] = {
        "dialog \"100212=2,100215:Received,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n"
        "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\ndialog \"101005:First round,101007\"\n"
        "menu KWEL:TSW:Preflight_and_save\nactivate doc.pdf\n",
        "button KWEL:Dorvane_ToolRectangle\ndrag 300 40 360 100\ndialog 105104\nsave\n",
        "runlist to16.pdf\nactivate doc.pdf\ndialog 105104\nsave\n",
    };
    const std::string import = session == 0 ? "profiles import " + (dir_ / "press-check.vqz").string() + "\n" : "";
    std::string steps = kSteps[session];
    steps = std::regex_replace(steps, std::regex("to16\\.pdf"), (dir_ / "to16.pdf").string());
    const PlugHostResult r = Run(import + Password() + "open " + file_.string() + "\n" + steps + "close discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    states_.push_back(Read(file_));
  }
  // Opened again in a fresh process: nothing is told of a change from
  // outside, and the status is the workflow's own.
  void ExpectReopensAsTheWorkflowsOwn(const fs::path& file) {
    const PlugHostResult r = Run(Password() + "open " + file.string() +
                                 "\ndialog 103004\nmenu KWEL:TSW:Show_Document_Status\ndialogs\nalerts\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, Not(HasSubstr(kOutside)));
    EXPECT_THAT(r.out, Not(HasSubstr("103035:")));
    EXPECT_THAT(r.out, Not(HasSubstr("corrupt")));
    EXPECT_THAT(r.out, HasSubstr("103031: The document has"));
  }
  // Every stamp of the file holds over what it covers, with the header's
  // minor digit as it was when it was made: the certification stamp over
  // the file handed over, each session stamp over the file its save left;
  // the newest covers the whole file, and qpdf finds it sound.
  void ExpectEveryStampHolds(const fs::path& file, size_t sessions) {
    const std::string bytes = Read(file);
    const std::vector<RawStamp> stamps = DecryptedStamps(file, case_.password);
    ASSERT_EQ(stamps.size(), sessions);
    for (size_t i = 0; i < stamps.size(); ++i)
      EXPECT_TRUE(StampHoldsAt(bytes, stamps[i], HeaderMinorBefore(stamps, i + 1))) << "session " << i;
    EXPECT_EQ(BigEndianAt(stamps.back().stamp, 12), bytes.size());
    const std::string certification = CertificationStamp(bytes);
    ASSERT_EQ(certification.size(), 20u);
    const uint32_t length = BigEndianAt(certification, 12);
    EXPECT_EQ(length, states_[0].size());
    EXPECT_EQ(Md4(WithHeaderMinor(bytes.substr(0, length), HeaderMinorBefore(stamps, 0))).substr(0, 12),
              certification.substr(0, 12));
    const std::string password = *case_.password ? std::string("--password=") + case_.password + " " : "";
    EXPECT_EQ(std::system(("qpdf " + password + "--check '" + file.string() + "' > /dev/null 2>&1").c_str()), 0);
  }
  // The three sessions, each checked in a fresh process.
  void RunThreeSessions() {
    for (int session = 0; session < 3; ++session) {
      SCOPED_TRACE("session " + std::to_string(session + 1));
      ASSERT_NO_FATAL_FAILURE(RunSession(session));
      ASSERT_NO_FATAL_FAILURE(ExpectEveryStampHolds(file_, static_cast<size_t>(session) + 1));
      ASSERT_NO_FATAL_FAILURE(ExpectReopensAsTheWorkflowsOwn(file_));
    }
  }
  PlugHostResult RunOn(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"--plugins", (dir_ / "plug_ins").string()};
    if (*case_.password) all.insert(all.end(), {"--password", case_.password});
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunPlugHost(all);
  }

  VersionCase case_{};
  fs::path file_;
  std::vector<std::string> states_;
};

class PlugHostCertifiedVersionChange : public CertifiedVersionTest, public testing::WithParamInterface<VersionCase> {};

// The third session raised the header's version in place and recorded the
// old digit: every earlier stamp still holds under it. History saves the
// document as it was at the end of every session, byte for byte as each
// save left it, and compares two of them through the edit log; the edit log
// tells the version change as the session's change, made by the main
// plug-in.
TEST_P(PlugHostCertifiedVersionChange, EverySessionOfAFileWhoseVersionChangedHasItsSnapshotAndItsComparison) {
  ASSERT_NO_FATAL_FAILURE(HandOver(GetParam()));
  ASSERT_NO_FATAL_FAILURE(RunThreeSessions());
  const std::vector<RawStamp> stamps = DecryptedStamps(file_, case_.password);
  ASSERT_EQ(stamps.size(), 3u);
  EXPECT_EQ(stamps[2].oldMinor, states_[0][7] - '0');
  EXPECT_EQ(states_[3].substr(0, 8), "%PDF-1.6");

  std::string script = Password() + "open " + file_.string() + "\n";
  for (int row = 0; row <= 3; ++row)
    script += "dialog 104050=" + std::to_string(row) + ",104043,104004\ndialog " +
              (dir_ / ("snapshot" + std::to_string(row) + ".pdf")).string() + "\nmenu KWEL:TSW:Show_Document_History\n";
  script += "dialog 104050=1,104042\ndialog 104105=2,104107\nmenu KWEL:TSW:Show_Document_History\nviews\nalerts\n";
  const fs::path log = dir_ / "edit-log.pdf";
  script += "activate doc.pdf\nmenu KWEL:TSW:Show_Edit_Log\nsave " + log.string() + "\n";
  const PlugHostResult history = Run(script);
  ASSERT_EQ(history.exitCode, 0) << history.out << history.err;
  EXPECT_THAT(history.out, Not(HasSubstr("Unable to")));
  EXPECT_THAT(history.out, Not(HasSubstr("corrupt")));
  for (int row = 0; row <= 3; ++row)
    EXPECT_TRUE(Read(dir_ / ("snapshot" + std::to_string(row) + ".pdf")) == states_[static_cast<size_t>(row)]) << row;
  EXPECT_THAT(history.out, HasSubstr("\"Snapshot 1\"  page 1 of"));
  EXPECT_THAT(history.out, HasSubstr("\"Snapshot 2\"  page 1 of"));

  // The version change is the third session's change, by the main plug-in.
  const std::string text = std::regex_replace(ToolOutput("pdftotext -layout '" + log.string() + "' - 2>/dev/null"),
                                              std::regex("[ \t]+"), " ");
  const size_t third = text.find("Session 3 - ");
  ASSERT_NE(third, std::string::npos) << text;
  const std::string session = text.substr(third, text.find("Active Session", third) - third);
  EXPECT_THAT(session, HasSubstr("Change PDF Version"));
  EXPECT_THAT(session, HasSubstr("Tarlemo Dorvane"));
  EXPECT_THAT(session, Not(HasSubstr("Nothing changed in this session")));
  EXPECT_THAT(session, Not(HasSubstr("No products found")));
}

INSTANTIATE_TEST_SUITE_P(RealFiles, PlugHostCertifiedVersionChange, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<VersionCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

struct WholeSaveCase {
  const char* name;
  const char* hostVersion;
  const char* answer;  // empty: the question's default
  const char* saved;   // what plughost says it wrote; empty: nothing
  bool certified;
};

const WholeSaveCase kWholeSaveCases[] = {
    {"no answer: copy and save", "7.0", "", "appended revision", true},
    {"Copy and Save", "7.0", "105306", "appended revision", true},
    {"Save UnCertified Copy", "7.0", "105307", "whole", false},
    {"Sealvant Full Save", "7.0", "105309", "whole", true},
    {"cancelled on an older host", "4.05", "105308", "", false},
};

// The command line's whole save of a certified file (Word, three sessions,
// the version changed) asks the Save As question as a session does and acts
// on the answer: a copy appended to, with every stamp holding; an
// uncertified copy; a certified full save whose newest session vouches for
// the earlier ones (each stored session's data digests to what its list
// records, and its stamp, copied there, holds over the file it was made
// in); or, cancelled, nothing written. The file itself keeps every byte,
// and each result opens in a fresh process without a notice.
TEST_F(CertifiedVersionTest, TheCommandLinesWholeSaveAsksAndActsOnTheAnswer) {
  ASSERT_NO_FATAL_FAILURE(HandOver(kVersionCases[2]));
  ASSERT_NO_FATAL_FAILURE(RunThreeSessions());
  const std::string before = Read(file_);
  const std::vector<RawStamp> stamps = DecryptedStamps(file_);
  ASSERT_EQ(stamps.size(), 3u);
  for (const WholeSaveCase& c : kWholeSaveCases) {
    SCOPED_TRACE(c.name);
    const fs::path copy = dir_ / "copy.pdf";
    fs::remove(copy);
    std::vector<std::string> arguments = {"--host-version", c.hostVersion};
    if (*c.answer) arguments.insert(arguments.end(), {"--answer", c.answer});
    arguments.insert(arguments.end(), {"save", file_.string(), copy.string(), "full"});
    const PlugHostResult r = RunOn(arguments);
    EXPECT_EQ(Read(file_), before);
    if (!*c.saved) {
      EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
      EXPECT_THAT(r.err, HasSubstr("cannot save " + copy.string() + ": The save was cancelled."));
      EXPECT_FALSE(fs::exists(copy));
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("saved " + copy.string() + " (" + c.saved + ")\n"));
    const std::string written = Read(copy);
    EXPECT_EQ(std::system(("qpdf --check '" + copy.string() + "' > /dev/null 2>&1").c_str()), 0);
    const std::string objects = QpdfOutput("--qdf --object-streams=disable '" + copy.string() + "' -");
    EXPECT_EQ(objects.find("/SealvantWF") != std::string::npos, c.certified);
    if (!c.certified) {
      EXPECT_TRUE(DecryptedStamps(copy).empty());
      const PlugHostResult opened = Run("open " + copy.string() + "\ndialogs\nalerts\nclose discard\n");
      ASSERT_EQ(opened.exitCode, 0) << opened.out << opened.err;
      EXPECT_THAT(opened.out, Not(HasSubstr("Tarlemo Sealvant PDF: Document has been Changed")));
      continue;
    }
    if (std::string(c.saved) == "appended revision") {
      EXPECT_EQ(written.compare(0, before.size(), before), 0);
      ExpectEveryStampHolds(copy, 4);
    } else {
      const std::vector<RawStamp> rewritten = DecryptedStamps(copy);
      ASSERT_EQ(rewritten.size(), 4u);
      EXPECT_TRUE(StampHoldsAt(written, rewritten.back()));
      EXPECT_EQ(BigEndianAt(rewritten.back().stamp, 12), written.size());
      const std::vector<StoredSession> sessions = StoredSessions(copy, dir_);
      ASSERT_EQ(sessions.size(), 4u);
      ASSERT_EQ(sessions.back().listed.size(), 3u);
      for (size_t i = 0; i < 3; ++i) {
        const ListedSession& listed = sessions.back().listed[i];
        EXPECT_EQ(listed.sessionStamp, Md4(QpdfOutput("--show-object=" + sessions[i].object +
                                                      " --filtered-stream-data '" + copy.string() + "'")))
            << i;
        EXPECT_EQ(listed.oldStamp, stamps[i].stamp) << i;
        EXPECT_TRUE(StampHoldsAt(before, stamps[i], HeaderMinorBefore(stamps, i + 1))) << i;
      }
    }
    ExpectReopensAsTheWorkflowsOwn(copy);
  }

  // A save asked to append to a file the host had to repair writes it whole
  // as well: it is asked and answered the same way, and a certified full
  // save's newest stamp holds over the whole new file.
  std::string damaged = before;
  const size_t startxref = damaged.rfind("startxref") + 10;
  damaged[startxref] = damaged[startxref] == '1' ? '2' : '1';
  const fs::path repaired = Write("repaired.pdf", damaged);
  const fs::path copy = dir_ / "copy.pdf";
  fs::remove(copy);
  const PlugHostResult r = RunOn({"--answer", "105309", "save", repaired.string(), copy.string()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("saved " + copy.string() + " (whole)\n"));
  EXPECT_EQ(Read(repaired), damaged);
  const std::string written = Read(copy);
  const std::vector<RawStamp> rewritten = DecryptedStamps(copy);
  ASSERT_FALSE(rewritten.empty());
  EXPECT_TRUE(StampHoldsAt(written, rewritten.back()));
  EXPECT_EQ(BigEndianAt(rewritten.back().stamp, 12), written.size());
  ExpectReopensAsTheWorkflowsOwn(copy);
}

// A file dialog answered with a bare name, as a user types one, saves into
// the folder the command runs in, never into the file system's root; a
// place the user cannot write (a folder that is a file) is told as such,
// without calling the document corrupt, and nothing is written.
TEST_F(CertifiedVersionTest, ASnapshotNamedWithoutAFolderLiesWhereTheCommandRunsAndAPlaceNotWritableIsTold) {
  ASSERT_NO_FATAL_FAILURE(HandOver(kVersionCases[2]));
  ASSERT_NO_FATAL_FAILURE(RunSession(0));
  const fs::path here = dir_ / "here";
  fs::create_directories(here);
  const fs::path atRoot = "/105306.pdf";
  const bool rootHadOne = fs::exists(atRoot);
  const fs::path notWritable = file_ / "snapshot.pdf";
  const fs::path before = fs::current_path();
  fs::current_path(here);
  const PlugHostResult r = Run("open " + file_.string() +
                               "\ndialog 104050=1,104043,104004\ndialog 105306\nmenu KWEL:TSW:Show_Document_History\n"
                               "dialog 104050=1,104043,104004\ndialog " + notWritable.string() +
                               "\nmenu KWEL:TSW:Show_Document_History\nalerts\nclose discard\n");
  fs::current_path(before);
  const bool wroteAtRoot = !rootHadOne && fs::exists(atRoot);
  if (wroteAtRoot) fs::remove(atRoot);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(wroteAtRoot);
  EXPECT_TRUE(Read(here / "105306.pdf") == states_[1]);
  EXPECT_THAT(r.out, HasSubstr("alert: Save Snapshot\n\nCould not open file for writing: " + notWritable.string() +
                               " . Please check its permissions. -> OK\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("corrupt")));
  EXPECT_TRUE(Read(file_) == states_[1]);
}

struct OutsideCase {
  const char* name;
  const char* told;  // what the status says after "changed outside the workflow: "
};

// The status names what was changed outside the workflow: a byte that the
// stamps cover, a revision another program appended (ExifTool), a change
// recorded by a later save (the newest stamp holds, the certification's
// bytes do not), and a file the host had to repair.
TEST_F(CertifiedVersionTest, TheStatusSaysWhatWasChangedOutsideTheWorkflow) {
  ASSERT_NO_FATAL_FAILURE(HandOver(kVersionCases[2]));
  ASSERT_NO_FATAL_FAILURE(RunSession(0));
  const std::string certified = states_[1];
  // A byte of the binary comment on the header's line, covered by every
  // stamp.
  std::string changed = certified;
  const size_t comment = changed.find('%', 1) + 1;
  ASSERT_LT(comment, 20u);
  changed[comment] = static_cast<char>(changed[comment] ^ 0x01);
  std::string damaged = certified;
  const size_t startxref = damaged.rfind("startxref") + 10;
  damaged[startxref] = damaged[startxref] == '1' ? '2' : '1';
  const OutsideCase cases[] = {
      {"a changed byte", "its file no longer matches the last stamp."},
      {"a revision of another program", "revisions were added to its file after the last stamp."},
      {"a change saved since", "bytes that its certification vouches for were changed before the last stamp was made; "
                               "the last stamp holds."},
      {"a repaired file", "its file was damaged and had to be repaired when it was opened."},
  };
  const std::string notices = "dialog \"105005:By hand,105006\"\n";
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const fs::path file = dir_ / "outside.pdf";
    std::string opening = notices;
    if (name == "a changed byte" || name == "a change saved since") {
      Write("outside.pdf", changed);
    } else if (name == "a revision of another program") {
      Write("outside.pdf", certified);
      ASSERT_EQ(std::system(("exiftool -q -overwrite_original -Title='Changed elsewhere' '" + file.string() + "'").c_str()), 0);
    } else {
      Write("outside.pdf", damaged);
      opening = "dialog 105506\n";
    }
    if (name == "a change saved since") {
      const PlugHostResult saved = Run(notices + "open " + file.string() + "\ndialog 105104\nsave\nclose discard\n");
      ASSERT_EQ(saved.exitCode, 0) << saved.out << saved.err;
      opening.clear();
    }
    const PlugHostResult r = Run(opening + "open " + file.string() +
                                 "\ndialog 103004\nmenu KWEL:TSW:Show_Document_Status\ndialogs\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(std::string("  103035: The document has been changed outside the Tarlemo Sealvant PDF "
                                             "Workflow: ") + c.told + "\n"));
  }
}
}  // namespace
