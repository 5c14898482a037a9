// Compress Objects over documents whose pages use equal colour spaces and
// functions held in different objects: which pairs count as equal, the
// references the fix changes (and the ones it must leave), the saved file
// checked by qpdf and drawn the same by poppler, and undo and redo.
#include "binding/HostFrame.h"
#include "operations/fixes/XAVCompressObjectsZIP.h"
#include "pdfmodel/elements/XADocument.h"
#include "tests/operations/fixes/DocumentFixFixture.h"

namespace document_fix_test {
namespace {

std::string Header(char tail) { return std::string(128, 'H') + std::string(64, tail); }

// Objects 5 and 6 of a one-page document, compared.
struct EqualCase {
  const char* name;
  std::string first, second;
  bool equal;
};

std::vector<EqualCase> EqualCases() {
  return {
      {"CalGrayGammaDefault", "[/CalGray << /WhitePoint [1 1 1] >>]", "[/CalGray << /WhitePoint [1 1 1] /Gamma 1 >>]",
       true},
      {"CalGrayOtherGamma", "[/CalGray << /WhitePoint [1 1 1] /Gamma 2.2 >>]",
       "[/CalGray << /WhitePoint [1 1 1] /Gamma 1 >>]", false},
      {"LabRangeDefault", "[/Lab << /WhitePoint [0.95 1 1.09] >>]",
       "[/Lab << /WhitePoint [0.95 1 1.09] /Range [-100 100 -100 100] >>]", true},
      {"LabOtherRange", "[/Lab << /WhitePoint [0.95 1 1.09] >>]",
       "[/Lab << /WhitePoint [0.95 1 1.09] /Range [-128 127 -128 127] >>]", false},
      {"IccSameData", "[/ICCBased 7 0 R]", "[/ICCBased 8 0 R]", true},
      // The same header over other data is another profile.
      {"IccSameHeaderOnly", "[/ICCBased 7 0 R]", "[/ICCBased 9 0 R]", false},
      {"ExponentialDefaults", "<< /FunctionType 2 /Domain [0 1] /C1 [1] /N 1 >>",
       "<< /FunctionType 2 /Domain [0 1] /C0 [0] /N 1 >>", true},
      {"ExponentialOtherN", "<< /FunctionType 2 /Domain [0 1] /N 1 >>", "<< /FunctionType 2 /Domain [0 1] /N 2 >>",
       false},
      // Sub-functions count by object, not by value.
      {"StitchingDistinctParts", "<< /FunctionType 3 /Domain [0 1] /Functions [10 0 R] /Bounds [] /Encode [0 1] >>",
       "<< /FunctionType 3 /Domain [0 1] /Functions [11 0 R] /Bounds [] /Encode [0 1] >>", false},
      {"SeparationsAlike", "[/Separation /Gold /DeviceCMYK 10 0 R]", "[/Separation /Gold /DeviceCMYK 10 0 R]", true},
  };
}

class CompressObjectsTest : public DocumentFixTest {
 protected:
  // The fix is one of the optimize prototypes; its records follow it.
  void SetUp() override {
    DocumentFixTest::SetUp();
    RegisterOptimizePrototypes();
  }
  void TearDown() override {
    records_.reset();
    Close();
    DocumentFixTest::TearDown();
  }
  CosObj Object(ASInt32 id) {
    CosObj out;
    RunInHostFrame([&] { out = CosDocGetObjByID(PDDocGetCosDoc(pd_), id); });
    return out;
  }
  QPDFObjectHandle PageDict(int index) {
    PDPage p = PDDocAcquirePage(pd_, index);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    return dict;
  }
  // The object number a page's colour space CS0 refers to.
  int SpaceOf(int page) { return PageDict(page).getKey("/Resources").getKey("/ColorSpace").getKey("/CS0").getObjectID(); }
};

class EqualityTest : public CompressObjectsTest, public ::testing::WithParamInterface<EqualCase> {};

TEST_P(EqualityTest, ComparesWhatTheObjectsDraw) {
  const EqualCase& c = GetParam();
  std::vector<std::string> objects = OnePage("0 g 10 10 20 20 re f");
  objects.push_back(c.first);                                         // 5
  objects.push_back(c.second);                                        // 6
  objects.push_back(Stream("/N 1", Header('a')));                     // 7
  objects.push_back(Stream("/N 1", Header('a')));                     // 8
  objects.push_back(Stream("/N 1", Header('b')));                     // 9
  objects.push_back("<< /FunctionType 2 /Domain [0 1] /N 1 >>");      // 10
  objects.push_back("<< /FunctionType 2 /Domain [0 1] /N 1 >>");      // 11
  OpenObjects(objects);
  EXPECT_EQ(XAVCompressObjectsZIP::Equal(Object(5), Object(6)), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Cases, EqualityTest, ::testing::ValuesIn(EqualCases()),
                         [](const ::testing::TestParamInfo<EqualCase>& info) { return std::string(info.param.name); });

// Two pages drawing with equal CalGray spaces in objects 7 and 8, and a
// Separation whose alternate's tint transform (an equal function) sits in
// an array.
std::vector<std::string> TwoPages() {
  const std::string content = "/CS0 cs 0.4 sc 20 20 100 100 re f /CS1 cs 0.7 sc 40 140 50 40 re f";
  return {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R "
      "/Resources << /ColorSpace << /CS0 7 0 R /CS1 9 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 6 0 R "
      "/Resources << /ColorSpace << /CS0 8 0 R /CS1 9 0 R >> >> >>",
      Stream("", content),
      Stream("", content),
      "[/CalGray << /WhitePoint [1 1 1] >>]",
      "[/CalGray << /WhitePoint [1 1 1] /Gamma 1 >>]",
      "[/Separation /Gold /DeviceGray 10 0 R]",
      "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>",
  };
}

TEST_F(CompressObjectsTest, PagesShareEqualSpacesAndUndoGivesTheirOwnBack) {
  OpenObjects(TwoPages());
  const std::string picture = Render();
  ASSERT_FALSE(picture.empty());
  Run(Logged(new XAVCompressObjectsZIP));
  EXPECT_EQ(SpaceOf(0), 7);
  EXPECT_EQ(SpaceOf(1), 7);
  XAVCompressObjectsZIP reporter;
  EXPECT_EQ(Lines(reporter), std::vector<std::string>{"Fixed: Objects optimized (1 x)"});
  const std::string saved = Save();
  EXPECT_TRUE(QpdfChecks(saved));
  EXPECT_EQ(Output("qpdf --show-npages '" + saved + "'"), "2\n");
  EXPECT_EQ(RenderFile(saved), picture);
  History().Undo();
  EXPECT_EQ(SpaceOf(1), 8);
  History().Redo();
  EXPECT_EQ(SpaceOf(1), 7);
}

TEST_F(CompressObjectsTest, ADuplicateInsideAnArrayStays) {
  std::vector<std::string> objects = TwoPages();
  // Object 8 now differs; the tint transform of the Separation is an equal
  // copy of a function met before, but it stands in an array.
  objects[7] = "[/CalGray << /WhitePoint [1 1 1] /Gamma 2 >>]";
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R "
               "/Resources << /ColorSpace << /CS0 7 0 R /CS1 9 0 R >> /Shading << /Sh0 << /ShadingType 2 "
               "/ColorSpace /DeviceGray /Coords [0 0 1 0] /Function 11 0 R >> >> >> >>";
  objects.push_back("<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>");  // 11
  OpenObjects(objects);
  Run(Logged(new XAVCompressObjectsZIP));
  // The shading's function (a dictionary entry) meets the tint transform
  // first or not at all; the array element itself is never replaced.
  QPDFObjectHandle separation = PageDict(0).getKey("/Resources").getKey("/ColorSpace").getKey("/CS1");
  EXPECT_EQ(separation.getArrayItem(3).getObjectID(), 10);
  EXPECT_EQ(SpaceOf(1), 8);
}

TEST_F(CompressObjectsTest, ADocumentWithoutDuplicatesIsNotReported) {
  std::vector<std::string> objects = TwoPages();
  objects[7] = "[/CalGray << /WhitePoint [1 1 1] /Gamma 2 >>]";
  OpenObjects(objects);
  Run(Logged(new XAVCompressObjectsZIP));
  EXPECT_EQ(Reported(kCompressObjectsZIPCode), 0);
  EXPECT_EQ(SpaceOf(1), 8);
}

// Two pages with ICC spaces whose profiles hold the same data in different
// streams end up sharing one, and the saved file no longer holds the other.
TEST_F(CompressObjectsTest, EqualProfilesAreSharedAndTheDuplicateLeavesTheFile) {
  std::vector<std::string> objects = TwoPages();
  objects[6] = "[/ICCBased 11 0 R]";
  objects[7] = "[/ICCBased 12 0 R]";
  objects[4] = Stream("", "/CS0 cs 0.4 sc 20 20 100 100 re f");
  objects[5] = Stream("", "/CS0 cs 0.4 sc 20 20 100 100 re f");
  objects.push_back(Stream("/N 1 /Alternate /DeviceGray", Header('p')));  // 11
  objects.push_back(Stream("/N 1 /Alternate /DeviceGray", Header('p')));  // 12
  OpenObjects(objects);
  Run(Logged(new XAVCompressObjectsZIP));
  EXPECT_EQ(SpaceOf(1), 7);
  const std::string saved = Save();
  EXPECT_TRUE(QpdfChecks(saved));
  const std::string listing = Output("qpdf --show-xref '" + saved + "' 2>/dev/null");
  int objectsLeft = 0;
  for (size_t at = listing.find("uncompressed"); at != std::string::npos; at = listing.find("uncompressed", at + 1))
    ++objectsLeft;
  // Catalog, pages, two pages, two contents, one space, its profile, the
  // Separation and its function.
  EXPECT_EQ(objectsLeft, 10);
}

TEST_F(CompressObjectsTest, ACatalogWithoutPagesChangesNothing) {
  std::vector<std::string> objects = TwoPages();
  OpenObjects(objects);
  // The page tree taken out of the catalog: nothing is walked.
  CosObj catalog = CosDocGetRoot(PDDocGetCosDoc(pd_));
  const CosObj pages = CosDictGet(catalog, ASAtomFromString("Pages"));
  CosDictRemove(catalog, ASAtomFromString("Pages"));
  XADocument document(pd_);
  XAVCompressObjectsZIP fix;
  EXPECT_FALSE(fix.ApplyNewValue(document));
  CosDictPut(catalog, ASAtomFromString("Pages"), pages);
  EXPECT_EQ(SpaceOf(1), 8);
}

}  // namespace
}  // namespace document_fix_test
