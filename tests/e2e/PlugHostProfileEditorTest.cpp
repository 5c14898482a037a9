// The PDF Profile editor through plughost: a profile of the database is
// opened in the editor, its pages' controls are set as a user sets them, the
// database is saved on OK; the stored keys are read back from the exported
// profile with qpdf, and the edited profile checks a document whose report
// is read with pdftotext. Keys stored beforehand show in the controls;
// Cancel and damaged input leave the database as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/JobProfilePdf.h"
#include "tests/support/ToolOutput.h"

namespace {

// A file of the project's samples.
std::string ReadSample(const std::string& name) {
  std::ifstream in(std::string(DV_SAMPLES_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A one-page document with a title.
std::string TitledPdf(const std::string& title) {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R >>",
                         "<< /Title (" + title + ") /Producer (Hand) /CreationDate (D:20261214080000Z) >>",
                         "<< /Length 8 >>\nstream\n0 0 m S\n\nendstream"},
                        " /Info 4 0 R");
}

// One control of a page: the steps that set it (after its page is chosen and
// its category enabled), the key it stores and the text stored.
struct StoreCase {
  int row;
  const char* steps;
  int key;
  const char* stored;
};

const StoreCase kStoreCases[] = {
    {0, "200123=1", 2001, "1"},                        // General: a check box
    {1, "200245=1,200248=1", 35000, "1"},              // an option of a problem row
    {3, "200310=1,200312=1", 4001, "1"},               // a pop-up
    {3, "200314:  Quarterly  ", 4002, "Quarterly"},    // a value list, without the blanks around it
    {3, "200361=1", 4100, "1"},                        // reported as an error
    {4, "200420=1,200422=1", 5006, "1"},               // the second radio button
    {7, "200519=1,200522:3", 8006, "3"},               // an integer field
    {7, "200527=1", 8004, "2"},                        // the third radio button
    {8, "204011=1,204018=1", 34101, "1"},              // page scaling reported as an error
    {15, "201813:150", 14003, "100"},                  // a percentage above its range
    {15, "201815:-5", 14004, "0"},                     // and below it
    {22, "201018=1", 21007, "1"},                      // a choice
    {24, "202511:0.5", 23001, "0.500000"},             // a real, six decimals
    {26, "202010=1", 25001, "72"},                     // a resolution switched on takes its default
    {26, "202012=1,202013:5", 25005, "9"},             // a typed resolution kept above 8
    {32, "202815=1", 30004, "1"},                      // the PDF/X version of the PDF/X page
    {33, "202911=1", 31005, "1"},                      // the PDF/X version of the colour page
};

// The settings dictionary of the exported profile, key by key.
std::map<int, std::string> StoredKeys(const std::string& profileFile) {
  const std::string qdf = profileFile + ".qdf";
  ToolOutput("qpdf --qdf --object-streams=disable '" + profileFile + "' '" + qdf + "' 2>&1");
  const std::string text = ToolOutput("cat '" + qdf + "'");
  std::map<int, std::string> keys;
  static const std::regex entry(R"(/(\d+) \(([^)]*)\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
    keys[std::stoi((*it)[1])] = (*it)[2];
  return keys;
}

class PlugHostProfileEditor : public WinRootTest {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    std::filesystem::create_directories(Path("jobs"));
  }
  std::string Database() const { return Path("ProgramData/Tarlemo Prefs Folder/Dorvane 4 Profiles DB.pdf"); }
  // Imports a profile into the default database; its id there.
  std::string Import(const std::string& name, const std::string& settings) {
    Write(Path("jobs/" + name + ".vqz"), JobProfilePdf(name, settings));
    PlugHostResult r = RunPlugHost({"profiles", "import", Path("jobs/" + name + ".vqz")});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::smatch id;
    return std::regex_search(r.out, id, std::regex(R"(as id (\d+))")) ? id[1].str() : "none";
  }
  PlugHostResult Script(const std::string& lines) {
    Write(Path("jobs/script.txt"), lines);
    return RunPlugHost({"run", Path("jobs/script.txt")});
  }
  std::map<int, std::string> Exported(const std::string& id) {
    PlugHostResult r = RunPlugHost({"profiles", "export", id, Path("jobs/exported.vqz")});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return StoredKeys(Path("jobs/exported.vqz"));
  }
};

TEST_F(PlugHostProfileEditor, EveryKindOfControlStoresItsKeyAndOKSavesTheDatabase) {
  const std::string id = Import("Edited", "");
  // Each page once: chosen, its category enabled (General has none), then
  // the controls of its cases, in the table's order.
  std::string steps;
  int row = -1;
  for (const StoreCase& c : kStoreCases) {
    if (c.row != row) {
      row = c.row;
      steps += "200001=" + std::to_string(row) + (row > 0 ? ",200012=1," : ",");
    }
    steps += std::string(c.steps) + ",";
  }
  PlugHostResult r = Script("dialog \"" + steps + "200010\"\neditprofile " + id + "\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("step "), std::string::npos) << "a step was refused:\n" << r.out;
  const std::map<int, std::string> keys = Exported(id);
  for (const StoreCase& c : kStoreCases) {
    const auto found = keys.find(c.key);
    ASSERT_NE(found, keys.end()) << "key " << c.key << " after " << c.steps;
    EXPECT_EQ(found->second, c.stored) << "key " << c.key << " after " << c.steps;
  }
  // Each page's category is enabled in the profile, read back after the
  // database was opened again; the PDF/X categories also in the obsolete
  // key that older versions read, and the level they were written for.
  for (int key : {1000, 1001, 1002, 1005, 1033, 1011, 1018, 1020, 1022, 1028, 1029, 1027})
    EXPECT_EQ(keys.count(key) ? keys.at(key) : "(none)", "1") << key;
  EXPECT_EQ(keys.count(2100) ? keys.at(2100) : "(none)", "5");
}

// A key stored beforehand, and what the control shows once its page is up.
struct LoadCase {
  int row;
  const char* setting;
  int control;
  const char* shown;  // "value=N" or the quoted text
};

const LoadCase kLoadCases[] = {
    {3, "/4001 (1)", 200312, "value=1"},
    {3, "/4002 (Draft)", 200314, "\"Draft\""},
    {4, "/5006 (1)", 200422, "value=1"},
    {4, "/5006 (1)", 200421, "value=0"},
    {7, "/8006 (7)", 200522, "\"7\""},
    {15, "/14003 (42)", 201813, "\"42\""},
    {22, "/21007 (1)", 201018, "value=1"},
    {24, "/23001 (0.75)", 202511, "\"0.75\""},
    {8, "/34101 (1)", 204018, "value=1"},
};

TEST_F(PlugHostProfileEditor, StoredKeysShowInTheControlsAndCancelKeepsTheProfile) {
  std::string settings = "/1001 (1) /1002 (1) /1005 (1) /1011 (1) /1018 (1) /1020 (1) /1033 (1)";
  for (const LoadCase& c : kLoadCases) settings += std::string(" ") + c.setting;
  const std::string id = Import("Loaded", settings);
  const std::string before = Read(Database());
  std::string steps;
  for (const LoadCase& c : kLoadCases) steps += "200001=" + std::to_string(c.row) + ",";
  // A change that Cancel takes back.
  steps += "200001=3,200310=1,200002";
  PlugHostResult r = Script("dialog \"" + steps + "\"\neditprofile " + id + "\ndialogs controls\n");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("cancelled: profile " + id + " is left as it was"), std::string::npos) << r.out;
  for (const LoadCase& c : kLoadCases) {
    const std::regex line("\\n *" + std::to_string(c.control) + " [A-Za-z]+ [^\\n]*");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(r.out, found, line)) << c.control << "\n" << r.out;
    EXPECT_NE(found.str().find(c.shown), std::string::npos) << found.str() << " for " << c.setting;
  }
  EXPECT_EQ(Read(Database()), before);
}

TEST_F(PlugHostProfileEditor, AProfileMadeInTheEditorChecksADocument) {
  const std::string id = Import("Titles", "");
  Write(Path("jobs/report.pdf"), TitledPdf("Draft"));
  // Document Info: the title must be "Quarterly Report", reported as an error.
  PlugHostResult r = Script(
      "dialog \"200001=3,200012=1,200310=1,200312=1,200314:Quarterly Report,200361=1,draw:" + Path("jobs/info.png") +
      ",200010\"\neditprofile " + id + "\nopen " + Path("jobs/report.pdf") + "\npreflight " + id + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string mark = "report: ";
  const size_t at = r.out.find(mark);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string report = r.out.substr(at + mark.size(), r.out.find('\n', at) - at - mark.size());
  const std::string text = ToolOutput("pdftotext '" + report + "' - 2>/dev/null");
  EXPECT_NE(text.find("Title info string does not contain: Quarterly Report"), std::string::npos) << text;
  EXPECT_NE(text.find("Error"), std::string::npos) << text;
  // The page as the user saw it: a picture of the editor's width.
  const std::string size = ToolOutput("file '" + Path("jobs/info.png") + "'");
  EXPECT_NE(size.find("PNG image data, 800 x "), std::string::npos) << size;
}

// Number fields store what their keys can hold: a text that is no number
// ("1e400" overflows, "nan") leaves the value typed before, an integer
// beyond 32 bits is kept at the limit; the profile then still finds the
// manual's 10.9-point text smaller than 12 points.
TEST_F(PlugHostProfileEditor, NumberFieldsKeepToWhatTheirKeysHold) {
  const std::string id = Import("Sizes", "");
  // The check is on and reports as an error.
  PlugHostResult r = Script("dialog \"200001=23,200012=1,202410=1,202431=1,202411:12,202416:99999999999,"
                            "202411:1e400,202414:3,202411:nan,200010\"\neditprofile " + id + "\nopen " DV_E2E_FIXTURES_DIR
                            "/manual-page.pdf\npreflight " + id + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::map<int, std::string> keys = Exported(id);
  EXPECT_EQ(keys.count(22001) ? keys.at(22001) : "(none)", "12.000000");
  EXPECT_EQ(keys.count(22004) ? keys.at(22004) : "(none)", "2147483647");
  const std::string mark = "report: ";
  const size_t at = r.out.find(mark);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string report = r.out.substr(at + mark.size(), r.out.find('\n', at) - at - mark.size());
  const std::string text = ToolOutput("pdftotext '" + report + "' - 2>/dev/null");
  EXPECT_NE(text.find("Text point size 10.9 is less than 12.0"), std::string::npos) << text;
}

TEST_F(PlugHostProfileEditor, DamagedInputIsRefusedAndLosesNothing) {
  // A profile whose values are not texts opens with empty controls; Cancel
  // leaves it byte for byte.
  const std::string id = Import("Odd", "/1001 (1) /4001 [1 2] /4002 5");
  const std::string before = Read(Database());
  PlugHostResult r = Script("dialog \"200001=3,200002\"\neditprofile " + id + "\ndialogs controls\n");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("200312 PopupMenu"), std::string::npos) << r.out;
  EXPECT_EQ(Read(Database()), before);
  // A database file that is not one: a clear message, the file untouched.
  Write(Path("jobs/broken.pdf"), "%PDF-1.4\nthis is not a database\n");
  r = Script("editprofile 0 " + Path("jobs/broken.pdf") + "\n");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("could not be opened"), std::string::npos) << r.err;
  EXPECT_EQ(Read(Path("jobs/broken.pdf")), "%PDF-1.4\nthis is not a database\n");
  // A profile of the older settings format is not edited in place.
  Write(Path("jobs/old.vqz"), ReadSample("press-check.vqz"));
  PlugHostResult imported = RunPlugHost({"profiles", "import", Path("jobs/old.vqz")});
  std::smatch oldId;
  ASSERT_TRUE(std::regex_search(imported.out, oldId, std::regex(R"(as id (\d+))"))) << imported.out << imported.err;
  const std::string withOld = Read(Database());
  r = Script("editprofile " + oldId[1].str() + "\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("older settings format"), std::string::npos) << r.err;
  EXPECT_EQ(Read(Database()), withOld);
  // An id the database does not hold.
  r = Script("editprofile 99\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no PDF Profile has this id"), std::string::npos) << r.err;
}
TEST_F(PlugHostProfileEditor, FixesOffCategoryLabelAndPageBoxOrder) {
  // "Disable all fixes" on, the title problem on, a page box order with a
  // repeated and an unknown box.
  const std::string id = Import("Rules", "/2000 (1) /1001 (1) /4000 (1) /1003 (1) /6201 (2) /6202 (2) /6203 (9) "
                                         "/6204 (0) /6205 (1)");
  // Page Box Layout, Rendering Parameters enabled by a click on its
  // "Enable" label, then Document Info, on screen as the editor closes.
  PlugHostResult r = Script("dialog \"200001=5,200001=17,200005,200001=3,200010\"\neditprofile " + id +
                            "\ndialogs controls\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  auto line = [&](int control) {
    std::smatch found;
    std::regex_search(r.out, found, std::regex("\\n *" + std::to_string(control) + " [A-Za-z]+ [^\\n]*"));
    return found.str();
  };
  // The problem's own controls follow it; its fix stays off with all fixes.
  EXPECT_EQ(line(200312).find("disabled"), std::string::npos) << line(200312);
  EXPECT_NE(line(200380).find("disabled"), std::string::npos) << line(200380);
  EXPECT_NE(line(200005).find("Enable Document Info"), std::string::npos) << line(200005);
  const std::map<int, std::string> keys = Exported(id);
  EXPECT_EQ(keys.at(1013), "1");
  // Trim, media, crop, bleed, art: the order OK writes back.
  const char* order[] = {"2", "0", "1", "3", "4"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(keys.at(6201 + i), order[i]) << 6201 + i;
}

// The Page Box Layout page shows the sub-view of the layout type chosen, and
// the type is stored.
TEST_F(PlugHostProfileEditor, PageBoxLayoutShowsTheViewOfItsLayoutType) {
  const struct {
    int type;
    int shown, hidden;
  } cases[] = {{0, 203015, 203030}, {1, 203030, 203015}};
  for (const auto& c : cases) {
    const std::string id = Import("Boxes" + std::to_string(c.type), "/1003 (1) /6001 (" + std::to_string(1 - c.type) + ")");
    const std::string picture = Path("jobs/boxes" + std::to_string(c.type) + ".png");
    PlugHostResult r = Script("dialog \"200001=5,203011=" + std::to_string(c.type) + ",draw:" + picture +
                              ",200010\"\neditprofile " + id + "\ndialogs controls\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("step "), std::string::npos) << r.out;
    auto line = [&](int control) {
      std::smatch found;
      std::regex_search(r.out, found, std::regex("\\n *" + std::to_string(control) + " View [^\\n]*"));
      return found.str();
    };
    EXPECT_EQ(line(c.shown).find("hidden"), std::string::npos) << line(c.shown);
    EXPECT_NE(line(c.hidden).find("hidden"), std::string::npos) << line(c.hidden);
    EXPECT_EQ(Exported(id).at(6001), std::to_string(c.type));
    EXPECT_TRUE(std::filesystem::file_size(picture) > 0);
  }
}

// The findings of the report of a preflight: its "Errors & Warnings" lines,
// read by pdftotext.
std::vector<std::string> Findings(const PlugHostResult& run) {
  const std::string mark = "report: ";
  const size_t at = run.out.find(mark);
  if (at == std::string::npos) return {"(no report) " + run.out + run.err};
  const std::string report = run.out.substr(at + mark.size(), run.out.find('\n', at) - at - mark.size());
  const std::string text = ToolOutput("pdftotext -layout '" + report + "' - 2>/dev/null");
  std::vector<std::string> findings;
  static const std::regex line(R"((Error|Warning|Info) {2,}([^\n]+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
    findings.push_back((*it)[1].str() + ": " + (*it)[2].str());
  return findings;
}

// The sample profile, of the older settings format, is upgraded when it is
// edited from the PDF Profile panel: OK without a change keeps what it
// checks and its id, and a second OK in the editor saves again.
TEST_F(PlugHostProfileEditor, AnUpgradedProfileChecksWhatTheOldOneChecked) {
  Write(Path("jobs/old.vqz"), ReadSample("press-check.vqz"));
  Write(Path("jobs/sample.pdf"), ReadSample("press-sample.pdf"));
  PlugHostResult imported = RunPlugHost({"profiles", "import", Path("jobs/old.vqz")});
  std::smatch found;
  ASSERT_TRUE(std::regex_search(imported.out, found, std::regex(R"(as id (\d+))"))) << imported.out << imported.err;
  const std::string id = found[1].str();
  const std::vector<std::string> before = Findings(RunPlugHost({"preflight", Path("jobs/sample.pdf"), id}));
  ASSERT_EQ(before.size(), 4u) << ::testing::PrintToString(before);

  PlugHostResult r = Script("menu KWEL:Dorvane_ShowPreflightControlPanel\nanswer OK\ndialog 200010\n"
                            "panel profiles 4005=0,4010=1,61\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Upgrade PDF Profile"), std::string::npos) << r.out;
  // One profile, of the current format, under the same id.
  const std::string listing = RunPlugHost({"profiles"}).out;
  EXPECT_NE(listing.find("  id " + id + "  version 2.0  unlocked  \"Press check: fonts, RGB, trim size\"\n1 profile\n"),
            std::string::npos)
      << listing;
  std::vector<std::string> after = Findings(RunPlugHost({"preflight", Path("jobs/sample.pdf"), id}));
  // The current format checks RGB on every kind of object, where the old
  // one checked images and other objects apart: the same finding, worded
  // for all of them.
  for (std::string& finding : after)
    if (finding == "Error: RGB color is used") finding += " for images";
  EXPECT_EQ(after, before);
  const std::map<int, std::string> keys = Exported(id);
  for (int off : {1000, 1002, 1003, 1007, 1009, 1013, 1016, 1021, 1022, 1024}) EXPECT_EQ(keys.count(off), 0u) << off;

  // OK without a change, twice: each saves, and the database stays sound.
  r = Script("dialog 200010\neditprofile " + id + "\ndialog 200010\neditprofile " + id + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("saved profile " + id + "\nthe next dialog will be answered \"200010\"\nsaved profile " + id),
            std::string::npos)
      << r.out;
  int status = -1;
  ToolOutput("qpdf --check '" + Database() + "' 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Findings(RunPlugHost({"preflight", Path("jobs/sample.pdf"), id})).size(), 4u);
}
}  // namespace
