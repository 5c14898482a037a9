// The certification state check: its one error line in this plug-in, and the
// profile copy its parameters keep.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "operations/checks/XAVCheckSealvantState.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileFile.h"
#include "profiles/ProfileStorage.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinDialogs.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A profile database of one profile: the profile document the test opened.
class OneProfileRegistry : public DatabaseRegistry {
 public:
  explicit OneProfileRegistry(PDDoc doc) : fDoc(doc) {}
  // Ignores the file and binds a new JobProfileFile to the same document at each call, so every
  // database opened through this registry shows that one profile.
  ItemDatabase* OpenProfileDatabase(const GFile&) override { return new JobProfileFile(fDoc); }

 private:
  // Borrowed: the registry does not close it, so the document has to outlive the databases opened
  // on it.
  PDDoc fDoc;
};

// Starts the profile storage around each test and offers helpers that build profile documents and
// read stored parameters back. A test that needs a profile database installs a OneProfileRegistry
// itself.
class SealvantStateTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    ASSERT_TRUE(ProfileStorageStart());
  }
  // The registry goes first, as it refers to a document of this test, then the storage, and the
  // base class last: the reverse of the set-up. Clearing the registry also keeps a later test from
  // finding this one's profile.
  void TearDown() override {
    DatabaseRegistry::SetInstance(nullptr);
    ProfileStorageStop();
    CheckTest::TearDown();
  }
  // Has no private catalog entry, so it also serves as the PDF in which no profile can be found.
  PDDoc OnePage() {
    return Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"});
  }
  // A document whose private catalog dictionary holds a profile of the
  // version with the name and one setting.
  PDDoc ProfileDocument(const char* version, const char* name, const char* setting) {
    return Open({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /JobProfile2 4 0 R >> >>",
                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                 std::string("<< /Type /JobProfile /Creator /Dorvane /Version ") + version +
                     " /Info << /Name (" + name + ") /LastChanged (D:20240102030405Z) >> /Data << " + setting + " >> >>"});
  }
  // Follows the same two keys that ProfileDocument writes, and returns the source profile itself,
  // not a copy.
  static CosObj ProfileOf(PDDoc doc) {
    const CosObj root = CosDocGetRoot(PDDocGetCosDoc(doc));
    return CosDictGet(CosDictGet(root, ASAtomFromString("KWEL:Tarlemo")), ASAtomFromString("JobProfile2"));
  }
  static std::string NameOf(CosObj profile) {
    const JobProfile bound(profile, 0, false, 0);
    GText name;
    bound.GetName(name);
    return Utf8Of(name);
  }
  XAVPropertyDictionary NewStore() { return XAVPropertyDictionary(CosNewDict(cos, true, 8)); }
  static int32_t IntOf(const XAVPropertyDictionary& dict, int32_t key) {
    // Stays at -1 when the key gives no integer, which no set of flags in these tests equals.
    int32_t value = -1;
    dict.GetInt(key, value);
    return value;
  }
  static std::vector<int32_t> VersionsOf(const XAVPropertyDictionary& dict) {
    GArray<int32_t> list;
    dict.GetIntList(kVersionListKey, list);
    std::vector<int32_t> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(*list.At(i));
    return out;
  }
};

TEST_F(SealvantStateTest, PrototypeHasItsDefaultsAndNames) {
  std::unique_ptr<XAVOperation> made = Make(kCheckSealvantStateCode, 3);
  // The cast proves that the type code leads to this class, and gives access to the getters that
  // XAVOperation lacks.
  auto* check = dynamic_cast<XAVCheckSealvantState*>(made.get());
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->GetCheckProfile());
  EXPECT_TRUE(check->GetCheckPreflight());
  EXPECT_FALSE(check->GetPreflightedOnly());
  EXPECT_FALSE(check->HasStoredProfile());
  EXPECT_EQ(check->GetProfileChoice(), 0);
  EXPECT_EQ(check->GetClassVersion(), 2);
  EXPECT_EQ(check->GetObjectMask(), kDocumentKind);
  EXPECT_EQ(check->GetListCategory(), 4);
  GText text;
  check->GetName(text);
  EXPECT_EQ(Utf8Of(text), "Check Sealify PDF State");
  check->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Sealify PDF state");
}

