/*
 * Builds small font dictionaries, turns them into host fonts and checks what a font handle reports
 * about type, name, embedding, subset and encoding. The first test gets its answers from the
 * dictionary or from the kind of handle alone. The next two add state kept outside the handle: a
 * request cached for a font, and facts shared between queries. A test that fills the cache or
 * turns sharing on also ends it. The last test needs no document and checks the prefix helpers on
 * plain names.
 */
#include "pdfmodel/resources/XAFont.h"
#include "pdfmodel/resources/XAFontFacts.h"

#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class FontQueryTest : public CosTest {
 protected:
  // A font dictionary; a non-zero flags value adds a descriptor, embedded
  // adds a font file to it.
  XAFont Font(const char* subtype, const char* base, const char* encoding, int flags, bool embedded) {
    CosObj d = Dict(true);
    Put(d, "Type", Name("Font"));
    Put(d, "Subtype", Name(subtype));
    Put(d, "BaseFont", Name(base));
    if (encoding != nullptr) Put(d, "Encoding", Name(encoding));
    if (flags != 0 || embedded) {
      CosObj fd = Dict(true);
      Put(fd, "Type", Name("FontDescriptor"));
      Put(fd, "FontName", Name(base));
      Put(fd, "Flags", Int(flags));
      if (embedded) Put(fd, "FontFile", Stream("%!PS-AdobeFont", Dict()));
      Put(d, "FontDescriptor", fd);
    }
    PDEFont font = PDEFontCreateFromCosObj(&d);
    XAFont handle(font);
    // The handle holds a reference of its own, so the one from creation is dropped here; kept, it
    // would leak with each font built.
    PDERelease(font);
    return handle;
  }
  std::u16string Name16(const XAFont& f) {
    GText t;
    f.GetName(t);
    // The bytes are read as 16-bit units below, so the text must be in Unicode form first.
    // Length() counts bytes, hence the division by 2.
    t.EnsureUnicode();
    return std::u16string(reinterpret_cast<const char16_t*>(t.Data()), t.Length() / 2);
  }
};

TEST_F(FontQueryTest, TypesNamesEmbeddingAndEncodings) {
  XAFont helvetica = Font("Type1", "Helvetica", "WinAnsiEncoding", 0, false);
  EXPECT_EQ(helvetica.GetFontType(), 1);
  EXPECT_EQ(Name16(helvetica), u"Helvetica");
  EXPECT_EQ(helvetica.GetEmbeddingState(), 3);
  EXPECT_TRUE(helvetica.IsStandard14());
  EXPECT_EQ(helvetica.GetEncodingKind(), 4);
  EXPECT_FALSE(helvetica.IsMultiByte());

  // Six characters and a plus are cut from the reported name. The prefix together with the font
  // file gives state 2; a font file without the prefix gives 1, as the sharing test shows.
  XAFont subset = Font("Type1", "ABCDEF+Minion", nullptr, 32, true);
  EXPECT_EQ(Name16(subset), u"Minion");
  EXPECT_TRUE(subset.IsEmbedded());
  EXPECT_TRUE(subset.IsSubset());
  EXPECT_EQ(subset.GetEmbeddingState(), 2);
  EXPECT_FALSE(subset.IsStandard14());

  XAFont shortPrefix = Font("Type1", "ABCDE+Minion", nullptr, 4, false);
  EXPECT_EQ(Name16(shortPrefix), u"ABCDE+Minion");
  XAFont truetype = Font("TrueType", "Arial", nullptr, 4, false);
  EXPECT_EQ(truetype.GetFontType(), 5);
  // A font without descendants answers with its own type.
  EXPECT_EQ(truetype.GetDescendantSubtype(), 5);
  EXPECT_FALSE(truetype.IsStandard14());

  XAFont type3 = Font("Type3", "T3", nullptr, 0, false);
  EXPECT_EQ(type3.GetFontType(), 2);
  // Type3 counts as embedded without a descriptor or font file, since the glyphs of such a font
  // are procedures in its own dictionary.
  EXPECT_TRUE(type3.IsEmbedded());

  XAFont mm = Font("MMType1", "MinionMM_367_400_", nullptr, 0, false);
  GArray<int32_t> vector;
  mm.GetMMDesignVector(vector);
  // The vector is read from the numbers between the underscores of the base name.
  ASSERT_EQ(vector.Count(), 2);
  EXPECT_EQ(vector[0], 367);
  EXPECT_EQ(vector[1], 400);

  XAFont empty;
  EXPECT_EQ(empty.GetFontType(), 0);
  EXPECT_EQ(empty.GetEmbeddingState(), 3);
  EXPECT_EQ(empty.GetEncodingKind(), 8);
  EXPECT_EQ(Name16(empty), u"");
  // The value 1 points at nothing, so the answer must come from the kind of handle without
  // following the pointer.
  EXPECT_EQ(XAFont(reinterpret_cast<PDSysFont>(1)).GetEmbeddingState(), 4);
}

