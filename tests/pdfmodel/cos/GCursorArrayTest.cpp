#include <gtest/gtest.h>

#include "pdfmodel/cos/GCursorArray.h"

TEST(GCursorArrayTest, CursorNamesAnElementOrIsMinusOne) {
  GCursorArray a;
  EXPECT_EQ(a.GetCursor(), -1);
  int x = 0, y = 0, z = 0;
  a.Append(&x);
  a.Append(&y);
  a.Append(&z);
  a.SetCursor(2);
  EXPECT_EQ(a.GetCursor(), 2);
  a.SetCursor(3);  // the count itself is outside
  EXPECT_EQ(a.GetCursor(), -1);
  a.SetCursor(-2);
  EXPECT_EQ(a.GetCursor(), -1);
  a.SetCursor(2);
  a.RemoveAt(2);  // the array shrinks below the stored position
  EXPECT_EQ(a.GetCursor(), -1);
  a.Append(&z);
  EXPECT_EQ(a.GetCursor(), 2);  // the stored position names an element again
}
