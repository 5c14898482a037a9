#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/host/HostCosDoc.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostMatrix.h"
#include "tests/platform/host/HostDocTestBase.h"
#include "tests/platform/host/PdfFixtures.h"
#include "tests/support/PdfToolChecks.h"

namespace {
class HostCosTest : public HostDocTest {
 protected:
  void SetUp() override {
    HostDocTest::SetUp();
    doc_ = PDDocCreate();
    cos_ = PDDocGetCosDoc(doc_);
  }
  std::string ReadAll(ASStm stm) {
    std::string out;
    char buf[100];
    for (ASInt32 n; (n = ASStmRead(buf, 1, sizeof buf, stm)) > 0;) out.append(buf, static_cast<size_t>(n));
    ASStmClose(stm);
    return out;
  }
  std::string Bytes(CosObj stream, ASInt32 mode) { return ReadAll(CosStreamOpenStm(stream, mode)); }
  CosObj Name(const char* n) { return CosNewName(cos_, false, A(n)); }
  CosObj NewStream(const std::string& data, CosObj attrs, ASBool encode, ASInt32 start = 0, ASInt32 length = -1) {
    ASStm src = ASMemStmRdOpen(data.data(), static_cast<ASUns32>(data.size()));
    CosObj s = CosNewStream(cos_, true, src, start, encode, attrs, CosNewNull(), length);
    ASStmClose(src);
    return s;
  }

  PDDoc doc_ = nullptr;
  CosDoc cos_ = nullptr;
};

std::string Sample() {
  std::string s;
  for (int i = 0; i < 3000; ++i) s += static_cast<char>((i * 7) % 256);
  s += std::string(500, 'x');
  s.push_back('\0');
  return s;
}
}  // namespace

TEST_F(HostCosTest, ValuesHaveTheirTypesAndGettersCheckThem) {
  const char bytes[] = {'a', '\0', 'b', '\xFF'};
  struct Case {
    const char* what;
    CosObj obj;
    CosType type;
  };
  const Case cases[] = {
      {"null", CosNewNull(), CosNull},
      {"integer", CosNewInteger(cos_, false, -42), CosInteger},
      {"fixed", CosNewFixed(cos_, false, -3 * fixedOne / 2), CosFixed},
      {"boolean", CosNewBoolean(cos_, false, true), CosBoolean},
      {"name", Name("Font"), CosName},
      {"string", CosNewString(cos_, false, bytes, 4), CosString},
      {"dictionary", CosNewDict(cos_, false, 3), CosDict},
      {"array", CosNewArray(cos_, true, 3), CosArray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CosObjGetType(c.obj), c.type);
    if (c.type != CosInteger && c.type != CosFixed) {
      EXPECT_EQ(ErrorOf([&] { CosIntegerValue(c.obj); }), kErrCosBadType);
    }
    if (c.type != CosName) {
      EXPECT_EQ(ErrorOf([&] { CosNameValue(c.obj); }), kErrCosBadType);
    }
  }
  EXPECT_EQ(CosIntegerValue(cases[1].obj), -42);
  EXPECT_EQ(CosFixedValue(cases[1].obj), -42 * fixedOne);   // the fixed getter takes integers
  EXPECT_EQ(CosFixedValue(cases[2].obj), -3 * fixedOne / 2);
  EXPECT_EQ(CosIntegerValue(cases[2].obj), -2);              // rounded
  EXPECT_TRUE(CosBooleanValue(cases[3].obj));
  EXPECT_STREQ(ASAtomGetString(CosNameValue(cases[4].obj)), "Font");
  ASInt32 len = 0;
  const char* got = CosStringValue(cases[5].obj, &len);
  EXPECT_EQ(std::string(got, static_cast<size_t>(len)), std::string(bytes, 4));
  EXPECT_FALSE(CosObjIsIndirect(cases[6].obj));
  EXPECT_TRUE(CosObjIsIndirect(cases[7].obj));
  EXPECT_EQ(CosObjGetDoc(cases[7].obj), cos_);
  EXPECT_GT(CosObjGetID(cases[7].obj), 0);
  EXPECT_EQ(CosObjGetGeneration(cases[7].obj), 0);
  EXPECT_TRUE(CosObjEqual(CosDocGetObjByID(cos_, CosObjGetID(cases[7].obj)), cases[7].obj));
}

TEST_F(HostCosTest, ContainersHandOutTheirOwnElements) {
  CosObj outer = CosNewArray(cos_, true, 2);
  CosObj inner = CosNewDict(cos_, false, 2);
  CosArrayPut(outer, 0, inner);
  CosDictPut(inner, A("A"), CosNewInteger(cos_, false, 1));
  // The element read back is the same object, with the same two words.
  CosObj again = CosArrayGet(outer, 0);
  EXPECT_EQ(again, inner);
  EXPECT_TRUE(CosObjEqual(again, inner));
  CosDictPut(again, A("B"), CosNewInteger(cos_, false, 2));
  EXPECT_TRUE(CosDictKnown(inner, A("B")));
  EXPECT_EQ(CosIntegerValue(CosDictGet(CosArrayGet(outer, 0), A("A"))), 1);
  // Equal contents are not the same object.
  CosObj twin = CosNewDict(cos_, false, 2);
  CosDictPut(twin, A("A"), CosNewInteger(cos_, false, 1));
  CosDictPut(twin, A("B"), CosNewInteger(cos_, false, 2));
  EXPECT_FALSE(CosObjEqual(twin, inner));
  // Handles work as hash keys.
  std::map<std::pair<ASUns32, ASUns32>, int> seen;
  seen[{inner.a, inner.b}] = 1;
  EXPECT_EQ(seen.count({CosArrayGet(outer, 0).a, CosArrayGet(outer, 0).b}), 1u);

  // Absent keys read as null and remove quietly; arrays check their range.
  EXPECT_EQ(CosObjGetType(CosDictGet(inner, A("Missing"))), CosNull);
  EXPECT_EQ(ErrorOf([&] { CosDictRemove(inner, A("Missing")); }), 0);
  EXPECT_EQ(ErrorOf([&] { CosArrayGet(outer, 1); }), kErrCosRange);
  EXPECT_EQ(ErrorOf([&] { CosArrayGet(outer, -1); }), kErrCosRange);
  CosArrayPut(outer, 1, Name("End"));  // at the length: appends
  CosArrayInsert(outer, 0, Name("Start"));
  EXPECT_EQ(CosArrayLength(outer), 3);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(outer, 0))), "Start");
  CosArrayRemove(outer, 0);
  EXPECT_EQ(CosArrayGet(outer, 0), inner);
  CosDictRemove(inner, A("B"));
  EXPECT_FALSE(CosDictKnown(inner, A("B")));
  // A direct container cannot go inside itself.
  CosObj list = CosNewArray(cos_, false, 1);
  CosArrayPut(list, 0, CosNewArray(cos_, false, 1));
  EXPECT_EQ(ErrorOf([&] { CosArrayPut(CosArrayGet(list, 0), 0, list); }), kErrCosCycle);
  EXPECT_EQ(ErrorOf([&] { CosDictPut(inner, A("Self"), inner); }), kErrCosCycle);
  // Objects of another document are refused.
  PDDoc other = PDDocCreate();
  EXPECT_EQ(ErrorOf([&] { CosDictPut(inner, A("X"), CosNewDict(PDDocGetCosDoc(other), true, 1)); }), kErrBadParameter);
}

