/*
 * Checks how PDF text strings are decoded and encoded, and how the document's information entries,
 * trapped state and special dictionaries are read and written. The fixture makes sure that the
 * document has an Info dictionary and keeps it in info. Tests put raw Cos objects there and read
 * them through the functions, or write through the functions and look at the stored object.
 * Results are compared as UTF-16 by way of Unicode.
 */
#include "pdfmodel/cos/DocumentInfo.h"

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class DocumentInfoTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    info = CosDocGetInfoDict(cos);
    // A new document may have no Info. One is then made as an indirect object, as PDF requires of
    // this trailer entry, so that the tests and the functions work on the same dictionary.
    if (CosObjGetType(info) != CosDict) {
      info = Dict(true);
      CosDictPut(CosDocGetTrailer(cos), ASAtomFromString("Info"), info);
    }
  }
  std::u16string Unicode(const GText& text) {
    // The conversion is done on a copy, which leaves the caller's text as it was. Length counts
    // bytes, hence the division by 2.
    GText t(text);
    t.EnsureUnicode();
    return std::u16string(reinterpret_cast<const char16_t*>(t.Data()), t.Length() / 2);
  }
  std::u16string Decode(std::initializer_list<int> bytes) {
    GBytes b = ::Bytes(bytes);
    GText out;
    DecodePdfTextString(b.Data(), b.Length(), out);
    return Unicode(out);
  }
  CosObj info;
};

TEST_F(DocumentInfoTest, PdfTextStringsDecodeByTheirMark) {
  // The third row wraps the language code "en" in two 0x1B units; the whole escape is dropped and
  // A remains. The fourth has no mark, and its trailing zeros are not part of the text.
  const struct {
    std::initializer_list<int> bytes;
    std::u16string text;
  } cases[] = {
      {{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}, u"AB"},
      {{0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}, u"AB"},
      {{0xFE, 0xFF, 0x00, 0x1B, 0x00, 0x65, 0x00, 0x6E, 0x00, 0x1B, 0x00, 0x41}, u"A"},
      {{0x41, 0x42, 0x00, 0x00}, u"AB"},
      {{0xFE, 0xFF, 0x00, 0x41, 0x00}, u"A"},  // odd last byte dropped
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.text);
}

TEST_F(DocumentInfoTest, TextsEncodeSingleByteWhenTheyFitElseUtf16BigEndian) {
  GBytes out;
  EncodePdfTextString(GText("Plain"), out);
  EXPECT_EQ(out, GBytes("Plain"));
  // A alone would fit one byte, but U+4E2D does not, so the whole text changes form and A becomes
  // 00 41 after the mark.
  EncodePdfTextString(GText(u"A\u4E2D"), out);
  EXPECT_EQ(out, ::Bytes({0xFE, 0xFF, 0x00, 0x41, 0x4E, 0x2D}));
}

TEST_F(DocumentInfoTest, InfoEntriesReadAndWrite) {
  EXPECT_TRUE(SetDocInfoText(doc, "Title", GText("My Title"), true));
  GText out;
  EXPECT_TRUE(GetDocInfoText(doc, "Title", out));
  EXPECT_EQ(Unicode(out), u"My Title");
  // Standard key holding an empty string: false; other key: true and empty.
  Put(info, "Subject", Str(""));
  Put(info, "Custom", Str(""));
  EXPECT_FALSE(GetDocInfoText(doc, "Subject", out));
  EXPECT_TRUE(GetDocInfoText(doc, "Custom", out));
  EXPECT_TRUE(out.IsEmpty());
  // A number is no text.
  Put(info, "Num", Int(3));
  EXPECT_FALSE(GetDocInfoText(doc, "Num", out));
  // Long values are cut to 512 bytes; UTF-16 ones to the mark and 255 units.
  std::string longValue(600, 'x');
  Put(info, "Long", Str(longValue.c_str()));
  EXPECT_TRUE(GetDocInfoText(doc, "Long", out));
  EXPECT_EQ(Unicode(out).size(), 512u);
  // The value has 2 + 299 * 2 = 600 bytes. Cut to 512, it keeps the 2 bytes of the mark and 510
  // bytes, which are 255 units.
  std::string wide = "\xFE\xFF";
  // The length is given because the leading zero byte would otherwise end the literal at once.
  for (int i = 0; i < 299; ++i) wide += std::string("\0y", 2);
  Put(info, "Wide", Str(wide.data(), static_cast<ASInt32>(wide.size())));
  EXPECT_TRUE(GetDocInfoText(doc, "Wide", out));
  EXPECT_EQ(Unicode(out).size(), 255u);
  RemoveDocInfoEntry(doc, "Title");
  EXPECT_FALSE(CosDictKnown(info, ASAtomFromString("Title")));
}

