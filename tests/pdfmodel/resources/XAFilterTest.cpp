/*
 * Checks the mapping between filter names and bit values, the decode parameter dictionaries built
 * for a filter, and image streams that read from a host stream. Name lookups feed XAFilter, whose
 * type and parameter then decide which entries WriteDecodeParms puts into separate encode and
 * decode dictionaries. The stream tests follow two positions: the one each XAImageDataStream keeps
 * for itself and that of the host stream, which clones share.
 */
#include "pdfmodel/cos/XAFilter.h"

#include "pdfmodel/resources/XAImageDataStream.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class FilterTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    RegisterFilterStrings();
  }
  bool Has(CosObj d, const char* key) { return CosDictKnown(d, ASAtomFromString(key)); }
};

// A plain TEST without the fixture: these lookups work on C strings before any host or document is
// set up. Matching is case-sensitive, and an unmatched name such as "flatedecode" gives 512, as
// "Crypt" does.
TEST(FilterNames, MapToTheirBits) {
  const struct {
    const char* name;
    int32_t bit;
  } cases[] = {{"Fl", 16},          {"FlateDecode", 16},  {"flatedecode", 512}, {"AHx", 1},
               {"ASCII85Decode", 2}, {"CCF", 4},          {"DCT", 8},           {"LZW", 32},
               {"RL", 64},          {"JBIG2Decode", 128}, {"JPXDecode", 256},   {"Crypt", 512}};
  for (const auto& c : cases) EXPECT_EQ(FilterTypeFromName(c.name), c.bit) << c.name;
  EXPECT_STREQ(FilterTypeName(16), "FlateDecode");
  // 3 combines the bits 1 and 2, and a name exists only for a single filter; 512 has no way back
  // to a name either.
  EXPECT_EQ(FilterTypeName(3), nullptr);
  EXPECT_EQ(FilterTypeName(512), nullptr);
}

TEST_F(FilterTest, CosNamesAndDisplayNames) {
  EXPECT_EQ(FilterTypeOfCosName(Name("DCT")), 8);
  // Only a Cos name is looked up. A string with the same text gives 0, not the 512 of an unmatched
  // name.
  EXPECT_EQ(FilterTypeOfCosName(Str("DCTDecode")), 0);
  const struct {
    int32_t bit;
    std::u16string display;
  } cases[] = {{8, u"JPEG"}, {16, u"ZIP"}, {256, u"JPEG2000"}, {3, u"Unknown"}, {512, u"Unknown"}};
  for (const auto& c : cases) {
    GText out;
    FilterTypeDisplayName(out, c.bit);
    out.EnsureUnicode();
    // Length counts bytes, so it is halved for UTF-16 units: "ZIP" takes 6 bytes and 3 units.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.Data()), out.Length() / 2), c.display);
  }
  XAFilter f(0, 0);
  f.SetFromCosName(Name("Fl"));
  EXPECT_EQ(f.Type(), 16);
  EXPECT_STREQ(f.GetName(), "FlateDecode");
  // Parameters that are not a dictionary are not kept, so an integer reads back as null.
  f.SetDecodeParms(Int(1));
  EXPECT_EQ(CosObjGetType(f.DecodeParms()), CosNull);
}

