/*
 * Checks how a page is written back: a marker operator is removed from text, from data read
 * through a stream and from form streams, and chosen keys are removed from graphics state
 * dictionaries. The first two tests work on plain strings, and the in-place stripper supplies the
 * expected text for the read procedure. The others build a small PDF, take the old objects before
 * the call and compare them with what they find afterwards. Where something changes, it changes in
 * new objects, while the old ones keep their content for whoever else refers to them.
 */
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "foundation/system/GStream.h"
#include "pdfmodel/elements/XAPageWriteBack.h"
#include "tests/pdfmodel/elements/PageFixture.h"

namespace {

// The match is on this exact text, with one space before the operator, so the variants with two
// spaces or another name are kept.
const std::string kMarker = std::string("/") + kRemovalMarker + " ri";

// The text is edited in place and the number of removed operators returned. The spaces on both
// sides belong to the surrounding content and stay, hence the two between q and 0 in the first
// case.
TEST(StripMarkerOperatorsTest, RemovesOnlyTheExactOperator) {
  struct Case {
    std::string in, out;
    int removed;
  } cases[] = {
      {"q " + kMarker + " 0 g Q", "q  0 g Q", 1},
      {kMarker + kMarker, "", 2},
      {std::string("/") + kRemovalMarker + "  ri", std::string("/") + kRemovalMarker + "  ri", 0},  // two spaces
      {"/Perceptual ri", "/Perceptual ri", 0},
      // Removing one occurrence may join the next one's pieces: not a new match.
      {"/KWEL:RI_to" + kMarker + "_be_removed ri", "/KWEL:RI_to_be_removed ri", 1},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(StripMarkerOperators(text), c.removed) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// The read procedure delivers the marker-free data whatever the sizes the
// host asks for, also when a marker straddles two calls or the reader's
// blocks; a marker with two spaces before the operator stays.
TEST(MarkerFilterReadProcTest, StripsMarkersAcrossEveryReadSize) {
  std::string source;
  // Each row has at least 18 characters, so 300 rows span several of the reader's 1024-byte
  // blocks. Markers come in rows 0, 7, 14 and so on and the two-space variant in rows 0, 50, 100
  // and so on, which varies their offsets against the block and call borders.
  for (int i = 0; i < 300; ++i) {
    source += "q " + std::to_string(i) + " 0 0 RG ";
    if (i % 7 == 0) source += kMarker;
    if (i % 50 == 0) source += std::string("/") + kRemovalMarker + "  ri";
    source += " 1 w Q\n";
  }
  source += kMarker;  // at the very end
  std::string expected = source;
  StripMarkerOperators(expected);
  // Without a marker really removed here, a read procedure that filters nothing would pass as
  // well.
  ASSERT_NE(expected, source);
  // 24, 25 and 26 lie around the 25 characters of the marker spelled out in the joining case
  // above, and 1023 to 1025 around the reader's block.
  for (int n : {1, 2, 5, 24, 25, 26, 100, 1023, 1024, 1025, 4096, 65536}) {
    // Each size needs a fresh stream and reader, since the round before has read its own to the
    // end.
    GBytes bytes(source.data(), static_cast<int32_t>(source.size()));
    GMemoryStream memory(&bytes);
    GBufferedStream reader(&memory, 1024);
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(n));
    // A result of 0 ends the loop, so a call that meets nothing but marker text has to go on to
    // the data behind it; otherwise the output is cut short there. Fewer bytes than asked for are
    // fine, more would overrun the buffer.
    for (ASInt32 got; (got = MarkerFilterReadProc(buffer.data(), n, &reader)) > 0;) {
      ASSERT_LE(got, n);
      out.append(buffer.data(), static_cast<size_t>(got));
    }
    EXPECT_EQ(out, expected) << "read size " << n;
  }
}

class XAPageWriteBackTest : public PageTest {
 protected:
  // Looked up anew on each call, so a dictionary put in by the write-back shows; a test that needs
  // the old one must keep it beforehand.
  CosObj Resources(int page) { return CosDictGet(Page(page).GetPageDict(), ASAtomFromString("Resources")); }
  CosObj Sub(CosObj dict, const char* a, const char* b = nullptr) {
    CosObj o = CosDictGet(dict, ASAtomFromString(a));
    return b ? CosDictGet(o, ASAtomFromString(b)) : o;
  }
  std::string Decoded(CosObj stream) {
    std::string data;
    // Opened with the stream's filters applied, so the tests compare content and not its encoding.
    ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
    char buffer[1024];
    for (ASInt32 n; (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0;) data.append(buffer, static_cast<size_t>(n));
    ASStmClose(stm);
    return data;
  }
};

TEST_F(XAPageWriteBackTest, MarkerFreeCopyKeepsTheFiltersAndLeavesTheSourceAlone) {
  const std::string content = "q " + kMarker + " 0 0 1 rg 0 0 50 50 re f Q";
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
                  PageStream("/Filter /ASCIIHexDecode", [&] {
                    std::string hex;
                    char b[3];
                    // Two hex digits and the terminating zero fill the three chars of b: q, 0x71,
                    // becomes "71". The > added at the end closes the ASCIIHex data.
                    for (unsigned char ch : content) std::snprintf(b, sizeof b, "%02x", ch), hex += b;
                    return hex + ">";
                  }())}),
            nullptr);
  const CosObj old = Sub(Page(0).GetPageDict(), "Contents");
  const CosObj copy = ReencodeWithoutMarker(old);
  EXPECT_EQ(Decoded(copy), "q  0 0 1 rg 0 0 50 50 re f Q");
  // The copy is encoded again with the source's filter, so its dictionary still describes its
  // data.
  EXPECT_EQ(CosNameValue(Sub(CosStreamDict(copy), "Filter")), ASAtomFromString("ASCIIHexDecode"));
  EXPECT_EQ(Decoded(old), content);
}