TEST_F(HostCosTest, HandlesStayTheSameWhileTheDocumentGathersManyObjects) {
  // Enough objects that the table of handles grows many times over.
  constexpr int kCount = 40000;
  CosObj list = CosNewArray(cos_, true, kCount);
  std::vector<CosObj> put;
  for (int i = 0; i < kCount; ++i) {
    CosObj entry = CosNewDict(cos_, false, 1);
    CosDictPut(entry, A("N"), CosNewInteger(cos_, false, i));
    CosArrayPut(list, i, entry);
    put.push_back(entry);
  }
  std::set<std::pair<ASUns32, ASUns32>> distinct;
  for (int i = 0; i < kCount; ++i) {
    CosObj again = CosArrayGet(list, i);
    ASSERT_EQ(again, put[static_cast<size_t>(i)]) << i;
    ASSERT_EQ(CosIntegerValue(CosDictGet(again, A("N"))), i);
    distinct.insert({again.a, again.b});
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kCount));
  // A change through a handle read back long after is seen through the first.
  CosDictPut(CosArrayGet(list, 7), A("M"), CosNewInteger(cos_, false, 70));
  EXPECT_EQ(CosIntegerValue(CosDictGet(put[7], A("M"))), 70);
}

// A direct integer's handle is its value: the same value answers the same
// handle wherever it was made or read, and counting up through many values
// (as a report counts its hits) adds nothing to the document's handle table.
TEST_F(HostCosTest, DirectIntegersAreHandledByTheirValue) {
  HostCosDoc& table = Host::Running()->Documents().Cos(cos_);
  CosObj array = CosNewArray(cos_, true, 4);
  struct Case {
    ASInt32 value;
    bool byValue;  // outside -2^30 .. 2^30 - 1 a handle names a table entry
  };
  const Case cases[] = {{0, true}, {-1, true}, {1 << 20, true}, {-(1 << 30), true}, {(1 << 30) - 1, true},
                        {1 << 30, false}, {-(1 << 30) - 1, false}, {INT32_MAX, false}, {INT32_MIN, false}};
  for (const Case& c : cases) {
    const size_t before = table.HandleCount();
    const CosObj made = CosNewInteger(cos_, false, c.value);
    EXPECT_EQ(table.HandleCount() == before, c.byValue) << c.value;
    EXPECT_EQ(CosObjGetType(made), CosInteger) << c.value;
    EXPECT_EQ(CosIntegerValue(made), c.value);
    EXPECT_FALSE(CosObjIsIndirect(made));
    EXPECT_EQ(CosObjGetDoc(made), cos_);
    CosArrayPut(array, 0, made);
    const CosObj read = CosArrayGet(array, 0);
    EXPECT_EQ(CosIntegerValue(read), c.value);
    if (c.byValue) {
      EXPECT_EQ(read, made) << c.value;
      EXPECT_EQ(CosNewInteger(cos_, false, c.value), made) << c.value;
    }
  }
  // Many values, put and read back.
  const size_t before = table.HandleCount();
  for (ASInt32 i = 0; i < 50000; ++i) {
    CosArrayPut(array, 1, CosNewInteger(cos_, false, i));
    ASSERT_EQ(CosIntegerValue(CosArrayGet(array, 1)), i);
  }
  EXPECT_EQ(table.HandleCount(), before);
  // An indirect integer keeps an object of its own.
  const CosObj indirect = CosNewInteger(cos_, true, 5);
  EXPECT_TRUE(CosObjIsIndirect(indirect));
  EXPECT_NE(indirect, CosNewInteger(cos_, false, 5));
  EXPECT_FALSE(CosObjEqual(indirect, CosNewInteger(cos_, false, 5)));
  EXPECT_EQ(CosIntegerValue(indirect), 5);
  // An integer of another document is refused like any of its objects.
  PDDoc other = PDDocCreate();
  EXPECT_EQ(ErrorOf([&] { CosArrayPut(array, 2, CosNewInteger(PDDocGetCosDoc(other), false, 3)); }), kErrBadParameter);
  PDDocClose(other);
}

