// Tag Object with an ICC Profile on pages written for it: device colours of
// the profile's family tagged with the generic profiles, one shared
// ICC-based space per run (also with a document that already has it),
// images relabelled, undo and redo against the saved page, validation, the
// description and the stored keys.
#include "operations/actions/XAVTagObjectICCProfile.h"

#include <fstream>
#include <set>

#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "foundation/system/GFolderTable.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "session/CoreLibrary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/actions/ColourActionFixture.h"
#include "tests/support/PlacedFile.h"

namespace action_test {
namespace {

GFile FileAt(const std::string& path) {
  GFile f;
  // The path is read as UTF-8, so characters outside ASCII in a folder name survive the
  // conversion.
  f.SetNativePath(GText(path.c_str(), UTF8Encoding::Instance()));
  return f;
}

std::string ReadBytes(const std::string& path) {
  // Binary mode keeps the profile's bytes unchanged on platforms that translate line ends. A file
  // that cannot be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TagICCTest : public ColourActionTest {
 protected:
  // The action is only built here, not run. A test either hands it to Run or frees it itself. The
  // family has to match the profile: 1 goes with the RGB file and 2 with the CMYK one.
  XAVTagObjectICCProfile* Tag(const char* profile, int32_t family) {
    auto* action = Logged(new XAVTagObjectICCProfile(false));
    action->SetFromProfileFile(GICCProfileFile(FileAt(GenericProfile(profile))), family);
    return action;
  }
  // The distinct ICC profile streams the page's colour spaces use.
  std::set<std::string> ICCStreams() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle resources = host_->Documents().PageDict(p).getKey("/Resources");
    PDPageRelease(p);
    std::set<std::string> streams;
    auto add = [&](QPDFObjectHandle space) {
      // A device space is a plain name, not an array, and is dropped by the first test, before
      // items are asked for. Other array spaces fail on their first item.
      if (!space.isArray() || space.getArrayNItems() < 2 || space.getArrayItem(0).unparse() != "/ICCBased") return;
      // The stream's object number is the key, such as "5 0", so two space arrays that point at
      // one profile stream count once, while two copies of the same profile count twice.
      streams.insert(space.getArrayItem(1).getObjGen().unparse(' '));
    };
    QPDFObjectHandle colorSpaces = resources.getKey("/ColorSpace");
    // A missing entry comes back as a null object, which is no dictionary, so pages without colour
    // spaces or images need no special case.
    if (colorSpaces.isDictionary())
      for (const std::string& key : colorSpaces.getKeys()) add(colorSpaces.getKey(key));
    // An image names its space in its own dictionary and not in the page's resources, so images
    // are looked up separately. A form has no such entry and adds nothing.
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (xobjects.isDictionary())
      for (const std::string& key : xobjects.getKeys())
        if (xobjects.getKey(key).isStream()) add(xobjects.getKey(key).getDict().getKey("/ColorSpace"));
    return streams;
  }
};

TEST_F(TagICCTest, TwoCMYKFillsShareOneICCBasedSpaceAndUndoRestoresThePage) {
  OpenPdf(OnePage("0.1 0.2 0.3 0.4 k 20 20 40 40 re f\n0.5 0 0 0 k 80 80 40 40 re f\n"));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  Run(Tag("Generic Tarlemo CMYK.icm", 2));
  const std::vector<std::string> after = AllPages();
  // Two fills are tagged but one stream is expected; a profile embedded for each fill would give
  // 2.
  EXPECT_EQ(ICCStreams().size(), 1u) << after[0];
  const std::string content = PageContent();
  // The values are kept, now in the ICC-based space.
  EXPECT_EQ(Numbers(content, "scn", 4), (std::vector<std::vector<double>>{{0.1, 0.2, 0.3, 0.4}, {0.5, 0, 0, 0}}))
      << content;
  // Reports count the tagged elements, one for each fill, and not the spaces made.
  EXPECT_EQ(Reported(2066), 2);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  // Undo has to give the exact page back, but redo may store its objects under other numbers, so
  // these are taken out on both sides before comparing.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(TagICCTest, ADocumentThatUsesTheProfileKeepsOneSpace) {
  // The document embeds the very bytes of the profile that the action will use, so the two can be
  // recognised as the same.
  const std::string profile = ReadBytes(GenericProfile("Generic Tarlemo CMYK.icm"));
  // An unreadable profile file would give an empty string and a meaningless test, so it stops
  // here.
  ASSERT_GT(profile.size(), 128u);
  OpenPdf(OnePage("/CS0 cs 0.1 0.2 0.3 0.4 scn 20 20 40 40 re f\n0.5 0 0 0 k 80 80 40 40 re f\n",
                  "/ColorSpace << /CS0 [/ICCBased 5 0 R] >>", {Stream("/N 4", profile)}));
  ASSERT_EQ(ICCStreams().size(), 1u);
  Run(Tag("Generic Tarlemo CMYK.icm", 2));
  // The first fill already uses object 5 and the second is plain DeviceCMYK. Tagging the second
  // must reuse that stream; a new copy would make the count 2.
  EXPECT_EQ(ICCStreams().size(), 1u) << AllPages()[0];
  // Only the second fill changes, so the one already in the ICC-based space is not reported.
  EXPECT_EQ(Reported(2066), 1);
}

TEST_F(TagICCTest, OnlyTheColourOfTheProfilesFamilyIsTagged) {
  // One path carries both colours, an RGB fill and a CMYK stroke, so the family has to be checked
  // for each colour and not once for the element.
  OpenPdf(OnePage("0.8 0.3 0.1 rg 0.1 0.2 0.3 0.4 K 4 w 20 20 100 100 re B\n"));
  const std::vector<std::string> before = AllPages();
  Run(Tag("Generic Tarlemo CMYK.icm", 2));
  const std::vector<std::string> after = AllPages();
  const std::string content = PageContent();
  EXPECT_NE(content.find("0.8 0.3 0.1 rg"), std::string::npos) << content;
  // The capital SCN is the stroking operator, so this finds the tagged stroke and not the fill.
  EXPECT_EQ(Numbers(content, "SCN", 4), (std::vector<std::vector<double>>{{0.1, 0.2, 0.3, 0.4}})) << content;
  EXPECT_EQ(Reported(2066), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(TagICCTest, AnImageIsRelabelledAndUndoSwapsTheHostImagesBackAndForth) {
  // Two pixels of three bytes make 6 bytes, red then blue. The length is passed because the data
  // holds zero bytes; without it the string would end after the first byte.
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
      std::string("\xFF\x00\x00\x00\x00\xFF", 6));
  OpenPdf(OnePage("q 100 0 0 50 20 120 cm /Im1 Do Q\n", "/XObject << /Im1 5 0 R >>", {image}));
  const std::vector<std::string> before = AllPages();
  Run(Tag("Generic Tarlemo RGB.icm", 1));
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(ICCStreams().size(), 1u) << after[0];
  EXPECT_EQ(Reported(2066), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  // A second undo after the redo shows that the images can be swapped more than once.
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(TagICCTest, WithoutAProfileNothingIsValidOrChanged) {
  OpenPdf(OnePage("0.1 0.2 0.3 0.4 k 20 20 40 40 re f\n"));
  XAVTagObjectICCProfile bare;
  GText message, description;
  EXPECT_FALSE(bare.Validate(message));
  bare.GetDescription(description);
  EXPECT_EQ(S(description), "Tag with ICC profile (None)");
  const std::vector<std::string> before = AllPages();
  // Running without a profile is allowed and must end with the page as it was and no report.
  Run(Logged(new XAVTagObjectICCProfile(false)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(2066), 0);

  XAVTagObjectICCProfile* tagged = Tag("Generic Tarlemo CMYK.icm", 2);
  EXPECT_TRUE(tagged->Validate(message));
  EXPECT_EQ(tagged->GetFamily(), 2);
  // The name is that of the file without its .icm ending.
  EXPECT_EQ(S(tagged->GetProfileName()), "Generic Tarlemo CMYK");
  // This action is never handed to Run, so the test has to delete it.
  delete tagged;
}

TEST_F(TagICCTest, StoredFamilyAndNameFindTheGenericProfileAgain) {
  OpenPdf(OnePage(""));
  // The plug-in's generic profiles beside it.
  GFile folder = GetFolder(kPluginModuleKind);
  GText native;
  folder.GetNativePath(native);
  std::filesystem::path icc = std::filesystem::path(S(native)).parent_path() / "Resources" / "ICC";
  std::filesystem::create_directories(icc);
  PlaceFileCopy(GenericProfile("Generic Tarlemo RGB.icm"), icc / "Generic Tarlemo RGB.icm");
  GFile found;
  // Reading the settings back depends on this lookup, so the test stops if family 1 does not lead
  // to the copied file.
  ASSERT_TRUE(GetGenericProfileFile(1, found)) << icc;

  std::unique_ptr<XAVTagObjectICCProfile> action(Tag("Generic Tarlemo RGB.icm", 1));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  // No repository is given, so the settings hold what can be stored without one: the family under
  // key 1 and the name under key 2.
  action->WriteProperties(dict, nullptr);
  int32_t family = -1;
  GText name;
  ASSERT_TRUE(dict.GetInt(1, family));
  ASSERT_TRUE(dict.GetText(2, name));
  EXPECT_EQ(family, 1);
  EXPECT_EQ(S(name), "Generic Tarlemo RGB");
  XAVTagObjectICCProfile read;
  // With no repository here either, the colour can only come from the generic profile that the
  // stored family and name lead to.
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetFamily(), 1);
  ASSERT_TRUE(GICCProfileService::HasGenericProfiles());
  EXPECT_TRUE(read.GetProfileColor().IsValid());
  EXPECT_EQ(read.GetProfileColor().GetICCDeviceFamily(), kColorFamilyDeviceRGB);
}

TEST_F(TagICCTest, TheProfileColourIsKeptInTheRepositoryAndTagsAgainWhenRead) {
  OpenPdf(OnePage("0.1 0.2 0.3 0.4 k 20 20 40 40 re f\n"));
  // The library is started before the repository is set up and stopped after it is closed, at the
  // end of the test.
  ASSERT_TRUE(CoreLibrary::Start());
  XARepositoryDocument repository;
  repository.Reset();
  std::unique_ptr<XAVTagObjectICCProfile> action(Tag("Generic Tarlemo CMYK.icm", 2));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  // With a repository the colour itself is stored there, and the settings keep its element name
  // under key 0x7FFFFFF0.
  action->WriteProperties(dict, &repository);
  GBytes name;
  ASSERT_TRUE(dict.GetString(0x7FFFFFF0, name));
  // A search from position 0 backwards can only match at the start, so this checks that the name
  // begins with the action's code and two underscores.
  EXPECT_EQ(std::string(name.CStr()).rfind("2066__", 0), 0u) << name.CStr();
  EXPECT_TRUE(repository.HasElement(name));
  // Writing again keeps the name.
  action->WriteProperties(dict, &repository);
  GBytes again;
  ASSERT_TRUE(dict.GetString(0x7FFFFFF0, again));
  EXPECT_EQ(std::string(again.CStr()), std::string(name.CStr()));

  // This action starts without a profile, so the tagging below can only work with the colour read
  // from the repository.
  auto* read = Logged(new XAVTagObjectICCProfile(false));
  read->ReadProperties(dict, &repository);
  ASSERT_TRUE(read->GetProfileColor().IsValid());
  EXPECT_EQ(read->GetProfileColor().GetICCDeviceFamily(), kColorFamilyDeviceCMYK);
  Run(read);
  EXPECT_EQ(ICCStreams().size(), 1u);
  EXPECT_EQ(Reported(2066), 1);

  // Settings without the object key name no colour.
  XAVPropertyDictionary bare(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  // Only the family is set. A repository that does hold a CMYK colour must not supply it on the
  // family alone.
  bare.SetInt(1, 2);
  XAVTagObjectICCProfile none;
  none.ReadProperties(bare, &repository);
  EXPECT_FALSE(none.GetProfileColor().IsValid());
  repository.Close();
  CoreLibrary::Stop();
}

}  // namespace
}  // namespace action_test
