// The annotation selections over a page carrying annotations of several
// subtypes, flags and link actions.
#include "operations/selections/XAVAnnotationSelections.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

// Runs each annotation selection over one page with seven annotations and compares their top bits,
// in walk order, with a vector of seven. Annotated() must come first, since a run needs the open
// document; AnnotationBits() then runs the operation and reads the flags back in a second walk.
// StoredVersion() and ReadAs() need no page: they pass masks through a property dictionary to test
// how versions are chosen on writing and honoured on reading.
class AnnotationSelectionsTest : public SelectionTest {
 protected:
  // Text (printed), Link to another file, Link inside the document, Link
  // launching an application (printed), Popup, a subtype of its own, Link to
  // a web page; and a filled square in the content.
  PDDoc Annotated() {
    auto annot = [](const std::string& entries) {
      return "<< /Type /Annot /Rect [0 0 10 10] " + entries + " >>";
    };
    // The extra objects are numbered from 5, so the seven strings must stay in step with the
    // references 5 to 11. Their order is also the order of every expected vector below.
    return OnePage("/Annots [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R]", "", "0 0 5 5 re f",
                   {annot("/Subtype /Text /F 4"), annot("/Subtype /Link /A << /S /GoToR /F (x.pdf) /D [0 /Fit] >>"),
                    annot("/Subtype /Link /A << /S /GoTo /D [3 0 R /Fit] >>"),
                    annot("/Subtype /Link /F 4 /A << /S /Launch /F (app.exe) >>"), annot("/Subtype /Popup"),
                    annot("/Subtype /Foo"), annot("/Subtype /Link /A << /S /URI /URI (http://example.com) >>")});
  }
  // Nothing is popped afterwards, so a further call on the same page reads the top bit that the
  // latest run left.
  std::vector<bool> AnnotationBits(XAVOperation& select) {
    Run({&select});
    std::vector<bool> out;
    for (const Marked& m : Walk()) {
      if (m.kind == kAnnotationKind)
        out.push_back(m.selected);
      else
        EXPECT_FALSE(m.selected) << std::hex << m.kind;  // only annotations are ever selected
    }
    return out;
  }
  // Gives -1 when the version list is missing or does not hold exactly one entry, a value that no
  // expectation uses.
  int32_t StoredVersion(uint32_t mask) {
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    XAVSelectAnnotations(mask).WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    if (!dict.GetIntList(kVersionListKey, versions) || versions.Count() != 1) return -1;
    return versions[0];
  }
  // Writes the dictionary by hand, as a writer of the given version would have left it. The reader
  // starts from mask 0, so each bit returned comes from reading.
  uint32_t ReadAs(int32_t version, uint32_t mask) {
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    GArray<int32_t> versions;
    versions.Append(version);
    dict.SetIntList(kVersionListKey, versions);
    dict.SetInt(1, static_cast<int32_t>(mask));
    XAVSelectAnnotations read(0);
    read.ReadProperties(dict, nullptr);
    return read.GetMask();
  }
};

