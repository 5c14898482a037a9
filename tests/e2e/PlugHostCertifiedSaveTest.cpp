// Both plug-ins as installed, through plughost: a certified document that
// the host would rewrite whole (saved to another file, or repaired when it
// opened) is saved only as the user answers the Save As question: an
// uncertified copy, a copy that keeps the certification with a revision
// appended, or a certified full save; a save without a place of its own
// goes where the user then says. The results are judged by qpdf and by
// the stamps, checked against MD4 computed here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
class PlugHostCertifiedSave : public CertificationPlugHostTest {
 protected:
  // The fixture saved twice through the workflow.
  std::string SavedTwice() {
    const fs::path file = Write("source.pdf", CertifiedPdf(&original_));
    const PlugHostResult r = Run("dialog 105006\nopen " + file.string() + "\nsave\nsave\nclose discard\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return Read(file);
  }
  static bool QpdfFindsItSound(const fs::path& file) {
    return std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()) == 0;
  }
  std::string original_;
};

// How the user answers the question, and what the saved file then is.
struct Answer {
  const char* name;
  const char* dialog;  // the answer's steps; empty: the question's default
  bool certified;
  // The saved bytes begin with the document's file (a repaired file has no
  // revision to append to: kept certified, it is written whole).
  bool appended;
};
const Answer kAnswers[] = {
    {"Save UnCertified Copy", "105307", false, false},
    {"Copy and Save (the default)", "", true, true},
    {"Sealvant Full Save", "105309", true, false},
};

void ExpectSavedAsAnswered(const Answer& answer, const std::string& before, const std::string& saved,
                           bool repaired = false) {
  const bool appended = answer.appended && !repaired;
  if (!answer.certified) {
    EXPECT_THAT(saved, Not(HasSubstr("/SealvantWF")));
    EXPECT_TRUE(FileStamps(saved).empty());
    return;
  }
  EXPECT_THAT(saved, HasSubstr("/SealvantWF"));
  const auto stamps = FileStamps(saved);
  ASSERT_FALSE(stamps.empty());
  // The newest session's stamp covers the whole saved file.
  EXPECT_TRUE(StampHolds(saved, stamps.back().first, stamps.back().second));
  EXPECT_EQ(BigEndianAt(stamps.back().second, 12), saved.size());
  EXPECT_EQ(saved.compare(0, before.size(), before) == 0, appended);
  // Appended, every stamp that held before still holds over the bytes it
  // covers.
  if (!appended) return;
  for (const auto& [position, stamp] : FileStamps(before)) {
    if (StampHolds(before, position, stamp)) {
      EXPECT_TRUE(StampHolds(saved, position, stamp)) << position;
    }
  }
}

TEST_F(PlugHostCertifiedSave, SavingToAnotherFileAsksFirstAndSavesAsAnswered) {
  const std::string certified = SavedTwice();
  for (const Answer& answer : kAnswers) {
    SCOPED_TRACE(answer.name);
    const fs::path file = Write("certified.pdf", certified);
    const fs::path copy = dir_ / "copy.pdf";
    fs::remove(copy);
    const std::string dialog = *answer.dialog ? std::string("dialog ") + answer.dialog + "\n" : std::string();
    const PlugHostResult r =
        Run(dialog + "open " + file.string() + "\nsave " + copy.string() + "\ndialogs\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Save As\""));
    // The document's own file stays as it was.
    EXPECT_EQ(Read(file), certified);
    ExpectSavedAsAnswered(answer, certified, Read(copy));
    EXPECT_TRUE(QpdfFindsItSound(copy));
  }
}