// Whatever the settings and level, each document gets exactly one error.
TEST_F(SealvantStateTest, EveryDocumentGetsOneErrorLine) {
  struct Case {
    bool checkProfile, checkPreflight, preflightedOnly;
    int32_t level;
  };
  // None of the settings reaches the result, and the line is an error even at level 2, where other
  // checks report a caution.
  const Case cases[] = {{true, true, false, 3}, {false, false, true, 2}, {true, false, true, 2}};
  for (const Case& c : cases) {
    XAVCheckSealvantState check;
    check.SetCheckProfile(c.checkProfile);
    check.SetCheckPreflight(c.checkPreflight);
    check.SetPreflightedOnly(c.preflightedOnly);
    check.SetSeverity(c.level);
    RunChecks(OnePage(), {&check});
    bool allWarnings = true;
    EXPECT_EQ(ReportLines(&allWarnings), Lines{"Error: Checking Certified State can not be Performed in Dorvane"})
        << c.level;
    EXPECT_FALSE(allWarnings);
  }
}

// The certification plug-in's bits come out in the table's order with the
// record's severity.
TEST_F(SealvantStateTest, ReportPostsOneLinePerResultBit) {
  XAVCheckSealvantState check;
  check.SetSeverity(2);
  RunChecks(OnePage(), {&check});
  XACosDict record = XACosDict::OpenChild(records.get(), kCheckSealvantStateCode, false);
  // Replaces the result of the run in its record, so ReportLines now builds its text from these
  // three bits alone and the usual line is gone. The bits are given here in another order than the
  // lines, which shows that their order comes from the check.
  record.SetInt(kStateResultKey, kStateNotPreflightedWithoutErrors | kStateNotCertified | kStateOtherProfile);
  EXPECT_EQ(ReportLines(), (Lines{"Error: Document is Not Certified",
                                  "Error: Document is Certified with a different PDF Profile",
                                  "Error: Certified Document is Not Preflighted without Errors"}));
}

TEST_F(SealvantStateTest, NoProfileChosenStoresTheFlagsOnly) {
  XAVCheckSealvantState check;
  // Entry 2 is a "No Profile" entry of the list, so no profile gets stored.
  check.SetProfileChoice(2);
  check.SetCheckProfile(false);
  check.SetPreflightedOnly(true);
  XAVPropertyDictionary dict = NewStore();
  check.WriteProperties(dict, nullptr);
  // The flags are 1 for a stored profile, 2 for the profile check, 4 for the preflight check and 8
  // for preflighted documents only. With no profile, the profile check off and the default
  // preflight check, 4 and 8 remain.
  EXPECT_EQ(IntOf(dict, 1), 4 | 8);
  EXPECT_FALSE(dict.Has(2));
  // Without a profile the version list holds 1; with one it holds the profile's major version.
  EXPECT_EQ(VersionsOf(dict), std::vector<int32_t>{1});
  XAVCheckSealvantState back;
  back.ReadProperties(dict, nullptr);
  EXPECT_FALSE(back.HasStoredProfile());
  EXPECT_FALSE(back.GetCheckProfile());
  EXPECT_TRUE(back.GetCheckPreflight());
  EXPECT_TRUE(back.GetPreflightedOnly());
  // A damaged store: the profile bit without a profile dictionary.
  dict.SetInt(1, 1 | 2);
  back.ReadProperties(dict, nullptr);
  EXPECT_FALSE(back.HasStoredProfile());
  EXPECT_EQ(CosObjGetType(back.GetStoredProfile()), CosNull);
  EXPECT_TRUE(back.GetCheckProfile());
}

