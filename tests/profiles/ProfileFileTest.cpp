// Profile files and imports: profiles exported through the host stand-in and
// judged by qpdf, imported back value by value; legacy text profiles of both
// forms; files that are no profile, damaged ones and sources that must stay
// untouched.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "profiles/DatabaseRegistry.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/JobProfileFile.h"
#include "profiles/LegacyProfile.h"
#include "tests/profiles/ProfileFixture.h"
#include "tests/support/ToolOutput.h"

namespace {

namespace fs = std::filesystem;

// The raw bytes of a file, taken before and after an operation to show that it left the file
// alone.
std::string ReadProfileFile(const fs::path& file) { return FileBytes(file.string()); }

// Standard output and error, then "exit N".
std::string ProfileShell(const std::string& command) {
  int status = 0;
  const std::string out = ToolOutput(command + " 2>&1", &status);
  return out + "exit " + std::to_string(status);
}

// The files live in the fixture's root directory, where PathOf serves the standard library and
// FileAt the profile code for the same name. Values and Value read profiles through LookupValue,
// so that an absent key can be told from an empty text.
class ProfileFileTest : public ProfileTest {
 protected:
  fs::path PathOf(const std::string& name) { return root.Path() / name; }
  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test opens it. Binary mode keeps line ends and zero bytes as given.
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  // Keys that can't be looked up are left out of the map. Tests check absence with count, because
  // indexing the map with an absent key would add an empty text.
  std::map<int32_t, std::string> Values(const JobProfile& p) {
    std::map<int32_t, std::string> values;
    // Every key is made a host atom: only the ranges profiles use.
    for (auto [first, last] : {std::pair{0, 40000}, std::pair{200000, 200260}}) {
      for (int32_t key = first; key < last; ++key) {
        GText value;
        if (p.LookupValue(key, value)) values[key] = Utf8(value);
      }
    }
    return values;
  }
  std::string Value(const JobProfile& p, int32_t key) {
    GText value;
    return p.LookupValue(key, value) ? Utf8(value) : "<absent>";
  }
  // Imports a legacy text into a new database; the profile or null.
  JobProfile* ImportText(JobProfileDatabase& db, const std::string& name, const std::string& text) {
    Write(name, text);
    JobProfile* imported = nullptr;
    return db.ImportProfile(FileAt(name), imported) ? imported : nullptr;
  }
  bool QpdfAccepts(const std::string& name) {
    // qpdf exits with 0 only when it has neither errors nor warnings to report, so a file it
    // merely had to repair is not accepted.
    return ProfileShell("qpdf --check '" + PathOf(name).string() + "'").find("exit 0") != std::string::npos;
  }
};

// The rows fix the token rules. A quoted token without its closing quote ends at the line end, so
// 7 and 8 still form a pair. A last key without a value is dropped, a repeated key keeps its later
// value, and a quote inside an unquoted token is an ordinary character.
TEST_F(ProfileFileTest, LegacyTextTokensPairsAndEncodings) {
  struct Case {
    const char* text;
    std::map<int32_t, std::string> expected;  // "<absent>" for a missing key
  } cases[] = {
      {"101 2", {{101, "2"}}},
      {"\"101\" \"2\"", {{101, "2"}}},
      {"\"101\" \"two words\r\n 7 8", {{101, "two words"}, {7, "8"}}},
      {"101 1 102", {{101, "1"}, {102, "<absent>"}}},
      {"101 1 101 5", {{101, "5"}}},
      {"0101 9", {{101, "<absent>"}}},
      {"101 a\"b", {{101, "a\"b"}}},
  };
  for (const Case& c : cases) {
    Write("tokens.txt", c.text);
    LegacyProfileMap map;
    map.Read(FileAt("tokens.txt"));
    for (const auto& [key, value] : c.expected) {
      const bool present = map.HasLegacyKey(key);
      // Keys are matched as text: 101 is looked up as "101", which is why a file that spells it
      // "0101" does not have it.
      EXPECT_EQ(present ? Utf8(map.Lookup(GText(key))) : "<absent>", value) << c.text << " key " << key;
    }
  }
  // UTF-16 after FE FE; a single FE is a byte of the code page.
  Write("utf16.txt", std::string("101 \xFE\xFE" "A\0B\0 \0", 12) + " 102 \xFE" "x");
  LegacyProfileMap map;
  map.Read(FileAt("utf16.txt"));
  // The units are stored low byte first: A and 0, B and 0, then a space unit that ends the token.
  // After it the reader is back to single bytes, so key 102 is still found.
  EXPECT_EQ(Utf8(map.Lookup(GText(101))), "AB");
  EXPECT_FALSE(map.Lookup(GText(102)).IsEmpty());
  // Numbers are read from the start of the value; huge ones are clamped.
  Write("numbers.txt", "1 \" -12abc\" 2 x 3 99999999999999");
  map.Read(FileAt("numbers.txt"));
  // The leading blank is skipped, the sign and the digits are read, and reading stops at the
  // letter a. Without digits the result is 0, as it is for key 4, which is not in the file.
  EXPECT_EQ(map.LegacyInt(1), -12);
  EXPECT_EQ(map.LegacyInt(2), 0);
  EXPECT_EQ(map.LegacyInt(3), INT32_MAX - 1);
  EXPECT_EQ(map.LegacyInt(4), 0);
}

// Key 100000 alone is enough for a file to be taken as form A. The profile gets the file's name
// without its extension.
TEST_F(ProfileFileTest, FormAImportsAsAnOldFormatProfileNamedAfterItsFile) {
  JobProfileDatabase db(FileAt("db.pdf"), false);
  JobProfile* only = ImportText(db, "Only Key.txt", "\"100000\" \"1\"");
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->GetMajorVersion(), 1);
  GText name;
  only->GetName(name);
  EXPECT_EQ(Utf8(name), "Only Key");
  // The defaults, with the rows that always store.
  auto values = Values(*only);
  EXPECT_EQ(values[11002], "1");
  EXPECT_EQ(values[11003], "2");
  EXPECT_EQ(values[13000], "1");
  // The six keys from 17006 to 17011 share the same default.
  for (int32_t key = 17006; key <= 17011; ++key) EXPECT_EQ(values[key], "1");
  EXPECT_EQ(values[12006], "612 792 0");
  EXPECT_EQ(values[15007], "72");
  EXPECT_EQ(values[17001], "300");
  EXPECT_EQ(values.count(12011), 0u);
  // The value was stored although the write gate refuses old-format profiles.
  EXPECT_FALSE(only->SetValue(11003, T("5")));
  EXPECT_EQ(Value(*only, 11003), "2");