// The parameter's meaning depends on the filter: -1 becomes K for CCITT, 3 becomes a QFactor of
// 0.75 for DCT, and 4 becomes 4 bits per component for Flate. DCT and JPX fill only the encode
// dictionary, ASCIIHex neither.
TEST_F(FilterTest, DecodeParametersByFilter) {
  const struct {
    int32_t type, parameter;
    bool encode, decode;
    // Zero in these columns means the key must be absent, so CCITT with parameter 0 expects no K
    // at all rather than a K of 0.
    int k;            // 0: no "K"
    double qfactor;   // 0: no "QFactor"
    int bits;         // 0: no "BitsPerComponent"
  } cases[] = {
      {kFilterCCITTFax, -1, true, true, -1, 0, 0},
      {kFilterCCITTFax, 0, true, true, 0, 0, 0},
      {kFilterCCITTFax, kFilterParamUnset, true, true, 0, 0, 0},
      {kFilterDCT, 3, true, false, 0, 0.75, 0},
      {kFilterDCT, 4, true, false, 0, 0, 0},
      {kFilterJPX, 8, true, false, 0, 2.0, 0},
      {kFilterFlate, 16, true, true, 0, 0, 8},
      {kFilterFlate, 4, true, true, 0, 0, 4},
      {kFilterASCIIHex, 0, false, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    XAFilter f(c.type, c.parameter);
    CosObj enc, dec;
    f.WriteDecodeParms(enc, dec, cos, 3, 100, 50);
    EXPECT_EQ(CosObjGetType(enc) == CosDict, c.encode);
    EXPECT_EQ(CosObjGetType(dec) == CosDict, c.decode);
    if (!c.encode) continue;
    EXPECT_EQ(CosIntegerValue(Get(enc, "Columns")), 100);
    EXPECT_EQ(Has(enc, "K"), c.k != 0);
    if (c.k != 0) {
      EXPECT_EQ(CosIntegerValue(Get(enc, "K")), c.k);
    }
    EXPECT_EQ(Has(enc, "QFactor"), c.qfactor != 0);
    if (c.qfactor != 0) {
      EXPECT_DOUBLE_EQ(FixedToDouble(CosFixedValue(Get(enc, "QFactor"))), c.qfactor);
    }
    EXPECT_EQ(Has(enc, "BitsPerComponent"), c.bits != 0);
    if (c.bits != 0) {
      EXPECT_EQ(CosIntegerValue(Get(enc, "BitsPerComponent")), c.bits);
      EXPECT_EQ(CosIntegerValue(Get(enc, "Predictor")), 2);
    }
  }
}

// Flate's predictor works at the image's depth when it is given, whatever
// the filter's parameter (unset after a DCT filter gave way to Flate).
TEST_F(FilterTest, FlateParametersTakeTheImagesDepth) {
  const struct {
    int32_t parameter;
    int depth;  // 0: not given
    int bits;
  } cases[] = {{kFilterParamUnset, 1, 1}, {kFilterParamUnset, 4, 4},  {kFilterParamUnset, 16, 16},
               {8, 2, 2},                 {kFilterParamUnset, 0, 8}, {4, 0, 4},
               {kFilterParamUnset, 5, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    CosObj enc, dec;
    // A usable depth wins over the parameter: 8 with depth 2 gives 2. Depth 5 is not usable and
    // falls back to 8, and with no depth a parameter of 4 gives 4. Both dictionaries must agree,
    // or decoding would not undo the encoding.
    XAFilter(kFilterFlate, c.parameter).WriteDecodeParms(enc, dec, cos, 1, 10, 10, c.depth);
    EXPECT_EQ(CosIntegerValue(Get(enc, "BitsPerComponent")), c.bits);
    EXPECT_EQ(CosIntegerValue(Get(dec, "BitsPerComponent")), c.bits);
  }
}

TEST_F(FilterTest, ImageDataStreamsReadForwardWithinTheirLength) {
  std::string data(100, 'a');
  // Each byte equals its index, so a value in the buffer tells which position it was read from.
  for (int i = 0; i < 100; ++i) data[i] = static_cast<char>(i);
  ASStm stm = ASMemStmRdOpen(data.data(), 100);
  XAImageDataStream s(stm, 100, 0);
  char buf[128];
  EXPECT_EQ(s.ReadBytes(buf, 90), 90);
  // Neither Seek nor SetLength has an effect here: the position stays 90 and the length 100, which
  // leaves 10 bytes for the next read.
  s.Seek(0, 1);
  s.SetLength(5);
  EXPECT_EQ(s.Tell(), 90);
  EXPECT_EQ(s.GetLength(), 100);
  EXPECT_EQ(s.ReadBytes(buf, 20), 10);  // cut to the length
  EXPECT_EQ(buf[9], 99);
  EXPECT_EQ(s.ReadBytes(buf, 5), 0);
}

TEST_F(FilterTest, AShortHostStreamReadsNothingAndClonesCloseOnlyThemselves) {
  const char bytes[] = "0123456789";
  ASStm stm = ASMemStmRdOpen(bytes, 10);
  XAImageDataStream s(stm, 50, 0);  // the host has fewer bytes than announced
  char buf[64];
  EXPECT_EQ(s.ReadBytes(buf, 4), 4);
  std::unique_ptr<GInputStream> clone(s.Clone());
  // The clone counts from 0 although the shared host stream already stands at 4, so its first byte
  // is '4'.
  EXPECT_EQ(clone->Tell(), 0);
  EXPECT_EQ(clone->ReadBytes(buf, 2), 2);  // from where the shared stream stands
  EXPECT_EQ(buf[0], '4');
  s.Close();
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.ReadBytes(buf, 1), 0);
  EXPECT_EQ(clone->ReadBytes(buf, 2), 2);  // still open for the clone
  // The host has given 8 of its 10 bytes. The announced length of 50 would allow 40 more, but only
  // 2 exist, and such a short read is reported as 0.
  EXPECT_EQ(clone->ReadBytes(buf, 40), 0);  // ends early: nothing, position kept
  EXPECT_EQ(clone->Tell(), 4);
}

}  // namespace
