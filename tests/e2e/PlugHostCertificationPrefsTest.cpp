// The certification plug-in's preferences dialog through plughost, with
// both plug-ins loaded over a profile database of two profiles: reached from
// the Preferences menu and, without a community account, from the community
// button; each page drawn; each control's setting read back by a new run of
// the plug-ins and from the stored preference file; Cancel puts everything
// back, compare modes included. The community client's server is a local
// folder here, so that no check leaves the machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

class PlugHostCertificationPrefs : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    fs::create_directories(Path("ProgramData/Tarlemo Prefs Folder"));
    Write(Path("ProgramData/Tarlemo Prefs Folder/Dorvane 4 Profiles DB.pdf"),
          HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /JobProfileDatabase [4 0 R 5 0 R] "
                          "/NextIDWithinDatabase 9 >> >> >>",
                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
                          "<< /Type /JobProfile /Creator /Dorvane /Version 1.005 /IDWithinDatabase 3 "
                          "/Info << /Name (Offset Press) /Author (Ann Printer) /LastChanged (D:20240102030405Z) >> >>",
                          "<< /Type /JobProfile /Creator /Dorvane /Version 1.005 /IDWithinDatabase 8 "
                          "/Info << /Name (Newspaper) /LastChanged (D:20240102030405Z) >> >>"}));
    fs::create_directories(Path("ftp"));
    setenv("DV_FTP_LOCAL_ROOT", Path("ftp").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("DV_FTP_LOCAL_ROOT");
    WinRootTest::TearDown();
  }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  // The user's preference file of the plug-in, its UTF-16 text as ASCII.
  std::string UserPrefs() const {
    std::string text;
    for (char c : Read(Path("User/AppData/Roaming/SealvantPDF.uprefs")))
      if (c != '\0') text += c;
    return text;
  }
  // Width and height of a PNG file, from its header (the dialog's 480 by
  // 470 under a title bar).
  static std::pair<int, int> PngSize(const std::string& path) {
    const std::string bytes = Read(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto word = [&](size_t at) {
      return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
             (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {word(16), word(20)};
  }
  // Opens the dialog, shows the community page, then the PDF Profiles page
  // with the second profile chosen, and cancels: the record shows what is
  // stored.
  PlugHostResult Reopen() {
    return RunScript("dialog \"32003=2,32003=1,32102=1,32004=1,90505\"\nmenu KWEL:MenuPrefs_SealvantPDF\ndialogs controls\n");
  }
};

TEST_F(PlugHostCertificationPrefs, EachControlWritesItsSettingAndOkKeepsThemAll) {
  const std::string general = Path("general.png"), profiles = Path("profiles.png"), community = Path("community.png");
  const PlugHostResult r = RunScript(
      "dialog \"32003=1,32102=1,32004=1,32411,draw:" + profiles +
      ",32003=2,90811:jane.doe,90813:pa55word,90820=2,draw:" + community + ",32003=0,90011=1,draw:" + general +
      ",90504\"\nmenu KWEL:MenuPrefs_SealvantPDF\ndialogs controls\ntoolbars\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF Preferences\""));
  EXPECT_THAT(r.out, HasSubstr("    32003 TabPages 5,5 470x430 value=0 \"General\"\n"));
  EXPECT_THAT(r.out, HasSubstr("32102 TabListBox 15,59 450x170 value=1 hidden \"Newspaper Stricter\"\n"));
  // The password is never shown in the clear.
  EXPECT_THAT(r.out, HasSubstr("90813 EditField 130,187 200x20 value=0 hidden \"********\"\n"));
  EXPECT_THAT(r.out, Not(HasSubstr("\"pa55word\"")));
  // An account is set but not yet checked.
  EXPECT_THAT(r.out, HasSubstr("  KWEL:SealvantDotHubButton  \"SealvantHub unknown\"\n"));
  for (const std::string& picture : {general, profiles, community})
    EXPECT_EQ(PngSize(picture), (std::pair<int, int>{480, 492})) << picture;

  const std::string stored = UserPrefs();
  EXPECT_THAT(stored, HasSubstr("\"6\" \"2\"\r\n"));
  // The account is kept enciphered; the changed account was checked (the
  // attempt's time, key 1) when OK was pressed.
  EXPECT_THAT(stored, HasSubstr("\"7\" \""));
  EXPECT_THAT(stored, HasSubstr("\"8\" \""));
  EXPECT_THAT(stored, Not(HasSubstr("jane.doe")));
  EXPECT_THAT(stored, Not(HasSubstr("pa55word")));
  EXPECT_THAT(stored, HasSubstr("\"1\" \"D:"));

  // A new run of the plug-ins shows what was stored.
  const PlugHostResult again = Reopen();
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_THAT(again.out, HasSubstr("32102 TabListBox 15,59 450x170 value=1 \"Newspaper Stricter\"\n"));
  EXPECT_THAT(again.out, HasSubstr("32411 RadioButton 20,299 430x18 value=1 "));
  EXPECT_THAT(again.out, HasSubstr("90011 CheckBox 25,61 16x16 value=1 hidden\n"));
  EXPECT_THAT(again.out, HasSubstr("90811 EditField 130,159 200x20 value=0 hidden \"jane.doe\"\n"));
  EXPECT_THAT(again.out, HasSubstr("90820 PopupMenu 130,216 200x22 value=2 hidden \"Every week\"\n"));
}

TEST_F(PlugHostCertificationPrefs, CancelPutsBackEveryStoreAndEveryCompareMode) {
  PlugHostResult r = RunScript("dialog \"32003=1,32102=1,32004=1,32411,32003=0,90011=1,90504\"\n"
                               "menu KWEL:MenuPrefs_SealvantPDF\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string before = UserPrefs();
  // Both profiles' modes, the status icon rule and the account changed,
  // then Cancel; Equal pressed twice on one line.
  r = RunScript("dialog \"32003=1,32004=1,32412,32102=1,32410,32410,32003=0,90011=0,32003=2,90811:joe,"
                "90813:secret,90820=3,90505\"\nmenu KWEL:MenuPrefs_SealvantPDF\ndialogs controls\ntoolbars\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("  KWEL:SealvantDotHubButton  \"SealvantHub unregistered\"\n"));
  EXPECT_EQ(UserPrefs(), before);
  const PlugHostResult again = Reopen();
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_THAT(again.out, HasSubstr("32102 TabListBox 15,59 450x170 value=1 \"Newspaper Stricter\"\n"));
  EXPECT_THAT(again.out, HasSubstr("90011 CheckBox 25,61 16x16 value=1 hidden\n"));
  EXPECT_THAT(again.out, HasSubstr("90811 EditField 130,159 200x20 value=0 hidden\n"));
  EXPECT_THAT(again.out, HasSubstr("90820 PopupMenu 130,216 200x22 value=1 hidden \"Every day\"\n"));
  // The first profile kept its mode too.
  const PlugHostResult first = RunScript("dialog \"32003=1,32102=0,90505\"\nmenu KWEL:MenuPrefs_SealvantPDF\ndialogs controls\n");
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_THAT(first.out, HasSubstr("32102 TabListBox 15,59 450x170 value=0 \"Offset Press Equal\"\n"));
  EXPECT_THAT(first.out, HasSubstr("32111 Caption 115,267 340x16 value=0 \"Offset Press\"\n"));
  EXPECT_THAT(first.out, HasSubstr("32112 Caption 115,289 340x16 value=0 \"Ann Printer\"\n"));
}

TEST_F(PlugHostCertificationPrefs, CancelGivesALineChangedTwiceTheModeItHadBeforeTheFirstChange) {
  PlugHostResult r = RunScript("dialog \"32003=1,32102=1,32004=1,32411,90504\"\nmenu KWEL:MenuPrefs_SealvantPDF\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Stricter becomes Ignore, then Equal, and the dialog is cancelled; the
  // dialog opened again in the same run reads the modes held in memory.
  r = RunScript("dialog \"32003=1,32102=1,32004=1,32412,32410,90505\"\nmenu KWEL:MenuPrefs_SealvantPDF\n"
                "echo -- again\ndialog \"32003=1,32102=1,32004=1,90505\"\nmenu KWEL:MenuPrefs_SealvantPDF\n"
                "dialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const size_t cancelled = r.out.find("modal dialog \"Tarlemo Sealvant PDF Preferences\"");
  const size_t again = r.out.find("modal dialog \"Tarlemo Sealvant PDF Preferences\"", cancelled + 1);
  ASSERT_NE(again, std::string::npos) << r.out;
  // While the first dialog ran the line read Equal; the second shows the
  // mode from before the first change, its radio button on.
  EXPECT_THAT(r.out.substr(cancelled, again - cancelled), HasSubstr("\"Newspaper Equal\"\n"));
  EXPECT_THAT(r.out.substr(again), HasSubstr("32102 TabListBox 15,59 450x170 value=1 \"Newspaper Stricter\"\n"));
  EXPECT_THAT(r.out.substr(again), HasSubstr("32411 RadioButton 20,299 430x18 value=1 "));
}

TEST_F(PlugHostCertificationPrefs, WithoutAnAccountTheCommunityButtonOpensTheCommunityPage) {
  const std::string picture = Path("button.png");
  const PlugHostResult r =
      RunScript("dialog \"draw:" + picture + ",90505\"\nbutton KWEL:SealvantDotHubButton\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:SealvantDotHubButton\n"));
  EXPECT_THAT(r.out, HasSubstr("    32003 TabPages 5,5 470x430 value=2 \"SealvantHub\"\n"));
  EXPECT_THAT(r.out, HasSubstr("    90800 View 5,33 470x400 value=0\n"));
  EXPECT_THAT(r.out, HasSubstr("90814 Caption 15,253 450x34 value=0 \"The status of your SealvantHub account is not "
                               "yet verified.\"\n"));
  // The General page was never shown, so never built.
  EXPECT_THAT(r.out, Not(HasSubstr(" 90000 View ")));
  EXPECT_EQ(PngSize(picture), (std::pair<int, int>{480, 492}));
}

TEST_F(PlugHostCertificationPrefs, APickedHighlightColourIsStoredAsThreeReals) {
  // The primary highlight colour through the toolkit's picker, whose value
  // slider at one half halves the brightness and keeps hue and saturation.
  const PlugHostResult r = RunScript("dialog 90021,90504\ndialog 1012=5000,1016\n"
                                     "menu KWEL:MenuPrefs_SealvantPDF\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  double before[3] = {0, 0, 0}, after[3] = {0, 0, 0};
  const size_t shown = r.out.find("90021 ScreenColorField");
  ASSERT_NE(shown, std::string::npos) << r.out;
  // The dialog's record shows the colour picked.
  ASSERT_EQ(std::sscanf(r.out.c_str() + shown, "90021 ScreenColorField %*d,%*d %*dx%*d value=%*d \"%lf %lf %lf\"",
                        &after[0], &after[1], &after[2]),
            3);
  const std::string stored = UserPrefs();
  const size_t key = stored.find("\"14\" \"");
  ASSERT_NE(key, std::string::npos) << stored;
  double kept[3] = {0, 0, 0};
  ASSERT_EQ(std::sscanf(stored.c_str() + key, "\"14\" \"%lf %lf %lf\"", &kept[0], &kept[1], &kept[2]), 3);
  // The default primary colour is yellow.
  before[0] = 1, before[1] = 1, before[2] = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(after[i], before[i] * 0.5, 1e-6) << i;
    EXPECT_NEAR(kept[i], before[i] * 0.5, 1e-6) << i;
  }
}

// The name under which the service keeps an account's status file, as the
// service computes it: the user name, a separator and the password, each
// byte added to the byte of a fixed key and taken modulo 36 into a fixed
// alphabet.
std::string PrefsServiceStatusFileName(const std::string& user, const std::string& password) {
  static const std::string kKey =
      "SvHb-2004:Qx7Lm9Rt3Wk5Zp8Nc2Vb6Jh4Gf1Dy0TsAe3Ui7Oo9Pl2Kj5Hg8Fd1Sa4Qw6Er0Ty3Ui5Op7As9Df2Gh4Jk6Ll8";
  static const std::string kAlphabet = "k7q2xm9vbw4zr0jt5hc8ny1fp3gd6sleuaoi";
  const std::string input = user + "#~#" + password;
  std::string out;
  for (size_t k = 0; k < input.size(); ++k)
    out += kAlphabet[((static_cast<unsigned char>(input[k]) + static_cast<unsigned char>(kKey[k % 96])) % 256) % 36];
  return out;
}

TEST_F(PlugHostCertificationPrefs, AnAccountGivenInThePreferencesIsCheckedAndTheButtonTellsItsMessages) {
  // The service's server, served from a local folder by the FTP library;
  // its account's password is the one the plug-in ships in its Resources
  // folder, taken while the preferences hold none.
  const fs::path server = Path("ftp/ftp.sealvanthub.com");
  fs::create_directories(server);
  Write((server / ".account").string(), "sealvant\nQmWnRbTvLkZpHdGc\n");
  Write((server / (PrefsServiceStatusFileName("jane.doe", "pa55word") + ".txt")).string(), "account=4\nstatus=2\n");
  setenv("DV_WIN_SHELL_LOG", Path("shell.log").c_str(), 1);
  const PlugHostResult r = RunScript("dialog \"32003=2,90811:jane.doe,90813:pa55word,90504\"\n"
                                     "menu KWEL:MenuPrefs_SealvantPDF\ntoolbars\n"
                                     "dialog \"draw:" + Path("message.png") +
                                     ",320203\"\nbutton KWEL:SealvantDotHubButton\ndialogs\n");
  unsetenv("DV_WIN_SHELL_LOG");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // OK checked the new account: new messages wait.
  EXPECT_THAT(r.out, HasSubstr("  KWEL:SealvantDotHubButton  \"SealvantHub unread\"\n"));
  EXPECT_THAT(r.out, HasSubstr("ran KWEL:SealvantDotHubButton\n"));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"SealvantHub Status\""));
  EXPECT_THAT(r.out, HasSubstr("You have new messages at SealvantHub"));
  // The message drawn as it stood: 320 by 110 under its title bar.
  EXPECT_EQ(PngSize(Path("message.png")), (std::pair<int, int>{320, 132}));
  // Yes opened the account page, which asks for the password itself.
  const std::string opened = Read(Path("shell.log"));
  EXPECT_THAT(opened, HasSubstr("open\thttps://www.sealvanthub.com/goto.php?user=jane.doe&action=1\t"));
  EXPECT_THAT(opened, Not(HasSubstr("pa55word")));
  EXPECT_THAT(opened, Not(HasSubstr(PrefsServiceStatusFileName("jane.doe", "pa55word"))));
  EXPECT_THAT(opened, Not(HasSubstr("pass")));
}

}  // namespace
