// The Personal Info and Job Info dialogs through plughost with both
// plug-ins: the operator's details are kept in the preferences from one
// run to the next and sign the session the next save stores; a document's
// job information goes with the session that records its change. The
// preference file and the saved sessions are read here, by qpdf and by
// hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

class PlugHostInfoDialogs : public CertificationPlugHostTest {
 protected:
  // One stand-in root for every run of a test: the preferences written by
  // one run are read by the next.
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    KeepHostRoot();
  }
  // The certification plug-in's user preference file, its UTF-16 text read
  // as ASCII.
  std::string UserPreferences() {
    const std::string bytes = Read(dir_ / "root/User/AppData/Roaming/SealvantPDF.uprefs");
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] == 0 ? bytes[i] : '?';
    return text;
  }
  // A certified file to open, whose certifying revision the first opening
  // asks about.
  fs::path CertifiedFile() { return Write("certified.pdf", CertifiedRevision(OnePagePdf("Certified"))); }
  // The session documents of a saved certified file as qpdf writes them out
  // in QDF form, oldest first.
  std::vector<std::string> SessionDocuments(const fs::path& file) {
    const fs::path scratch = dir_ / ("sessions-" + std::to_string(++scratchCount_));
    fs::create_directories(scratch);
    StoredSessions(file, scratch);
    std::vector<std::pair<int, std::string>> numbered;
    for (const fs::directory_entry& e : fs::directory_iterator(scratch))
      if (e.path().extension() == ".qdf")
        numbered.emplace_back(std::stoi(e.path().stem().string().substr(8)), Read(e.path()));
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> documents;
    for (auto& [number, text] : numbered) documents.push_back(std::move(text));
    return documents;
  }
  int scratchCount_ = 0;
};

// A PDF text string as qpdf writes it in QDF form: plain for ASCII text,
// else in hexadecimal UTF-16; both read back here as ASCII.
std::string InfoDialogsEntry(const std::string& document, const std::string& key) {
  std::smatch m;
  if (std::regex_search(document, m, std::regex("/" + key + " \\(([^)]*)\\)"))) return m.str(1);
  if (!std::regex_search(document, m, std::regex("/" + key + " <([0-9a-fA-F]*)>"))) return "(absent)";
  const std::string hex = m.str(1);
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFE && static_cast<unsigned char>(text[1]) == 0xFF) {
    std::string narrow;
    for (size_t i = 3; i < text.size(); i += 2) narrow += text[i];
    return narrow;
  }
  return text;
}

TEST_F(PlugHostInfoDialogs, PersonalInfoIsKeptInThePreferencesAndSignsTheNextSavedSession) {
  const std::string personal = (dir_ / "personal.png").string(), system = (dir_ / "system.png").string();
  const PlugHostResult first =
      Run("dialog \"106102:Ada Lovelace,106104:Analytical Engines Ltd,106120:ada@example.org,draw:" + personal +
          ",106003=1,draw:" + system + ",106002\"\nmenu KWEL:TSW:Show_User_Identification\ndialogs controls\n");
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  // The System tab shows the system's facts, the personal page hidden.
  EXPECT_THAT(first.out, HasSubstr("    106003 TabPages 10,30 430x400 value=1 \"System\"\n"
                                   "    106100 View 10,45 430x375 value=0 hidden\n"));
  EXPECT_THAT(first.out, HasSubstr("    106500 View 10,45 430x385 value=0\n"));
  EXPECT_THAT(first.out, HasSubstr("        106522 Caption 30,75 110x16 value=0 \"Logon name\"\n"));
  // Stored at once: name, company and email under their keys of "Sealify".
  const std::string prefs = UserPreferences();
  EXPECT_THAT(prefs, HasSubstr("\"3\" \"Ada Lovelace\""));
  EXPECT_THAT(prefs, HasSubstr("\"4\" \"Analytical Engines Ltd\""));
  EXPECT_THAT(prefs, HasSubstr("\"11\" \"ada@example.org\""));
  const DialogPicture personalPicture(personal), systemPicture(system);
  ASSERT_TRUE(personalPicture.Loaded());
  ASSERT_TRUE(systemPicture.Loaded());
  // The personal page pictured with the typed texts in their fields; the
  // system page with the logon name's value, and no field of the other page.
  EXPECT_GT(personalPicture.InkIn(142, 55, 428, 71), 0);
  EXPECT_GT(personalPicture.InkIn(142, 347, 428, 363), 0);
  EXPECT_EQ(personalPicture.InkIn(142, 167, 428, 183), 0);
  EXPECT_GT(systemPicture.InkIn(150, 75, 390, 91), 0);
  EXPECT_EQ(systemPicture.InkIn(142, 347, 428, 363), 0);
  // A line across the dialog separates the tabs from the start-up box.
  EXPECT_EQ(personalPicture.InkIn(20, 436, 430, 437), 410);
  EXPECT_EQ(personalPicture.InkIn(20, 433, 430, 435), 0);

  // The next run shows them again and signs the session it saves with them.
  const fs::path file = CertifiedFile();
  const PlugHostResult second = Run("dialog \"105005:Received\"\nopen " + file.string() +
                                    "\ndialog 106001\nmenu KWEL:TSW:Show_User_Identification\n"
                                    "dialogs controls\nsave\nclose\n");
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  EXPECT_THAT(second.out, HasSubstr("      106102 EditField 140,53 290x20 value=0 \"Ada Lovelace\"\n"));
  EXPECT_THAT(second.out, HasSubstr("      106120 EditField 140,345 290x20 value=0 \"ada@example.org\"\n"));
  const std::vector<std::string> sessions = SessionDocuments(file);
  ASSERT_FALSE(sessions.empty());
  EXPECT_EQ(InfoDialogsEntry(sessions.back(), "OperatorUserName"), "Ada Lovelace");
  ExpectStampedAndSound(file);
}