// A direct real, name or boolean a plug-in makes is kept once per value:
// made again, and read back through any container, it answers the same
// handle, and making many adds nothing to the handle table; the saved file
// writes each where it was put.
TEST_F(HostCosTest, DirectValuesAreKeptOncePerValue) {
  HostCosDoc& table = Host::Running()->Documents().Cos(cos_);
  CosObj dict = CosNewDict(cos_, true, 4);
  CosObj array = CosNewArray(cos_, false, 4);
  CosDictPut(dict, A("L"), array);
  struct Case {
    const char* key;
    std::function<CosObj()> make;
    CosType type;
  };
  const Case cases[] = {{"R", [&] { return CosNewFixed(cos_, false, 0x18000); }, CosFixed},
                        {"W", [&] { return CosNewFixed(cos_, false, 0x30000); }, CosFixed},
                        {"N", [&] { return CosNewName(cos_, false, A("Link")); }, CosName},
                        {"B", [&] { return CosNewBoolean(cos_, false, true); }, CosBoolean}};
  for (const Case& c : cases) {
    const CosObj made = c.make();
    const size_t before = table.HandleCount();
    EXPECT_EQ(c.make(), made) << c.key;
    EXPECT_EQ(CosObjGetType(made), c.type) << c.key;
    EXPECT_FALSE(CosObjIsIndirect(made));
    CosDictPut(dict, A(c.key), made);
    CosArrayInsert(array, CosArrayLength(array), made);
    EXPECT_EQ(CosDictGet(dict, A(c.key)), made) << c.key;
    EXPECT_EQ(CosArrayGet(array, CosArrayLength(array) - 1), made) << c.key;
    EXPECT_EQ(table.HandleCount(), before) << c.key;
  }
  EXPECT_EQ(CosFixedValue(CosDictGet(dict, A("R"))), 0x18000);
  EXPECT_EQ(CosFixedValue(CosDictGet(dict, A("W"))), 0x30000);
  EXPECT_NE(CosDictGet(dict, A("R")), CosDictGet(dict, A("W")));
  EXPECT_EQ(CosNameValue(CosDictGet(dict, A("N"))), A("Link"));
  EXPECT_TRUE(CosBooleanValue(CosDictGet(dict, A("B"))));
  EXPECT_NE(CosNewBoolean(cos_, false, false), CosDictGet(dict, A("B")));
  // Many values, put and read back, grow nothing.
  const size_t before = table.HandleCount();
  for (ASInt32 i = 0; i < 20000; ++i) {
    CosArrayPut(array, 0, CosNewFixed(cos_, false, (i % 50) << 12));
    ASSERT_EQ(CosFixedValue(CosArrayGet(array, 0)), (i % 50) << 12);
  }
  EXPECT_EQ(table.HandleCount(), before);
  // An indirect one keeps an object of its own.
  const CosObj indirect = CosNewName(cos_, true, A("Link"));
  EXPECT_TRUE(CosObjIsIndirect(indirect));
  EXPECT_NE(indirect, CosDictGet(dict, A("N")));
  // The shared objects are written in each place: the dictionary as text.
  CosObj again = CosNewDict(cos_, false, 2);
  CosDictPut(again, A("X"), CosNewFixed(cos_, false, 0x18000));
  CosDictPut(again, A("Y"), CosNewFixed(cos_, false, 0x18000));
  QPDFObjectHandle written = table.Object(again);
  EXPECT_EQ(written.unparse(), "<< /X 1.5 /Y 1.5 >>");
  // A value of another document is refused like any of its objects.
  PDDoc other = PDDocCreate();
  EXPECT_EQ(ErrorOf([&] { CosArrayPut(array, 1, CosNewFixed(PDDocGetCosDoc(other), false, 0x10000)); }),
            kErrBadParameter);
  PDDocClose(other);
}

// A fixed value is written with the digits qpdf's own formatting of five
// decimals gives (the stand-in formats them itself, for speed): every kind
// of value, whole, tiny, negative, at the ends of the range and a seeded
// sweep over all of it.
TEST_F(HostCosTest, FixedNumbersAreWrittenAsQpdfFormatsFiveDecimals) {
  std::vector<ASFixed> values = {0,       1,          -1,         2,          0x8000,     -0x8000,    0x10000,
                                 -0x10000, 0x18000,   0x7FFFFFFF, INT32_MIN,  INT32_MIN + 1, 0x7FFF0001,
                                 6553,    -6553,      655,        65,         0x12345,    -0x12345};
  uint32_t seed = 20261217;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    values.push_back(static_cast<ASFixed>(seed));
  }
  for (ASFixed f : values) {
    const double d = HostDecimal(f);
    ASSERT_EQ(HostFiveDecimals(d), QPDFObjectHandle::newReal(d, 5, true).getRealValue()) << f;
    ASSERT_EQ(HostFiveDecimals(HostReal(f)), QPDFObjectHandle::newReal(HostReal(f), 5, true).getRealValue()) << f;
    QPDFObjectHandle n = HostFixedNumber(f);
    ASSERT_EQ(n.unparse(), n.isInteger() ? std::to_string(static_cast<long long>(d))
                                         : QPDFObjectHandle::newReal(d, 5, true).unparse())
        << f;
  }
  for (double d : {-0.0, 1e-7, -1e-7, 0.000005, -0.000005, 1e15, -1e15, 123456789.123456})
    EXPECT_EQ(HostFiveDecimals(d), QPDFObjectHandle::newReal(d, 5, true).getRealValue()) << d;
}

TEST_F(HostCosTest, EnumerationVisitsEveryEntryAndStopsWhenAsked) {
  CosObj dict = CosNewDict(cos_, false, 4);
  for (const char* k : {"A", "B", "C", "D"}) CosDictPut(dict, A(k), CosNewInteger(cos_, false, k[0]));
  struct Walk {
    std::vector<std::string> keys;
    size_t stopAt;
  };
  auto proc = [](CosObj key, CosObj value, void* data) -> ASBool {
    auto* w = static_cast<Walk*>(data);
    w->keys.push_back(std::string(ASAtomGetString(CosNameValue(key))) + "=" + std::to_string(CosIntegerValue(value)));
    return w->keys.size() < w->stopAt;
  };
  Walk all{{}, 100};
  EXPECT_TRUE(CosObjEnum(dict, proc, &all));
  EXPECT_EQ(all.keys, (std::vector<std::string>{"A=65", "B=66", "C=67", "D=68"}));
  Walk two{{}, 2};
  EXPECT_FALSE(CosObjEnum(dict, proc, &two));
  EXPECT_EQ(two.keys.size(), 2u);
  // Arrays: each element with a null value.
  CosObj array = CosNewArray(cos_, false, 2);
  CosArrayPut(array, 0, CosNewInteger(cos_, false, 5));
  CosArrayPut(array, 1, CosNewInteger(cos_, false, 6));
  int sum = 0;
  CosObjEnum(array, [](CosObj e, CosObj v, void* d) -> ASBool {
    *static_cast<int*>(d) += CosIntegerValue(e) + CosObjGetType(v);
    return true;
  }, &sum);
  EXPECT_EQ(sum, 11);
  EXPECT_EQ(ErrorOf([&] { CosObjEnum(CosNewInteger(cos_, false, 1), proc, &all); }), kErrCosBadType);
}

