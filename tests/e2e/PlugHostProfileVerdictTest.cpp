// The verdict over a certified document's PDF Profile as the document status
// tells it, through plughost with both plug-ins: the sample PDF is certified
// and preflighted with a profile of the local database; then the database
// holds that profile (equal), a looser copy the user compares in the
// Stricter mode (stricter), or a profile that checks what the certified one
// does not (no match). The status dialog's texts are read from its controls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
// A profile file of one version-2 profile with the given settings.
std::string VerdictProfileFile(const std::string& name, const std::string& settings) {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /JobProfile 4 0 R >> >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                         "<< /Type /JobProfile /Creator /Dorvane /Version 2.005 /IDWithinDatabase 0 /Data << " +
                             settings + " >> /Info << /Name (" + name +
                             ") /Author (Verdict test) /LastChanged (D:20261214080000Z) >> >>"});
}

// The certified profile checks the document's compression and its layers;
// the looser copy only the compression; the other one the page boxes, which
// the certified profile leaves alone.
const char kCertifiedProfile[] = "Press verdict";
const char kLooserProfile[] = "Press verdict, compression only";
const char kOtherProfile[] = "Page boxes only";

class PlugHostProfileVerdict : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    root_ = std::make_unique<ScopedWinRoot>();
    fs::copy_file(fs::path(DV_SOURCE_DIR) / "samples" / "press-sample.pdf", dir_ / "press-sample.pdf");
    Write("certified.vqz", VerdictProfileFile(kCertifiedProfile, "/1030 (1) /33002 (1) /1031 (1) /33003 (1)"));
    Write("looser.vqz", VerdictProfileFile(kLooserProfile, "/1030 (1) /33002 (1)"));
    Write("other.vqz", VerdictProfileFile(kOtherProfile, "/1026 (1) /29000 (1)"));
  }
  void TearDown() override {
    root_.reset();
    CertificationPlugHostTest::TearDown();
  }
  // The id plughost gave the profile it imported last.
  static std::string ImportedId(const std::string& out) {
    static const std::regex imported(" as id ([0-9]+)\n");
    std::string id;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), imported);
         it != std::sregex_iterator(); ++it)
      id = (*it)[1];
    return id;
  }
  // Certifies the sample with the certified profile, preflights and saves
  // it; answers the status dialog's controls of that run.
  PlugHostResult CertifyAndShowStatus() {
    const PlugHostResult r =
        Run("profiles import " + (dir_ / "certified.vqz").string() + "\nopen " + File().string() +
            "\ndialog \"100212=2,100215:Verdict,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n"
            "dialog \"101005:Preflighted,101007\"\nmenu KWEL:TSW:Preflight_and_save\nactivate press-sample.pdf\n"
            "dialog 103004\nmenu KWEL:TSW:Show_Document_Status\ndialogs controls\nclose discard\n");
    certifiedId_ = ImportedId(r.out);
    return r;
  }
  // Puts the profile file in place of the last imported one, gives it the
  // compare mode (32410 Equal, 32411 Stricter) in the preferences, and opens
  // the status of the saved document.
  PlugHostResult ReplaceProfileAndShowStatus(const std::string& previousId, const std::string& profileFile,
                                             int32_t modeButton, std::string& newId) {
    const PlugHostResult r =
        Run("profiles remove " + previousId + "\nprofiles import " + (dir_ / profileFile).string() +
            "\ndialog \"32003=1,32102=0,32004=1," + std::to_string(modeButton) +
            ",90504\"\nmenu KWEL:MenuPrefs_SealvantPDF\nopen " + File().string() +
            "\ndialog \"draw:" + (dir_ / (profileFile + ".png")).string() +
            ",103004\"\nmenu KWEL:TSW:Show_Document_Status\ndialogs controls\nclose discard\n");
    newId = ImportedId(r.out);
    return r;
  }
  fs::path File() const { return dir_ / "press-sample.pdf"; }
  std::unique_ptr<ScopedWinRoot> root_;
  std::string certifiedId_;
};

TEST_F(PlugHostProfileVerdict, TheStatusTellsEqualStricterAndNoMatch) {
  const PlugHostResult certified = CertifyAndShowStatus();
  ASSERT_EQ(certified.exitCode, 0) << certified.out << certified.err;
  ASSERT_FALSE(certifiedId_.empty()) << certified.out;
  EXPECT_THAT(certified.out, HasSubstr("modal dialog \"Preflight and Save\" -> \"101005:Preflighted,101007\""));
  EXPECT_THAT(certified.out, testing::ContainsRegex("103021 Caption [0-9,x ]+value=0 \"The Sealvant PDF Profile is "
                                                    "equal to this PDF Profile: Press verdict.\""));
  ExpectStampedAndSound(File());
  const std::vector<StoredSession> sessions = StoredSessions(File(), dir_);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].comment, "Preflighted");

  // A looser copy compared in the Stricter mode: the certified profile is
  // stricter than it.
  std::string looserId;
  const PlugHostResult stricter = ReplaceProfileAndShowStatus(certifiedId_, "looser.vqz", 32411, looserId);
  ASSERT_EQ(stricter.exitCode, 0) << stricter.out << stricter.err;
  ASSERT_FALSE(looserId.empty()) << stricter.out;
  EXPECT_THAT(stricter.out, testing::ContainsRegex("103021 Caption [0-9,x ]+value=0 \"The Sealvant PDF Profile is "
                                                   "stricter than this PDF Profile: Press verdict, compression only.\""));
  EXPECT_GT(fs::file_size(dir_ / "looser.vqz.png"), 0u);

  // The same looser copy compared in the Equal mode matches nothing.
  std::string againId;
  const PlugHostResult equalMode = ReplaceProfileAndShowStatus(looserId, "looser.vqz", 32410, againId);
  ASSERT_EQ(equalMode.exitCode, 0) << equalMode.out << equalMode.err;
  EXPECT_THAT(equalMode.out, HasSubstr("The Sealvant PDF Profile matches none of the profiles in the PDF Profile "
                                       "database."));

  // A profile that checks what the certified one leaves alone matches
  // nothing, even in the Stricter mode.
  std::string otherId;
  const PlugHostResult different = ReplaceProfileAndShowStatus(againId, "other.vqz", 32411, otherId);
  ASSERT_EQ(different.exitCode, 0) << different.out << different.err;
  EXPECT_THAT(different.out, testing::ContainsRegex("103021 Caption [0-9,x ]+value=0 \"The Sealvant PDF Profile "
                                                    "matches none of the profiles in the PDF Profile database.\""));
  EXPECT_THAT(different.out, Not(HasSubstr("is stricter than")));
  EXPECT_THAT(different.out, Not(HasSubstr("is equal to")));
  // Looking at the status changed nothing in the file.
  ExpectStampedAndSound(File());
  EXPECT_EQ(StoredSessions(File(), dir_).size(), 1u);
}
}  // namespace
