// Both plug-ins as installed, through plughost: a certified document whose
// file was changed between saves (a byte changed, a revision appended by
// another program, the file cut short) is opened and saved again as a user
// would. Nothing crashes; each save appends a session whose stamp holds for
// the file it leaves, and a foreign revision gets a session of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "certification/engine/SVStampValue.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/CertifiedFileBytes.h"

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The original file and a revision whose catalog holds the certification
// dictionary with the stamp of the original bytes.
std::string CertifiedPdf() { return CertifiedRevision(OnePagePdf("Certified")); }

// Whether the stamp holds for the file's first bytes it covers.
bool StampHolds(const std::string& file, size_t position, const std::string& stamp) {
  const uint32_t length = BigEndianAt(stamp, 12);
  if (length > file.size()) return false;
  const std::string covered = position < length
                                  ? file.substr(0, position) + file.substr(position + 34, length - position - 34)
                                  : file.substr(0, length);
  return Md4(covered).substr(0, 12) == stamp.substr(0, 12);
}

class PlugHostCertifiedHistory : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "plughosthist-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    MakePlugInFolder(dir_ / "plug_ins", DV_CERTIFICATION_PLUGIN);
    file_ = dir_ / "certified.pdf";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  PlugHostResult OpenAndSave() {
    return RunScriptOver(dir_ / "plug_ins", "open " + file_.string() + "\nsave\nclose discard\n");
  }
  fs::path dir_, file_;
};

TEST_F(PlugHostCertifiedHistory, ChangedFilesAreSavedAgainWithANewStampedSession) {
  std::ofstream(file_, std::ios::binary) << CertifiedPdf();
  PlugHostResult r = RunScriptOver(dir_ / "plug_ins", "open " + file_.string() + "\nsave\nsave\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string good = Read(file_);
  ASSERT_EQ(FileStamps(good).size(), 3u);

  std::string changedByte = good;
  changedByte[changedByte.find("(Certified)") + 1] = 'K';
  struct Case {
    const char* name;
    std::string bytes;
    size_t addedSessions;  // by the next save
  };
  const std::vector<Case> cases = {
      // Told at opening and recorded as a session of its own.
      {"a changed byte", changedByte, 2},
      {"a foreign revision", AppendRevision(good, 90, "(added by another program)", 91), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << c.bytes;
    r = OpenAndSave();
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string saved = Read(file_);
    // The save appended to the file as it was.
    EXPECT_EQ(saved.substr(0, c.bytes.size()), c.bytes);
    const auto stamps = FileStamps(saved);
    ASSERT_EQ(stamps.size(), 3u + c.addedSessions);
    // The new sessions' stamps hold; the last covers the whole file.
    for (size_t i = 3; i < stamps.size(); ++i) EXPECT_TRUE(StampHolds(saved, stamps[i].first, stamps[i].second)) << i;
    EXPECT_EQ(BigEndianAt(stamps.back().second, 12), saved.size());
    // Of the earlier ones, the byte changed breaks those that cover it.
    const bool intact = c.bytes == AppendRevision(good, 90, "(added by another program)", 91);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(StampHolds(saved, stamps[i].first, stamps[i].second), intact) << i;
    EXPECT_EQ(std::system(("qpdf --check '" + file_.string() + "' > /dev/null 2>&1").c_str()), 0);
  }
}

TEST_F(PlugHostCertifiedHistory, AFileCutShortIsRefusedOrRepairedButNeverCrashes) {
  std::ofstream(file_, std::ios::binary) << CertifiedPdf();
  PlugHostResult r = RunScriptOver(dir_ / "plug_ins", "open " + file_.string() + "\nsave\nsave\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string good = Read(file_);
  for (const size_t cut : {good.size() - 40, good.size() / 2, size_t{200}}) {
    SCOPED_TRACE(cut);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << good.substr(0, cut);
    r = OpenAndSave();
    // Either the host refuses the file with a message, or the repaired
    // document is saved; plughost ends normally in both cases.
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << r.out << r.err;
    if (r.exitCode != 0) {
      EXPECT_FALSE(r.err.empty());
    } else {
      const std::string saved = Read(file_);
      const auto stamps = FileStamps(saved);
      ASSERT_FALSE(stamps.empty());
      EXPECT_TRUE(StampHolds(saved, stamps.back().first, stamps.back().second));
    }
  }
}
}  // namespace