TEST_F(HostCosTest, StreamsStoreOrEncodeTheirBytesAndDecodeThem) {
  const std::string sample = Sample();
  struct Case {
    const char* filters;
    const char* parms;
  };
  const Case cases[] = {
      {"FlateDecode", nullptr},
      {"FlateDecode", "2"},  // TIFF predictor
      {"ASCII85Decode", nullptr},
      {"RunLengthDecode", nullptr},
      {"ASCIIHexDecode", nullptr},
      {"ASCII85Decode FlateDecode", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filters) + (c.parms ? " predictor" : ""));
    // Predicted data comes in whole rows (3 colours x 10 columns).
    const std::string data = c.parms ? sample.substr(0, 3000) : sample;
    CosObj attrs = CosNewDict(cos_, false, 2);
    std::vector<std::string> names;
    for (const char* p = c.filters; *p;) {
      const char* e = std::strchr(p, ' ');
      names.emplace_back(p, e ? static_cast<size_t>(e - p) : std::strlen(p));
      p = e ? e + 1 : p + std::strlen(p);
    }
    if (names.size() == 1) {
      CosDictPut(attrs, A("Filter"), Name(names[0].c_str()));
    } else {
      CosObj list = CosNewArray(cos_, false, 2);
      for (size_t i = 0; i < names.size(); ++i) CosArrayPut(list, static_cast<ASInt32>(i), Name(names[i].c_str()));
      CosDictPut(attrs, A("Filter"), list);
    }
    if (c.parms) {
      CosObj parms = CosNewDict(cos_, false, 3);
      CosDictPut(parms, A("Predictor"), CosNewInteger(cos_, false, 2));
      CosDictPut(parms, A("Colors"), CosNewInteger(cos_, false, 3));
      CosDictPut(parms, A("Columns"), CosNewInteger(cos_, false, 10));
      CosDictPut(attrs, A("DecodeParms"), parms);
    }
    CosObj stream = NewStream(data, attrs, true);
    EXPECT_EQ(CosObjGetType(stream), CosStream);
    EXPECT_EQ(CosStreamDict(stream), attrs);  // the attributes are the stream's dictionary
    EXPECT_TRUE(Bytes(stream, cosOpenFiltered) == data);
    std::string stored = Bytes(stream, cosOpenRaw);
    EXPECT_TRUE(stored != data);
    EXPECT_EQ(CosStreamLength(stream), static_cast<ASInt32>(stored.size()));
    EXPECT_EQ(CosIntegerValue(CosDictGet(attrs, A("Length"))), static_cast<ASInt32>(stored.size()));
    // Stored bytes given as they are stay as they are.
    CosObj copyAttrs = CosNewDict(cos_, false, 2);
    CosDictPut(copyAttrs, A("Filter"), CosObjCopy(CosDictGet(attrs, A("Filter")), cos_, false));
    if (c.parms) CosDictPut(copyAttrs, A("DecodeParms"), CosObjCopy(CosDictGet(attrs, A("DecodeParms")), cos_, false));
    CosObj asStored = NewStream(stored, copyAttrs, false);
    EXPECT_TRUE(Bytes(asStored, cosOpenRaw) == stored);
    EXPECT_TRUE(Bytes(asStored, cosOpenFiltered) == data);
  }
  // The decoded read follows the filters the dictionary names at the time.
  CosObj cut = CosNewDict(cos_, false, 1);
  CosObj twoFilters = CosNewArray(cos_, false, 2);
  CosArrayPut(twoFilters, 0, Name("ASCIIHexDecode"));
  CosArrayPut(twoFilters, 1, Name("FlateDecode"));
  CosDictPut(cut, A("Filter"), twoFilters);
  CosObj layered = NewStream(sample, cut, true);
  CosArrayRemove(twoFilters, 1);  // only the hexadecimal layer is left named
  std::string halfway = Bytes(layered, cosOpenFiltered);
  EXPECT_TRUE(halfway != sample);
  EXPECT_TRUE(halfway.size() < sample.size());  // still compressed
  CosDictRemove(cut, A("Filter"));
  EXPECT_TRUE(Bytes(layered, cosOpenFiltered) == Bytes(layered, cosOpenRaw));
  // A filter the host cannot decode: stored bytes only.
  CosObj attrs = CosNewDict(cos_, false, 1);
  CosDictPut(attrs, A("Filter"), Name("JBIG2Decode"));
  CosObj jbig = NewStream("not decodable", attrs, false);
  EXPECT_EQ(Bytes(jbig, cosOpenRaw), "not decodable");
  EXPECT_EQ(ErrorOf([&] { CosStreamOpenStm(jbig, cosOpenFiltered); }), kErrCosFilter);
  // Damaged compressed data: a host error on the decoded read, the stored
  // bytes still there.
  CosObj flate = CosNewDict(cos_, false, 1);
  CosDictPut(flate, A("Filter"), Name("FlateDecode"));
  CosObj broken = NewStream("this is not deflated data at all", flate, false);
  EXPECT_EQ(ErrorOf([&] { ReadAll(CosStreamOpenStm(broken, cosOpenFiltered)); }), kErrCosFilter);
  EXPECT_EQ(Bytes(broken, cosOpenRaw), "this is not deflated data at all");
  // JPEG: the samples come back close to what went in.
  std::string pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) pixels += {static_cast<char>(x * 16), static_cast<char>(y * 16), static_cast<char>(128)};
  CosObj image = CosNewDict(cos_, false, 5);
  CosDictPut(image, A("Filter"), Name("DCTDecode"));
  CosDictPut(image, A("Width"), CosNewInteger(cos_, false, 16));
  CosDictPut(image, A("Height"), CosNewInteger(cos_, false, 16));
  CosDictPut(image, A("ColorSpace"), Name("DeviceRGB"));
  CosDictPut(image, A("BitsPerComponent"), CosNewInteger(cos_, false, 8));
  CosObj jpeg = NewStream(pixels, image, true);
  std::string stored = Bytes(jpeg, cosOpenRaw);
  EXPECT_EQ(stored.compare(0, 2, "\xFF\xD8"), 0);
  std::string decoded = Bytes(jpeg, cosOpenFiltered);
  ASSERT_EQ(decoded.size(), pixels.size());
  int worst = 0;
  for (size_t i = 0; i < pixels.size(); ++i)
    worst = std::max(worst, std::abs(static_cast<unsigned char>(decoded[i]) - static_cast<unsigned char>(pixels[i])));
  EXPECT_LT(worst, 40);
  // Samples that do not fill the image cannot be encoded.
  EXPECT_EQ(ErrorOf([&] { NewStream("pixels", image, true); }), kErrCosFilter);
  CosObj ccitt = CosNewDict(cos_, false, 1);
  CosDictPut(ccitt, A("Filter"), Name("CCITTFaxDecode"));
  EXPECT_EQ(ErrorOf([&] { NewStream("bits", ccitt, true); }), kErrCosFilter);
}

