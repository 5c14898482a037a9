// Language files of the interface: a good file is loaded, a malformed one is
// refused whole with an error that names the file and the fault, and the
// texts registered before stay as they were.
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GLanguageFileParser.h"
#include "session/StartupMemory.h"
#include "tests/foundation/system/TextFormatsFixture.h"

namespace {

class LanguageFileTest : public TextFormatsTest {
 protected:
  void SetUp() override {
    TextFormatsTest::SetUp();
    // 3538 is the text most files try to replace. 3539 shows whether a neighbouring entry was
    // touched.
    const GStringTableEntry kept[] = {{3538, "vorher"}, {3539, "bleibt"}};
    RegisterStringTable(GBytes("deDE"), GBytes("WinAnsiEncoding"), kept, 2);
  }
  // The marker keeps a missing text apart from one that is registered but empty.
  static std::u16string Text(const char* language, uint32_t id) {
    GText out;
    if (!FindLanguageText(GText(language), id, out)) return u"<absent>";
    return U16(out);
  }
  // Cuts each UTF-16 unit to one byte, so it suits only the ASCII file names and fault words
  // searched for here.
  static std::string Narrow(const GText& text) {
    const std::u16string wide = U16(text);
    return std::string(wide.begin(), wide.end());
  }
  // With these arguments a name starting with DX5000 is accepted, even with letters after the
  // digits as in DX5000a.lng, while DX4000.lng is passed over.
  bool Load(const std::string& name, GText* error) {
    return LoadLanguageFile(File("lng/" + name), GText("DX"), 5000, 5000, 4, error);
  }
};

TEST_F(LanguageFileTest, AGoodFileIsLoaded) {
  // "Next" means the id after the previous one, so "Weiter" gets 3539 and replaces "bleibt". The
  // second StringTable line switches the language, so its 3538 goes to frFR and leaves the German
  // text alone.
  WriteFile("lng/DX5000.lng",
            "StringTable German WinAnsiEncoding\r\nString 3538, \"Neu...\"\r\nString Next, \"Weiter\"\r\n"
            "StringTable French WinAnsiEncoding\r\nString 3538, \"Nouveau...\"\r\n");
  // Starts with text in it, so the check below proves that a successful load empties the error.
  GText error("stale");
  EXPECT_TRUE(Load("DX5000.lng", &error));
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_EQ(Text("deDE", 3538), u"Neu...");
  EXPECT_EQ(Text("deDE", 3539), u"Weiter");
  EXPECT_EQ(Text("frFR", 3538), u"Nouveau...");
}

// False with an empty error means the file was passed over; false with a message means it was
// refused. Callers need both to tell the two apart.
TEST_F(LanguageFileTest, AFileOfAnotherNameIsNoLanguageFileAndNoError) {
  WriteFile("lng/DX4000.lng", "StringTable German WinAnsiEncoding\r\nString 3538, \"alt\"\r\n");
  GText error;
  EXPECT_FALSE(Load("DX4000.lng", &error));
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_EQ(Text("deDE", 3538), u"vorher");
}

// One faulty file. The name becomes part of the file name and of the test's name, so it may hold
// only letters, digits and underscores; fault is a piece of the expected message.
struct Malformed {
  const char* name;
  std::string bytes;
  const char* fault;
};

class MalformedLanguageFileTest : public LanguageFileTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedLanguageFileTest, IsRefusedWholeWithAClearError) {
  const Malformed& c = GetParam();
  const std::string file = std::string("DX5000") + c.name + ".lng";
  WriteFile("lng/" + file, c.bytes);
  GText error;
  EXPECT_FALSE(Load(file, &error));
  const std::string message = Narrow(error);
  EXPECT_NE(message.find(file), std::string::npos) << message;
  EXPECT_NE(message.find(c.fault), std::string::npos) << message;
  // Nothing of the file was taken, not even its good entries.
  EXPECT_EQ(Text("deDE", 3538), u"vorher");
  EXPECT_EQ(Text("deDE", 3539), u"bleibt");
  // Three of the four files give 3540 a good text ahead of the faulty line, so a loader that
  // stored entries while still reading would leave "gut" here.
  EXPECT_EQ(Text("deDE", 3540), u"<absent>");
}

// The faults sit at different depths: a second table header after a good table, an id that starts
// with digits ("35x9" must not pass as 35), a text cut off by the line's end, and an entry before
// any StringTable line, which therefore has no language.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedLanguageFileTest,
    ::testing::Values(
        Malformed{"UnknownEncoding",
                  "StringTable German WinAnsiEncoding\r\nString 3540, \"gut\"\r\n"
                  "StringTable German NoSuchEncoding\r\nString 3538, \"kaputt\"\r\n",
                  "unknown encoding"},
        Malformed{"IdNotANumber", "StringTable German WinAnsiEncoding\r\nString 3540, \"gut\"\r\nString 35x9, \"kaputt\"\r\n",
                  "id is not a number"},
        Malformed{"TextNotClosed",
                  "StringTable German WinAnsiEncoding\r\nString 3540, \"gut\"\r\nString 3538, \"kaputt\r\n",
                  "no closing quote"},
        Malformed{"NoTable", "String 3538, \"ohne Tabelle\"\r\n", "no string table"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

// The name fits but nothing was written, so unlike a file of another name this one yields an
// error.
TEST_F(LanguageFileTest, AMissingFileIsRefused) {
  GText error;
  EXPECT_FALSE(Load("DX5000.lng", &error));
  EXPECT_NE(Narrow(error).find("cannot be read"), std::string::npos);
}

TEST_F(LanguageFileTest, TheFolderLoadsTheGoodFilesAndListsTheRefusedOnes) {
  WriteFile("lng/DX5000.lng", "StringTable German WinAnsiEncoding\r\nString 3538, \"Neu...\"\r\n");
  WriteFile("lng/DX5000a.lng", "StringTable German WinAnsiEncoding\r\nString 3539, \"kaputt\r\n");
  WriteFile("lng/DX4000.lng", "StringTable German WinAnsiEncoding\r\nString 3540, \"alt\"\r\n");
  GFile folder;
  folder.SetNativePath(GText((Path("lng") + "/").c_str()));
  GTextArray errors;
  // The result counts loaded files only: DX5000.lng makes 1, DX5000a.lng goes to the error list,
  // and DX4000.lng appears in neither. A refused file does not keep the good one from loading.
  EXPECT_EQ(LoadLanguageFolder(folder, GText("DX"), 5000, 5000, 4, false, GText("deDE"), &errors), 1);
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_NE(Narrow(errors[0]).find("DX5000a.lng"), std::string::npos);
  EXPECT_EQ(Text("deDE", 3538), u"Neu...");
  // The refused DX5000a.lng was the only file with a text for 3539.
  EXPECT_EQ(Text("deDE", 3539), u"bleibt");
  EXPECT_EQ(Text("deDE", 3540), u"<absent>");
}

}  // namespace