  JobProfile* full = ImportText(db, "full.txt",
                                "\"100000\" 1 100004 0 100005 2 100014 3 100025 3 100048 1 100046 2 100049 3 "
                                "100050 7 100051 2 100071 0 100002 9 200000 Times-Roman 200001 Helvetica "
                                "200254 Last 200256 Beyond 200257 X 100036 4 100073 250");
  ASSERT_NE(full, nullptr);
  // Some values pass over unchanged, such as 250 from 100073 to 16001. Others are translated, so
  // the numbers in the text can't simply be compared with the stored ones.
  values = Values(*full);
  EXPECT_EQ(values[11002], "2");
  EXPECT_EQ(values[11004], "9");
  EXPECT_EQ(values[12000], "5");
  EXPECT_EQ(values[13100], "1");
  EXPECT_EQ(values[13101], "4");
  EXPECT_EQ(values[17004], "4");
  EXPECT_EQ(values[17005], "2");
  EXPECT_EQ(values[17006], "1");
  EXPECT_EQ(values[17007], "4");
  EXPECT_EQ(values[15013], "1");
  EXPECT_EQ(values[200000], "Times-Roman");
  EXPECT_EQ(values[200001], "Helvetica");
  EXPECT_EQ(values[200254], "Last");
  // The text gives no 200255, which has no text here. It does give 200256, which is not stored:
  // the copied names end before that key.
  EXPECT_EQ(values[200255], "");
  EXPECT_EQ(values.count(200256), 0u);
  EXPECT_EQ(values[13000], "2");
  EXPECT_EQ(values[14004], "4");
  EXPECT_EQ(values[16001], "250");

  JobProfile* pageOne = ImportText(db, "page.txt", "\"100000\" 1 100014 1");
  ASSERT_NE(pageOne, nullptr);
  EXPECT_EQ(Value(*pageOne, 12000), "1");  // 100013 absent: the default stays
}