TEST_F(HostCosTest, NewStreamsReadTheirSourceFromWhereTheyAreAsked) {
  const std::string data = "0123456789";
  ASStm src = ASMemStmRdOpen(data.data(), static_cast<ASUns32>(data.size()));
  char skip[3];
  ASStmRead(skip, 1, 3, src);
  CosObj fromHere = CosNewStream(cos_, true, src, -1, false, CosNewNull(), CosNewNull(), 4);
  EXPECT_EQ(Bytes(fromHere, cosOpenRaw), "3456");
  CosObj fromStart = CosNewStream(cos_, true, src, 0, false, CosNewNull(), CosNewNull(), -1);
  EXPECT_EQ(Bytes(fromStart, cosOpenRaw), data);
  ASStmClose(src);
  // A procedure stream.
  struct Source {
    int left = 3;
  } source;
  ASStm proc = ASProcStmRdOpen(
      [](char* buf, ASInt32 n, void* d) -> ASInt32 {
        auto* s = static_cast<Source*>(d);
        if (s->left-- <= 0 || n < 2) return 0;
        std::memcpy(buf, "ab", 2);
        return 2;
      },
      &source);
  CosObj fromProc = CosNewStream(cos_, true, proc, -1, false, CosNewNull(), CosNewNull(), -1);
  ASStmClose(proc);
  EXPECT_EQ(Bytes(fromProc, cosOpenRaw), "ababab");
}

TEST_F(HostCosTest, DeepCopiesCopySharedObjectsOnceAndFollowCycles) {
  CosObj shared = CosNewDict(cos_, true, 1);
  CosDictPut(shared, A("V"), CosNewInteger(cos_, false, 7));
  CosObj a = CosNewDict(cos_, true, 3), b = CosNewDict(cos_, true, 3);
  CosDictPut(a, A("Next"), b);
  CosDictPut(b, A("Next"), a);  // a cycle of indirect objects
  CosDictPut(a, A("S1"), shared);
  CosDictPut(b, A("S2"), shared);
  CosObj skipped = CosNewDict(cos_, true, 1);
  CosDictPut(a, A("Skip"), skipped);
  CosObj data = NewStream("stream data", CosNewNull(), false);
  CosDictPut(b, A("Data"), data);

  PDDoc target = PDDocCreate();
  CosDoc to = PDDocGetCosDoc(target);
  struct Filter {
    CosObj leaveOut;
  } filter{skipped};
  CosObj copy = CosObjCopyFiltered(a, to, true, [](CosObj obj, void* d) -> ASBool {
    return !CosObjEqual(obj, static_cast<Filter*>(d)->leaveOut);
  }, &filter);
  EXPECT_EQ(CosObjGetDoc(copy), to);
  CosObj copyB = CosDictGet(copy, A("Next"));
  EXPECT_TRUE(CosObjEqual(CosDictGet(copyB, A("Next")), copy));
  EXPECT_TRUE(CosObjEqual(CosDictGet(copy, A("S1")), CosDictGet(copyB, A("S2"))));
  EXPECT_FALSE(CosObjEqual(CosDictGet(copy, A("S1")), shared));
  EXPECT_EQ(CosIntegerValue(CosDictGet(CosDictGet(copy, A("S1")), A("V"))), 7);
  EXPECT_FALSE(CosDictKnown(copy, A("Skip")));
  EXPECT_EQ(Bytes(CosDictGet(copyB, A("Data")), cosOpenRaw), "stream data");
  // Without the flag, a copy in the same document shares the indirect objects.
  CosObj direct = CosNewArray(cos_, false, 1);
  CosArrayPut(direct, 0, shared);
  CosObj same = CosObjCopy(direct, cos_, false);
  EXPECT_NE(same, direct);
  EXPECT_TRUE(CosObjEqual(CosArrayGet(same, 0), shared));
}

// Dictionaries the host numbers and streams qpdf numbers itself, one after
// the other, in a new document and in one read from a file: each takes a
// number no other object has, and the saved file holds each as it was made.
TEST_F(HostCosTest, NewObjectsTakeNumbersNoOtherObjectHas) {
  const std::string file = WriteFixturePdf(TempPath("numbers-in.pdf"), PdfSpec{});
  constexpr int kCount = 40;
  auto data = [](int i) { return "stream " + std::to_string(i); };
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "read from a file" : "new document");
    PDDoc doc = fromFile ? Open(file) : PDDocCreate();
    CosDoc cos = PDDocGetCosDoc(doc);
    CosObj made = CosNewArray(cos, true, kCount);
    CosDictPut(CosDocGetRoot(cos), A("Made"), made);
    std::set<ASInt32> numbers{CosObjGetID(made)};
    for (int i = 0; i < kCount; ++i) {
      CosObj object;
      if (i % 3 == 2) {
        const std::string bytes = data(i);
        ASStm src = ASMemStmRdOpen(bytes.data(), static_cast<ASUns32>(bytes.size()));
        object = CosNewStream(cos, true, src, 0, false, CosNewNull(), CosNewNull(), -1);
        ASStmClose(src);
      } else {
        object = CosNewDict(cos, true, 1);
        CosDictPut(object, A("N"), CosNewInteger(cos, false, i));
      }
      EXPECT_TRUE(numbers.insert(CosObjGetID(object)).second) << i;
      CosArrayPut(made, i, object);
    }
    const std::string out = TempPath(fromFile ? "numbers-file.pdf" : "numbers-new.pdf");
    Save(doc, PDSaveFull, out);
    PDDocClose(doc);
    EXPECT_EQ(QpdfCheck(out), 0);
    PDDoc again = Open(out);
    CosObj saved = CosDictGet(CosDocGetRoot(PDDocGetCosDoc(again)), A("Made"));
    ASSERT_EQ(CosArrayLength(saved), kCount);
    for (int i = 0; i < kCount; ++i) {
      CosObj object = CosArrayGet(saved, i);
      if (i % 3 == 2) {
        ASSERT_EQ(CosObjGetType(object), CosStream) << i;
        EXPECT_EQ(Bytes(object, cosOpenFiltered), data(i));
      } else {
        ASSERT_EQ(CosObjGetType(object), CosDict) << i;
        EXPECT_EQ(CosIntegerValue(CosDictGet(object, A("N"))), i);
      }
    }
    PDDocClose(again);
  }
}