TEST_F(PlugHostInfoDialogs, TheStartUpBoxIsSavedWhenCancelledButTheTextsAreNot) {
  const PlugHostResult first =
      Run("dialog \"106102:Someone Else,106004=1,106001\"\nmenu KWEL:TSW:Show_User_Identification\n");
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  const std::string prefs = UserPreferences();
  EXPECT_THAT(prefs, HasSubstr("\"18\" \"1\""));
  EXPECT_THAT(prefs, Not(HasSubstr("Someone Else")));
  const PlugHostResult second =
      Run("dialog \"106004=0,106002\"\nmenu KWEL:TSW:Show_User_Identification\ndialogs controls\n");
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  // The box as the first run left it, then cleared and kept so.
  EXPECT_THAT(second.out, HasSubstr("    106004 CheckBox 10,442 300x18 value=0"));
  EXPECT_THAT(second.out, Not(HasSubstr("Someone Else")));
  EXPECT_THAT(UserPreferences(), HasSubstr("\"18\" \"0\""));
}

TEST_F(PlugHostInfoDialogs, JobInfoGoesWithTheSessionThatRecordsItsChange) {
  const fs::path file = CertifiedFile();
  const std::string picture = (dir_ / "job.png").string();
  const PlugHostResult first = Run("dialog \"105005:Received\"\nopen " + file.string() +
                                   "\ndialog \"106104:Print Shop Ltd,106120:jobs@example.org,draw:" + picture +
                                   ",107002\"\nmenu KWEL:TSW:Show_Jobinfo\nsave\nclose\n");
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  std::vector<std::string> sessions = SessionDocuments(file);
  ASSERT_FALSE(sessions.empty());
  EXPECT_EQ(InfoDialogsEntry(sessions.back(), "Company"), "Print Shop Ltd");
  EXPECT_EQ(InfoDialogsEntry(sessions.back(), "Email"), "jobs@example.org");
  EXPECT_EQ(InfoDialogsEntry(sessions.back(), "Name"), "");
  EXPECT_THAT(StoredSessions(file, dir_).back().changes, testing::Contains(StoredChange{"Sealvant Job Info Changed", {}}));
  ExpectStampedAndSound(file);
  const DialogPicture jobPicture(picture);
  ASSERT_TRUE(jobPicture.Loaded());
  // The job dialog: its one tab, the fields of the record page, the typed
  // company in its field.
  EXPECT_GT(jobPicture.InkIn(142, 65, 428, 81), 0);
  EXPECT_EQ(jobPicture.InkIn(142, 35, 428, 51), 0);

  // Reopened: the document's job information fills the dialog; confirming
  // it unchanged records nothing in the next session.
  const size_t sessionCount = sessions.size();
  const PlugHostResult second = Run("open " + file.string() +
                                    "\ndialog 107002\nmenu KWEL:TSW:Show_Jobinfo\ndialogs controls\nsave\nclose\n");
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  EXPECT_THAT(second.out, HasSubstr("    107003 TabPages 10,10 430x400 value=0 \"Job Info\"\n"));
  EXPECT_THAT(second.out, HasSubstr("      106104 EditField 140,63 290x20 value=0 \"Print Shop Ltd\"\n"));
  sessions = SessionDocuments(file);
  ASSERT_EQ(sessions.size(), sessionCount + 1);
  EXPECT_EQ(InfoDialogsEntry(sessions.back(), "Company"), "(absent)");
  EXPECT_THAT(StoredSessions(file, dir_).back().changes,
              Not(testing::Contains(StoredChange{"Sealvant Job Info Changed", {}})));
  ExpectStampedAndSound(file);
}

}  // namespace