TEST_F(PlugHostCertifiedSave, ARepairedFileIsRewrittenOnlyWhereTheUserSays) {
  std::string damaged = SavedTwice();
  // A wrong offset after the last "startxref": the host rebuilds the
  // cross-references when it opens the file.
  const size_t startxref = damaged.rfind("startxref") + 10;
  damaged[startxref] = damaged[startxref] == '1' ? '2' : '1';
  for (const Answer& answer : kAnswers) {
    SCOPED_TRACE(answer.name);
    const fs::path file = Write("repaired.pdf", damaged);
    const fs::path copy = dir_ / "written.pdf";
    fs::remove(copy);
    // The notice of the repair comes first, then the question (its default
    // pressed), then where the save goes.
    const std::string dialog = std::string("dialog ") + (*answer.dialog ? answer.dialog : "105306") + "\n";
    const PlugHostResult r = Run("dialog 105506\n" + dialog + "dialog " + copy.string() + "\nopen " +
                                 file.string() + "\nsave\ndialogs\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("repaired.pdf is corrupt, no regular save will be possible."));
    EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Save As\""));
    // The damaged file keeps its bytes; the new one is as answered.
    EXPECT_EQ(Read(file), damaged);
    const std::string saved = Read(copy);
    ExpectSavedAsAnswered(answer, damaged, saved, true);
    EXPECT_TRUE(QpdfFindsItSound(copy));
    // The next save of the new file no longer asks the Save As question and
    // appends to it; a file still certified asks only whether to save it
    // without a preflight ("Save").
    const PlugHostResult again = Run("dialog 105104\nopen " + copy.string() + "\nsave\ndialogs\nclose discard\n");
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_THAT(again.out, Not(HasSubstr("Save As")));
    if (answer.certified) {
      EXPECT_THAT(again.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Save\""));
    } else {
      EXPECT_THAT(again.out, Not(HasSubstr("modal dialog")));
    }
    const Answer appending{answer.name, "", answer.certified, true};
    ExpectSavedAsAnswered(appending, saved, Read(copy));
    EXPECT_TRUE(QpdfFindsItSound(copy));
  }
}

// strace, when it can trace here: it stops a run at an exact system call.
bool StraceWorks() { return std::system("strace -f -o /dev/null true > /dev/null 2>&1") == 0; }

// The plughost run of the script under strace, with its arguments; what
// strace noted of the positioned writes goes to the trace file.
int RunTraced(const fs::path& plugins, const fs::path& script, const std::string& strace, const fs::path& trace) {
  const std::string command = "strace -f -y -e trace=pwrite64 -e signal=none " + strace + " -o '" + trace.string() +
                              "' '" DV_PLUGHOST "' --plugins '" + plugins.string() + "' run '" + script.string() +
                              "' > /dev/null 2>&1";
  return std::system(command.c_str());
}

// A save killed after the certified file's new revision was written, at
// the write of its stamp, leaves the file as it was before the save, every
// stamp holding; the next save goes through with its stamp and removes
// what the killed one left.
TEST_F(PlugHostCertifiedSave, ASaveKilledBeforeItsStampLeavesTheFileAsItWas) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace processes here";
  KeepHostRoot();
  const std::string certified = SavedTwice();
  const fs::path file = Write("certified.pdf", certified);
  const fs::path script = Write("save.txt", "dialog 105104\nopen " + file.string() + "\nsave\nclose discard\n");
  // Which positioned write of the run is the first into the saved file:
  // the stamp (strace -y names each descriptor's file).
  const fs::path trace = dir_ / "trace.txt";
  ASSERT_EQ(RunTraced(dir_ / "plug_ins", script, "", trace), 0);
  int stampWrite = 0, count = 0;
  {
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line) && stampWrite == 0;) {
      if (line.find("pwrite64(") == std::string::npos) continue;
      ++count;
      if (line.find("certified.pdf") != std::string::npos) stampWrite = count;
    }
  }
  ASSERT_GT(stampWrite, 0) << "no write of the stamp into the saved file";
  Write("certified.pdf", certified);
  RunTraced(dir_ / "plug_ins", script, "-e inject=pwrite64:signal=KILL:when=" + std::to_string(stampWrite), trace);
  EXPECT_TRUE(Read(file) == certified) << "the file the killed save left at the path is not the one before it";
  ExpectStampedAndSound(file);

  const PlugHostResult again = Run("dialog 105104\nopen " + file.string() + "\nsave\nclose discard\n");
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  ExpectStampedAndSound(file);
  const std::string saved = Read(file);
  EXPECT_EQ(saved.compare(0, certified.size(), certified), 0);
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".certified.pdf.saving-"), std::string::npos) << entry.path();
}
}  // namespace
