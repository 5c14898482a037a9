// Key/value text files read through a file handle and the file streams.
#include "foundation/system/GTextMapFile.h"

#include <utility>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "tests/foundation/system/FileTestSupport.h"

namespace {

GText Utf16(const char16_t* s) { return GText(s); }

class GTextMapFileTest : public FileTest {
 protected:
  // The map of a file holding the bytes.
  void ReadBytes(const std::string& bytes, GTextMap& map) {
    Write(dir_ / "pairs.txt", bytes);
    ReadTextMapFile(Native(dir_ / "pairs.txt"), map);
  }
};

TEST_F(GTextMapFileTest, TokensQuotesAndDroppedLastKey) {
  struct Case {
    std::string file;
    std::vector<std::pair<const char*, const char*>> pairs;
    int count;
  };
  const Case cases[] = {
      {"a \"b c\" d", {{"a", "b c"}}, 1},
      {"\"quoted key\" \"\"", {{"quoted key", ""}}, 1},
      {"k1\tv1\r\nk2\fv2\nk1 again", {{"k1", "again"}, {"k2", "v2"}}, 2},
      {std::string("x\0y", 3) + " z", {{"x", "y"}}, 1},
      {"\"open quote ends at the line end\nvalue", {{"open quote ends at the line end", "value"}}, 1},
      {"key \"runs to the end", {{"key", "runs to the end"}}, 1},
      {"  \r\n ", {}, 0},
      {"", {}, 0},
  };
  GTextMap map;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ReadBytes(c.file, map);  // the same map each time: a read starts empty
    EXPECT_EQ(map.Count(), c.count);
    for (auto [key, value] : c.pairs) {
      const GText* found = map.Find(GText(key));
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(*found, GText(value)) << key;
      EXPECT_EQ(found->Encoding(), GetSystemEncoding());
    }
  }
}

TEST_F(GTextMapFileTest, UnicodeTokensAreScannedByUnits) {
  // The zero, space, line-feed and quote bytes inside the units must not end
  // the tokens; only whole separator units do.
  std::string file = "\xFE\xFE";
  file += std::string("A\0\x20\x4E" "B\0", 6);  // "A", U+4E20, "B"
  file += std::string(" \0", 2);               // a space unit ends the bare token
  file += "\"\xFE\xFE";
  file += std::string("=\0\x0A\x0A\x22\x4E", 6);  // "=", U+0A0A, U+4E22
  file += std::string("\"\0", 2);                 // a quote unit ends the quoted token
  file += " plain";                               // a last key is dropped
  GTextMap map;
  ReadBytes(file, map);
  ASSERT_EQ(map.Count(), 1);
  const GText* value = map.Find(Utf16(u"A\u4E20B"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Encoding(), UnicodeEncoding::Instance());
  EXPECT_EQ(*value, Utf16(u"=\u0A0A\u4E22"));
}

TEST_F(GTextMapFileTest, UnicodeTokenEdges) {
  // A token of FE alone is a plain byte token; an odd last byte is no unit.
  GTextMap map;
  ReadBytes(std::string("\xFE\xFEk\0 \0", 6) + "\xFE " + "\xFE\xFEv", map);
  ASSERT_EQ(map.Count(), 1);
  const GText* value = map.Find(Utf16(u"k"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Length(), 1);
  EXPECT_EQ((*value)[0], 0xFE);
  EXPECT_EQ(map.Find(GText("")), nullptr);
}

// The file is named by a handle and read through the read-ahead of the file
// stream: a file in a folder with a non-ASCII name, longer than one block of
// the read-ahead, with a UTF-16 token across the block boundary, is read
// whole and left closed.
TEST_F(GTextMapFileTest, ReadsAWholeFileThroughItsHandleAndClosesIt) {
  std::string file;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 0; file.size() < 1000; ++i) {
    pairs.emplace_back("k" + std::to_string(i), "v" + std::to_string(i * 7));
    file += pairs.back().first + " \"" + pairs.back().second + "\"\r\n";
  }
  ASSERT_LE(file.size(), 1016u);
  file.append(1016 - file.size(), ' ');  // the key below runs from byte 1016 to 1027
  file += "\xFE\xFE";
  for (char16_t u : std::u16string(u"\u00C4\u4E2D\u00DF\u6587\u00E9")) {
    file += static_cast<char>(u & 0xFF);
    file += static_cast<char>(u >> 8);
  }
  file += std::string(" \0", 2);
  file += "across tail \"value at the end\"";
  const fs::path path = dir_ / "D\xC3\xA9" "fauts" / "Install Defaults.txt";
  Write(path, file);
  const GFile handle = Native(path);

  GTextMap map;
  ReadTextMapFile(handle, map);
  EXPECT_EQ(map.Count(), static_cast<int32_t>(pairs.size()) + 2);
  for (const auto& [key, value] : pairs) {
    ASSERT_NE(map.Find(T(key)), nullptr) << key;
    EXPECT_EQ(*map.Find(T(key)), T(value)) << key;
  }
  const GText* across = map.Find(Utf16(u"\u00C4\u4E2D\u00DF\u6587\u00E9"));
  ASSERT_NE(across, nullptr);
  EXPECT_EQ(*across, GText("across"));
  ASSERT_NE(map.Find(GText("tail")), nullptr);
  EXPECT_EQ(*map.Find(GText("tail")), GText("value at the end"));
  EXPECT_FALSE(handle.IsInUse()) << "the file is closed after the read";
}

TEST_F(GTextMapFileTest, MissingFilesFoldersAndEmptyHandlesGiveAnEmptyMap) {
  const GFile handles[] = {Native(dir_ / "absent.txt"), Native(dir_), GFile()};
  for (const GFile& handle : handles) {
    SCOPED_TRACE(NativeOf(handle));
    GTextMap map;
    map.Insert(GText("stale"), GText("entry"));
    ReadTextMapFile(handle, map);
    EXPECT_EQ(map.Count(), 0);
    EXPECT_TRUE(map.Lookup(GText("stale")).IsEmpty());
  }
}

}  // namespace