TEST_F(HostCosTest, StringsKeepTheirHexFlagAndIndirectObjectsCanGo) {
  CosObj s = CosNewString(cos_, false, "abc", 3);
  EXPECT_FALSE(CosStringGetHexFlag(s));
  CosStringSetHexFlag(s, true);
  EXPECT_TRUE(CosStringGetHexFlag(s));
  EXPECT_EQ(ErrorOf([&] { CosStringGetHexFlag(Name("N")); }), kErrCosBadType);
  CosObj gone = CosNewDict(cos_, true, 1);
  CosObj holder = CosNewArray(cos_, false, 1);
  CosArrayPut(holder, 0, gone);
  CosObjDestroy(gone);
  EXPECT_EQ(CosObjGetType(CosArrayGet(holder, 0)), CosNull);
}

// A destroyed object's direct parts go with it, handles and all, while the
// handles of everything else (among them a part first put elsewhere) keep
// naming their objects, and objects made afterwards, perhaps where the freed
// ones were, get handles of their own.
TEST_F(HostCosTest, DestroyedObjectsLetGoOfTheirDirectParts) {
  HostCosDoc& table = Host::Running()->Documents().Cos(cos_);
  constexpr int kCount = 3000;
  CosObj elsewhere = CosNewArray(cos_, true, kCount);
  struct Made {
    CosObj record, list, text, shared;
    std::weak_ptr<QPDFObject> listObject, textObject;
  };
  std::vector<Made> made;
  for (int i = 0; i < kCount; ++i) {
    Made m;
    m.record = CosNewDict(cos_, true, 3);
    // Filled before it is put, as report records are built.
    m.list = CosNewArray(cos_, false, 2);
    CosArrayPut(m.list, 0, CosNewInteger(cos_, false, i));
    CosArrayPut(m.list, 1, CosNewString(cos_, false, "x", 1));
    CosDictPut(m.record, A("L"), m.list);
    m.text = CosNewString(cos_, false, "abc", 3);
    CosStringSetHexFlag(m.text, true);
    CosDictPut(m.record, A("T"), m.text);
    m.shared = CosNewDict(cos_, false, 1);
    CosDictPut(m.shared, A("N"), CosNewInteger(cos_, false, i));
    CosArrayPut(elsewhere, i, m.shared);
    CosDictPut(m.record, A("S"), m.shared);
    m.listObject = table.Object(m.list).getObj();
    m.textObject = table.Object(m.text).getObj();
    made.push_back(m);
  }
  for (int i = 0; i < kCount; i += 2) CosObjDestroy(made[static_cast<size_t>(i)].record);
  // Objects made now may take the addresses the destroyed parts had.
  std::vector<CosObj> later;
  for (int i = 0; i < kCount; ++i) {
    CosObj d = CosNewDict(cos_, false, 1);
    CosDictPut(d, A("M"), CosNewInteger(cos_, false, -i));
    later.push_back(d);
  }
  for (int i = 0; i < kCount; ++i) {
    const Made& m = made[static_cast<size_t>(i)];
    if (i % 2 == 0) {
      EXPECT_EQ(CosObjGetType(m.list), CosNull) << i;
      EXPECT_EQ(CosObjGetType(m.text), CosNull) << i;
      EXPECT_TRUE(m.listObject.expired()) << i;
      EXPECT_TRUE(m.textObject.expired()) << i;
    } else {
      ASSERT_EQ(CosDictGet(m.record, A("L")), m.list) << i;
      EXPECT_EQ(CosIntegerValue(CosArrayGet(m.list, 0)), i);
      EXPECT_TRUE(CosStringGetHexFlag(CosDictGet(m.record, A("T")))) << i;
      EXPECT_FALSE(m.listObject.expired()) << i;
    }
    // Put elsewhere first: it outlives the destroyed record.
    ASSERT_EQ(CosArrayGet(elsewhere, i), m.shared) << i;
    EXPECT_EQ(CosIntegerValue(CosDictGet(m.shared, A("N"))), i);
    const CosObj d = later[static_cast<size_t>(i)];
    EXPECT_EQ(CosIntegerValue(CosDictGet(d, A("M"))), -i);
    CosObj holder = CosNewArray(cos_, false, 1);
    CosArrayPut(holder, 0, d);
    EXPECT_EQ(CosArrayGet(holder, 0), d) << i;
  }
}

