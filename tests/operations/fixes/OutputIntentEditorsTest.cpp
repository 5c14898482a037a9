// The editors of the PDF/X output intent selection, check and fix, built
// from their layout tables with the UI toolkit: the settings shown, changed
// through the controls and stored; the profile pop-up with the generic
// profiles, the open dialog for a profile and the profile found again by
// name when the settings are read. Little CMS reads the profiles'
// descriptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "binding/CosCalls.h"
#include "color/GICCProfileService.h"
#include "color/XAColorSystem.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "operations/checks/XAVCheckPDFXOutputIntent.h"
#include "operations/fixes/XAVChangePDFXOutputIntent.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinDialogs.h"
#include "session/CoreLibrary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "tests/support/PlacedFile.h"
#include "tests/support/LittleCms.h"

namespace {

using ItemList = std::vector<std::string>;

// The name carries its extension. These are the source profiles, apart from the copies SetUp
// places for the pop-up to list.
std::string GenericPath(const char* name) { return (std::filesystem::path(DV_ICC_DIR) / name).string(); }

// The path is read as UTF-8, so characters outside ASCII survive the conversion.
GFile FileAt(const std::string& path) {
  GFile f;
  f.SetNativePath(GText(path.c_str(), UTF8Encoding::Instance()));
  return f;
}

// Gives the expected profile names from a reader independent of the code under test. A profile
// that cannot be opened yields a marker text, so the comparison fails visibly instead of passing a
// null handle on.
std::string LcmsDescription(const std::string& path) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (profile == nullptr) return "(no profile)";
  // Zeroed, so the result is an empty string if no description is written.
  char text[256] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
  cmsCloseProfile(profile);
  return text;
}

// The three classes that hold the output condition settings, each with its
// editor layout.
struct Holder {
  const char* name;
  int32_t viewId;
  // Returns a new object that the caller owns; the tests put it in a unique_ptr at once.
  std::function<XAVOperation*()> make;
  // Gives a reference into the operation, valid only while that operation lives. A reference
  // dynamic_cast throws on a wrong type, so a mismatched table row cannot go unnoticed.
  std::function<XAVSelectPDFXOutputIntent&(XAVOperation&)> settings;
};

// The selection is itself the settings object, while the check and the fix each hold one and hand
// it out through Settings(). The tests can therefore run the same steps over all three.
const Holder kHolders[] = {
    {"selection", 500160, [] { return static_cast<XAVOperation*>(new XAVSelectPDFXOutputIntent); },
     [](XAVOperation& op) -> XAVSelectPDFXOutputIntent& { return dynamic_cast<XAVSelectPDFXOutputIntent&>(op); }},
    {"check", 500161, [] { return static_cast<XAVOperation*>(new XAVCheckPDFXOutputIntent); },
     [](XAVOperation& op) -> XAVSelectPDFXOutputIntent& {
       return dynamic_cast<XAVCheckPDFXOutputIntent&>(op).Settings();
     }},
    {"fix", 500142, [] { return static_cast<XAVOperation*>(new XAVChangePDFXOutputIntent); },
     [](XAVOperation& op) -> XAVSelectPDFXOutputIntent& {
       return dynamic_cast<XAVChangePDFXOutputIntent&>(op).Settings();
     }},
};

