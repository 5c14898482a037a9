// The dispatcher behind every check scope: which nodes reach a check's test
// under which conditions and object masks.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckScope.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

// A check on the page, image and document scopes that counts the nodes its
// tests are handed, with the object mask a case gives.
class PageProbe : public XAVPageCheckScope {
 public:
  // The mask is a parameter, so a test can pair a scope with any bits, including ones that don't
  // fit it. Each probe class has its own type code.
  explicit PageProbe(uint32_t mask) : fMask(mask) { SetTypeCode(39001); }
  // The copy takes the nodes seen so far along with the mask and severity, and belongs to the
  // caller.
  XAVOperation* Clone() const override { return new PageProbe(*this); }
  uint32_t GetObjectMask() const override { return fMask; }
  // Notes the node's kind in order of arrival and leaves the record database alone, so a probe
  // adds no hits to the report.
  void TestObject(XANode& item, XARecordDatabase*) override { seen.push_back(item.GetKind()); }
  std::vector<uint32_t> seen;
  uint32_t fMask;
};
// Same counting on the image scope, to show which mask bits bring images to a check.
class ImageProbe : public XAVImageCheckScope {
 public:
  explicit ImageProbe(uint32_t mask) : fMask(mask) { SetTypeCode(39002); }
  XAVOperation* Clone() const override { return new ImageProbe(*this); }
  uint32_t GetObjectMask() const override { return fMask; }
  void TestObject(XANode& item, XARecordDatabase*) override { seen.push_back(item.GetKind()); }
  std::vector<uint32_t> seen;
  uint32_t fMask;
};
// Same counting on the document scope, whose visit is not tied to the mask.
class DocumentProbe : public XAVDocumentCheckScope {
 public:
  explicit DocumentProbe(uint32_t mask) : fMask(mask) { SetTypeCode(39003); }
  XAVOperation* Clone() const override { return new DocumentProbe(*this); }
  uint32_t GetObjectMask() const override { return fMask; }
  void TestObject(XANode& item, XARecordDatabase*) override { seen.push_back(item.GetKind()); }
  std::vector<uint32_t> seen;
  uint32_t fMask;
};
// Same counting on the annotation scope, which depends on the annotation bit.
class AnnotationProbe : public XAVAnnotationCheckScope {
 public:
  explicit AnnotationProbe(uint32_t mask) : fMask(mask) { SetTypeCode(39004); }
  XAVOperation* Clone() const override { return new AnnotationProbe(*this); }
  uint32_t GetObjectMask() const override { return fMask; }
  void TestObject(XANode& item, XARecordDatabase*) override { seen.push_back(item.GetKind()); }
  std::vector<uint32_t> seen;
  uint32_t fMask;
};

// Both pages use the same content stream and image object, so anything that is delivered per use
// on a page arrives twice, while only the second page has an annotation.
class CheckScopeTest : public CheckTest {
 protected:
  // Two pages, each with an image and a path; page 1 has a link.
  PDDoc TwoPages() {
    const std::string content = "q 10 0 0 10 0 0 cm /Im0 Do Q 0 0 5 5 re f";
    return Open({"<< /Type /Catalog /Pages 2 0 R >>",
                 "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R /Resources << /XObject << "
                 "/Im0 6 0 R >> >> >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R /Resources << /XObject << "
                 "/Im0 6 0 R >> >> /Annots [7 0 R] >>",
                 StreamObject("", content),
                 StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              "\x80"),
                 "<< /Type /Annot /Subtype /Square /Rect [10 10 20 20] >>"});
  }
};

// The options stand for a current edit, a report and a selected node, in that order. Each of the
// last three cases turns off just one of them, so each condition is shown to stop the test by
// itself; "disabled" does the same with the level.
TEST_F(CheckScopeTest, TheDispatcherTestsOnlySelectedNodesOfEnabledChecksInAnEditWithAReport) {
  struct Case {
    const char* what;
    int32_t level;
    RunOptions options;
    size_t pages;
  } cases[] = {
      {"warning", 2, {true, true, true}, 2},
      {"error", 3, {true, true, true}, 2},
      {"disabled", 1, {true, true, true}, 0},
      {"no current edit", 2, {false, true, true}, 0},
      {"no report", 2, {true, false, true}, 0},
      {"not selected", 2, {true, true, false}, 0},
  };
  PDDoc pdf = TwoPages();
  ASSERT_NE(pdf, nullptr);
  for (const Case& c : cases) {
    // A new probe for each case, because the list of seen nodes only grows.
    PageProbe probe(kPageKind);
    probe.SetSeverity(c.level);
    RunChecks(pdf, {&probe}, c.options);
    EXPECT_EQ(probe.seen.size(), c.pages) << c.what;
    for (uint32_t kind : probe.seen) EXPECT_EQ(kind, kPageKind) << c.what;
  }
}

TEST_F(CheckScopeTest, TheObjectMaskDecidesWhatTheWalkDelivers) {
  PDDoc pdf = TwoPages();
  ASSERT_NE(pdf, nullptr);
  // All six probes share one run, so a node asked for by one check must not leak to another whose
  // mask leaves it out.
  PageProbe pageWithoutBit(0);
  ImageProbe imageUnderTextBit(kTextRunKind);
  ImageProbe imageWithoutContentBit(kPageKind);
  DocumentProbe documentWithoutBit(0);
  AnnotationProbe annotations(kAnnotationKind);
  AnnotationProbe annotationsWithoutBit(kPageKind | 0x1FFFF02);
  std::vector<XAVOperation*> all = {&pageWithoutBit,  &imageUnderTextBit, &imageWithoutContentBit,
                                    &documentWithoutBit, &annotations,    &annotationsWithoutBit};
  // A new check has level 1, which is disabled, and would be handed nothing whatever its mask.
  for (XAVOperation* op : all) op->SetSeverity(2);
  RunChecks(pdf, all);
  EXPECT_TRUE(pageWithoutBit.seen.empty());
  // Images reach an image check as soon as its mask has any content bit.
  EXPECT_EQ(imageUnderTextBit.seen, (std::vector<uint32_t>{kImageKind, kImageKind}));
  EXPECT_TRUE(imageWithoutContentBit.seen.empty());
  // The document visit needs no bit at all, and comes once per run.
  EXPECT_EQ(documentWithoutBit.seen, (std::vector<uint32_t>{kDocumentKind}));
  EXPECT_EQ(annotations.seen, (std::vector<uint32_t>{kAnnotationKind}));
  // A mask with many other bits set does not make up for the missing annotation bit.
  EXPECT_TRUE(annotationsWithoutBit.seen.empty());
}

TEST_F(CheckScopeTest, ScopesAreChecksOfTheCheckListAndFollowTheirLevel) {
  PageProbe probe(kPageKind);
  EXPECT_EQ(probe.GetKind(), 3);
  EXPECT_EQ(probe.GetListCategory(), 4);
  // Level 1 is both the starting level and the one that means disabled.
  EXPECT_EQ(probe.GetSeverity(), 1);
  EXPECT_FALSE(probe.IsEnabled());
  probe.SetSeverity(3);
  EXPECT_TRUE(probe.IsEnabled());
  // A clone made after the change carries the level and the type code with it.
  std::unique_ptr<XAVOperation> copy(probe.Clone());
  EXPECT_EQ(copy->GetSeverity(), 3);
  EXPECT_TRUE(copy->IsEnabled());
  EXPECT_EQ(copy->GetTypeCode(), 39001);
}

}  // namespace
