// The host notifications of the certification plug-in as the host holds
// them: registered in the order the main plug-in registers the same ones,
// removed at unload but for the start-up handler; an annotation change is
// told only for a document that has a record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "foundation/base/GEventChannel.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
class NotificationOrderTest : public SealvantHostTest {
 protected:
  // The selectors the plug-in's registrations hold, in registration order.
  std::vector<ASInt32> PlugInSelectors() {
    const ASExtension own = host_->Plugins().Find(kSealvantExtensionName)->Extension();
    std::vector<ASInt32> selectors;
    for (const HostNotifications::Handler& h : host_->App().Notifications().Handlers())
      if (h.owner == own) selectors.push_back(h.selector);
    return selectors;
  }
};

TEST_F(NotificationOrderTest, HandlersAreRegisteredInTheSharedOrderAndAllButTheStartUpOneGoAtUnload) {
  // The shared order without the page-model hooks this plug-in has no use
  // for; then the record removal when a document closes; then the link
  // highlights' page drawing.
  EXPECT_THAT(PlugInSelectors(),
              testing::ElementsAre(0, 2, 1, 74, 14, 4, 7, 8, 56, 33, 24, 22, 18, 16, 78, 20, 73, 36, 38, 40, 41, 46,
                                   44, 47, 82, 43, 30, 31, 42, 25, 60, 75, 76, 80, 81, 34, 50, 77, 13));
  EXPECT_EQ(host_->App().Notifications().IdleProcs().size(), 1u);
  host_->Plugins().UnloadAll();
  EXPECT_THAT(PlugInSelectors(), testing::ElementsAre(0));
  EXPECT_TRUE(host_->App().Notifications().IdleProcs().empty());
}

// What channel 1000033 told.
class AnnotationChanges : public GEventListener {
 public:
  AnnotationChanges() { Subscribe(1000033); }
  void OnEvent(int32_t, const void*) override { ++told; }
  int told = 0;
};

TEST_F(NotificationOrderTest, AnAnnotationChangeIsToldOnlyForADocumentWithARecord) {
  const std::string pdf = OnePagePdf();
  for (const bool recorded : {false, true}) {
    SCOPED_TRACE(recorded);
    PDDoc doc = Open(Write(recorded ? "recorded.pdf" : "plain.pdf", pdf));
    ASSERT_NE(doc, nullptr);
    if (recorded) {
      ASSERT_NE(CreateDocumentRecordIfMissing(doc), nullptr);
    }
    // A link annotation on the page, changed without a will-change first.
    CosObj annotation{};
    RunInHostFrame([&] {
      PDPage page = PDDocAcquirePage(doc, 0);
      const ASFixedRect box{0, 0x10000 * 20, 0x10000 * 20, 0};
      annotation = PDAnnotGetCosObj(PDPageCreateAnnot(page, -1, ASAtomFromString("Link"), box));
      PDPageRelease(page);
    });
    AnnotationChanges changes;
    const uintptr_t word =
        static_cast<uintptr_t>(annotation.a) | (static_cast<uintptr_t>(annotation.b) << 32);
    host_->App().Notifications().Send(kPDAnnotDidChange, {word, static_cast<uintptr_t>(ASAtomFromString("H"))});
    EXPECT_EQ(changes.told, recorded ? 1 : 0);
  }
}
}  // namespace