// A database profile written and read back is the stored copy at entry 0,
// in the scratch document under a numbered name; copies of the check share
// it, and a second read makes a second copy.
TEST_F(SealvantStateTest, DatabaseChoiceReadsBackAsStoredCopy) {
  PDDoc profiles = ProfileDocument("2.1", "Press", "/1 (yes)");
  ASSERT_NE(profiles, nullptr);
  DatabaseRegistry::SetInstance(new OneProfileRegistry(profiles));
  XAVCheckSealvantState check;
  // The list starts with the stored profile or "No Profile", a blank entry, "No Profile" and
  // another blank, so the database's first profile is entry 4.
  check.SetProfileChoice(4);
  XAVPropertyDictionary dict = NewStore();
  check.WriteProperties(dict, nullptr);
  EXPECT_EQ(IntOf(dict, 1), 1 | 2 | 4);
  EXPECT_EQ(VersionsOf(dict), std::vector<int32_t>{2});
  CosObj stored;
  ASSERT_TRUE(dict.GetValue(2, stored));
  // The stored profile is an object of its own in the document, not a value written inside the
  // parameter dictionary.
  EXPECT_TRUE(CosObjIsIndirect(stored));
  EXPECT_EQ(NameOf(stored), "Press");
  // The copy carries the source's version, and the database was given back.
  int32_t major = 0, minor = 0, sourceMajor = -1, sourceMinor = -1;
  // The two pairs start with different values, so they can't match merely because neither call
  // filled them in.
  JobProfile(stored, 0, false, 0).GetVersion(major, minor);
  JobProfile(ProfileOf(profiles), 0, false, 0).GetVersion(sourceMajor, sourceMinor);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(std::make_pair(major, minor), std::make_pair(sourceMajor, sourceMinor));
  // Every database opened during the write has to be closed again by then.
  EXPECT_EQ(DatabaseRegistry::Instance()->OpenCount(), 0);

  XAVCheckSealvantState first;
  // An earlier choice must not survive the read: the stored profile takes entry 0 and the choice
  // returns there.
  first.SetProfileChoice(2);
  first.ReadProperties(dict, nullptr);
  EXPECT_TRUE(first.HasStoredProfile());
  EXPECT_EQ(first.GetProfileChoice(), 0);
  const CosObj copy = first.GetStoredProfile();
  // The copy lives in the scratch document, so the check doesn't hold on to an object of the
  // document its parameters came from.
  EXPECT_EQ(CosObjGetDoc(copy), GetScratchCosDoc());
  EXPECT_EQ(NameOf(copy), "Press");
  const JobProfile bound(copy, 0, false, 0);
  EXPECT_EQ(Utf8Of(bound.GetValue(1)), "yes");
  XAVCheckSealvantState shared(first);
  EXPECT_TRUE(CosObjEqual(shared.GetStoredProfile(), copy));

  XAVCheckSealvantState second;
  second.ReadProperties(dict, nullptr);
  EXPECT_FALSE(CosObjEqual(second.GetStoredProfile(), copy));
  // The two copies are named with consecutive numbers of the module count.
  const CosObj root = CosDocGetRoot(GetScratchCosDoc());
  // The numbers depend on how many copies were made before in this process, so the loop goes by
  // the prefix and counts only the entries that hold one of these two copies.
  int named = 0;
  for (const CosDictEntry& entry : CosDictEntriesOf(root)) {
    const std::string key = ASAtomGetString(entry.key);
    if (key.rfind("CheckDocCert", 0) != 0) continue;
    const CosObj value = CosDictGet(root, entry.key);
    if (CosObjEqual(value, copy) || CosObjEqual(value, second.GetStoredProfile())) ++named;
  }
  EXPECT_EQ(named, 2);
}