// Reals, names and booleans read from a file are handled by their value as
// the ones a plug-in makes: a walk over every entry of a file adds no handle
// for them, the same value in two places answers one handle, and a save
// writes each as the file had it (a real with its own digits). Containers
// and strings keep a handle of their own.
TEST_F(HostCosTest, DirectValuesReadFromAFileAreHandledByTheirValue) {
  const std::string path = TempPath("values.pdf");
  {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    QPDFPageDocumentHelper(q).addPage(page, false);
    QPDFObjectHandle marks = QPDFObjectHandle::newArray();
    for (int i = 0; i < 200; ++i)
      marks.appendItem(QPDFObjectHandle::parse("<< /R 0.50 /W 2.25 /N /Foo /B true /S (x) /A [1 0.50] >>"));
    q.getRoot().replaceKey("/Marks", marks);
    QPDFWriter w(q, path.c_str());
    w.setObjectStreamMode(qpdf_o_generate);
    w.write();
  }
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CosDoc cos = PDDocGetCosDoc(doc);
  HostCosDoc& table = Host::Running()->Documents().Cos(cos);
  const CosObj marks = CosDictGet(CosDocGetRoot(cos), A("Marks"));
  ASSERT_EQ(CosArrayLength(marks), 200);
  const CosObj first = CosArrayGet(marks, 0);
  const CosObj r = CosDictGet(first, A("R")), n = CosDictGet(first, A("N")), b = CosDictGet(first, A("B"));
  EXPECT_EQ(CosObjGetType(r), CosFixed);
  EXPECT_EQ(CosFixedValue(r), 0x8000);
  EXPECT_EQ(CosNameValue(n), A("Foo"));
  EXPECT_TRUE(CosBooleanValue(b));
  EXPECT_EQ(CosObjGetDoc(r), cos);
  EXPECT_FALSE(CosObjIsIndirect(n));
  EXPECT_NE(r, CosDictGet(first, A("W")));
  // The real in an array of the same dictionary is the same value.
  EXPECT_EQ(CosArrayGet(CosDictGet(first, A("A")), 1), r);
  const CosObj firstString = CosDictGet(first, A("S"));
  const size_t before = table.HandleCount();
  size_t containers = 0;
  for (ASInt32 i = 1; i < 200; ++i) {
    const CosObj mark = CosArrayGet(marks, i);
    CosObjEnum(
        mark,
        [](CosObj, CosObj value, void* count) -> ASBool {
          if (CosObjGetType(value) == CosArray || CosObjGetType(value) == CosString) ++*static_cast<size_t*>(count);
          return true;
        },
        &containers);
    EXPECT_EQ(CosDictGet(mark, A("R")), r) << i;
    EXPECT_EQ(CosDictGet(mark, A("N")), n) << i;
    EXPECT_EQ(CosDictGet(mark, A("B")), b) << i;
    EXPECT_NE(CosDictGet(mark, A("S")), firstString) << i;
  }
  // Each dictionary, its array and its string: three handles a mark.
  EXPECT_EQ(containers, 2u * 199);
  EXPECT_EQ(table.HandleCount(), before + 3 * 199);
  // One shared value put into a new place; the file's places keep theirs.
  CosDictPut(first, A("Copy"), CosDictGet(CosArrayGet(marks, 7), A("W")));
  CosDictPut(CosArrayGet(marks, 9), A("N"), CosNewName(cos, false, A("Bar")));
  Save(doc, PDSaveFull, TempPath("values-saved.pdf"));
  PDDocClose(doc);
  QPDF saved;
  saved.processFile(TempPath("values-saved.pdf").c_str());
  QPDFObjectHandle again = saved.getRoot().getKey("/Marks");
  EXPECT_EQ(again.getArrayItem(0).getKey("/R").unparse(), "0.50");
  EXPECT_EQ(again.getArrayItem(0).getKey("/Copy").unparse(), "2.25");
  EXPECT_EQ(again.getArrayItem(0).getKey("/A").unparse(), "[ 1 0.50 ]");
  EXPECT_EQ(again.getArrayItem(9).getKey("/N").unparse(), "/Bar");
  EXPECT_EQ(again.getArrayItem(10).getKey("/N").unparse(), "/Foo");
  EXPECT_EQ(again.getArrayItem(199).getKey("/B").unparse(), "true");
}

TEST_F(HostCosTest, ObjectsInObjectStreamsCanBeTakenOut) {
  PdfSpec spec;
  spec.objectStreams = true;
  std::string path = WriteFixturePdf(TempPath("os.pdf"), spec);
  PDDoc doc = Open(path);
  CosObj info = CosDocGetInfoDict(PDDocGetCosDoc(doc));
  ASSERT_EQ(CosObjGetType(info), CosDict);
  ASSERT_TRUE(CosObjIsCompressed(info));
  ASInt32 id = CosObjGetID(info);
  CosObjUncompress(info);
  EXPECT_FALSE(CosObjIsCompressed(info));
  Save(doc, PDSaveIncremental);
  PDDocClose(doc);
  PDDoc again = Open(path);
  CosObj saved = CosDocGetObjByID(PDDocGetCosDoc(again), id);
  EXPECT_EQ(CosObjGetType(saved), CosDict);
  EXPECT_FALSE(CosObjIsCompressed(saved));
  // The trailer and the catalog.
  CosObj trailer = CosDocGetTrailer(PDDocGetCosDoc(again));
  EXPECT_TRUE(CosObjEqual(CosDictGet(trailer, A("Root")), CosDocGetRoot(PDDocGetCosDoc(again))));
}

// The positions the plug-ins call by number hold the entries they mean.
TEST_F(HostCosTest, FixedPositionsHoldTheirEntries) {
  struct Fixed {
    HFT table;
    ASUns32 position;
    ASUns32 selector;
  };
  HFT cos = gHostBinding.cos.table, pd = gHostBinding.pdModel.table, sup = gHostBinding.acroSupport.table;
  const Fixed fixed[] = {
      {cos, 2, kCosSel_CosObjGetType},        {cos, 3, kCosSel_CosObjIsIndirect},   {cos, 5, kCosSel_CosObjGetDoc},
      {cos, 6, kCosSel_CosNewNull},           {cos, 7, kCosSel_CosNewInteger},      {cos, 8, kCosSel_CosNewFixed},
      {cos, 10, kCosSel_CosNewName},          {cos, 12, kCosSel_CosNewArray},       {cos, 13, kCosSel_CosNewDict},
      {cos, 14, kCosSel_CosNewStream},        {cos, 19, kCosSel_CosNameValue},      {cos, 21, kCosSel_CosDictGet},
      {cos, 22, kCosSel_CosDictPut},          {cos, 23, kCosSel_CosDictRemove},     {cos, 24, kCosSel_CosDictKnown},
      {cos, 25, kCosSel_CosArrayGet},         {cos, 26, kCosSel_CosArrayPut},       {cos, 29, kCosSel_CosArrayLength},
      {cos, 31, kCosSel_CosStreamDict},       {cos, 34, kCosSel_CosDocGetRoot},     {cos, 63, kCosSel_CosObjIsCompressed},
      {cos, 68, kCosSel_CosObjUncompress},    {pd, 27, kPDModelSel_PDAnnotFromCosObj},
      {pd, 41, kPDModelSel_PDBookmarkDestroy}, {pd, 47, kPDModelSel_PDBookmarkRemoveChildren},
      {pd, 78, kPDModelSel_PDDocGetCosDoc},   {pd, 82, kPDModelSel_PDDocGetBookmarkRoot},
      {pd, 83, kPDModelSel_PDDocGetNumPages}, {pd, 90, kPDModelSel_PDDocGetNumThreads},
      {pd, 91, kPDModelSel_PDDocGetThread},   {pd, 93, kPDModelSel_PDDocAddThread},
      {pd, 94, kPDModelSel_PDDocRemoveThread}, {pd, 140, kPDModelSel_PDPageGetCosObj},
      {pd, 154, kPDModelSel_PDPageAddAnnot},  {pd, 192, kPDModelSel_PDThreadDestroy},
      {pd, 193, kPDModelSel_PDThreadGetFirstBead}, {pd, 199, kPDModelSel_PDThreadFromCosObj},
      {pd, 202, kPDModelSel_PDBeadGetNext},   {pd, 212, kPDModelSel_PDBeadEqual},
      {pd, 213, kPDModelSel_PDBeadGetCosObj}, {pd, 262, kPDModelSel_PDPageEntry262},
      {pd, 331, kPDModelSel_PDThreadOrPageLabelGetCosObj}, {pd, 332, kPDModelSel_PDPageLabelFromCosObj},
      {pd, 336, kPDModelSel_PDDocGetPageLabel}, {pd, 338, kPDModelSel_PDDocSetPageLabel},
      {pd, 339, kPDModelSel_PDDocRemovePageLabel}, {pd, 345, kPDModelSel_PDImageDisplayEntry},
      {sup, 41, kAcroSupportSel_ASMemStmRdOpen}, {sup, 45, kAcroSupportSel_ASStmClose},
  };
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(f.position);
    EXPECT_EQ(f.selector, f.position);
    EXPECT_NE(f.table[f.position], nullptr);
  }
  // Through the numbers alone: a name at 10, read back at 19, in a
  // dictionary made at 13 and read at 21.
  auto newDict = reinterpret_cast<CosNewDictProc>(cos[13]);
  auto newName = reinterpret_cast<CosNewNameProc>(cos[10]);
  auto put = reinterpret_cast<CosDictPutProc>(cos[22]);
  auto get = reinterpret_cast<CosDictGetProc>(cos[21]);
  auto nameValue = reinterpret_cast<CosNameValueProc>(cos[19]);
  CosObj dict = newDict(cos_, false, 5);
  put(dict, A("Type"), newName(cos_, false, A("Page")));
  EXPECT_STREQ(ASAtomGetString(nameValue(get(dict, A("Type")))), "Page");
}

