// The edit log's values as its page files carry them: long or multi-line
// values cut into the pieces of continuation lines, and the page note of a
// change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "certification/engine/SVEditLogWriter.h"
#include "foundation/base/UnicodeEncoding.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
std::string EditLogAscii(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, ASCIIEncoding::Instance());
  // CStr() may be null, which must not reach the std::string constructor, so such a text compares
  // as "".
  return bytes.CStr() ? bytes.CStr() : "";
}

class SVEditLogLines : public SealvantHostTest {
 protected:
  void SetUp() override {
    SealvantHostTest::SetUp();
    // The base set-up goes first, so the strings are registered with the test host already
    // prepared.
    RegisterEditLogStrings();
  }
};

// Exactly 50 characters stay one piece, with no empty one after it, while 120 give 50, 50 and 20.
// "\r\n" counts as a single break, a closing break adds no piece, and an empty value still yields
// one empty piece.
TEST_F(SVEditLogLines, ValuesAreCutAtLineBreaksAndAfterFiftyCharacters) {
  const struct {
    std::string value;
    std::vector<std::string> pieces;
  } cases[] = {
      {std::string(120, 'a'), {std::string(50, 'a'), std::string(50, 'a'), std::string(20, 'a')}},
      {std::string(50, 'b'), {std::string(50, 'b')}},
      {"first\r\nsecond\nthird\rfourth", {"first", "second", "third", "fourth"}},
      {"ends with a break\n", {"ends with a break"}},
      {"", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<std::string> pieces;
    for (const GText& piece : WrapEditLogValue(GText(c.value.c_str()))) pieces.push_back(EditLogAscii(piece));
    EXPECT_EQ(pieces, c.pieces);
  }
}

// Page numbers come in zero-based, so {2, 3, 4} reads 3-5. A repeated page counts once and keeps
// the singular "Page"; a gap gives a comma.
TEST_F(SVEditLogLines, ThePageNoteCountsPagesFromOne) {
  const struct {
    std::vector<int32_t> pages;
    std::string note;
  } cases[] = {
      {{}, ""},
      {{0}, "(Page:1)"},
      {{2, 3, 4}, "(Pages:3-5)"},
      {{0, 0}, "(Page:1)"},
      {{0, 2}, "(Pages:1,3)"},
  };
  for (const auto& c : cases) EXPECT_EQ(EditLogAscii(EditLogPageNote(c.pages)), c.note);
}
}  // namespace