// Objects are numbered by their place in the list: form 5 paints form 6, whose resources lead back
// to form 5. A walk that did not remember the forms it has copied would never end, and would make
// separate copies for Outer and Again.
TEST_F(XAPageWriteBackTest, NestedAndCyclicFormsAreRefilteredOnce) {
  const std::string inner = kMarker + " 0 g 0 0 10 10 re f /Outer Do";
  const std::string outer = kMarker + " /Inner Do";
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources 4 0 R >>",
                  "<< /XObject << /Outer 5 0 R /Again 5 0 R /Im 7 0 R >> >>",
                  PageStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Inner 6 0 R >> >>",
                             outer),
                  PageStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Outer 5 0 R >> >>",
                             inner),
                  PageStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                             "a")}),
            nullptr);
  // Taken before the call, because the page dictionary refers to new resources afterwards.
  const CosObj oldResources = Resources(0);
  const CosObj oldOuter = Sub(oldResources, "XObject", "Outer");
  RefilterFormXObjects(Page(0).GetPageDict());
  const CosObj res = Resources(0);
  const CosObj newOuter = Sub(res, "XObject", "Outer");
  EXPECT_FALSE(CosObjEqual(newOuter, oldOuter));
  EXPECT_TRUE(CosObjEqual(Sub(res, "XObject", "Again"), newOuter));  // one copy for both names
  EXPECT_TRUE(CosObjEqual(Sub(res, "XObject", "Im"), Sub(oldResources, "XObject", "Im")));
  EXPECT_EQ(Decoded(newOuter), " /Inner Do");
  EXPECT_EQ(CosNameValue(Sub(CosStreamDict(newOuter), "Subtype")), ASAtomFromString("Form"));
  // Reached through the new outer form: its resources must lead to the refiltered inner form, or
  // painting it would bring the marker back.
  const CosObj newInner = Sub(Sub(CosStreamDict(newOuter), "Resources"), "XObject", "Inner");
  EXPECT_EQ(Decoded(newInner), " 0 g 0 0 10 10 re f /Outer Do");
  // The old objects stay as they were (other holders may use them).
  EXPECT_EQ(Decoded(oldOuter), outer);
  EXPECT_TRUE(CosObjEqual(Sub(oldResources, "XObject", "Outer"), oldOuter));
}