// A stream whose predictor asks for rows of half a gigabyte (qpdf would set
// two of them aside before decoding a byte) is not decoded: the rows alone
// pass the most the host reads of one stream. Rows that fit decode.
TEST_F(HostCosTest, PredictorRowsPastTheHostsLimitAreNotDecoded) {
  const std::string sample = Sample().substr(0, 3000);
  for (long long columns : {10LL, 2147483647LL}) {
    SCOPED_TRACE(columns);
    CosObj attrs = CosNewDict(cos_, false, 2);
    CosDictPut(attrs, A("Filter"), Name("FlateDecode"));
    CosObj parms = CosNewDict(cos_, false, 3);
    CosDictPut(parms, A("Predictor"), CosNewInteger(cos_, false, 12));
    CosDictPut(parms, A("Colors"), CosNewInteger(cos_, false, 3));
    CosDictPut(parms, A("Columns"), CosNewInteger(cos_, false, 10));
    CosDictPut(attrs, A("DecodeParms"), parms);
    CosObj stream = NewStream(sample, attrs, true);
    // The same data; only the columns the dictionary states differ.
    CosDictPut(CosDictGet(CosStreamDict(stream), A("DecodeParms")), A("Columns"),
               CosNewInteger(cos_, false, static_cast<ASInt32>(columns)));
    std::string decoded;
    const ASInt32 error = ErrorOf([&] { decoded = Bytes(stream, cosOpenFiltered); });
    if (columns == 10) {
      EXPECT_EQ(error, 0);
      EXPECT_TRUE(decoded == sample);
    } else {
      EXPECT_EQ(error, kErrCosTooLarge);
      EXPECT_THAT(HostLastErrorText(), testing::HasSubstr("asks its predictor for rows of more than 128 MB"));
    }
  }
}

// Names holding any byte a name may hold (every one but NUL): "#" and the
// delimiters, white space and bytes outside the printable range are written
// escaped, so that a whole save and an appended revision read back with the
// same names. A name "F#31" beside "F1" stays apart from it.
TEST_F(HostCosTest, NamesOfEveryByteReadBackAsTheyWere) {
  PdfSpec spec;
  PDDoc doc = Open(WriteFixturePdf(TempPath("names.pdf"), spec));
  ASSERT_NE(doc, nullptr);
  CosDoc cos = PDDocGetCosDoc(doc);
  std::vector<std::string> names{"F#31", "F1", "C#D", "#", "a b", "(x)", "<<", "[]", "{}", "/", "%", "#20"};
  for (int byte = 1; byte < 256; ++byte) names.push_back("n" + std::string(1, static_cast<char>(byte)) + "e");
  auto fill = [&](const char* key) {
    CosObj dict = CosNewDict(cos, true, static_cast<ASInt32>(names.size()));
    for (const std::string& name : names) CosDictPut(dict, ASAtomFromString(name.c_str()), CosNewName(cos, false, ASAtomFromString(name.c_str())));
    CosDictPut(CosDocGetRoot(cos), ASAtomFromString(key), dict);
  };
  auto expectNames = [&](const std::string& path, const char* key) {
    QPDF saved;
    saved.processFile(path.c_str());
    EXPECT_TRUE(saved.getWarnings().empty()) << saved.getWarnings().front().what();
    QPDFObjectHandle dict = saved.getRoot().getKey(key);
    ASSERT_TRUE(dict.isDictionary()) << key;
    EXPECT_EQ(dict.getKeys().size(), names.size()) << key;
    for (const std::string& name : names) {
      QPDFObjectHandle value = dict.getKey("/" + name);
      EXPECT_TRUE(value.isName() && value.getName() == "/" + name) << key << " " << name;
    }
  };
  fill("Whole");
  Save(doc, PDSaveFull, TempPath("whole.pdf"));
  expectNames(TempPath("whole.pdf"), "/Whole");
  fill("Appended");
  Save(doc, PDSaveIncremental);
  PDDocClose(doc);
  expectNames(TempPath("whole.pdf"), "/Appended");
  EXPECT_EQ(QpdfCheck(TempPath("whole.pdf")), 0);
}