// Adds the colour system, a folder of generic profiles and scripted file dialogs to the editor
// fixture. Tests call OpenEditor first, then move values with ToEditor and FromEditor.
class OutputIntentEditorsTest : public OperationEditorTest<CheckTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<CheckTest>::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be tested for here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(GSystemServicesStart());
    ASSERT_TRUE(XAColorSystemStart());
    GText native;
    GetFolder(kPluginModuleKind).GetNativePath(native);
    // The folder stands beside the module's own: a module folder a/b gives a/Resources/ICC.
    const std::filesystem::path icc = std::filesystem::path(Utf8Of(native)).parent_path() / "Resources" / "ICC";
    std::filesystem::create_directories(icc);
    // Only these three are placed. The Lab profile stays out, so the browsing test has to reach it
    // through the open dialog.
    for (const char* name : {"Generic Tarlemo Gray.icm", "Generic Tarlemo RGB.icm", "Generic Tarlemo CMYK.icm"})
      PlaceFileCopy(GenericPath(name), icc / name);
    StandInClearDialogs();
  }
  // Stops things in the reverse order of SetUp, and drops dialog answers left unused so that they
  // cannot reach the next test.
  void TearDown() override {
    StandInClearDialogs();
    XAColorSystemStop();
    GSystemServicesStop();
    OperationEditorTest<CheckTest>::TearDown();
  }
  // Opens the editor and shows its view, as the editor's window would.
  void OpenEditor(XAVOperation& op, int32_t viewId) {
    Open(op, viewId);
    if (UIViewObject* view = dialog->GetRootView()) {
      view->Show();
      view->ShowInEffect();
    }
  }
  ItemList Generic() const { return {"Generic Tarlemo Gray", "Generic Tarlemo RGB", "Generic Tarlemo CMYK"}; }
  // The expected rows are 0 None, 1 blank, 2 Browse, 3 blank, then Gray, RGB and CMYK at 4, 5 and
  // 6. A profile from elsewhere therefore lands at 7. The tests use these row numbers directly.
  ItemList ProfileItems(const ItemList& more = {}) const {
    ItemList items = {"None", "", "Browse", ""};
    for (const std::string& g : Generic()) items.push_back(g);
    items.insert(items.end(), more.begin(), more.end());
    return items;
  }
  // A catalog with an empty page tree is enough here, since the document only has to own the new
  // dictionaries.
  CosDoc Doc() { return PDDocGetCosDoc(DocumentTest::Open({"<< /Type /Catalog /Pages 2 0 R >>",
                                                           "<< /Type /Pages /Kids [] /Count 0 >>"})); }
};

TEST_F(OutputIntentEditorsTest, EachEditorShowsTheSettingsInItsLayout) {
  ASSERT_TRUE(GICCProfileService::HasGenericProfiles());
  for (const Holder& h : kHolders) {
    SCOPED_TRACE(h.name);
    std::unique_ptr<XAVOperation> op(h.make());
    XAVSelectPDFXOutputIntent& settings = h.settings(*op);
    OpenEditor(*op, h.viewId);
    op->ToEditor(*dialog);
    // Controls 10 and 11 are two sides of one choice: 10 is on for PDF/X-1a and 11 when it is not.
    EXPECT_EQ(dialog->GetControlValue(10), 1);
    EXPECT_EQ(dialog->GetControlValue(11), 0);
    EXPECT_EQ(dialog->GetControlValue(1), 0);
    EXPECT_EQ(dialog->GetControlValue(2), settings.UsesCharacterization() ? 1 : 0);
    const ItemList conditions = this->Items(3);
    // None and a blank row come before the conditions, so condition n stands at row n + 2 and the
    // initial row 2 is condition 0.
    ASSERT_EQ(conditions.size(), static_cast<size_t>(CountOutputConditions() + 2));
    EXPECT_EQ(conditions[0], "None");
    EXPECT_EQ(conditions[1], "");
    EXPECT_EQ(conditions[2], Utf8Of(GetLocalizedText(500200)));
    EXPECT_EQ(dialog->GetControlValue(3), 2);
    EXPECT_EQ(this->Items(4), ProfileItems());
    EXPECT_EQ(dialog->GetControlValue(4), 0);
    // The origin tells where the profile comes from: 0 for none, 1 for a colour without a file, 2
    // for a file.
    EXPECT_EQ(settings.GetProfileOrigin(), 0);
    // The profile pop-up of the check's and fix's layouts stands lower.
    EXPECT_EQ(dialog->GetControl(4)->GetY() - dialog->GetRootView()->GetY(), h.viewId == 500160 ? 20 : 25);
    // Filling again keeps the prepared condition pop-up.
    op->ToEditor(*dialog);
    EXPECT_EQ(this->Items(3).size(), conditions.size());
  }
}