// Key 3 marks form B. A setting made of several old keys is converted from the file only when the
// keys it depends on are there; otherwise the default of the new key stands.
TEST_F(ProfileFileTest, FormBIsCompletedWithDefaultsAndConverted) {
  JobProfileDatabase db(FileAt("db.pdf"), false);
  // Only groups that are given: 113 without 114 keeps 114 absent, 106
  // without its page size keeps 612 792 0.
  JobProfile* p = ImportText(db, "Form B.txt",
                             "\"3\" \"2\" 103 2 104 1 313 1 314 2 413 2 113 4 106 3 117 0 118 0 119 5 217 3 401 0 402 150 412 7");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetMajorVersion(), 1);
  auto values = Values(*p);
  EXPECT_EQ(values[11003], "2");
  EXPECT_EQ(values[11004], "1");
  EXPECT_EQ(values[14014], "3");
  EXPECT_EQ(values[15012], "3");
  EXPECT_EQ(values[15013], "1");
  EXPECT_EQ(values[11008], "5");
  EXPECT_EQ(values[11009], "1");  // 114 absent: the default
  EXPECT_EQ(values[12005], "4");
  EXPECT_EQ(values[12006], "612 792 0");
  EXPECT_EQ(values[12002], "3");
  EXPECT_EQ(values[12003], "4");
  EXPECT_EQ(values[13505], "2");
  // The 150 given for key 402 arrives unchanged.
  EXPECT_EQ(values[15001], "150");
  EXPECT_EQ(values[15011], "5");  // 412 without 411: its group takes the defaults
  // Filled from the general defaults.
  EXPECT_EQ(values[11000], "1");
  EXPECT_EQ(values[11011], "2");
  EXPECT_EQ(values[13501], "5");
  EXPECT_EQ(values[13503], "2");
  EXPECT_EQ(values[13504], "8");
  EXPECT_EQ(values[15003], "400");
  EXPECT_EQ(values[15007], "1200");
  EXPECT_EQ(values[16001], "500");
  EXPECT_EQ(values[17001], "300");
  EXPECT_EQ(values[14501], "0");

  LegacyProfileMap map;
  Write("empty-b.txt", "\"3\" 2");
  // Loading, unlike a plain Read, also completes the map with the form's defaults, so even a file
  // with key 3 alone gives a full map.
  LoadLegacyProfileMap(FileAt("empty-b.txt"), map);
  EXPECT_EQ(map.Count(), 80);  // the 79 defaults and key 3
  EXPECT_EQ(map.LegacyInt(107), 595);
  JobProfile* defaults = ImportText(db, "empty-b.txt", "\"3\" 2");
  ASSERT_NE(defaults, nullptr);
  // With nothing said about the page, the default size applies, and the 595 seen under key 107
  // becomes the first number. The profile above gave 106 without a size and kept 612 792 0
  // instead.
  EXPECT_EQ(Value(*defaults, 12006), "595 842 0");
  EXPECT_EQ(Value(*defaults, 12002), "2");
  EXPECT_EQ(Value(*defaults, 12003), "1");
}

TEST_F(ProfileFileTest, AFileThatIsNoProfileIsRefusedAndNothingIsAdded) {
  JobProfileDatabase db(FileAt("db.pdf"), false);
  // One profile is there beforehand, so the count must stay at 1 through all refusals. It takes id
  // 0.
  ASSERT_NE(db.NewProfile(), nullptr);
  const char* cases[][2] = {
      {"blank.txt", "  \r\n\t"},
      {"empty.txt", ""},
      {"quote.txt", "\""},
      {"words.txt", "\"hello\" \"world\""},
      {"letter.txt", "Dear user"},
      {"page.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"},
  };
  // The id expected for the next attempt. The six refused files take 1 to 6 and the missing file
  // takes 7, so the profile created at the end gets 8.
  int32_t nextId = 1;
  for (const auto& c : cases) {
    Write(c[0], c[1]);
    const std::string before = ReadProfileFile(PathOf(c[0]));
    JobProfile* imported = nullptr;
    EXPECT_FALSE(db.ImportProfile(FileAt(c[0]), imported)) << c[0];
    EXPECT_EQ(imported, nullptr);
    EXPECT_EQ(db.GetCount(), 1) << c[0];
    EXPECT_EQ(ReadProfileFile(PathOf(c[0])), before) << c[0];
    ++nextId;
  }
  JobProfile* imported = nullptr;
  EXPECT_FALSE(db.ImportProfile(FileAt("missing.vqz"), imported));
  // Trying to open a missing file must not create it.
  EXPECT_FALSE(fs::exists(PathOf("missing.vqz")));
  // Every attempt took an id; none is given twice.
  EXPECT_EQ(db.NewProfile()->GetIdInDatabase(), nextId + 1);
}

