// Finding the host's document view of a document among several open views.
#include <gtest/gtest.h>

#include "binding/ViewCalls.h"
#include "tests/certification/SealvantHostTest.h"

namespace {

class SVSessionRecordViews : public SealvantHostTest {};

TEST_F(SVSessionRecordViews, TheViewOfADocumentIsTheOneShowingItAndNoneWithoutAView) {
  AVDoc first = OpenView(Write("first.pdf", OnePagePdf()));
  AVDoc second = OpenView(Write("second.pdf", OnePagePdf()));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(FindViewOfDocument(AVDocGetPDDoc(second)), second);
  EXPECT_EQ(FindViewOfDocument(AVDocGetPDDoc(first)), first);
  PDDoc alone = Open(Write("alone.pdf", OnePagePdf()));
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(FindViewOfDocument(alone), nullptr);
  EXPECT_EQ(FindViewOfDocument(nullptr), nullptr);
  PDDoc shown = AVDocGetPDDoc(second);
  AVDocClose(second, true);
  EXPECT_EQ(FindViewOfDocument(shown), nullptr);
  EXPECT_EQ(FindViewOfDocument(AVDocGetPDDoc(first)), first);
  AVDocClose(first, true);
}

}  // namespace