TEST_F(FontQueryTest, CreatedFontsAnswerEmbeddingFromTheirRequests) {
  XAFont font = Font("TrueType", "Arial", nullptr, 32, false);
  FontCreateArgs args;
  FontRequest request(nullptr, true, false, args, RefHolder());
  // The dictionary has no font file, so the embedded answer can come only from this cached
  // request. Once the caches are cleared the dictionary decides again and the answer is false.
  FontRequestCache().Set(font, request);
  EXPECT_TRUE(font.IsEmbedded());
  EXPECT_FALSE(font.IsSubset());
  EXPECT_EQ(font.GetEmbeddingState(), 1);
  ClearFontCaches();
  EXPECT_FALSE(font.IsEmbedded());
}

// While the checks of a page share a font's facts, a change of the font
// (here its subset prefix removed) is seen at once, and so is a change made
// after sharing ended.
TEST_F(FontQueryTest, SharedFactsFollowEveryChangeOfTheFont) {
  XAFont subset = Font("Type1", "ABCDEF+Minion", nullptr, 32, true);
  CosObj dict;
  // This is the font's own dictionary, not a copy, so the edits below change the font that the
  // handle holds.
  PDEFontGetCosObj(subset.HeldPDEFont(), &dict);
  ShareFontFacts(true);
  // Asking before the edit matters: an answer kept from here would show up as a stale one after
  // the prefix is removed.
  EXPECT_TRUE(subset.IsSubset());
  EXPECT_EQ(subset.GetEmbeddingState(), 2);
  EXPECT_EQ(subset.GetFontType(), 1);
  StripSubsetPrefixEntry(dict, ASAtomFromString("BaseFont"));
  EXPECT_FALSE(subset.IsSubset());
  // The font file is still there, so losing the prefix moves the state from 2 to 1.
  EXPECT_EQ(subset.GetEmbeddingState(), 1);
  EXPECT_EQ(Name16(subset), u"Minion");
  ShareFontFacts(false);
  Put(dict, "BaseFont", Name("GHIJKL+Minion"));
  EXPECT_TRUE(subset.IsSubset());
}

TEST(FontNames, SubsetPrefixes) {
  const struct {
    const char* name;
    bool subset;
    const char* stripped;
  } cases[] = {{"ABCDEF+Helvetica", true, "Helvetica"}, {"ABCDE+Helvetica", false, "ABCDE+Helvetica"},
               {"ABCDEF+", true, ""},           {"123456+Xy", true, "Xy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(HasSubsetPrefix(c.name), c.subset) << c.name;
    GBytes b(c.name);
    StripSubsetPrefix(b);
    // A name that is only a prefix strips to nothing. EXPECT_STREQ treats a null pointer and "" as
    // different, so null is turned into "" first.
    EXPECT_STREQ(b.CStr() ? b.CStr() : "", c.stripped);
  }
}

}  // namespace
