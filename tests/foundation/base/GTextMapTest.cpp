/*
 * Checks that maps keyed by text find an entry whatever encoding its key is in, and that maps
 * keyed by bytes or integers insert, find and remove.
 */
#include "foundation/base/GTextMap.h"

#include <gtest/gtest.h>

#include "tests/support/EncodingEnvironment.h"

namespace {

GText Utf16(const char16_t* s) { return GText(s); }

TEST(GTextMapKeys, TextKeysMatchAcrossEncodings) {
  GTextMap map;
  map.Insert(GText("Key"), GText("ascii"));
  EXPECT_EQ(map.Lookup(Utf16(u"Key")), GText("ascii"));
  // The UTF-16 key equals the ASCII one, so this replaces the value and the count stays 1.
  map.Insert(Utf16(u"Key"), GText("unicode"));
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(*map.Find(GText("Key")), GText("unicode"));
  GText out("x");
  // A missing key empties the output, so the old "x" must not survive.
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
