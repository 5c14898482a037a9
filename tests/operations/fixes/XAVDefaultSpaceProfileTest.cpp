// Change Default Color Spaces with an ICC-based colour kept through the
// repository document: read back, the colour's profile stream is a copy in
// the document of the stored parameters, with the profile's bytes; set as a
// page's default RGB space it is undone back to the saved page.
#include <fstream>
#include <iterator>

#include "binding/CosCalls.h"
#include "operations/fixes/XAVChangeDefaultColorSpaces.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

const std::string kProfile = std::string(DV_ICC_DIR) + "/Generic Tarlemo RGB.icm";

class DefaultSpaceProfileTest : public ActionTest {
 protected:
  std::string Spaces() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    const std::string out = Deep(host_->Documents().PageDict(p).getKey("/Resources").getKey("/ColorSpace"));
    PDPageRelease(p);
    return out;
  }
  static std::string StreamBytes(CosObj stream) {
    std::string out;
    ASStm in = CosStreamOpenStm(stream, cosOpenFiltered);
    char buffer[4096];
    for (ASInt32 n; (n = ASStmRead(buffer, 1, sizeof buffer, in)) > 0;) out.append(buffer, n);
    ASStmClose(in);
    return out;
  }
};

TEST_F(DefaultSpaceProfileTest, TheStoredProfileIsCopiedIntoTheParameterDocumentAndUndone) {
  OpenPdf(OnePage("0 g 20 20 40 40 re f\n"));
  // The colour's space holds the profile stored without a filter.
  std::ifstream in(kProfile, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(bytes.empty());
  CosDoc doc = PDDocGetCosDoc(pd_);
  CosObj attributes = CosNewDict(doc, false, 2);
  CosDictPut(attributes, ASAtomFromString("N"), CosNewInteger(doc, false, 3));
  ASStm data = ASMemStmRdOpen(bytes.data(), static_cast<ASUns32>(bytes.size()));
  CosObj stream = CosNewStream(doc, true, data, 0, false, attributes, CosNewNull(), static_cast<ASInt32>(bytes.size()));
  ASStmClose(data);
  CosObj array = CosNewArray(doc, false, 2);
  CosArrayPut(array, 0, CosNewName(doc, false, ASAtomFromString("ICCBased")));
  CosArrayPut(array, 1, stream);
  XAColorSpec spec{};
  spec.space = PDEColorSpaceCreateFromCosObj(&array);
  for (int i = 0; i < 3; ++i) spec.value[i] = static_cast<ASFixed>(0.25 * 65536);
  XAColor rgb(-1.0);
  rgb.InitFrom(spec);
  PDERelease(reinterpret_cast<PDEObject>(spec.space));
  ASSERT_TRUE(rgb.IsValid());

  XARepositoryDocument repository;
  repository.Reset();
  XAVPropertyDictionary stored(CosNewDict(doc, false, 8));
  XAVChangeDefaultColorSpaces written;
  written.SetDefaultColors(nullptr, &rgb, nullptr);
  written.WriteProperties(stored, &repository);
  XAVChangeDefaultColorSpaces read;
  read.ReadProperties(stored, &repository);
  ASSERT_NE(read.GetRGB(), nullptr);

  const CosObj space = read.GetRGB()->GetCosColorSpace();
  ASSERT_EQ(CosObjGetType(space), CosArray);
  const CosObj profile = CosArrayGet(space, 1);
  ASSERT_EQ(CosObjGetType(profile), CosStream);
  EXPECT_TRUE(CosObjGetDoc(profile) == doc);
  EXPECT_TRUE(StreamBytes(profile) == bytes);

  const std::vector<std::string> before = AllPages();
  auto* fix = Logged(new XAVChangeDefaultColorSpaces(read));
  Run(fix);
  const std::string after = Spaces();
  EXPECT_NE(after.find("/DefaultRGB"), std::string::npos) << after;
  EXPECT_NE(after.find("/ICCBased"), std::string::npos) << after;
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
  History().Redo();
  EXPECT_EQ(Spaces(), after);
}

}  // namespace
}  // namespace action_test
