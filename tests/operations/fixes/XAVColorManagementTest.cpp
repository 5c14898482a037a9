// Color Management: the eight choices handed to the colour settings, the
// slots' profiles kept through the repository document, stored settings
// whose container is gone or short read as absent, the parameter editor's
// popups, and the converter callback's report.
#include "operations/fixes/XAVColorManagement.h"

#include "color/EditLibrary.h"
#include "color/XAColorSettings.h"
#include "foundation/system/GFile.h"
#include "operations/fixes/XAVStoredColors.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/actions/ColourActionFixture.h"

namespace action_test {
namespace {

// Runs the colour management fix and its converter callback against a one-page PDF in the host. A
// slot is filled by text or by profile, then either pushed with ApplySettings into the settings
// that GetCurrentEditManager returns, or written to a property dictionary plus a repository
// document and read back into a fresh object. The manager and the callback's record indexes are
// global state rather than members of the objects under test, so SetUp creates the manager before
// a test body uses it.
GFile ProfileFile(const char* name) {
  GFile file;
  file.SetNativePath(GText(GenericProfile(name).c_str(), UTF8Encoding::Instance()));
  return file;
}

// Trailing NULs are dropped, however many there are, so a terminator left in the buffer by the
// conversion cannot make equal texts compare unequal.
std::string Utf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// A null colour yields an empty name, so two absent colours compare equal here; a test that needs
// the colour to exist must check that separately.
std::string ProfileName(const XAColor* color) {
  if (color == nullptr) return "";
  GText name;
  color->GetProfileName(name);
  return Utf8(name);
}

class ColorManagementTest : public ColourActionTest {
 protected:
  void SetUp() override {
    ColourActionTest::SetUp();
    // The registries of the optimisation and job-ticket operations hold
    // these two; the report reads a record by its prototype's version.
    RegisterOptimizePrototypes();
    RegisterJobTicketPrototypes();
    // The manager has to exist before a test body dereferences GetCurrentEditManager. A failed
    // ASSERT in SetUp makes GoogleTest skip the body, so the null pointer is not reached there.
    EditLibrary::CreateManager();
    ASSERT_NE(GetCurrentEditManager(), nullptr);
    OpenPdf(OnePage("0 g 10 10 10 10 re f\n"));
    repository_.Reset();
  }
  // The repository document closes while the host still runs.
  void TearDown() override {
    repository_.Close();
    ColourActionTest::TearDown();
  }
  XAVPropertyDictionary NewDict() { return XAVPropertyDictionary(CosNewDict(PDDocGetCosDoc(pd_), false, 8)); }

