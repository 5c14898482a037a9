// Colour library files: the header with the name and licence texts, the
// colours read once and only when asked for, and where reading stops.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "color/XAColorLibrary.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFoundation.h"

namespace {

std::string Dict(const std::string& entries) { return "#BEGINDICT\r\n" + entries + "#ENDDICT\r\n"; }

// Writes only the name, the red part and the CMYK flag, so the other members of a colour must show
// their defaults.
std::string Colour(const std::string& name, int red) {
  return Dict("\"Type\" \"Color Info\"\r\n\"Name\" \"" + name + "\"\r\n\"Red (0-255)\" \"" + std::to_string(red) +
              "\"\r\n\"CMYK Is Defined\" \"true\"\r\n");
}

// Three entries, which is the header count expected below. A licence key is the word License
// followed directly by the language code, as in LicensedeDE.
const std::string kHeader = Dict(
    "\"ColorLibrary\" \"Corporate\"\r\n\"LicenseenUS\" \"Free to use\"\r\n\"LicensedeDE\" \"Frei\"\r\n");

}  // namespace

class ColorLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvlib-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the folder may be taken from it only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // Set before the foundation starts and removed after it has stopped, so it stays the same for
    // the whole run.
    setenv("DV_WIN_ROOT", (folder / "win").c_str(), 1);
    ASSERT_TRUE(GFoundationStart());
  }
  void TearDown() override {
    // The licence test switches to German; the language goes back while the foundation is still
    // running.
    SetCurrentLanguage(GText("enUS"));
    GFoundationStop();
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    // The overload with an error code does not throw, so a failed removal cannot break the
    // tear-down.
    std::filesystem::remove_all(folder, ec);
  }
  GFile Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder / name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is handed out. Binary mode keeps each \r\n as written.
    std::ofstream(path, std::ios::binary) << text;
    GFile file;
    file.SetNativePath(GText(path.c_str()));
    return file;
  }
  static std::string Narrow(const GText& text) {
    GBytes bytes;
    text.ConvertTo(bytes, GetSystemEncoding());
    // CStr may be null, and a std::string must not be built from a null pointer.
    return bytes.CStr() ? bytes.CStr() : "";
  }

  std::filesystem::path folder;
};

TEST_F(ColorLibraryTest, TheHeaderNamesTheLibraryAndTheColoursComeWhenAsked) {
  // The blank line between the two colours must not end the reading.
  const GFile file = Write("a.acl", kHeader + Colour("Blue", 10) + "\r\n" + Colour("Red", 250));
  XAColorLibrary library(file);
  EXPECT_EQ(Narrow(library.GetLibraryName()), "Corporate");
  EXPECT_EQ(library.GetHeader().Count(), 3);
  // Asking for the name and the header has not yet read the colours.
  EXPECT_FALSE(library.IsLoaded());

  const XAColorInfoArray& entries = library.GetEntries();
  ASSERT_EQ(entries.Count(), 2);
  EXPECT_EQ(Narrow(entries[0].name), "Blue");
  EXPECT_EQ(entries[0].red, 10);
  EXPECT_EQ(entries[0].green, -1);  // not in the record: the default
  EXPECT_EQ(entries[0].cmykDefined, 1);
  EXPECT_EQ(Narrow(entries[1].name), "Red");
  EXPECT_EQ(entries[1].red, 250);

  // Read once: the file may go, the colours stay.
  std::filesystem::remove(folder / "a.acl");
  EXPECT_EQ(library.GetEntries().Count(), 2);
  EXPECT_TRUE(library.IsLoaded());
}

TEST_F(ColorLibraryTest, LicenceTextsFollowTheInterfaceLanguage) {
  XAColorLibrary library(Write("a.acl", kHeader));
  EXPECT_EQ(Narrow(library.GetLicenseText()), "Free to use");
  GetLanguageTable(GText("deDE"));
  SetCurrentLanguage(GText("deDE"));
  // The same object answers in the new language, so the text is chosen at each call and not when
  // the file is read.
  EXPECT_EQ(Narrow(library.GetLicenseText()), "Frei");
  // German is still the current language; a library without a German text falls back to the
  // English one.
  XAColorLibrary englishOnly(Write("b.acl", Dict("\"ColorLibrary\" \"B\"\r\n\"LicenseenUS\" \"English\"\r\n")));
  EXPECT_EQ(Narrow(englishOnly.GetLicenseText()), "English");
  XAColorLibrary none(Write("c.acl", Dict("\"Version\" \"2\"\r\n")));
  EXPECT_EQ(Narrow(none.GetLicenseText()), "");
  EXPECT_EQ(Narrow(none.GetLibraryName()), "");  // no "ColorLibrary"
}

TEST_F(ColorLibraryTest, ReadingStopsAtADictionaryNotReadWhole) {
  struct Case {
    const char* what;
    std::string text;
    // Colours expected. A broken dictionary is dropped and ends the reading, so a good colour
    // behind it is lost too. A token such as #STOP closes its dictionary properly, so both A and B
    // count. Without a header the first dictionary stands in its place and is no colour.
    int count;
  } cases[] = {
      {"no end at the end of the file", kHeader + Colour("A", 1) + "#BEGINDICT\r\n\"Name\" \"B\"\r\n", 1},
      {"an empty dictionary", kHeader + Colour("A", 1) + "#BEGINDICT\r\n#ENDDICT\r\n" + Colour("C", 3), 1},
      {"a number-sign token ends one", kHeader + "#BEGINDICT\r\n\"Name\" \"A\"\r\n#STOP here\r\n" + Colour("B", 2), 2},
      {"a key without value", kHeader + "#BEGINDICT\r\n\"Name\"\r\n#ENDDICT\r\n" + Colour("B", 2), 0},
      {"another token", kHeader + "#BEGINDICT\r\n\"Name\" \"A\"\r\nnonsense\r\n#ENDDICT\r\n" + Colour("B", 2), 0},
      {"no header", Colour("A", 1), 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a file of its own: l0.acl, l1.acl and so on.
    XAColorLibrary library(Write("l" + std::to_string(n++) + ".acl", c.text));
    EXPECT_EQ(library.GetEntries().Count(), c.count) << c.what;
  }
}

TEST_F(ColorLibraryTest, FilesThatAreNoLibraryGiveAnEmptyOne) {
  // Written and then removed, which leaves a valid file object whose path leads to nothing.
  const GFile gone = Write("gone.acl", "");
  std::filesystem::remove(folder / "gone.acl");
  XAColorLibrary missing(gone);
  EXPECT_EQ(missing.GetHeader().Count(), 0);
  EXPECT_EQ(missing.GetEntries().Count(), 0);
  XAColorLibrary text(Write("t.acl", "just words\r\n"));
  EXPECT_EQ(Narrow(text.GetLibraryName()), "");
  EXPECT_EQ(text.GetEntries().Count(), 0);
}
