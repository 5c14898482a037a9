#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/host/HostMatrix.h"
#include "tests/platform/host/HostDocTestBase.h"
#include "tests/platform/host/HostTestObjects.h"

namespace {
class HostFilesTest : public HostDocTest {
 protected:
  ASFileSys fs() { return ASGetDefaultFileSys(); }
  ASErrorCode OpenFile(const std::string& path, ASUns16 mode, ASFile* file) {
    ASPathName p = PathName(path);
    ASErrorCode e = ASFileSysOpenFile(fs(), p, mode, file);
    ASFileSysReleasePath(fs(), p);
    return e;
  }
};

}  // namespace

TEST_F(HostFilesTest, PathNamesHaveDeviceIndependentAndDisplayForms) {
  ASPathName p = PathName("/data/reports/a.pdf");
  ASSERT_NE(p, nullptr);
  char* shown = ASFileSysDisplayStringFromPath(fs(), p, 0);
  EXPECT_STREQ(shown, "/data/reports/a.pdf");
  ASfree(shown);
  char* di = ASFileSysDIPathFromPath(fs(), p, nullptr);
  EXPECT_STREQ(di, "/data/reports/a.pdf");
  ASfree(di);
  ASPathName base = PathName("/data/other.pdf");
  char* rel = ASFileSysDIPathFromPath(fs(), p, base);
  EXPECT_STREQ(rel, "reports/a.pdf");
  ASPathName back = ASFileSysPathFromDIPath(fs(), rel, base);
  char* backShown = ASFileSysDisplayStringFromPath(fs(), back, 0);
  EXPECT_STREQ(backShown, "/data/reports/a.pdf");
  ASfree(rel);
  ASfree(backShown);
  ASPathName windows = PathName("C:\\a\\b.pdf");
  char* portable = ASFileSysDIPathFromPath(fs(), windows, nullptr);
  EXPECT_STREQ(portable, "/C/a/b.pdf");
  ASfree(portable);
  ASPathName copy = ASFileSysCopyPath(fs(), p);
  EXPECT_NE(copy, p);
  for (ASPathName x : {p, base, back, windows, copy}) ASFileSysReleasePath(fs(), x);
  // Not a path.
  EXPECT_EQ(ASFileSysCreatePathName(fs(), A("Cstring"), "", nullptr), nullptr);
  EXPECT_EQ(ASFileSysCreatePathName(fs(), A("Unknown"), "/x", nullptr), nullptr);
  EXPECT_EQ(ErrorOf([&] { ASFileSysDisplayStringFromPath(fs(), p, 0); }), kErrBadPath);  // released
}

TEST_F(HostFilesTest, PathTextsAreInTheSystemCodePage) {
  // "Bericht \xC4" in code page 1252 names the file "Bericht Ä" on disk.
  const std::string ansi = dir_ + "/Bericht \xC4.txt";
  ASPathName p = ASFileSysCreatePathName(fs(), A("Cstring"), ansi.c_str(), nullptr);
  ASFile file = nullptr;
  ASSERT_EQ(ASFileSysOpenFile(fs(), p, ASFILE_WRITE | ASFILE_CREATE, &file), 0);
  ASFileClose(file);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/Bericht \xC3\x84.txt"));
  char* shown = ASFileSysDisplayStringFromPath(fs(), p, 0);
  EXPECT_EQ(std::string(shown), ansi);
  ASfree(shown);
  ASFileSysReleasePath(fs(), p);
}

