// A profile's settings written as text through a template: escapes by key
// name and number, the format commands and their error markers, templates in
// the ANSI code page and in UTF-16.
#include <filesystem>
#include <fstream>

#include "profiles/JobProfileDatabase.h"
#include "profiles/ProfileSettingsExport.h"
#include "tests/profiles/ProfileFixture.h"

namespace {

namespace fs = std::filesystem;

// Binary mode hands back CR LF pairs and UTF-16 bytes exactly as the exporter wrote them. A file
// that cannot be opened yields an empty string, so an empty result alone does not prove that the
// file exists.
std::string ReadExport(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test gets one database with one filled profile, and Export() turns a template into the
// bytes written for that profile. The profile pointer comes from the database and is not deleted
// here.
class ProfileSettingsExportTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    db = std::make_unique<JobProfileDatabase>(FileAt("db.pdf"), false);
    profile = db->NewProfile();
    profile->SetName(T("Sheet-fed"));
    profile->SetAuthor(T("Ann"));
    profile->SetCompany(T("Tarlemo"));
    profile->SetCreator(T("For coated paper"));
    // A profile opened at major version 1 refuses SetValue, so the version is set, and asserted,
    // before the values that the expected texts depend on.
    ASSERT_EQ(db->SetProfileMajorVersion(0, 2), 0);
    profile->SetValue(3000, T("1"));
    profile->SetValue(4014, T("2"));
    profile->SetValue(10000, T("1"));  // Screen_GrayRGBProblem
    // TheLockPasswordIsNeverWritten searches the output for this very text, so the two must change
    // together.
    profile->SetPassword(GText(), T("s3cret"));
  }
  void TearDown() override {
    // The database was opened on a file of the base fixture, so it goes before the base class
    // tears down.
    db.reset();
    ProfileTest::TearDown();
  }
  // Takes raw bytes rather than text, so a test picks the encoding and the line ends itself. The
  // unnamed stream closes at the end of its statement, which puts the whole template on disk
  // before the exporter runs.
  std::string Export(const std::string& templateBytes) {
    std::ofstream(root.Path() / "ProfileSettings.tpl", std::ios::binary) << templateBytes;
    ProfileSettingsExport exporter(FileAt("ProfileSettings.tpl"), FileAt("out.txt"), *profile);
    exporter.Run();
    // The exporter is still alive at this point, so the text must be completely on disk when Run()
    // returns, not only once the object is destroyed.
    return ReadExport(root.Path() / "out.txt");
  }
  std::unique_ptr<JobProfileDatabase> db;
  JobProfile* profile = nullptr;
};

