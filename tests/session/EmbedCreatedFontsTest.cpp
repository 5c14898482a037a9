#include "session/EmbedCreatedFonts.h"

#include <filesystem>
#include <memory>
#include <string>

#include "binding/HostFrame.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/resources/XAFont.h"
#include "session/XADocumentRecord.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

// A document whose session record lists a font the page model made from an
// installed font, to be embedded and subset.
class EmbedFontsTest : public CosTest {
 protected:
  void SetUp() override {
    const std::filesystem::path fonts = root.Path() / "win" / "Windows" / "Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / "DejaVuSans.ttf");
    CosTest::SetUp();
  }
  void TearDown() override {
    UnregisterDocumentRecord(cos);
    model.reset();
    XAFontHandleModule::Instance().Exit();  // its lists release their fonts while the host runs
    CosTest::TearDown();
  }
  PDEFont MadeFont() {
    XAFontArray& list = GetSystemFontList();
    for (int i = 0; i < list.Count(); ++i) {
      GText name;
      list[i].GetName(name);
      if (name == GText("DejaVuSans"))
        return PDEFontCreateFromSysFont(list[i].GetSysFont(), 1 | 2);  // to be embedded and subset
    }
    return nullptr;
  }
  std::unique_ptr<XADocument> model;
};

TEST_F(EmbedFontsTest, CreatedFontsOfOrdinaryDocumentsAreEmbeddedAndSubset) {
  for (int kind : {2, 1}) {
    model = std::make_unique<XADocument>(doc);
    XADocumentRecord record(kind, model.get());
    RegisterDocumentRecord(cos, &record);
    PDEFont font = MadeFont();
    ASSERT_NE(font, nullptr);
    model->GetCreatedFonts().Append(XAFont(font));
    PDERelease(font);
    EmbedCreatedFonts(doc);
    CosObj dict;
    const ASInt32 error = RunInHostFrame([&] { PDEFontGetCosObj(font, &dict); });
    if (kind == 2) {  // a report: its fonts are not made in it
      EXPECT_TRUE(error != 0 || CosObjGetDoc(dict) != cos);
      UnregisterDocumentRecord(cos);
      model.reset();
      continue;
    }
    ASSERT_EQ(error, 0);
    ASSERT_EQ(CosObjGetDoc(dict), cos);
    const std::string base = ASAtomGetString(CosNameValue(CosDictGet(dict, ASAtomFromString("BaseFont"))));
    EXPECT_EQ(base.size() > 7 ? base[6] : ' ', '+') << base;  // tagged as a subset
  }
}

}  // namespace