TEST_F(OutputIntentEditorsTest, ControlsChangeTheSettingsAndTheChosenProfileIsStored) {
  for (const Holder& h : kHolders) {
    SCOPED_TRACE(h.name);
    std::unique_ptr<XAVOperation> op(h.make());
    XAVSelectPDFXOutputIntent& settings = h.settings(*op);
    OpenEditor(*op, h.viewId);
    op->ToEditor(*dialog);
    dialog->SetControlValue(1, 1);
    op->FromEditor(*dialog, 1);
    EXPECT_TRUE(settings.UsesProfile());
    dialog->SetControlValue(2, 0);
    op->FromEditor(*dialog, 2);
    EXPECT_FALSE(settings.UsesCharacterization());
    // Control 11 is given no value first; naming it is enough to make the choice.
    op->FromEditor(*dialog, 11);
    EXPECT_FALSE(settings.IsPDFX1a());
    struct Pick {
      int32_t item;
      int32_t condition;
    };
    // The condition is the row less 2, so row 5 gives 3. None and the blank row below it both give
    // -1.
    for (const Pick p : {Pick{0, -1}, Pick{1, -1}, Pick{5, 3}}) {
      dialog->SetControlValue(3, p.item);
      op->FromEditor(*dialog, 3);
      EXPECT_EQ(settings.GetCondition(), p.condition) << p.item;
    }
    // An empty item of the profile pop-up changes nothing.
    dialog->SetControlValue(4, 3);
    op->FromEditor(*dialog, 4);
    EXPECT_FALSE(settings.GetProfileColor().IsValid());
    // The listed CMYK profile.
    dialog->SetControlValue(4, 6);
    op->FromEditor(*dialog, 4);
    // The count matches the eight FromEditor calls so far: one each for controls 1, 2 and 11,
    // three condition picks and two profile picks.
    EXPECT_EQ(dialog->updates, 8);
    ASSERT_TRUE(settings.GetProfileColor().IsValid());
    EXPECT_EQ(settings.GetProfileColor().GetICCDeviceFamily(), kColorFamilyDeviceCMYK);
    // The profile name is the description inside the profile, while the file name below is the
    // name on disk without its extension.
    EXPECT_EQ(Utf8Of(settings.GetProfileName()), LcmsDescription(GenericPath("Generic Tarlemo CMYK.icm")));
    EXPECT_EQ(Utf8Of(settings.GetProfileFileName()), "Generic Tarlemo CMYK");
    op->ToEditor(*dialog);
    EXPECT_EQ(settings.GetProfileOrigin(), 2);
    EXPECT_EQ(dialog->GetControlValue(4), 6);
    EXPECT_EQ(dialog->GetControlValue(10), 0);
    EXPECT_EQ(dialog->GetControlValue(11), 1);
    // Condition 3 goes back to row 5, the reverse of the pick above.
    EXPECT_EQ(dialog->GetControlValue(3), 5);

    // Stored without a repository: the profile keys, and the file found
    // again among the generic CMYK profiles by its name.
    XAVPropertyDictionary dict(CosNewDict(Doc(), false, 8));
    op->WriteProperties(dict, nullptr);
    GText text;
    // Key 2 holds the profile's file name, which is what the later reading searches by.
    ASSERT_TRUE(dict.GetText(2, text));
    EXPECT_EQ(Utf8Of(text), "Generic Tarlemo CMYK");
    std::unique_ptr<XAVOperation> read(h.make());
    // With no repository there is no stored colour to fall back on, so a valid result here has to
    // come from the file lookup.
    read->ReadProperties(dict, nullptr);
    const XAVSelectPDFXOutputIntent& readSettings = h.settings(*read);
    ASSERT_FALSE(readSettings.GetProfileFile().IsUnloaded());
    GText readName;
    readSettings.GetProfileFile().GetFile().GetName(readName);
    EXPECT_EQ(Utf8Of(readName), "Generic Tarlemo CMYK");
    EXPECT_EQ(Utf8Of(readSettings.GetProfileName()), LcmsDescription(GenericPath("Generic Tarlemo CMYK.icm")));

    // "None" clears the profile.
    dialog->SetControlValue(4, 0);
    op->FromEditor(*dialog, 4);
    // Colour, file and name have to go together; one left behind would still describe the old
    // profile.
    EXPECT_FALSE(settings.GetProfileColor().IsValid());
    EXPECT_TRUE(settings.GetProfileFile().IsUnloaded());
    EXPECT_EQ(settings.GetProfileName().Length(), 0);
  }
}

