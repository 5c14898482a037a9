// Finding the host's document view of a document among several open views.
#include <gtest/gtest.h>

#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "session/XADocumentRecord.h"
#include "tests/certification/SealvantHostTest.h"
#include "tests/support/HandWrittenPdf.h"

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

// A report (its catalog names a report database) gets the registry's
// record when its view opens. The record names the view and goes with it,
// also when the report's document stays open and never announces its
// closing.
TEST_F(SVSessionRecordViews, AReportsRecordGoesWithItsViewThoughItsDocumentStaysOpen) {
  PDDoc doc = Open(Write("report.pdf", HandWrittenPdf({
                                           "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /ReportDatabase << >> >> >>",
                                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                       })));
  ASSERT_NE(doc, nullptr);
  for (int round = 0; round < 2; ++round) {
    AVDoc view = nullptr;
    RunInHostFrame([&] { view = AVDocOpenFromPDDoc(doc, nullptr); });
    ASSERT_NE(view, nullptr);
    XADocumentRecord* record = GetDocumentRecordOf(doc);
    ASSERT_NE(record, nullptr) << round;
    EXPECT_EQ(record->GetKind(), kReportDocument);
    EXPECT_EQ(record->GetView(), view);
    RunInHostFrame([&] { AVDocClose(view, true); });
    EXPECT_EQ(GetDocumentRecordOf(doc), nullptr) << round;
  }
}

}  // namespace