// Writing another profile over a stored one replaces it whole: no setting of
// the old profile stays in the parameters.
TEST_F(SealvantStateTest, RewritingKeepsNoEntryOfTheOldProfile) {
  // Setting 7 exists only in the old profile; if the write merged the two instead of replacing, it
  // would turn up in the result.
  PDDoc profiles = ProfileDocument("2.1", "Old", "/1 (old) /7 (only old)");
  ASSERT_NE(profiles, nullptr);
  DatabaseRegistry::SetInstance(new OneProfileRegistry(profiles));
  XAVCheckSealvantState check;
  check.SetProfileChoice(4);
  XAVPropertyDictionary dict = NewStore();
  check.WriteProperties(dict, nullptr);

  PDDoc other = ProfileDocument("1.0", "New", "/1 (new)");
  ASSERT_NE(other, nullptr);
  // The choice stays at entry 4, so only the database behind it has changed when the check writes
  // again.
  DatabaseRegistry::SetInstance(new OneProfileRegistry(other));
  check.WriteProperties(dict, nullptr);
  CosObj stored;
  ASSERT_TRUE(dict.GetValue(2, stored));
  const JobProfile bound(stored, 0, false, 0);
  ASSERT_TRUE(bound.IsOpen());
  EXPECT_EQ(bound.GetMajorVersion(), 1);
  EXPECT_EQ(NameOf(stored), "New");
  EXPECT_EQ(Utf8Of(bound.GetValue(1)), "new");
  EXPECT_FALSE(bound.HasValue(7));
  EXPECT_EQ(VersionsOf(dict), std::vector<int32_t>{1});
  // A database entry past the last profile chooses none.
  check.SetProfileChoice(6);
  check.WriteProperties(dict, nullptr);
  // The old profile is removed along with bit 1, so the flags and key 2 agree again.
  EXPECT_FALSE(dict.Has(2));
  EXPECT_EQ(IntOf(dict, 1), 2 | 4);
}

// The editor, shown as the Action List editor shows it, over a profile
// database of one profile, "Press".
class SealvantStateEditorTest : public OperationEditorTest<SealvantStateTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<SealvantStateTest>::SetUp();
    // A fatal failure in the base set-up only leaves that function, so it has to be noticed here
    // before the dialog is used.
    if (HasFatalFailure()) return;
    // Drops dialogs and answers left over from earlier, since the tests count the dialogs shown.
    StandInClearDialogs();
    PDDoc profiles = ProfileDocument("2.1", "Press", "/1 (press)");
    ASSERT_NE(profiles, nullptr);
    // In place before the editor opens, so that the profile list can find "Press".
    DatabaseRegistry::SetInstance(new OneProfileRegistry(profiles));
    Open(*made, 500098);
    UIViewObject* view = dialog->GetRootView();
    ASSERT_NE(view, nullptr);
    view->Show();
    view->ShowInEffect();
  }
  void TearDown() override {
    // A browsed file closes with its check, while the host runs.
    made.reset();
    StandInClearDialogs();
    OperationEditorTest<SealvantStateTest>::TearDown();
  }
  // Sets the control and then hands it to the check, which together stand for one change by the
  // user.
  void Choose(int32_t control, int32_t value) {
    dialog->SetControlValue(control, value);
    check.FromEditor(*dialog, control);
  }
  // A PDF Profile file of the name, saved in the test's folder.
  std::string ProfileFile(const char* name) { return Save(ProfileDocument("2.0", name, "/1 (browsed)")); }
  // Browses the file (or cancels with "cancel").
  void Browse(const std::string& answer) {
    // The answer has to be waiting before FromEditor runs, because control 101 opens the file
    // dialog during that call.
    StandInScriptDialogAnswer(answer);
    check.FromEditor(*dialog, 101);
  }
  // Goes through WriteProperties, so it shows the profile that would really be saved and not just
  // the entry chosen. A missing key 2 gives "(none)".
  std::string StoredName() {
    XAVPropertyDictionary dict = NewStore();
    check.WriteProperties(dict, nullptr);
    CosObj stored;
    if (!dict.GetValue(2, stored)) return "(none)";
    return NameOf(stored);
  }

  std::unique_ptr<XAVCheckSealvantState> made = std::make_unique<XAVCheckSealvantState>();
  // Bound to the object that made owns, so it must be declared after it.
  XAVCheckSealvantState& check = *made;
};

