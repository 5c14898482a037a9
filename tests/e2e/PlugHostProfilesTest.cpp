// The default PDF Profile database through plughost: made at the plug-in's
// first start in the shared preferences folder, listed, judged by qpdf; a
// damaged one set aside; a database file with profiles of both formats.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;

namespace {

class PlugHostProfiles : public WinRootTest {
 protected:
  std::string Database() const { return Path("ProgramData/Tarlemo Prefs Folder/Dorvane 4 Profiles DB.pdf"); }
  static int Check(const std::string& file) {
    return std::system(("qpdf --check '" + file + "' > /dev/null 2>&1").c_str());
  }
};

TEST_F(PlugHostProfiles, TheFirstStartMakesAnEmptyDefaultDatabase) {
  ASSERT_FALSE(fs::exists(Database()));
  PlugHostResult r = RunPlugHost({"profiles"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Dorvane 4 Profiles DB.pdf\n0 profiles\n"), std::string::npos) << r.out;
  ASSERT_TRUE(fs::exists(Database()));
  EXPECT_EQ(Check(Database()), 0);
  // A later start finds it and leaves it as it is.
  const std::string bytes = Read(Database());
  r = RunPlugHost({"profiles"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Read(Database()), bytes);
}

TEST_F(PlugHostProfiles, ADamagedDefaultDatabaseIsSetAside) {
  fs::create_directories(fs::path(Database()).parent_path());
  Write(Database(), "%PDF-1.4\nthe user's profiles, cut short");
  const std::string damaged = Read(Database());
  PlugHostResult r = RunPlugHost({"profiles"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("0 profiles"), std::string::npos) << r.out;
  EXPECT_EQ(Read(Path("ProgramData/Tarlemo Prefs Folder/Dorvane 4 Profiles DB.bak")), damaged);
  EXPECT_EQ(Check(Database()), 0);
}

TEST_F(PlugHostProfiles, ListsIdsVersionsLocksAndNames) {
  const std::string file = Path("profiles.pdf");
  Write(file, HandWrittenPdf({
                  "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /JobProfileDatabase [4 0 R 7] "
                  "/JobProfileDatabase2 [5 0 R] /NextIDWithinDatabase 9 >> >> >>",
                  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                  "<< /Type /JobProfile /Creator /Dorvane /Version 1.005 /IDWithinDatabase 3 "
                  "/Info << /Name (Old one) /LastChanged (D:20240102030405Z) >> >>",
                  "<< /Type /JobProfile /Creator /Dorvane /Version 2.004 /IDWithinDatabase 8 "
                  "/Info << /Name <FEFF00DC006E0069> /LockState true /Password (x) /LastChanged (D:20240102030405Z) >> >>",
              }));
  PlugHostResult r = RunPlugHost({"profiles", file});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("  id 3  version 1.5  unlocked  \"Old one\"\n"
                       "  id 8  version 2.4  locked  \"Üni\"\n"
                       "2 profiles\n"),
            std::string::npos)
      << r.out;
  // The password is not shown.
  EXPECT_EQ(r.out.find("(x)"), std::string::npos);

  Write(Path("plain.pdf"), HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}));
  r = RunPlugHost({"profiles", Path("plain.pdf")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("is not a PDF Profile database"), std::string::npos) << r.err;
}

}  // namespace
