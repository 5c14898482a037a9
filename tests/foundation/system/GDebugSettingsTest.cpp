// The debug settings file: defaults, channels of the three kinds, switch
// values, texts, and damaged files.
#include "foundation/system/GDebugSettings.h"

#include <string>

#include "foundation/system/GFolderTable.h"
#include "tests/foundation/system/TextFormatsFixture.h"

namespace {

using GDebugSettingsTest = TextFormatsTest;

// The entries must bring their own line ends, because the closing marker follows them directly.
std::string Section(const std::string& name, const std::string& entries) {
  return "\"" + name + "\"\r\n#BEGINDICT\r\n" + entries + "#ENDDICT\r\n";
}

// This file is UTF-16 with a byte order mark, while the other tests write plain 8-bit text; the
// loader takes both. An empty prefix falls back to the default one.
TEST_F(GDebugSettingsTest, DefaultsAndChannels) {
  WriteFile("TarlemoDebug/host.tpr",
            "\xFF\xFE" + Utf16le("#BEGINPREFS\r\n" +
                                 Section("Defaults",
                                         "\"Log\" \"true\"\r\n\"LogDetail\" \"1\"\r\n\"AssertOnLog\" \"yes\"\r\n"
                                         "\"Prefix\" \"\"\r\n\"Indent\" \">>\"\r\n\"LogTime\" \"0\"\r\n") +
                                 Section("ParserDE", "") + Section("CheckAS", "\"Assert\" \"TRUE\"\r\n") +
                                 Section("Checkas", "") + Section("X", "\"Log\" \"False\"\r\n\"Assert\" \"1\"\r\n") +
                                 "#ENDPREFS\r\n"));
  // Built with false, the object is filled only by the Load call; the default constructor, used in
  // the last test, finds its file itself.
  GDebugSettings settings(false);
  settings.Load(File("TarlemoDebug/host.tpr"));
  EXPECT_TRUE(settings.Log());
  EXPECT_TRUE(settings.LogDetail());
  EXPECT_FALSE(settings.LogAssert());
  EXPECT_FALSE(settings.AssertOnLog());  // "yes" is no switch value
  EXPECT_EQ(std::string(settings.Prefix().CStr()), " *** ");
  EXPECT_EQ(std::string(settings.Indent().CStr()), ">>");
  EXPECT_TRUE(settings.LogLocation());
  EXPECT_FALSE(settings.LogTime());

  struct Case {
    const char* channel;
    int32_t flags;
  };
  // Defaults turns Log on, and the empty sections ParserDE and Checkas come out with kLog. CheckAS
  // gets kAssert alone despite that default, and X switches Log off itself. -1 means there is no
  // such channel, which is also the answer for Defaults, so five sections make four channels.
  const Case cases[] = {
      {"ParserDE", GDebugSettings::kLog},
      {"CheckAS", GDebugSettings::kAssert},
      {"Checkas", GDebugSettings::kLog},  // lower-case "as" is an ordinary channel
      {"X", GDebugSettings::kAssert},
      {"Defaults", -1},
      {"Unknown", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(settings.ChannelFlags(GBytes(c.channel)), c.flags) << c.channel;
  EXPECT_EQ(settings.ChannelCount(), 4);
}

TEST_F(GDebugSettingsTest, DamagedOrMissingFiles) {
  struct Case {
    std::string file;
    int32_t channels;
  };
  // Reading stops at the first damage and keeps what came before: the key without a value in B
  // loses B and the intact C, but A stays. Without the opening marker nothing is read.
  const Case cases[] = {
      {"#BEGINPREFS\r\n" + Section("A", "\"Log\" \"1\"\r\n") + Section("B", "\"Log\"\r\n") + Section("C", ""), 1},
      {Section("A", "\"Log\" \"1\"\r\n"), 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    WriteFile("d.tpr", c.file);
    GDebugSettings settings(false);
    settings.Load(File("d.tpr"));
    EXPECT_EQ(settings.ChannelCount(), c.channels) << c.file;
    // A is the only channel that can survive, so a nonzero count also means that A was read.
    EXPECT_EQ(settings.ChannelFlags(GBytes("A")), c.channels ? 1 : -1);
    EXPECT_FALSE(settings.Log());
  }
  GDebugSettings none(false);
  none.Load(File("absent.tpr"));
  EXPECT_EQ(none.ChannelCount(), 0);
  EXPECT_EQ(std::string(none.Indent().CStr()), " ");
  EXPECT_TRUE(none.LogTime());

  EXPECT_EQ(GetDebugSettings(), nullptr);
  SetDebugSettings(new GDebugSettings(false));
  EXPECT_NE(GetDebugSettings(), nullptr);
  // Clears the global settings again, so later tests do not see them.
  SetDebugSettings(nullptr);
  EXPECT_EQ(GetDebugSettings(), nullptr);
}

// The path comes from the host executable: the folder TarlemoDebug beside it and the executable's
// own name with .tpr. The host has to be in the folder table before the object is built. Once the
// table is freed, a new object finds no file and Log stays off.
TEST_F(GDebugSettingsTest, FileBesideTheHostExecutable) {
  WriteFile("bin/plughost", "");
  WriteFile("bin/TarlemoDebug/plughost.tpr",
            "#BEGINPREFS\r\n" + Section("Defaults", "\"Log\" \"1\"\r\n") + Section("Io", "") + "#ENDPREFS\r\n");
  SetFolder(kHostExecutableKind, File("bin/plughost"));
  GFile file;
  ASSERT_TRUE(GDebugSettings::GetSettingsFile(file));
  GText path;
  file.GetNativePath(path);
  EXPECT_EQ(U16(path), U16(GText(Path("bin/TarlemoDebug/plughost.tpr").c_str())));
  GDebugSettings settings;
  EXPECT_TRUE(settings.Log());
  EXPECT_EQ(settings.ChannelFlags(GBytes("Io")), GDebugSettings::kLog);
  FreeFolderTable();
  GDebugSettings without;  // no host folder: the defaults
  EXPECT_FALSE(without.Log());
}

}  // namespace