TEST_F(ProfileFileTest, AnExportedProfileImportsWithEveryValue) {
  JobProfileDatabase db(FileAt("db.pdf"), false);
  JobProfile* source = db.NewProfile();
  source->SetName(T("Sheet-fed ☃"));
  source->SetAuthor(T("Ann"));
  // The version is switched before the values are set, because SetValue refuses profiles in the
  // old format. The call returns the profile's index, here 0.
  ASSERT_EQ(db.SetProfileMajorVersion(0, 2), 0);
  source->SetValue(3000, T("1"));
  source->SetValue(4014, T("Ärger"));
  ASSERT_TRUE(source->SetRawValue(35004, GBytes("OF-COM")));
  ASSERT_TRUE(db.ExportItem(0, FileAt("unlocked.vqz")));
  EXPECT_TRUE(QpdfAccepts("unlocked.vqz"));
  const std::string file = ReadProfileFile(PathOf("unlocked.vqz"));
  EXPECT_NE(file.find("/JobProfile2"), std::string::npos);
  // The blank after the name matters: without it the search would also match the start of
  // /JobProfile2.
  EXPECT_EQ(file.find("/JobProfile "), std::string::npos);
  {
    // The inner scope closes the file before it is imported. The 1 passed here does not decide the
    // format: the profile found in the file is of major version 2 and is reported as such.
    JobProfileFile opened(FileAt("unlocked.vqz"), 1, false);
    ASSERT_EQ(opened.GetCount(), 1);
    JobProfile* p = opened.GetProfile();
    EXPECT_EQ(p->GetMajorVersion(), 2);
    EXPECT_EQ(p->GetIdInDatabase(), 0);
    EXPECT_FALSE(p->GetLockState());
    EXPECT_EQ(Values(*p), Values(*source));
    EXPECT_FALSE(opened.IsModified());
  }
  JobProfile* imported = nullptr;
  ASSERT_TRUE(db.ImportProfile(FileAt("unlocked.vqz"), imported));
  EXPECT_EQ(db.IndexOf(imported), 1);
  // The id 0 from the file is not kept, as the source already has it in this database. The import
  // takes the next free id and becomes the selected profile.
  EXPECT_EQ(imported->GetIdInDatabase(), 1);
  EXPECT_EQ(imported->GetMajorVersion(), 2);
  EXPECT_EQ(db.GetLastSelectedIndex(), 1);
  // Compared over both key ranges, so a value that is lost, added or altered on the way shows up.
  EXPECT_EQ(Values(*imported), Values(*source));
  GText name;
  imported->GetName(name);
  EXPECT_EQ(Utf8(name), "Sheet-fed ☃");

  // A locked profile travels with its password and lock.
  ASSERT_TRUE(source->SetPassword(GText(), T("s3cret")));
  ASSERT_TRUE(source->GetLockState());
  ASSERT_TRUE(db.ExportItem(0, FileAt("locked.vqz")));
  JobProfileFile again(FileAt("locked.vqz"), 1, false);
  ASSERT_NE(again.GetProfile(), nullptr);
  EXPECT_TRUE(again.GetProfile()->GetLockState());
  EXPECT_TRUE(again.GetProfile()->CheckPassword(T("s3cret")));
  EXPECT_FALSE(again.GetProfile()->CheckPassword(T("guess")));
}

TEST_F(ProfileFileTest, AFailedExportLeavesTheOldFileAndAGoodOneReplacesIt) {
  JobProfileDatabase db(FileAt("db.pdf"), false);
  JobProfile* p = db.NewProfile();
  p->SetName(T("First"));
  Write("target.vqz", "the user's earlier export");
  // Two ways to fail: an index beyond the single profile, and a path that treats an ordinary file
  // as a directory. Neither may touch the bytes already in the target.
  EXPECT_FALSE(db.ExportItem(5, FileAt("target.vqz")));
  EXPECT_FALSE(db.ExportItem(0, FileAt("target.vqz/inside.vqz")));
  EXPECT_EQ(ReadProfileFile(PathOf("target.vqz")), "the user's earlier export");
  ASSERT_TRUE(db.ExportItem(0, FileAt("target.vqz")));
  EXPECT_TRUE(QpdfAccepts("target.vqz"));
  // Nothing is left beside the target.
  int entries = 0;
  // Counts names that start with a dot, the form a hidden temporary file would have. The directory
  // iterator itself skips the entries for the directory and its parent.
  for (const auto& entry : fs::directory_iterator(root.Path())) entries += entry.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0);
}