TEST_F(SealvantStateEditorTest, TheProfileListOffersNoProfileAndTheDatabase) {
  check.ToEditor(*dialog);
  // The blank entries count as positions, which is why "Press" is entry 4 and not 2.
  EXPECT_EQ(Items(100), (Lines{"No Profile", "", "No Profile", "", "Press"}));
  // Control 100 is the profile list, 102 turns the profile check on and 200 the preflight check;
  // 201 and 202 are the two sides of the preflighted-only setting, so exactly one of them is set.
  EXPECT_EQ(dialog->GetControlValue(100), 0);
  EXPECT_EQ(dialog->GetControlValue(102), 1);
  EXPECT_EQ(dialog->GetControlValue(200), 1);
  EXPECT_EQ(dialog->GetControlValue(201), 0);
  EXPECT_EQ(dialog->GetControlValue(202), 1);
  for (int32_t id : {100, 101, 201, 202}) EXPECT_TRUE(dialog->IsControlEnabled(id)) << id;

  // The database's profile, chosen and stored, comes back as the stored copy.
  Choose(100, 4);
  EXPECT_EQ(check.GetProfileChoice(), 4);
  XAVPropertyDictionary dict = NewStore();
  check.WriteProperties(dict, nullptr);
  EXPECT_EQ(IntOf(dict, 1), 1 | 2 | 4);
  XAVCheckSealvantState back;
  back.ReadProperties(dict, nullptr);
  back.ToEditor(*dialog);
  // "Press" now appears twice: entry 0 is the copy from the parameters and entry 4 the profile in
  // the database.
  EXPECT_EQ(Items(100), (Lines{"Press", "", "No Profile", "", "Press"}));
  EXPECT_EQ(dialog->GetControlValue(100), 0);
  EXPECT_EQ(back.GetProfileChoice(), 0);
  // Only the one choice by the user counts as an update; filling the editor does not.
  EXPECT_EQ(dialog->updates, 1);
}

TEST_F(SealvantStateEditorTest, TheBoxesTurnTheirPartsOnAndOff) {
  check.ToEditor(*dialog);
  Choose(102, 0);
  EXPECT_FALSE(check.GetCheckProfile());
  Choose(201, 1);
  EXPECT_TRUE(check.GetPreflightedOnly());
  // The enabled state is checked after the editor is filled again from the check's settings.
  check.ToEditor(*dialog);
  EXPECT_FALSE(dialog->IsControlEnabled(100));
  EXPECT_FALSE(dialog->IsControlEnabled(101));
  EXPECT_TRUE(dialog->IsControlEnabled(201));
  EXPECT_EQ(dialog->GetControlValue(201), 1);
  EXPECT_EQ(dialog->GetControlValue(202), 0);
  // Turning the preflight check off disables both sides of its setting, but a choice of 202 is
  // still taken and clears preflighted only, so no flag is left to write.
  Choose(200, 0);
  Choose(202, 1);
  EXPECT_FALSE(check.GetCheckPreflight());
  EXPECT_FALSE(check.GetPreflightedOnly());
  check.ToEditor(*dialog);
  EXPECT_FALSE(dialog->IsControlEnabled(201));
  EXPECT_FALSE(dialog->IsControlEnabled(202));
  XAVPropertyDictionary dict = NewStore();
  check.WriteProperties(dict, nullptr);
  EXPECT_EQ(IntOf(dict, 1), 0);
  // One update for each of the four choices.
  EXPECT_EQ(dialog->updates, 4);
}