// Two pages share one resources dictionary and one form; page 2 paints with
// transparency that page 1 never uses. Pruning page 1's keys must not take
// page 2's transparency away.
TEST_F(XAPageWriteBackTest, PruningLeavesSharedResourcesToTheOtherPages) {
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources 5 0 R /Contents 7 0 R >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources 5 0 R /Contents 8 0 R >>",
                  "<< /ExtGState << /GS1 << /ca 0.5 /CA 0.5 >> /GS2 << /LW 2 >> >> /XObject << /Fm 6 0 R >> >>",
                  PageStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                             "/Resources << /ExtGState << /GF << /ca 0.5 >> >> >>",
                             "/GF gs 0 0 1 rg 50 0 50 50 re f"),
                  PageStream("", "0 g 0 0 10 10 re f"),
                  PageStream("", "q /GS1 gs 0 0 1 rg 0 0 50 50 re f Q /Fm Do")}),
            nullptr);
  // The reference picture comes from a file saved before the pruning. Render counts pages from 1,
  // Page from 0, so page 2 here is Page(1) elsewhere.
  const std::string before = Save();
  const Gray expected = Render(before, 2);
  // Two failed renderings would be equal too, so the first must have produced a picture.
  ASSERT_GT(expected.width, 0);
  const CosObj shared = Resources(1);
  GArray<uint16_t> keys;
  // PDF names are case-sensitive: ca is the opacity of fills and CA that of strokes, so each needs
  // its own entry.
  keys.Append(ASAtomFromString("ca"));
  keys.Append(ASAtomFromString("CA"));
  PruneExtGStateKeys(Page(0).GetPageDict(), keys);
  // Page 1 has new objects without the keys; page 2 the old ones.
  const CosObj mine = Resources(0);
  EXPECT_FALSE(CosObjEqual(mine, shared));
  EXPECT_FALSE(CosDictKnown(Sub(mine, "ExtGState", "GS1"), ASAtomFromString("ca")));
  EXPECT_TRUE(CosObjEqual(Sub(mine, "ExtGState", "GS2"), Sub(shared, "ExtGState", "GS2")));  // had no key
  const CosObj myForm = Sub(mine, "XObject", "Fm");
  // The form's own resources hold ca in GF, so pruning goes into the form and needs a copy of it;
  // its content is carried over unchanged.
  EXPECT_FALSE(CosObjEqual(myForm, Sub(shared, "XObject", "Fm")));
  EXPECT_FALSE(CosDictKnown(Sub(Sub(CosStreamDict(myForm), "Resources"), "ExtGState", "GF"), ASAtomFromString("ca")));
  EXPECT_EQ(Decoded(myForm), "/GF gs 0 0 1 rg 50 0 50 50 re f");
  EXPECT_TRUE(CosObjEqual(Resources(1), shared));
  EXPECT_TRUE(CosDictKnown(Sub(shared, "ExtGState", "GS1"), ASAtomFromString("ca")));
  // Poppler draws page 2 as before, with its half-transparent blue.
  const std::string after = Save();
  EXPECT_NE(Run("qpdf --check '" + after + "' 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
  const Gray got = Render(after, 2);
  ASSERT_EQ(got.pixels.size(), expected.pixels.size());
  EXPECT_EQ(got.pixels, expected.pixels);
  EXPECT_GT(got.At(25, 25), 100);  // half-transparent blue over white, not solid blue
  // This square is painted by the form, so its transparency comes from GF, not from GS1.
  EXPECT_GT(got.At(75, 25), 100);
}

TEST_F(XAPageWriteBackTest, PruningWithNoKeysOrNoHoldersChangesNothing) {
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources 4 0 R >>",
                  "<< /ExtGState << /GS1 << /LW 2 >> >> >>"}),
            nullptr);
  const CosObj before = Resources(0);
  GArray<uint16_t> keys;
  PruneExtGStateKeys(Page(0).GetPageDict(), keys);
  EXPECT_TRUE(CosObjEqual(Resources(0), before));
  // Now there is a key to look for, but GS1 has only LW. With nothing to take away no copy is
  // made, and the page keeps the very same dictionary.
  keys.Append(ASAtomFromString("ca"));
  PruneExtGStateKeys(Page(0).GetPageDict(), keys);
  EXPECT_TRUE(CosObjEqual(Resources(0), before));
}

}  // namespace