TEST_F(HostFilesTest, FilesOpenInTheirModesAndReadWriteAtTheirPosition) {
  const std::string path = TempPath("f.bin");
  ASFile file = nullptr;
  EXPECT_EQ(OpenFile(path, ASFILE_READ, &file), kErrFileNotFound);  // answered, not raised
  EXPECT_EQ(file, nullptr);
  ASSERT_EQ(OpenFile(path, ASFILE_WRITE | ASFILE_CREATE, &file), 0);
  EXPECT_EQ(ASFileWrite(file, "hello world", 11), 11);
  EXPECT_EQ(ASFileGetPos(file), 11);
  ASFileSetPos(file, 6);
  EXPECT_EQ(ASFileWrite(file, "WORLD", 5), 5);  // in place: the length stays
  EXPECT_EQ(ASFileGetEOF(file), 11);
  ASFileClose(file);
  ASSERT_EQ(OpenFile(path, ASFILE_READ, &file), 0);
  char buf[32] = {};
  EXPECT_EQ(ASFileRead(file, buf, 5), 5);
  EXPECT_EQ(ASFileRead(file, buf + 5, 100), 6);
  EXPECT_EQ(ASFileRead(file, buf, 10), 0);  // at the end
  EXPECT_STREQ(buf, "hello WORLD");
  EXPECT_EQ(ErrorOf([&] { ASFileWrite(file, "x", 1); }), kErrFileReadOnly);
  ASPathName acquired = ASFileAcquirePathName(file);
  char* shown = ASFileSysDisplayStringFromPath(ASFileGetFileSys(file), acquired, 0);
  EXPECT_EQ(std::string(shown), path);
  ASfree(shown);
  ASFileSysReleasePath(fs(), acquired);
  // A file read stream starts at the file's position.
  ASFileSetPos(file, 6);
  ASStm stm = ASFileStmRdOpen(file, 0);
  char word[8] = {};
  EXPECT_EQ(ASStmRead(word, 1, 7, stm), 5);
  EXPECT_STREQ(word, "WORLD");
  ASStmClose(stm);
  ASFileClose(file);
  // Read, write and create: write through a stream.
  ASSERT_EQ(OpenFile(TempPath("g.bin"), ASFILE_READ | ASFILE_WRITE | ASFILE_CREATE, &file), 0);
  ASStm out = ASFileStmWrOpen(file, 0);
  EXPECT_EQ(ASStmWrite("abcdef", 2, 3, out), 3);
  ASStmClose(out);
  EXPECT_EQ(ASFileGetEOF(file), 6);
  ASFileClose(file);
  ASPathName g = PathName(TempPath("g.bin"));
  EXPECT_EQ(ASFileSysRemoveFile(fs(), g), 0);
  EXPECT_EQ(ASFileSysOpenFile(fs(), g, ASFILE_READ, &file), kErrFileNotFound);
  ASFileSysReleasePath(fs(), g);
  EXPECT_EQ(OpenFile(dir_, ASFILE_READ, &file), kErrFileOpen);  // a folder is not a file
}

TEST_F(HostFilesTest, StreamsOverMemoryAndProceduresReadInItems) {
  const char bytes[] = "0123456789";
  ASStm mem = ASMemStmRdOpen(bytes, 10);
  char buf[16] = {};
  EXPECT_EQ(ASStmRead(buf, 4, 2, mem), 2);  // items of four bytes
  EXPECT_EQ(ASStmRead(buf, 4, 2, mem), 0);  // two bytes left: no whole item
  ASStmClose(mem);
  EXPECT_EQ(ErrorOf([&] { ASStmRead(buf, 1, 1, mem); }), kErrStreamClosed);
  int calls = 0;
  ASStm proc = ASProcStmRdOpen([](char* b, ASInt32 n, void* d) -> ASInt32 {
    int& c = *static_cast<int*>(d);
    if (++c > 3) return 0;
    std::memset(b, 'a' + c - 1, static_cast<size_t>(std::min(n, 2)));
    return std::min(n, 2);
  }, &calls);
  std::string got;
  for (ASInt32 n; (n = ASStmRead(buf, 1, 3, proc)) > 0;) got.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(got, "aabcc");  // each call fills what is still wanted of the item count
  ASStmClose(proc);
  // Memory from the host's allocator.
  void* block = ASmalloc(64);
  ASSERT_NE(block, nullptr);
  ASfree(block);
}

TEST_F(HostFilesTest, MatrixProductAppliesTheFirstOperandFirst) {
  const ASFixedMatrix scale{F(2), 0, 0, F(3), 0, 0};
  const ASFixedMatrix shift{fixedOne, 0, 0, fixedOne, F(10), F(20)};
  const ASFixedPoint p{F(1), F(1)};
  ASFixedMatrix m;
  ASFixedPoint q;
  ASFixedMatrixConcat(&m, &scale, &shift);  // scale, then shift
  ASFixedMatrixTransform(&q, &m, &p);
  EXPECT_EQ(q.h, F(12));
  EXPECT_EQ(q.v, F(23));
  ASFixedMatrixConcat(&m, &shift, &scale);  // shift, then scale
  ASFixedMatrixTransform(&q, &m, &p);
  EXPECT_EQ(q.h, F(22));
  EXPECT_EQ(q.v, F(63));
  // In place, and the inverse undoes it.
  ASFixedMatrix inv = m;
  ASFixedMatrixInvert(&inv, &inv);
  ASFixedPoint back;
  ASFixedMatrixTransform(&back, &inv, &q);
  EXPECT_NEAR(back.h, p.h, 64);  // 1/3 is not exact in 16.16
  EXPECT_NEAR(back.v, p.v, 64);
  const ASFixedMatrix rotate{0, fixedOne, -fixedOne, 0, 0, 0};  // 90 degrees
  ASFixedRect r{0, F(2), F(4), 0}, out;
  ASFixedMatrixTransformRect(&out, &rotate, &r);
  EXPECT_EQ(out.left, F(-2));
  EXPECT_EQ(out.right, 0);
  EXPECT_EQ(out.top, F(4));
  EXPECT_EQ(out.bottom, 0);
  EXPECT_EQ(ASFixedDiv(F(3), F(2)), F(1.5));
  EXPECT_EQ(ASFixedMul(F(-1.5), F(2)), F(-3));
  const ASFixedMatrix flat{fixedOne, 0, fixedOne, 0, 0, 0};
  EXPECT_EQ(ErrorOf([&] { ASFixedMatrixInvert(&inv, &flat); }), kErrBadParameter);
}