TEST_F(ProfileFileTest, ImportingNeverWritesToTheSource) {
  // A profile file without an id: opening it for an import must not write
  // the id back into the user's file.
  const std::string pdf = HandWrittenPdf(
      {"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /JobProfile 4 0 R >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
       "<< /Type /JobProfile /Creator /Dorvane /Version 1.005 /Info << /Name (Hand made) /LastChanged "
       "(D:20240102030405Z) >> /Data << /11003 (2) >> >>"});
  // The objects are numbered from 1 in list order, so the catalog's reference 4 0 R leads to the
  // profile dictionary at the end.
  Write("hand.vqz", pdf);
  JobProfileDatabase db(FileAt("db.pdf"), false);
  JobProfile* imported = nullptr;
  ASSERT_TRUE(db.ImportProfile(FileAt("hand.vqz"), imported));
  EXPECT_EQ(ReadProfileFile(PathOf("hand.vqz")), pdf);
  EXPECT_EQ(Value(*imported, 11003), "2");
  EXPECT_EQ(imported->GetMajorVersion(), 1);

  // Damaged copies: refused or read, never written, never a crash.
  const std::string damaged[] = {pdf.substr(0, pdf.size() / 2), pdf.substr(0, 40),
                                 std::string(pdf).replace(pdf.find("/JobProfile 4"), 13, "/JobProfile 9")};
  int i = 0;
  // The copies are cut in half, cut after 40 bytes, or point to object 9, which does not exist.
  // That last replacement has the same length as the original text, so the byte offsets in the
  // file stay right.
  for (const std::string& bytes : damaged) {
    const std::string name = "damaged" + std::to_string(i++) + ".vqz";
    Write(name, bytes);
    JobProfile* out = nullptr;
    // Read anew for each copy, since an earlier one may have been imported. Either result is
    // accepted, but the count must grow exactly when the import reports success.
    const int32_t count = db.GetCount();
    const bool ok = db.ImportProfile(FileAt(name), out);
    EXPECT_EQ(db.GetCount(), count + (ok ? 1 : 0)) << name;
    EXPECT_EQ(ReadProfileFile(PathOf(name)), bytes) << name;
  }
}

TEST_F(ProfileFileTest, TheRegistryOpensAProfileFileAsADatabaseOfOneProfile) {
  {
    // The scope ends the database before the registry opens the same files.
    JobProfileDatabase db(FileAt("db.pdf"), false);
    db.NewProfile()->SetName(T("Single"));
    ASSERT_TRUE(db.ExportItem(0, FileAt("single.vqz")));
  }
  const std::string bytes = ReadProfileFile(PathOf("single.vqz"));
  JobProfileDatabaseRegistry registry;
  ItemDatabase* single = registry.FindEntry(FileAt("single.vqz"));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->GetCount(), 1);
  GText name;
  single->GetItem(0)->GetName(name);
  EXPECT_EQ(Utf8(name), "Single");
  // A profile file holds exactly one profile, so duplicating it is refused with null.
  EXPECT_EQ(single->DuplicateItem(0), nullptr);
  ItemDatabase* db = registry.FindEntry(FileAt("db.pdf"));
  ASSERT_NE(db, nullptr);
  // The registry tells the two kinds apart: db.pdf comes back as an ordinary database and not as a
  // profile file.
  EXPECT_EQ(dynamic_cast<JobProfileFile*>(db), nullptr);
  // Both entries are released before the bytes are compared, so that a write made on closing would
  // be noticed too.
  registry.Release(FileAt("db.pdf"));
  registry.Release(FileAt("single.vqz"));
  // Listing a profile file leaves it as it was.
  EXPECT_EQ(ReadProfileFile(PathOf("single.vqz")), bytes);
}

}  // namespace