TEST_F(SealvantStateEditorTest, ABrowsedProfileTakesEntryThreeAndMovesTheDatabaseDown) {
  check.ToEditor(*dialog);
  Browse(ProfileFile("Browsed"));
  ASSERT_EQ(StandInDialogs().size(), 1u);
  EXPECT_EQ(StandInDialogs().back().kind, "open");
  EXPECT_EQ(StandInDialogs().back().title, "Choose PDF Profile");
  // The browsed profile goes in before the second blank entry, so "Press" moves from 4 to 5 and
  // the new entry is chosen at once.
  EXPECT_EQ(Items(100), (Lines{"No Profile", "", "No Profile", "Browsed", "", "Press"}));
  EXPECT_EQ(dialog->GetControlValue(100), 3);
  EXPECT_EQ(check.GetProfileChoice(), 3);
  EXPECT_EQ(StoredName(), "Browsed");
  // The database's profile is one entry further down now.
  Choose(100, 5);
  EXPECT_EQ(StoredName(), "Press");
  check.ToEditor(*dialog);
  // The browsed profile belongs to the check, so filling the editor again keeps its entry although
  // another one is chosen.
  EXPECT_EQ(Items(100), (Lines{"No Profile", "", "No Profile", "Browsed", "", "Press"}));

  // Another file replaces the first; a copy of the check has none.
  Browse(ProfileFile("Second"));
  EXPECT_EQ(Items(100), (Lines{"No Profile", "", "No Profile", "Second", "", "Press"}));
  EXPECT_EQ(StoredName(), "Second");
  std::unique_ptr<XAVOperation> copy(check.Clone());
  auto& copied = dynamic_cast<XAVCheckSealvantState&>(*copy);
  // The clone doesn't take over the browsed file, so its list is the short one again and "Press"
  // is back at entry 4, while in the original it is at 5.
  copied.SetProfileChoice(4);
  XAVPropertyDictionary dict = NewStore();
  copied.WriteProperties(dict, nullptr);
  CosObj stored;
  ASSERT_TRUE(dict.GetValue(2, stored));
  EXPECT_EQ(NameOf(stored), "Press");
}

TEST_F(SealvantStateEditorTest, AFileWithoutAProfileIsRefusedAndCancellingChangesNothing) {
  check.ToEditor(*dialog);
  Browse(ProfileFile("Browsed"));
  // Cancelling keeps both the browsed file and its entry, and raises no alert.
  Browse("cancel");
  EXPECT_EQ(check.GetProfileChoice(), 3);
  EXPECT_TRUE(host.App().Alerts().Shown().empty());

  // A PDF without a profile: the alert, and back to the first entry.
  Browse(Save(OnePage()));
  const auto& alerts = host.App().Alerts().Shown();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].text.find("No valid PDF Preflight Profile was found!"), std::string::npos) << alerts[0].text;
  // The refused file also takes the earlier browsed one with it: entry 3 is a blank again and
  // nothing is left to store.
  EXPECT_EQ(Items(100), (Lines{"No Profile", "", "No Profile", "", "Press"}));
  EXPECT_EQ(dialog->GetControlValue(100), 0);
  EXPECT_EQ(check.GetProfileChoice(), 0);
  EXPECT_EQ(StoredName(), "(none)");

  // A file that is no PDF at all is refused the same way.
  const std::filesystem::path text = root.Path() / "notes.txt";
  std::ofstream(text) << "not a profile";
  Browse(text.string());
  // The list of alerts keeps growing, so the second refusal makes it two.
  EXPECT_EQ(host.App().Alerts().Shown().size(), 2u);
  EXPECT_EQ(check.GetProfileChoice(), 0);
  // The text is 13 characters long; the size shows that trying to open the file left its length
  // unchanged.
  EXPECT_EQ(std::filesystem::file_size(text), 13u);
}

}  // namespace
