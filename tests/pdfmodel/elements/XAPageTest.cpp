/*
 * Checks that a page exception passes a handler for the foundation's base exception and reaches
 * its own, and that clearing a rectangle zeroes its four edges.
 */
#include <gtest/gtest.h>

#include "foundation/base/GException.h"
#include "foundation/base/XARect.h"
#include "pdfmodel/elements/XAPage.h"

// Which handler a thrown exception reaches: the page exceptions are roots of
// their own, outside the foundation's family.
template <class E>
const char* CaughtBy(const E& thrown) {
  // The inner handler gets the first chance, so a page exception derived from GException would
  // return "GException" and never reach the outer handlers.
  try {
    try {
      throw thrown;
    } catch (const GException&) {
      return "GException";
    }
  } catch (const XAPage::EXNilContent&) {
    return "EXNilContent";
  } catch (const XAPage::EXPageSaveError&) {
    return "EXPageSaveError";
  }
  return "none";
}

TEST(XAPageTest, PageExceptionsAreNotCaughtAsFoundationExceptions) {
  EXPECT_STREQ(CaughtBy(XAPage::EXNilContent()), "EXNilContent");
  EXPECT_STREQ(CaughtBy(XAPage::EXPageSaveError()), "EXPageSaveError");
  EXPECT_STREQ(CaughtBy(GSimpleException(kMsgGeneralException)), "GException");
}

TEST(XAPageTest, ClearMakesTheEmptyRectangle) {
  XARect r{1, 2, 3, 4};
  r.Clear();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.top, 0);
}