  XARepositoryDocument repository_;
};

TEST_F(ColorManagementTest, ANewObjectSetsEveryChoiceToTheDefaultProfile) {
  XAColorSettings& settings = *GetCurrentEditManager();
  settings.SetAllNone();
  XAVColorManagement fix;
  for (int32_t slot = 0; slot < XAVColorManagement::kSlotCount; ++slot)
    EXPECT_TRUE(fix.GetSlotText(slot) == GBytes("(Default)")) << slot;
  fix.ApplySettings();
  // Four families with a source and a destination make up the eight slots: slot = 2 * family, plus
  // 1 for the destination.
  for (int32_t family = 0; family < 4; ++family) {
    EXPECT_EQ(settings.GetSourceState(family), kOptionStateDefault) << family;
    EXPECT_EQ(settings.GetDestinationState(family), kOptionStateDefault) << family;
  }
  EXPECT_EQ(fix.GetKind(), 0);
  EXPECT_EQ(fix.GetListCategory(), 6);
  EXPECT_EQ(fix.GetObjectMask(), 16u);
}

TEST_F(ColorManagementTest, ASlotsProfileGoesToTheSettingsAsItsColour) {
  XAVColorManagement fix;
  fix.SetSlotProfile(2, ProfileFile("Generic Tarlemo RGB.icm"));
  fix.SetSlotText(5, GBytes("(None)"));
  // A missing file leaves the slot as it was.
  fix.SetSlotProfile(4, ProfileFile("No Such Profile.icm"));
  EXPECT_EQ(fix.GetSlotColor(4), nullptr);
  ASSERT_NE(fix.GetSlotColor(2), nullptr);
  EXPECT_EQ(fix.GetSlotColor(2)->GetFamily(), kColorFamilyICCBased);
  fix.ApplySettings();
  XAColorSettings& settings = *GetCurrentEditManager();
  EXPECT_EQ(settings.GetSourceState(1), kOptionStateExplicit);
  ASSERT_NE(settings.GetSourceColor(1), nullptr);
  EXPECT_EQ(ProfileName(settings.GetSourceColor(1)), ProfileName(fix.GetSlotColor(2)));
  // Slot 5 is 2 * 2 + 1, the destination of family 2. Slot 4 is the source of that family and
  // still has its default, because the missing file changed nothing.
  EXPECT_EQ(settings.GetDestinationState(2), kOptionStateNone);
  EXPECT_EQ(settings.GetSourceState(2), kOptionStateDefault);
}

TEST_F(ColorManagementTest, TheSlotsTravelThroughTheRepository) {
  XAVColorManagement written;
  written.SetSlotProfile(2, ProfileFile("Generic Tarlemo RGB.icm"));
  written.SetSlotText(2, GBytes("Generic Tarlemo RGB"));
  written.SetSlotProfile(5, ProfileFile("Generic Tarlemo CMYK.icm"));
  written.SetSlotText(5, GBytes("Generic Tarlemo CMYK"));
  written.SetSlotText(0, GBytes("(None)"));
  XAVPropertyDictionary stored = NewDict();
  written.WriteProperties(stored, &repository_);
  GBytes name;
  ASSERT_TRUE(stored.GetString(0x7FFFFFF0, name));
  EXPECT_TRUE(repository_.HasElement(name));
  bool present = false;
  // Presence flags sit at 1000 + slot. Slot 2 has a profile and slot 3 has none; the flag of slot
  // 3 is written as false, not left out, so GetBool succeeds for both.
  EXPECT_TRUE(stored.GetBool(1002, present) && present);
  EXPECT_TRUE(stored.GetBool(1003, present) && !present);

  XAVColorManagement read;
  read.ReadProperties(stored, &repository_);
  for (int32_t slot = 0; slot < XAVColorManagement::kSlotCount; ++slot)
    EXPECT_TRUE(read.GetSlotText(slot) == written.GetSlotText(slot)) << slot;
  EXPECT_EQ(ProfileName(read.GetSlotColor(2)), ProfileName(written.GetSlotColor(2)));
  EXPECT_EQ(ProfileName(read.GetSlotColor(5)), ProfileName(written.GetSlotColor(5)));
  // Had neither colour been read, both names would be empty and equal, so this also shows that the
  // two comparisons above did not both pass on missing colours.
  EXPECT_NE(ProfileName(read.GetSlotColor(2)), ProfileName(read.GetSlotColor(5)));
  EXPECT_EQ(read.GetSlotColor(3), nullptr);

  // Written again, the settings keep their repository name.
  read.WriteProperties(stored, &repository_);
  GBytes again;
  ASSERT_TRUE(stored.GetString(0x7FFFFFF0, again));
  EXPECT_TRUE(again == name);
}

TEST_F(ColorManagementTest, DamagedStoredSettingsReadAsAbsent) {
  // Texts without the repository name: the slots keep their values.
  XAVPropertyDictionary unnamed = NewDict();
  // Slot texts sit at 2000 + slot, so this fills 2000 to 2007; without the name at 0x7FFFFFF0 they
  // must be ignored.
  for (int32_t slot = 0; slot < XAVColorManagement::kSlotCount; ++slot) unnamed.SetString(2000 + slot, GBytes("X"), true);
  XAVColorManagement first;
  first.ReadProperties(unnamed, &repository_);
  EXPECT_TRUE(first.GetSlotText(3) == GBytes("(Default)"));

  // A name whose element the repository does not hold: the same.
  XAVPropertyDictionary gone = NewDict();
  gone.SetString(0x7FFFFFF0, GBytes("2095 missing"), true);
  gone.SetString(2002, GBytes("Generic Tarlemo RGB"), true);
  gone.SetBool(1002, true);
  XAVColorManagement second;
  second.ReadProperties(gone, &repository_);
  EXPECT_TRUE(second.GetSlotText(2) == GBytes("(Default)"));
  EXPECT_EQ(second.GetSlotColor(2), nullptr);

  // More colours announced than the container holds: the missing ones are
  // absent.
  XAVColorManagement written;
  written.SetSlotProfile(2, ProfileFile("Generic Tarlemo RGB.icm"));
  XAVPropertyDictionary shorter = NewDict();
  written.WriteProperties(shorter, &repository_);
  // Set after WriteProperties, so the container still has the single profile of slot 2 while the
  // flags announce three. Reading must deliver slot 2 and leave 6 and 7 null instead of failing as
  // a whole.
  shorter.SetBool(1006, true);
  shorter.SetBool(1007, true);
  XAVColorManagement third;
  third.ReadProperties(shorter, &repository_);
  EXPECT_NE(third.GetSlotColor(2), nullptr);
  EXPECT_EQ(third.GetSlotColor(6), nullptr);
  EXPECT_EQ(third.GetSlotColor(7), nullptr);

  // No repository document: only the common keys.
  XAVColorManagement fourth;
  // The same dictionary has just given slot 2 a colour, so the null expected here comes from the
  // absent repository alone.
  fourth.ReadProperties(shorter, nullptr);
  EXPECT_EQ(fourth.GetSlotColor(2), nullptr);
}

TEST_F(ColorManagementTest, TheConverterCallbackReportsOnlyTheRecordsItWasGiven) {
  XAVColorConverterCallback callback;
  EXPECT_EQ(callback.GetTypeCode(), 3002);
  EXPECT_EQ(callback.GetListCategory(), 0);
  std::unique_ptr<XAVOperation> prototype(CreateOperationByType(3002));
  EXPECT_NE(prototype, nullptr);
  std::unique_ptr<XAVOperation> management(CreateOperationByType(2095));
  EXPECT_NE(management, nullptr);
  // The indexes are static and outlive a callback object. Real values are set first so that the -1
  // below proves BeginRun cleared them.
  XAVColorConverterCallback::SetResultRecordIndexes(0, 1);
  callback.BeginRun();
  EXPECT_EQ(XAVColorConverterCallback::GetConvertedRecordIndex(), -1);
  EXPECT_EQ(XAVColorConverterCallback::GetUnsupportedRecordIndex(), -1);
  records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  // Children under one key count up in the order they are added: this record is index 0 and the
  // next is index 1, the pair given to SetResultRecordIndexes.
  XACosDict first = XACosDict::OpenChild(records_.get(), 3002, true);
  WriteRecordHeader(first, {3002, kActionTypeChange, 1});
  // Key 8 holds the count printed as (4x); the second record's 2 differs, so a mix-up of the two
  // would show.
  first.SetInt(8, 4);
  XACosDict second = XACosDict::OpenChild(records_.get(), 3002, true);
  WriteRecordHeader(second, {3002, kActionTypeChange, 1});
  second.SetInt(8, 2);
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 3002, 0);
  {
    ReportWriter writer;
    EXPECT_TRUE(callback.Report(record, writer));
    EXPECT_EQ(writer.GetCautionLines().Count() + writer.GetGeneralLines().Count(), 0);
  }
  XAVColorConverterCallback::SetResultRecordIndexes(0, 1);
  ReportWriter writer;
  // Report is handed just the first record yet prints both counts: the unsupported one comes from
  // the second record, found through the index set above.
  EXPECT_TRUE(callback.Report(record, writer));
  ASSERT_EQ(writer.GetCautionLines().Count(), 1);
  EXPECT_NE(S(writer.GetCautionLines()[0]).find("Converted color (4x)"), std::string::npos);
  ASSERT_EQ(writer.GetGeneralLines().Count(), 1);
  EXPECT_NE(S(writer.GetGeneralLines()[0]).find("Unsupported object type or color space for color conversion (2x)"),
            std::string::npos)
      << S(writer.GetGeneralLines()[0]);
}

}  // namespace
}  // namespace action_test