TEST_F(OutputIntentEditorsTest, BrowsingRefusesALabProfileAndCancellingKeepsTheProfile) {
  XAVCheckPDFXOutputIntent check;
  OpenEditor(check, 500161);
  check.ToEditor(*dialog);
  // The answers are used in order. The Lab file is refused with an alert and the dialog opens
  // again, where the RGB file is accepted, hence two open dialogs and one alert.
  StandInScriptDialogAnswer(GenericPath("Generic Tarlemo Lab.icm"));
  StandInScriptDialogAnswer(GenericPath("Generic Tarlemo RGB.icm"));
  dialog->SetControlValue(4, 2);
  check.FromEditor(*dialog, 4);
  std::vector<std::string> kinds;
  for (const StandInDialog& d : StandInDialogs()) kinds.push_back(d.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"open", "open"}));
  const auto& alerts = host.App().Alerts().Shown();
  // Fatal on purpose, because the next check indexes the first alert.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find("Generic Tarlemo Lab is a Lab color profile which cannot be used"), std::string::npos)
      << alerts[0].text;
  EXPECT_EQ(check.Settings().GetProfileColor().GetICCDeviceFamily(), kColorFamilyDeviceRGB);
  // A file from outside the list shows by its description after the list.
  check.ToEditor(*dialog);
  EXPECT_EQ(check.Settings().GetProfileOrigin(), 2);
  // A copy of this profile is already listed at row 5, but the chosen file has another path, so it
  // gets a row of its own.
  EXPECT_EQ(this->Items(4), ProfileItems({LcmsDescription(GenericPath("Generic Tarlemo RGB.icm"))}));
  EXPECT_EQ(dialog->GetControlValue(4), 7);

  // Clears the two earlier dialogs before the cancelled one is scripted.
  StandInClearDialogs();
  StandInScriptDialogAnswer("cancel");
  dialog->SetControlValue(4, 2);
  check.FromEditor(*dialog, 4);
  EXPECT_EQ(check.Settings().GetProfileColor().GetICCDeviceFamily(), kColorFamilyDeviceRGB);
  EXPECT_EQ(Utf8Of(check.Settings().GetProfileFileName()), "Generic Tarlemo RGB");
}

TEST_F(OutputIntentEditorsTest, AProfileKnownOnlyByItsColourAndAnOwnConditionShowLast) {
  // The library is started before the repository is used, and the end of the test closes the
  // repository before stopping it.
  ASSERT_TRUE(CoreLibrary::Start());
  XARepositoryDocument repository;
  repository.Reset();
  XAVChangePDFXOutputIntent fix;
  // The profile is set first because SetCondition is then handed the colour loaded from it.
  fix.SetProfile(FileAt(GenericPath("Generic Tarlemo RGB.icm")));
  fix.SetCondition(false, true, true, GText("Press A"), GText("http://example.org"), GText("CMYK"),
                   fix.Settings().GetProfileColor());
  XAVPropertyDictionary dict(CosNewDict(Doc(), false, 8));
  fix.WriteProperties(dict, &repository);

  // Read back, the RGB profile is not among the generic CMYK profiles: it
  // is known by the colour the repository keeps.
  XAVChangePDFXOutputIntent read;
  // This must be the repository used for writing, since the colour is looked up there.
  read.ReadProperties(dict, &repository);
  ASSERT_TRUE(read.Settings().GetProfileColor().IsValid());
  EXPECT_TRUE(read.Settings().GetProfileFile().IsUnloaded());
  OpenEditor(read, 500142);
  read.ToEditor(*dialog);
  EXPECT_EQ(read.Settings().GetProfileOrigin(), 1);
  const std::string name = LcmsDescription(GenericPath("Generic Tarlemo RGB.icm"));
  EXPECT_EQ(this->Items(4), ProfileItems({name}));
  EXPECT_EQ(dialog->GetControlValue(4), 7);
  // Choosing that last item keeps the profile.
  read.FromEditor(*dialog, 4);
  EXPECT_TRUE(read.Settings().GetProfileColor().IsValid());

  const ItemList conditions = this->Items(3);
  const int32_t rows = CountOutputConditions();
  // The four extra rows are None and a blank before the list, and a blank and the own condition
  // after it. With 10 listed conditions they fill rows 2 to 11, the blank is row 12 and Press A is
  // row 13, making 14 in all.
  ASSERT_EQ(conditions.size(), static_cast<size_t>(rows + 4));
  EXPECT_EQ(conditions[rows + 2], "");
  EXPECT_EQ(conditions[rows + 3], "Press A");
  EXPECT_EQ(dialog->GetControlValue(3), rows + 3);
  EXPECT_EQ(dialog->GetControlValue(11), 1);
  repository.Close();
  CoreLibrary::Stop();
}

}  // namespace
