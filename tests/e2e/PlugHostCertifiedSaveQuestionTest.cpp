// Both plug-ins as installed, through plughost: saving a certified document
// in place without the workflow's preflight first asks whether to save it
// so, and the save happens (a new session stamped over the whole file) or
// not, as the user answered. Hosts of version 5 and later hide the button
// that declines the save, and closing the question saves. The stamps are
// checked against MD4 computed here, the files by qpdf.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
class PlugHostCertifiedSaveQuestion : public CertificationPlugHostTest {
 protected:
  PlugHostResult RunOnHost(const std::string& version, const std::string& script) {
    const fs::path file = dir_ / "script.txt";
    std::ofstream(file) << script;
    return RunPlugHost({"--host-version", version, "--plugins", (dir_ / "plug_ins").string(), "run", file.string()});
  }
  // The fixture saved once through the workflow, so that opening it asks
  // nothing.
  std::string SavedOnce() {
    std::string original;
    const fs::path file = Write("source.pdf", CertifiedPdf(&original));
    const PlugHostResult r = Run("dialog 105006\ndialog 105104\nopen " + file.string() + "\nsave\nclose discard\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return Read(file);
  }
};

struct SaveQuestionCase {
  const char* name;
  const char* hostVersion;
  const char* steps;  // the answer's steps; empty: the question's default
  bool saved;
};
const SaveQuestionCase kSaveQuestionCases[] = {
    {"Save", "7.0", "105104", true},
    {"Preflight and Save (the default)", "7.0", "", true},
    {"closed on a newer host: saved", "7.0", "close", true},
    {"Save on an older host", "4.05", "105104", true},
    {"Cancel on an older host: not saved", "4.05", "105103", false},
    {"closed on an older host: not saved", "4.05", "close", false},
};

TEST_F(PlugHostCertifiedSaveQuestion, ASaveWithoutPreflightIsAskedAndHappensOnlyWhenTheAnswerSaves) {
  const std::string before = SavedOnce();
  ASSERT_EQ(FileStamps(before).size(), 2u);
  for (const SaveQuestionCase& c : kSaveQuestionCases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Write("certified.pdf", before);
    const std::string dialog = *c.steps ? std::string("dialog ") + c.steps + "\n" : std::string();
    const PlugHostResult r =
        RunOnHost(c.hostVersion, dialog + "open " + file.string() + "\nsave\ndialogs controls\nclose discard\n");
    const std::string after = Read(file);
    if (!c.saved) {
      // The host tells the save it was asked to cancel as its error; the
      // file keeps every byte.
      EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
      EXPECT_THAT(r.err, HasSubstr(":3: save: "));
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Save\""));
    EXPECT_THAT(r.out, HasSubstr("Are you sure you want to save it without first performing a preflight?"));
    // Only older hosts offer to decline the save.
    const bool older = std::string(c.hostVersion) < "5";
    EXPECT_EQ(r.out.find("105103 TextButton 10,88 90x22 value=0 hidden \"Cancel\"") == std::string::npos, older);
    EXPECT_THAT(r.out, HasSubstr("105103 TextButton 10,88 90x22 value=0 "));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // One session more, appended; every stamp holds over what it covers
    // and the newest covers the whole file.
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.compare(0, before.size(), before), 0);
    EXPECT_EQ(FileStamps(after).size(), 3u);
    ExpectStampedAndSound(file);
  }
}

// An older host also offers to cancel a save to another file: nothing is
// written then, and the document's file stays as it was.
TEST_F(PlugHostCertifiedSaveQuestion, ASaveAsCancelledOnAnOlderHostWritesNothing) {
  const std::string before = SavedOnce();
  const fs::path file = Write("certified.pdf", before);
  const fs::path copy = dir_ / "copy.pdf";
  for (const char* version : {"4.05", "7.0"}) {
    SCOPED_TRACE(version);
    fs::remove(copy);
    const PlugHostResult r =
        RunOnHost(version, "dialog 105308\nopen " + file.string() + "\nsave " + copy.string() + "\ndialogs\n");
    EXPECT_EQ(Read(file), before);
    if (std::string(version) == "4.05") {
      EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
      EXPECT_THAT(r.err, HasSubstr(":3: save: "));
      EXPECT_FALSE(fs::exists(copy));
    } else {
      // Newer hosts hide the cancel button: the press is refused, which
      // fails the script, and the question is closed with its default,
      // copy and save, which keeps the copy certified.
      EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
      EXPECT_THAT(r.err, HasSubstr(":3: save: step 105308: no such control is shown\n"));
      ASSERT_TRUE(fs::exists(copy));
      ExpectStampedAndSound(copy);
    }
  }
}

// The notice of a repaired file hands its own message, with the file's
// name, to the session that records the repair.
TEST_F(PlugHostCertifiedSaveQuestion, TheRepairNoticeIsTheCommentOfTheSessionThatRecordsIt) {
  std::string damaged = SavedOnce();
  const size_t startxref = damaged.rfind("startxref") + 10;
  damaged[startxref] = damaged[startxref] == '1' ? '2' : '1';
  const fs::path file = Write("repaired.pdf", damaged);
  // The certified full save goes where the user says; the damaged file
  // stays as it was.
  const fs::path saved = dir_ / "saved.pdf";
  const PlugHostResult r = Run("dialog 105506\ndialog 105309\ndialog " + saved.string() + "\nopen " + file.string() +
                               "\nsave\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Read(file), damaged);
  const auto sessions = StoredSessions(saved, dir_);
  ASSERT_GE(sessions.size(), 2u);
  bool found = false;
  for (const StoredSession& s : sessions)
    found = found || s.comment == "repaired.pdf is corrupt, no regular save will be possible. Use Save As to produce "
                                  "uncertified but valid PDF";
  EXPECT_TRUE(found) << r.out;
}
}  // namespace
