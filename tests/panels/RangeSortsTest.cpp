// The range sorts of texts and byte strings: empty and single ranges, the
// insertion-only size, the first partitioned size, sorted and reversed
// input, many equal items, and the insertion step on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFoundation.h"
#include "panels/RangeSorts.h"

namespace {

class RangeSortsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GFoundationStart()); }
  void TearDown() override { GFoundationStop(); }

  static std::string Str(const GBytes& b) { return b.CStr() ? std::string(b.CStr()) : ""; }
  static std::string Str(const GText& t) {
    GBytes bytes;
    t.ConvertTo(bytes, GetSystemEncoding());
    std::string s = bytes.CStr() ? bytes.CStr() : "";
    return s;
  }
  // Sorts the words both ways and answers what each sort made of them.
  template <class T, class Less>
  static std::vector<std::string> Sorted(const std::vector<std::string>& words, void (*sort)(T*, T*, Less),
                                         Less less) {
    GArray<T> items;
    for (const std::string& w : words) items.Append(T(w.c_str()));
    sort(items.begin(), items.end(), less);
    std::vector<std::string> out;
    for (const T& item : items) out.push_back(Str(item));
    return out;
  }
};

// Words of two letters from a small alphabet, so that many repeat.
std::vector<std::string> Words(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i)
    out.push_back(std::string(1, static_cast<char>('a' + random() % 5)) + static_cast<char>('a' + random() % 5));
  return out;
}

TEST_F(RangeSortsTest, BothSortsOrderEveryShapeOfRange) {
  std::vector<std::string> ascending, descending;
  for (int i = 0; i < 40; ++i) ascending.push_back(std::string(1, static_cast<char>('A' + i)));
  descending.assign(ascending.rbegin(), ascending.rend());
  const struct {
    const char* what;
    std::vector<std::string> words;
  } cases[] = {
      {"empty", {}},
      {"one item", {"only"}},
      {"16 items, insertion only", Words(16, 1)},
      {"17 items, one partition", Words(17, 2)},
      {"already sorted", ascending},
      {"sorted backwards", descending},
      {"many equal items", std::vector<std::string>(50, "same")},
      {"a long mixed range", Words(500, 3)},
      {"a prefix sorts first", {"abc", "ab", "abcd", "a", "b"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected = c.words;
    std::sort(expected.begin(), expected.end());
    const std::vector<std::string> bytes = Sorted<GBytes, GBytesLess>(c.words, &SortByteStringRange, &ByteStringLess);
    const std::vector<std::string> texts = Sorted<GText, GTextLess>(c.words, &SortTextRange, &TextLess);
    EXPECT_EQ(bytes, expected) << c.what;
    EXPECT_EQ(texts, expected) << c.what;
  }
}

TEST_F(RangeSortsTest, TheCallersComparisonDecides) {
  // Descending by the caller's own comparison.
  const std::vector<std::string> words = Words(60, 4);
  std::vector<std::string> expected = words;
  std::sort(expected.begin(), expected.end(), std::greater<std::string>());
  const GBytesLess greater = [](const GBytes& a, const GBytes& b) { return b < a; };
  const std::vector<std::string> sorted = Sorted<GBytes, GBytesLess>(words, &SortByteStringRange, greater);
  EXPECT_EQ(sorted, expected);
}

TEST_F(RangeSortsTest, TheInsertionStepMovesGreaterItemsUp) {
  GArray<GBytes> items;
  for (const char* w : {"a", "c", "e", "g", "d"}) items.Append(GBytes(w));
  // The gap is the last place; "d" goes after "c".
  const GBytes value = items[4];
  LinearInsertByteString(items.begin() + 4, value, &ByteStringLess);
  std::vector<std::string> out;
  for (const GBytes& item : items) out.push_back(Str(item));
  EXPECT_EQ(out, (std::vector<std::string>{"a", "c", "d", "e", "g"}));

  GArray<GText> texts;
  for (const char* w : {"b", "x", "y", "c"}) texts.Append(GText(w));
  const GText text = texts[3];
  LinearInsertText(texts.begin() + 3, text, &TextLess);
  EXPECT_EQ(Str(texts[1]), "c");
  EXPECT_EQ(Str(texts[3]), "y");
}

}  // namespace