TEST_F(DocumentInfoTest, ANonStandardNameWithAWideTextIsKeptWhole) {
  EXPECT_TRUE(SetDocInfoText(doc, "Label", GText(u"\u4E2D\u6587"), false));
  GText out;
  ASSERT_TRUE(GetDocInfoText(doc, "Label", out));
  EXPECT_EQ(Unicode(out), u"\u4E2D\u6587");
  // With false as last argument a plain word is stored as a name object, not a string.
  EXPECT_TRUE(SetDocInfoText(doc, "Plain", GText("Word"), false));
  EXPECT_EQ(CosObjGetType(Get(info, "Plain")), CosName);
}

TEST_F(DocumentInfoTest, TrappedStatesReadAndWrite) {
  // Starts at 0, so the 1 seen below was set by the call even though it returned false.
  int state = 0;
  EXPECT_FALSE(GetTrappedState(doc, state));
  EXPECT_EQ(state, 1);
  // The return value says that an entry exists, not that it is understood: Other gives true with
  // state 1, just like Unknown. A string is read as well as a name.
  const struct {
    CosObj value;
    int state;
  } cases[] = {{Name("True"), 2}, {Str("False"), 3}, {Name("Other"), 1}, {Name("Unknown"), 1}};
  for (const auto& c : cases) {
    Put(info, "Trapped", c.value);
    EXPECT_TRUE(GetTrappedState(doc, state));
    EXPECT_EQ(state, c.state);
  }
  EXPECT_TRUE(SetTrappedState(doc, 3));
  EXPECT_STREQ(ASAtomGetString(CosNameValue(Get(info, "Trapped"))), "False");
  EXPECT_FALSE(SetTrappedState(doc, 7));  // refused: the entry keeps its value
  EXPECT_STREQ(ASAtomGetString(CosNameValue(Get(info, "Trapped"))), "False");
  RemoveTrappedState(doc);
  EXPECT_FALSE(CosDictKnown(info, ASAtomFromString("Trapped")));
}

TEST_F(DocumentInfoTest, DocumentDictionariesByKind) {
  CosObj out;
  EXPECT_FALSE(GetDocumentDict(doc, 3, out, CosDict));
  EXPECT_EQ(CosObjGetType(out), CosNull);
  CosObj root = CosDocGetRoot(cos);
  // The wrong type under the right key is refused even with -1 as the wanted type.
  Put(root, "KWEL:Tarlemo", Int(1));
  EXPECT_FALSE(GetDocumentDict(doc, 3, out, -1));
  CosObj priv = Dict(true);
  Put(root, "KWEL:Tarlemo", priv);
  EXPECT_TRUE(GetDocumentDict(doc, 3, out, CosDict));
  EXPECT_TRUE(CosObjEqual(out, priv));
  EXPECT_FALSE(GetDocumentDict(doc, 4, out, -1));
  EXPECT_TRUE(GetDocumentDict(doc, 2, out, CosDict));
  EXPECT_FALSE(GetMetadataStream(cos, out));
  Put(root, "Metadata", Stream("<x/>", Dict()));
  EXPECT_TRUE(GetMetadataStream(cos, out));
  // Filled beforehand, so that an empty result shows the function cleared it.
  GBytes handler("stale");
  GetSecurityHandlerName(doc, handler);
  EXPECT_TRUE(handler.IsEmpty());
}

TEST_F(DocumentInfoTest, CosObjectsAsTexts) {
  GText out("stale");
  CosObjToText(Name("Nm"), out);
  EXPECT_EQ(Unicode(out), u"Nm");
  // An integer has no text form here; the "Nm" from the call before must be cleared, not left
  // standing.
  CosObjToText(Int(1), out);
  EXPECT_TRUE(out.IsEmpty());
}

}  // namespace
