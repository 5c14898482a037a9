/*
 * Checks what a handler for GException can read from thrown members of the family: a message id
 * and a text. The texts are looked up by id in the localization tables, which the fixture fills
 * once for the suite. The first test throws a copy of each case through Caught and compares what
 * comes back. The others cover an exception that carries its own text, its copies, and which base
 * handlers match.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "tests/support/EncodingEnvironment.h"

namespace {
std::string Ascii(const GText* t) {
  GBytes out;
  t->ConvertTo(out, ASCIIEncoding::Instance());
  return std::string(out.CStr());
}

class GExceptionTest : public testing::Test {
 protected:
  // Both registrations come after InitLocalization, which starts with empty tables; without them
  // the expected texts would read as empty.
  static void SetUpTestSuite() {
    InitLocalization();
    RegisterFoundationStrings();
    RegisterNetworkStrings();
  }
};

// The id and text that a handler for GException reads.
template <class E>
std::pair<int32_t, std::string> Caught(const E& thrown) {
  try {
    // Throws a copy of static type E, and the handler takes it by reference, so nothing is sliced
    // off. The text is converted inside the handler because the exception object ends with it.
    throw thrown;
  } catch (const GException& e) {
    return {e.GetMessageId(), Ascii(e.GetMessageText())};
  }
}
}  // namespace

TEST_F(GExceptionTest, HandlersForTheBaseReadIdAndLocalisedText) {
  // An id that no table holds, 99999, still reaches the handler unchanged; its text is then empty,
  // not null.
  const struct {
    std::pair<int32_t, std::string> caught;
    int32_t id;
    const char* text;
  } cases[] = {
      {Caught(GMemoryException()), 2451, "Out of memory"},
      {Caught(GAbortException()), 2459, "Action has been aborted"},
      {Caught(GSimpleException(kMsgUnexpectedEndOfData)), 2453, "Unexpected end of data"},
      {Caught(GException(kMsgGeneralException)), 2450, "General Exception"},
      {Caught(GNException(10111026)), 10111026, "Unable to login to the server"},
      {Caught(GNException(kMsgNetworkLast)), kMsgNetworkLast,
       "Error while waiting for server to open the data connection"},
      {Caught(GNException(10111054)), 10111054, "Failed to  load CSFTPL.dll"},
      {Caught(GSimpleException(99999)), 99999, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.caught.first, c.id);
    EXPECT_EQ(c.caught.second, c.text) << c.id;
  }
}

TEST_F(GExceptionTest, ExtendedExceptionCarriesItsOwnTextThroughCopies) {
  GText* text = new GText(u"Could not open file for writing: C:\\x.txt . Please check its permissions.");
  std::string seen;
  int32_t id = 0;
  try {
    GExtendedException e(kMsgCouldNotOpenStreamFile);
    e.SetMessageText(text);
    EXPECT_EQ(e.GetMessage(), text);
    throw e;
  } catch (const GException& e) {
    id = e.GetMessageId();
    seen = Ascii(e.GetMessageText());
    EXPECT_NE(e.GetMessageText(), text) << "the travelling copy owns a copy";
  }
  EXPECT_EQ(id, 2460);
  EXPECT_EQ(seen, "Could not open file for writing: C:\\x.txt . Please check its permissions.");

  GExtendedException a(kMsgCouldNotOpenStreamFile);
  a.SetMessageText(new GText("first"));
  GExtendedException b(a);
  a.SetMessageText(new GText("second"));
  EXPECT_EQ(Ascii(b.GetMessageText()), "first");
  b = a;
  EXPECT_EQ(Ascii(b.GetMessageText()), "second");
  // Self-assignment must keep the text: an assignment that dropped its own text before copying
  // would lose "second".
  b = b;
  EXPECT_EQ(Ascii(b.GetMessageText()), "second");
}

TEST_F(GExceptionTest, ExtendedExceptionWithoutItsOwnTextReadsTheIdsText) {
  GExtendedException e(kMsgCouldNotOpenStreamFile);
  // GetMessage gives only the exception's own text, here null, while GetMessageText falls back to
  // the text registered for the id.
  EXPECT_EQ(e.GetMessage(), nullptr);
  ASSERT_NE(e.GetMessageText(), nullptr);
  EXPECT_EQ(Ascii(e.GetMessageText()), "Could not open file to stream to");
}

TEST_F(GExceptionTest, FamilyIsCaughtByItsBases) {
  bool simple = false;
  try {
    throw GExtendedException(kMsgCouldNotOpenStreamFile);
  } catch (const GSimpleException&) {
    simple = true;
  }
  EXPECT_TRUE(simple);
  bool memory = false;
  try {
    // The inner handler must not match, so the exception travels on to the outer one, which sets
    // the flag.
    try {
      throw GMemoryException();
    } catch (const GSimpleException&) {
      ADD_FAILURE() << "a memory exception is no simple exception";
    }
  } catch (const GMemoryException&) {
    memory = true;
  }
  EXPECT_TRUE(memory);
}
