#include "foundation/base/GTextMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

GText Utf16(const char16_t* s) { return GText(s); }

// Writes the bytes to a file of its own temporary folder.
class GTextMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/textmap-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fFolder = pattern;
  }
  void TearDown() override {
    std::remove(Path().c_str());
    rmdir(fFolder.c_str());
  }
  std::string Path() const { return fFolder + "/pairs.txt"; }
  std::string Write(const std::string& bytes) {
    std::FILE* f = std::fopen(Path().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return Path();
  }

  std::string fFolder;
};

TEST_F(GTextMapTest, TokensQuotesAndDroppedLastKey) {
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
  for (const Case& c : cases) {
    GTextMap map(Write(c.file).c_str());
    EXPECT_EQ(map.Count(), c.count) << c.file;
    for (auto [key, value] : c.pairs) {
      const GText* found = map.Find(GText(key));
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(*found, GText(value)) << key;
      EXPECT_EQ(found->Encoding(), GetSystemEncoding());
    }
  }
}

TEST_F(GTextMapTest, UnicodeTokensAreScannedByUnits) {
  // The zero, space, line-feed and quote bytes inside the units must not end
  // the tokens; only whole separator units do.
  std::string file = "\xFE\xFE";
  file += std::string("A\0\x20\x4E" "B\0", 6);  // "A", U+4E20, "B"
  file += std::string(" \0", 2);               // a space unit ends the bare token
  file += "\"\xFE\xFE";
  file += std::string("=\0\x0A\x0A\x22\x4E", 6);  // "=", U+0A0A, U+4E22
  file += std::string("\"\0", 2);                 // a quote unit ends the quoted token
  file += " plain";                               // a last key is dropped
  GTextMap map(Write(file).c_str());
  ASSERT_EQ(map.Count(), 1);
  const GText* value = map.Find(Utf16(u"A\u4E20B"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Encoding(), UnicodeEncoding::Instance());
  EXPECT_EQ(*value, Utf16(u"=\u0A0A\u4E22"));
}

TEST_F(GTextMapTest, UnicodeTokenEdges) {
  // A token of FE alone is a plain byte token; an odd last byte is no unit.
  std::string file = std::string("\xFE\xFEk\0 \0", 6) + "\xFE " + "\xFE\xFEv";
  GTextMap map(Write(file).c_str());
  ASSERT_EQ(map.Count(), 1);
  const GText* value = map.Find(Utf16(u"k"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Length(), 1);
  EXPECT_EQ((*value)[0], 0xFE);
  EXPECT_EQ(map.Find(GText("")), nullptr);
}

TEST_F(GTextMapTest, MissingFileGivesAnEmptyMap) {
  GTextMap map((fFolder + "/absent.txt").c_str());
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Size(), 7);
  EXPECT_TRUE(map.Lookup(GText("a")).IsEmpty());
}

TEST(GTextMapKeys, TextKeysMatchAcrossEncodings) {
  GTextMap map;
  map.Insert(GText("Key"), GText("ascii"));
  EXPECT_EQ(map.Lookup(Utf16(u"Key")), GText("ascii"));
  map.Insert(Utf16(u"Key"), GText("unicode"));
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(*map.Find(GText("Key")), GText("unicode"));
  GText out("x");
  map.Lookup(GText("none"), out);
  EXPECT_TRUE(out.IsEmpty());

  GStringMap strings;
  strings.Insert(GBytes("a"), GText("1"));
  EXPECT_TRUE(strings.Remove(GBytes("a")));
  EXPECT_FALSE(strings.Remove(GBytes("a")));
  GIntTextMap ints;
  ints.Insert(-3, GText("minus three"));
  EXPECT_EQ(*ints.Find(-3), GText("minus three"));
}

}  // namespace