// One conversion from reals to 16.16 for every entry: to the nearest value,
// clamped; what a 16.16 value holds comes back exactly, through a Cos real
// and through a decimal written and read again.
TEST_F(HostFilesTest, RealsBecomeFixedByOneConversionAndComeBackExactly) {
  const std::pair<double, ASFixed> rule[] = {
      {1.0, 65536},    {-1.0, -65536},   {0.5, 32768},   {-0.5, -32768}, {1e-6, 0}, {-1e-6, 0},
      {0.1, 6554},     {-0.1, -6554},    {-70.4901886, -4619645},       {40000.0, 2147483647},
      {-40000.0, -2147483647 - 1},       {std::nan(""), 0},
      {0.5 / 65536, 1},                  {-0.5 / 65536, -1},
      {0.49999999 / 65536, 0},           {-1.5 / 65536, -2},
      {2.5 / 65536, 3},                  {32767.99999, 2147483647},
      {-32768.0, -2147483647 - 1},       {std::numeric_limits<double>::infinity(), 2147483647},
      {1e300, 2147483647},               {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
  };
  for (const auto& [v, f] : rule) EXPECT_EQ(HostFixed(v), f) << v;
  for (ASFixed f : {-65536, -65535, -4619645, -1, 1, 6554, 123456789, -2147483647 - 1}) {
    EXPECT_EQ(HostFixed(HostDecimal(f)), f) << f;
    EXPECT_EQ(HostFixed(HostReal(f)), f) << f;
  }
  EXPECT_EQ(HostDecimal(-4619645), -70.49019);  // at most five places
  // Entries that compute in reals answer through it: the support arithmetic
  // and matrices, and Cos reals made from fixed values and read again.
  EXPECT_EQ(ASFixedMul(fixedOne / 2, -2 * fixedOne), -65536);
  ASFixedMatrix m{-fixedOne, 0, 0, fixedOne, 0, 0}, id{fixedOne, 0, 0, fixedOne, 0, 0}, out;
  ASFixedMatrixConcat(&out, &m, &id);
  EXPECT_EQ(out.a, -65536);
  PDDoc doc = PDDocCreate();
  for (ASFixed f : {-fixedOne, -4619645, 6554, -3})
    EXPECT_EQ(CosFixedValue(CosNewFixed(PDDocGetCosDoc(doc), false, f)), f) << f;
  PDDocClose(doc);
}

// Decimals are kept by value for the values asked again; a value asked
// after others that share its place answers as when it was asked first.
TEST_F(HostFilesTest, DecimalsAnswerAlikeInAnyOrder) {
  std::vector<ASFixed> values;
  uint32_t seed = 20261217;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // Short decimals, their neighbours and any 16.16 value.
    const auto step = static_cast<int32_t>(seed >> 8) % 2000000 - 1000000;
    values.push_back(i % 3 == 0 ? static_cast<ASFixed>(seed) : HostFixed(step / 1000.0) + (i % 3 == 1 ? 0 : 1));
  }
  std::vector<double> first;
  for (ASFixed f : values) first.push_back(HostDecimal(f));
  for (size_t i = values.size(); i-- > 0;) {
    const double d = HostDecimal(values[i]);
    ASSERT_EQ(std::memcmp(&d, &first[i], sizeof d), 0) << values[i];
    ASSERT_EQ(HostFixed(d), values[i]) << values[i];
    ASSERT_EQ(std::round(d * 1e5) / 1e5, d) << values[i];
  }
  EXPECT_EQ(HostDecimal(HostFixed(-12.25)), -12.25);
  EXPECT_EQ(HostDecimal(HostFixed(0.3)), 0.3);
}

TEST_F(HostFilesTest, ErrorTextsAndHostTexts) {
  char text[1024];
  ASGetErrorString(kErrPDBadFile, text, sizeof text);
  EXPECT_STREQ(text, "The file is damaged and could not be repaired.");
  ASGetErrorString(kErrCosFilter, text, sizeof text);
  EXPECT_NE(std::string(text).find("filter"), std::string::npos);
  ASSERT_NE(gHostBinding.asExtra.table, nullptr);
  ASText t = ASTextFromUnicode(u"Seite 1 von 2");
  EXPECT_EQ(std::u16string(ASTextGetUnicode(t)), u"Seite 1 von 2");
  ASTextDestroy(t);
  EXPECT_EQ(ErrorOf([&] { ASTextGetUnicode(t); }), kErrBadParameter);
}