TEST_F(AnnotationSelectionsTest, SubtypesAreSelectedByTheirBits) {
  ASSERT_NE(Annotated(), nullptr);
  // 0x4000 picks the Popup in fifth place, and 0x2 picks all four Links whatever their action.
  const struct {
    uint32_t mask;
    std::vector<bool> bits;
  } cases[] = {
      {0xFFFFFFFFu, {1, 1, 1, 1, 1, 1, 1}}, {0x4000, {0, 0, 0, 0, 1, 0, 0}},
      {kCustomAnnotationBit, {0, 0, 0, 0, 0, 1, 0}}, {0x2, {0, 1, 1, 1, 0, 0, 1}}, {0, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // A new list for each mask, declared before the selection so that it outlives it. It must end
    // with one entry for each selected annotation.
    GPtrArray results;
    XAVSelectAnnotations select(c.mask);
    select.SetResultList(&results);
    EXPECT_EQ(AnnotationBits(select), c.bits) << std::hex << c.mask;
    EXPECT_EQ(results.Count(), static_cast<int>(std::count(c.bits.begin(), c.bits.end(), true)));
  }
}

TEST_F(AnnotationSelectionsTest, PrintFlagAndLinkActionsDecide) {
  ASSERT_NE(Annotated(), nullptr);
  XAVSelectAnnotationsByPrintSetting printed(true), notPrinted(false);
  // /F 4 is the Print flag, set on the first and fourth annotation. An annotation without /F
  // counts as not printing, so the two vectors are complements.
  EXPECT_EQ(AnnotationBits(printed), (std::vector<bool>{1, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(AnnotationBits(notPrinted), (std::vector<bool>{0, 1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(Description(printed), "Select Annotations if Set to Printing");
  EXPECT_EQ(Description(notPrinted), "Select Annotations if Not Set to Printing");
  // The actions are bits: 1 for GoToR, 2 for Launch, 4 for URI. The GoTo link stays inside the
  // document and is not selected even by 7.
  const struct {
    int32_t actions;
    std::vector<bool> bits;
  } cases[] = {
      {7, {0, 1, 0, 1, 0, 0, 1}}, {2, {0, 0, 0, 1, 0, 0, 0}}, {1, {0, 1, 0, 0, 0, 0, 0}},
      {4, {0, 0, 0, 0, 0, 0, 1}}, {0, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    XAVSelectExternalLinkAnnotations links(c.actions);
    EXPECT_EQ(AnnotationBits(links), c.bits) << c.actions;
  }
}

TEST_F(AnnotationSelectionsTest, MasksAreStoredForTheOldestReader) {
  // In these cases the version is the lowest whose reader gets the same mask back. For example,
  // the custom bit alone needs 3, because older readers would add bits to it; with 0x1F80000
  // already set, version 2 adds nothing, while version 1 would still add 0x70000.
  EXPECT_EQ(StoredVersion(0xFFFFFFFFu), 1);
  EXPECT_EQ(StoredVersion(0x3), 1);
  EXPECT_EQ(StoredVersion(0x3 | 0x10000), 2);
  EXPECT_EQ(StoredVersion(0x3 | 0x80000), 3);
  EXPECT_EQ(StoredVersion(0x3 | kCustomAnnotationBit), 3);
  EXPECT_EQ(StoredVersion(0x3 | kCustomAnnotationBit | 0x1F80000), 2);
  // Older masks get the bits their version did not know from the custom bit.
  EXPECT_EQ(ReadAs(1, 0x3 | kCustomAnnotationBit), 0x3 | kCustomAnnotationBit | 0x1FF0000u);
  // Without the custom bit, bits that the stated version did not know are dropped: 0x100000 is
  // lost for versions 1 and 2 but kept for 3, and 0x10000 is kept from version 2 on.
  EXPECT_EQ(ReadAs(1, 0x3 | 0x100000), 0x3u);
  EXPECT_EQ(ReadAs(2, 0x3 | kCustomAnnotationBit), 0x3 | kCustomAnnotationBit | 0x1F80000u);
  EXPECT_EQ(ReadAs(2, 0x3 | 0x10000 | 0x100000), 0x3u | 0x10000u);
  EXPECT_EQ(ReadAs(3, 0x3 | 0x100000), 0x3u | 0x100000u);

  // The codes can be looked up only after the prototypes are registered.
  RegisterSelectionPrototypes();
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {{2062, "Select Annotations"},
               {3179, "Select Annotations by Print Setting"},
               {2081, "Select External Link Annotations"}};
  for (const auto& c : cases) {
    std::unique_ptr<XAVOperation> op(CreateOperationByType(c.code));
    ASSERT_NE(op, nullptr) << c.code;
    EXPECT_EQ(Name(*op), c.name);
  }
}

}  // namespace