TEST_F(ProfileSettingsExportTest, EscapesAreReplacedLineByLine) {
  // The values from SetUp drive the results: 4014 holds 2, so the list zero, one, two gives "two",
  // while a list of two entries has no index 2 and the bare 2 is written. The two good Required
  // escapes differ only in the id: 5000, which SetUp leaves unset, gives the fallback text, and
  // 3000, which holds 1, gives the name.
  struct Case {
    const char* line;
    const char* written;
  } cases[] = {
      {"Plain text, kept", "Plain text, kept"},
      {"Name: #$(Info_Name) by #$( Info_Author )", "Name: Sheet-fed by Ann"},
      {"By number: #$(10002)", "By number: Tarlemo"},
      {"Check: #$(DocForm_VersionProblem, Bool) #$(DocForm_VersionProblem,YesNo)", "Check: True Yes"},
      {"Level: #$(4014, Severity) #$(3000, Severity) #$(Info_Name, Severity)", "Level: 2 Error Warning"},
      {"Enum: #$(4014, Enum, 3, zero, one, two) #$(3000, Enum, 3, a, b, c, String)", "Enum: two b"},
      {"Out of range: #$(4014, Enum, 2, a, b)", "Out of range: 2"},
      {"Numbers: #$(4014, Int) #$(4014, Real)", "Numbers: 2 2.000000"},
      {"Cut #$ here", "Cut "},
      {"Empty #$() and #$(0) and #$(-3) and #$(NoSuchKey)", "Empty ??? and ??? and ??? and ???"},
      {"Bad: #$(3000, Frobnicate) #$(3000,\tBool) #$(3000, Enum) #$(3000, Enum, 3, a)",
       "Bad: ???Unknown Command??? ???Unknown Command??? ???Enum Args??? ???Enum Args???"},
      {"Required: #$(Info_Name, Required, 1, 5000, missing) #$(Info_Name, Required, 1, 3000, missing)",
       "Required: missing Sheet-fed"},
      {"Required errors: #$(3000, Required, 1) #$(3000, Required, 2, 3000, 0, x)",
       "Required errors: ???Required Args??? ???Required Profile ID???"},
      {"Dropped #$text(Info_Name) text", "Dropped Sheet-fed text"},
      {"Early #$) (Info_Name)", "Early ??? (Info_Name)"},
      // The setting that shares the first information number keeps its value.
      {"Shared: #$(Screen_GrayRGBProblem, YesNo) #$(Info_Name)", "Shared: Yes Sheet-fed"},
  };
  std::string tpl, expected;
  // All cases share one export. Thus the unfinished escape in "Cut #$ here" also shows that it
  // ends with its own line and does not swallow the next one. Templates end lines with LF, the
  // output with CR LF.
  for (const Case& c : cases) {
    tpl += std::string(c.line) + "\n";
    expected += std::string(c.written) + "\r\n";
  }
  EXPECT_EQ(Export(tpl), expected);
}

TEST_F(ProfileSettingsExportTest, AUtf16TemplateGivesALittleEndianText) {
  // Big-endian "Name: #$(Info_Name)" with CR LF.
  std::string be = "\xFE\xFF";
  // The zero byte is built by count because a "\0" literal would convert to an empty string. High
  // byte first, 'N' becomes 00 4E.
  for (char c : std::string("Name: #$(Info_Name)\r\n")) be += std::string(1, '\0') + c;
  std::string le = "\xFF\xFE";
  for (char c : std::string("Name: Sheet-fed\r\n")) le += std::string(1, c) + '\0';
  // Besides the swapped byte order, this checks that a CR LF in the template stays one pair and
  // gains no second CR.
  EXPECT_EQ(Export(be), le);
}

TEST_F(ProfileSettingsExportTest, TheLockPasswordIsNeverWritten) {
  std::string tpl;
  for (const char* name : {"Info_Name", "Info_Author", "Info_Company", "Info_Description"})
    tpl += std::string("#$(") + name + ")\n";
  // Sweeps the numbers 1 to 39999, so a password reachable under any of them would show up, not
  // just under the names tried above.
  for (int32_t key = 1; key < 40000; key += 1) tpl += "#$(" + std::to_string(key) + ")";
  const std::string out = Export(tpl + "\n");
  EXPECT_EQ(out.find("s3cret"), std::string::npos);
  // Without this line an empty output would pass the search for the password.
  EXPECT_NE(out.find("Sheet-fed"), std::string::npos);
}

TEST_F(ProfileSettingsExportTest, AMissingTemplateGivesAnEmptyFileAndAnUnwritableOutputThrows) {
  ProfileSettingsExport missing(FileAt("no.tpl"), FileAt("empty.txt"), *profile);
  missing.Run();
  // Checked separately because ReadExport returns an empty string for an absent file too.
  EXPECT_TRUE(fs::exists(root.Path() / "empty.txt"));
  EXPECT_EQ(ReadExport(root.Path() / "empty.txt"), "");
  // A plain file in the place of a folder makes every path below it impossible to create.
  std::ofstream(root.Path() / "blocker", std::ios::binary) << "a file, not a folder";
  // The empty file from the first half serves as an existing template, so only the output path can
  // cause the throw.
  ProfileSettingsExport blocked(FileAt("empty.txt"), FileAt("blocker/out.txt"), *profile);
  EXPECT_ANY_THROW(blocked.Run());
}

}  // namespace
