#include <gtest/gtest.h>

#include "fonts/GFException.h"

// Which handler a thrown exception reaches.
template <class E>
const char* CaughtBy(const E& thrown) {
  try {
    try {
      throw thrown;
    } catch (const GException&) {
      return "GException";
    }
  } catch (const GFFloatingPointException&) {
    return "GFFloatingPointException";
  }
  return "none";
}

TEST(GFExceptionTest, FontErrorsAreFoundationExceptionsButFloatingPointOnesAreNot) {
  EXPECT_STREQ(CaughtBy(GFException(kMsgUnexpectedEndOfData)), "GException");
  EXPECT_STREQ(CaughtBy(GFFloatingPointException()), "GFFloatingPointException");
}

TEST(GFExceptionTest, FontErrorCarriesItsMessageIdThroughTheBase) {
  try {
    throw GFException(kMsgUnexpectedEndOfData);
  } catch (const GException& e) {
    EXPECT_EQ(e.GetMessageId(), kMsgUnexpectedEndOfData);
  }
}
