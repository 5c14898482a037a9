// The certification plug-in's menus and toolbar as its init installs them in
// the host, the workflow state they follow, the freeze while a shown
// document is saved, the Start command's save of a changed document, and
// what unload gives back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "binding/ViewCalls.h"
#include "certification/shell/SVChangeNotices.h"
#include "certification/shell/SVCommandManager.h"
#include "certification/shell/SVOwnSelection.h"
#include "certification/shell/SVPrivateLinkServer.h"
#include "certification/shell/SVStartWorkflow.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "binding/CosCalls.h"
#include "platform/host/HostApplication.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileDatabase.h"
#include "platform/host/HostMenus.h"
#include "platform/host/HostToolbars.h"
#include "platform/host/HostViews.h"
#include "platform/win/WinDialogs.h"
#include "tests/certification/SealvantHostTest.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UIToolkit.h"

namespace {

// The order counts: InitPutsTheMenu... compares this list with the menu's item names as whole
// vectors, so a moved entry fails as surely as a missing one. The names are lookup keys as well,
// and the spelling "Seperator" has to stay as the menu has it.
const std::vector<std::string> kWorkflowItems = {
    "KWEL:TSW:StartSealvantWF",      "KWEL:TSW:Preflight_and_save",   "KWEL:TSW:Seperator01",
    "KWEL:TSW:Show_Document_Status", "KWEL:TSW:Show_Preflight_Report", "KWEL:TSW:Show_Edit_Log",
    "KWEL:TSW:Show_Document_History", "KWEL:TSW:Show_Jobinfo",       "KWEL:TSW:Verify_Original_Doc",
    "KWEL:TSW:Seperator02",          "KWEL:TSW:Show_User_Identification"};

// Fixture for the tests that look at the host's menus and toolbar. Several of them count the
// dialogs that were run, so the record of dialogs is emptied after the base set-up and again
// before the base tear-down; a dialog recorded by either would otherwise shift those counts.
class SVCommandManagerTest : public SealvantHostTest {
 protected:
  void SetUp() override {
    SealvantHostTest::SetUp();
    InstallStandInModalDriver();
    StandInClearDialogs();
  }
  void TearDown() override {
    StandInClearDialogs();
    SealvantHostTest::TearDown();
  }
  HostMenus& Menus() { return host_->App().Menus(); }
  HostToolbars& Toolbars() { return host_->App().Toolbars(); }
  HostMenuItem& Item(const std::string& name) {
    HostMenuItem* item = Menus().FindItem(name);
    EXPECT_NE(item, nullptr) << name;
    return *item;
  }
  // Asks the host to work out the state at the time of the call. Tests can therefore change a
  // document record and read this without a Refresh(), whereas an item's title changes when the
  // manager recomputes.
  bool Enabled(const std::string& item) { return Menus().ComputeEnabled(Item(item)); }
  HostToolButton& WorkflowButton() { return *Toolbars().FindButton("KWEL:TSW:ToolButton01"); }
  std::vector<std::string> ItemNames(const std::string& menu) {
    std::vector<std::string> names;
    for (HostMenuItem* item : Menus().FindMenu(menu)->items) names.push_back(item->name);
    return names;
  }
  // A one-page file certified and saved once, then shown in a view, whose
  // record is current.
  PDDoc ShowCertified(const std::string& name) {
    const auto path = Write(name, OnePagePdf());
    PDDoc doc = Open(path);
    // The dictionary has to exist before the incremental save, because the view below opens the
    // file again from disk and finds the certification there, not in this document object.
    EXPECT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    SaveIncremental(doc);
    PDDocClose(doc);
    // The document just closed is the last entry of opened_, so its entry is dropped too;
    // otherwise the list would keep a handle to a closed document.
    opened_.pop_back();
    AVDoc view = OpenView(path);
    EXPECT_NE(view, nullptr);
    // This is the document the view opened, a different object from the one certified above. On a
    // failed opening the result is null, which is why callers assert on it before going on.
    return view ? AVDocGetPDDoc(view) : nullptr;
  }
  static void Broadcast(int32_t channel, PDDoc doc) {
    // The notice's record is two words, the document and a zero. It lives on this stack frame, so
    // a listener may read it during the broadcast but must not keep its address.
    const uintptr_t record[] = {reinterpret_cast<uintptr_t>(doc), 0};
    GEventChannel::BroadcastFromHost(channel, record);
  }
  static void SetStatusIconOption(bool on) {
    // The option is stored as the text "1" or "0", not as a number. Tests that switch it on switch
    // it off again before they end.
    GPrefs::Set(kUserPrefsStore, GBytes("Sealify"), 1, GText(on ? "1" : "0"));
  }
};

TEST_F(SVCommandManagerTest, InitPutsTheMenuAfterToolsTheButtonsAfterPrintAndThePreferencesItem) {
  const auto& bar = Menus().BarMenus();
  size_t tools = bar.size(), own = bar.size();
  for (size_t i = 0; i < bar.size(); ++i) {
    if (bar[i]->name == "Tools") tools = i;
    if (bar[i]->name == "KWEL:SealvantWFMain") own = i;
  }
  ASSERT_LT(tools, bar.size());
  // The menu must stand directly after Tools, not merely somewhere to its right.
  ASSERT_EQ(own, tools + 1);
  EXPECT_EQ(bar[own]->title, "Sealvant PDF");
  EXPECT_EQ(ItemNames("KWEL:SealvantWFMain"), kWorkflowItems);
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Start...");
  EXPECT_EQ(Item("KWEL:TSW:Show_Jobinfo").title, "Show Job Info...");
  EXPECT_EQ(Item("KWEL:TSW:Seperator02").title, "-");
  EXPECT_EQ(Item("KWEL:TSW:Show_User_Identification").title, "Show Personal Info...");

  HostMenuItem& prefs = Item("KWEL:MenuPrefs_SealvantPDF");
  ASSERT_NE(prefs.parent, nullptr);
  EXPECT_EQ(prefs.parent->name, "Prefs");
  EXPECT_EQ(prefs.title, "Tarlemo Sealvant PDF...");
  EXPECT_TRUE(Menus().ComputeEnabled(prefs));

  const auto& buttons = Toolbars().HostBar().buttons;
  // Starting at the size means "not found". The assertion after the loop then fails, and it also
  // covers the indexing below: with Print at 3 the bar needs at least 8 buttons, since positions 4
  // to 7 are read.
  size_t print = buttons.size();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]->name == ASAtomFromString("Print")) print = i;
  ASSERT_LT(print + 4, buttons.size());
  const char* expected[] = {"KWEL:TSW:Separator03", "KWEL:SealvantDotHubButton", "KWEL:TSW:ToolButton01",
                            "KWEL:TSW:Separator04"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(buttons[print + 1 + i]->name, ASAtomFromString(expected[i])) << i;
  EXPECT_TRUE(buttons[print + 1]->separator);
  EXPECT_TRUE(buttons[print + 4]->separator);
  // The handle the plug-in keeps for its community button must be the very button on the bar, or
  // later changes of the help text would go to another one.
  EXPECT_EQ(GetCommunityButton(), HostToolbars::Handle(buttons[print + 2]));
  EXPECT_EQ(buttons[print + 2]->helpText, "SealvantHub unregistered");
  EXPECT_TRUE(Toolbars().ComputeEnabled(*buttons[print + 2]));
}

TEST_F(SVCommandManagerTest, WithoutADocumentOnlyThePersonalInfoItemIsEnabled) {
  ASSERT_EQ(GetCurrentDocumentRecord(), nullptr);
  EXPECT_EQ(SVCommandManager::ComputeWorkflowState(), kWorkflowNoDocument);
  for (const std::string& name : kWorkflowItems) {
    // A separator is no command, so its enabled state says nothing here.
    if (Item(name).IsSeparator()) continue;
    // Comparing the two truth values checks both directions in one loop: the personal info item
    // must be enabled, and each other command must be disabled.
    EXPECT_EQ(Enabled(name), name == "KWEL:TSW:Show_User_Identification") << name;
  }
  EXPECT_FALSE(Toolbars().ComputeEnabled(WorkflowButton()));
  EXPECT_EQ(WorkflowButton().helpText, "Start...");
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Start...");
}

TEST_F(SVCommandManagerTest, AnUncertifiedDocumentEnablesStartOnlyAndACertifiedOneTheOtherCommands) {
  PDDoc plain = Open(Write("plain.pdf", OnePagePdf()));
  ASSERT_NE(CreateDocumentRecordIfMissing(plain), nullptr);
  // No Refresh() is needed first: the state is worked out from the current document record, and
  // creating the record for the plain document has made it the current one.
  EXPECT_EQ(SVCommandManager::ComputeWorkflowState(), kWorkflowUncertified);
  EXPECT_TRUE(Enabled("KWEL:TSW:StartSealvantWF"));
  EXPECT_TRUE(Toolbars().ComputeEnabled(WorkflowButton()));
  EXPECT_FALSE(Enabled("KWEL:TSW:Show_Document_Status"));

  PDDoc certified = ShowCertified("certified.pdf");
  ASSERT_NE(certified, nullptr);
  // The plain document is still open, so this makes sure that showing the certified one moved the
  // current record. Without that the checks below would be about the wrong document.
  ASSERT_EQ(GetCurrentDocumentRecord(), GetDocumentRecordOf(certified));
  // Start has become the certified documents' "Edit Properties...".
  SVCommandManager::Instance().Refresh();
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Edit Properties...");
  for (const char* name : {"KWEL:TSW:StartSealvantWF", "KWEL:TSW:Preflight_and_save", "KWEL:TSW:Show_Document_Status",
                           "KWEL:TSW:Show_Edit_Log", "KWEL:TSW:Show_Jobinfo", "KWEL:TSW:Verify_Original_Doc"})
    EXPECT_TRUE(Enabled(name)) << name;
}

TEST_F(SVCommandManagerTest, ThePreflightedStateFollowsTheSessionKindAndTheStatusIconOption) {
  PDDoc doc = ShowCertified("certified.pdf");
  ASSERT_NE(doc, nullptr);
  SVCommandManager& manager = SVCommandManager::Instance();
  SVSession* session = CertData(doc).GetActiveSession();
  ASSERT_NE(session, nullptr);
  struct Case {
    int32_t kind;
    bool option;
    int32_t state;
  };
  // Kind 3 with the option off is the one row that gives the preflighted state. With the option on
  // the same kind falls back to certified, because this document has no profile that matches one
  // on file; the next test supplies the match. Kinds 1 and 2 stay certified.
  for (const Case& c : {Case{1, false, kWorkflowCertified}, Case{3, false, kWorkflowPreflighted},
                        Case{3, true, kWorkflowCertified}, Case{2, false, kWorkflowCertified}}) {
    // The kind is set on the live session without a save, and the state is read before Refresh(),
    // so it must come from the session itself and not from something the manager remembered.
    session->SetKind(c.kind);
    SetStatusIconOption(c.option);
    EXPECT_EQ(SVCommandManager::ComputeWorkflowState(), c.state) << c.kind << " " << c.option;
    manager.Refresh();
    // Certified documents read "Edit Properties..." and the button asks
    // the certified commands' rule.
    EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Edit Properties...");
    EXPECT_TRUE(Enabled("KWEL:TSW:StartSealvantWF"));
    EXPECT_EQ(WorkflowButton().helpText, "Show Status");
    EXPECT_TRUE(Toolbars().ComputeEnabled(WorkflowButton()));
  }
  SetStatusIconOption(false);
}

TEST_F(SVCommandManagerTest, WithTheStatusIconOptionTheProfileMustMatchAProfileOfTheClientsFiles) {
  PDDoc doc = ShowCertified("certified.pdf");
  ASSERT_NE(doc, nullptr);
  SVCertData& data = CertData(doc);
  JobProfile chosen(CosNewDict(PDDocGetCosDoc(doc), false, 5), 2, true, 9);
  ASSERT_TRUE(chosen.SetName(GText("Chosen")));
  ASSERT_TRUE(data.GetActiveSession()->SetNewProfile(&chosen, true));
  // Kind 3 is what makes the profile matter: the test before this one shows kind 2 staying
  // certified even with the option off.
  data.GetActiveSession()->SetKind(3);
  // A client's compare-with database holding a copy of the chosen profile.
  GFile databaseFile;
  databaseFile.SetNativePath(GText((root_ / "compare.pdf").c_str()));
  {
    // The inner block closes the database object before the client's item names the same file, so
    // what is compared later is what Save() wrote to disk.
    JobProfileDatabase database(databaseFile, false);
    ASSERT_TRUE(database.IsOpen());
    JobProfile* made = database.NewProfile();
    ASSERT_NE(made, nullptr);
    // The call returns an index, and the profile is fetched again through it instead of through
    // the pointer from NewProfile(). Keep using the returned index, as the position may differ
    // from the one passed in.
    const int32_t index = database.SetProfileMajorVersion(database.IndexOf(made), 2);
    ASSERT_GE(index, 0);
    JobProfile* copy = database.GetProfile(index);
    // The copy comes first and the new id and name after it, so that they are not overwritten. The
    // copy ends up as "Same" while the document's profile is "Chosen", yet the state below becomes
    // preflighted: a match does not depend on equal names.
    copy->CopyFrom(chosen);
    copy->SetIdInDatabase(20);
    copy->SetName(GText("Same"));
    ASSERT_TRUE(database.Save());
  }
  SetStatusIconOption(true);
  // Without the client's files only the local database is looked at.
  EXPECT_EQ(SVCommandManager::ComputeWorkflowState(), kWorkflowCertified);
  // The default database, made while the document was in front (its save
  // told the commands, which looked for it meanwhile), was made once: none
  // was taken for damaged and moved to a backup.
  const std::filesystem::path prefs = root_ / "win/ProgramData/Tarlemo Prefs Folder";
  EXPECT_TRUE(std::filesystem::exists(prefs / "Dorvane 4 Profiles DB.pdf"));
  std::vector<std::string> backups;
  // A database taken for damaged would leave a file ending in .bak next to the new one, so an
  // empty list shows that the first one was kept.
  for (const auto& entry : std::filesystem::directory_iterator(prefs))
    if (entry.path().extension() == ".bak") backups.push_back(entry.path().filename().string());
  EXPECT_TRUE(backups.empty()) << backups.size() << " backups, " << backups.front();
  int32_t handle = 0;
  ASSERT_TRUE(SVWorkflowContext::Instance().OpenSession(SVClientProduct{}, handle));
  ClientItem item;
  item.file = databaseFile;
  // Nothing but the client's file list changes between the two state checks, so the step from
  // certified to preflighted comes from the profile found in that file.
  SVWorkflowContext::Instance().SetClientItems(handle, {item});
  EXPECT_EQ(SVCommandManager::ComputeWorkflowState(), kWorkflowPreflighted);
  SetStatusIconOption(false);
  // With the option off the profile is not asked for, and kind 3 alone is enough.
  EXPECT_EQ(SVCommandManager::ComputeWorkflowState(), kWorkflowPreflighted);
}

TEST_F(SVCommandManagerTest, WhileAShownDocumentIsSavedTheCommandsWaitForTheEndOfEachSave) {
  PDDoc doc = ShowCertified("certified.pdf");
  ASSERT_NE(doc, nullptr);
  SVCommandManager& manager = SVCommandManager::Instance();
  CertData(doc).GetActiveSession()->SetKind(3);
  manager.Refresh();
  ASSERT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Edit Properties...");
  // Two saves announced: the document's record goes away meanwhile, and
  // the commands stay as they were.
  Broadcast(kWillSaveChannel, doc);
  // The second notice must nest and not be swallowed: the count goes to 2, and it then takes two
  // saved notices to thaw the commands.
  Broadcast(kWillSaveChannel, doc);
  EXPECT_EQ(manager.SuspendCount(), 2);
  // Without a record a recomputation would turn the title into "Start...". That makes the freeze
  // visible: as long as the old title stands, no recomputation has got through.
  RemoveAllSessionRecords();
  Broadcast(1000013, doc);
  Broadcast(1000018, doc);
  Broadcast(kDidSaveChannel, doc);
  // None of the three notices above ends the freeze, not even the did-save one. The count goes
  // down on kSavedChannel.
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Edit Properties...");
  Broadcast(kSavedChannel, doc);
  EXPECT_EQ(manager.SuspendCount(), 1);
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Edit Properties...");
  Broadcast(kSavedChannel, doc);
  EXPECT_EQ(manager.SuspendCount(), 0);
  // Reaching 0 does more than allow later updates: it recomputes at once, so the removal of the
  // records shows without a further notice.
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Start...");
  EXPECT_EQ(WorkflowButton().helpText, "Start...");
  // Further saves keep the counter at 0.
  Broadcast(kSavedChannel, doc);
  EXPECT_EQ(manager.SuspendCount(), 0);
  // A document without a view does not freeze the commands.
  PDDoc hidden = Open(Write("hidden.pdf", OnePagePdf()));
  Broadcast(kWillSaveChannel, hidden);
  EXPECT_EQ(manager.SuspendCount(), 0);
}

TEST_F(SVCommandManagerTest, ARealSaveOfAShownCertifiedDocumentLeavesTheCommandsLive) {
  PDDoc doc = ShowCertified("certified.pdf");
  ASSERT_NE(doc, nullptr);
  // Here the host sends the notices itself, so this shows that a real save balances them. A count
  // left above 0 would keep the menu frozen for the rest of the session.
  SaveIncremental(doc);
  EXPECT_EQ(SVCommandManager::Instance().SuspendCount(), 0);
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Edit Properties...");
}

TEST_F(SVCommandManagerTest, SuspendAndResumeComeInPairsAndTheLastResumeRecomputes) {
  PDDoc doc = ShowCertified("certified.pdf");
  ASSERT_NE(doc, nullptr);
  SVCommandManager& manager = SVCommandManager::Instance();
  manager.Refresh();
  manager.Suspend();
  manager.Suspend();
  RemoveAllSessionRecords();
  // A Refresh() while suspended must have no visible effect. The title checked after the first
  // Resume() would already read "Start..." if it had worked, since the records are gone.
  manager.Refresh();
  manager.Resume();
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Edit Properties...");
  manager.Resume();
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Start...");
  // One Resume() too many leaves the count at 0. If it went to -1, the next Suspend() would bring
  // it to 0 and freeze nothing.
  manager.Resume();
  EXPECT_EQ(manager.SuspendCount(), 0);
}

TEST_F(SVCommandManagerTest, AChangeListNoticeReachesTheClientsListenersFirst) {
  PDDoc doc = ShowCertified("certified.pdf");
  ASSERT_NE(doc, nullptr);
  // The listener is a lambda without captures, and it can reach this vector because the vector is
  // static. Being static it outlives the test body, so it is cleared before use in case the test
  // is run repeatedly in one process.
  static std::vector<void*> heard;
  heard.clear();
  int32_t handle = 0;
  ASSERT_TRUE(SVWorkflowContext::Instance().OpenSession(SVClientProduct{}, handle));
  SVWorkflowContext::Instance().AddListener(0, [](int32_t, void* document) { heard.push_back(document); }, handle);
  Broadcast(kChangeListChangedChannel, doc);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], doc);
}

TEST_F(SVCommandManagerTest, AClientsRefreshRecomputesTheCommands) {
  PDDoc doc = Open(Write("plain.pdf", OnePagePdf()));
  ASSERT_NE(CreateDocumentRecordIfMissing(doc), nullptr);
  SVCommandManager::Instance().Refresh();
  ASSERT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Start...");
  // Creating the dictionary does not update the menu by itself. The title still reads "Start..."
  // after the refused call below, so the later change is the work of the accepted refresh.
  ASSERT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
  int32_t handle = 0;
  ASSERT_TRUE(SVPrivateLinkServer::Get()->OpenSession(SVClientProduct{}, handle));
  // A handle that was not given out is refused, and refusing must leave the commands alone as well
  // as return false.
  EXPECT_FALSE(SVPrivateLinkServer::Get()->RefreshCommands(handle + 1));
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Start...");
  EXPECT_TRUE(SVPrivateLinkServer::Get()->RefreshCommands(handle));
  EXPECT_EQ(Item("KWEL:TSW:StartSealvantWF").title, "Edit Properties...");
  EXPECT_EQ(WorkflowButton().helpText, "Show Status");
}

TEST_F(SVCommandManagerTest, TheCommunityStatusWindowDefinitionIsRegistered) {
  UIDefinitionWords words = FindDefinitionWords(320500);
  ASSERT_NE(words.words, nullptr);
  // The highest word read below is number 8, so the definition needs at least 9 words.
  ASSERT_GE(words.length, 9);
  EXPECT_EQ(words.words[0], kClassDialogWindow);
  EXPECT_EQ(words.words[1], 320500);
  // Its frame is 220 by 65.
  EXPECT_EQ(words.words[7], 220);
  EXPECT_EQ(words.words[8], 65);
  EXPECT_EQ(GetLocalizedText(320502), GText("Updating the SealvantHub status"));
  EXPECT_EQ(GetLocalizedText(320500), GText("SealvantHub"));
}

TEST_F(SVCommandManagerTest, RedrawingInvalidatesTheVisiblePartOfEveryShownDocument) {
  AVDoc first = OpenView(Write("first.pdf", OnePagePdf()));
  AVDoc second = OpenView(Write("second.pdf", OnePagePdf()));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  HostPageView& one = host_->App().PageView(AVDocGetPageView(first));
  HostPageView& two = host_->App().PageView(AVDocGetPageView(second));
  // Opening the views may already have logged invalidations and drawings, so the checks compare
  // with these counts and not with zero.
  const size_t logged = one.invalidLog.size(), drawn = one.drawLog.size();
  SVCommandManager::RedrawDocumentViews(false);
  for (HostPageView* view : {&one, &two}) {
    ASSERT_FALSE(view->invalidLog.empty());
    AVDevRect aperture{};
    // The expected rectangle is taken from the view itself, so the check holds whatever size the
    // host gives the window.
    AVPageViewGetApertureEx(reinterpret_cast<AVPageView>(view), &aperture);
    const AVDevRect& last = view->invalidLog.back();
    EXPECT_EQ(last.left, aperture.left);
    EXPECT_EQ(last.bottom, aperture.bottom);
  }
  // Without the flag a view gets exactly one more invalidation and no drawing; the painting is
  // left for later. With true the drawing happens within the call, and no invalid area is left in
  // either view.
  EXPECT_EQ(one.invalidLog.size(), logged + 1);
  EXPECT_EQ(one.drawLog.size(), drawn);
  SVCommandManager::RedrawDocumentViews(true);
  EXPECT_GT(one.drawLog.size(), drawn);
  EXPECT_TRUE(one.invalid.empty());
  EXPECT_TRUE(two.invalid.empty());
}

TEST_F(SVCommandManagerTest, RevisionsMadeOutsideTheWorkflowAreDescribedByTheUser) {
  const auto path = Write("doc.pdf", OnePagePdf());
  PDDoc doc = Open(path);
  ASSERT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
  SaveIncremental(doc);
  PDDocClose(doc);
  opened_.pop_back();
  // The revision is appended to the file while no document has it open, as another program would
  // do it. The plug-in can learn of it only when the file is opened again.
  Write("doc.pdf", AppendRevision(Read(path), 90, "(added by another program)", 91));
  // The answer has to be queued before OpenView(), because the dialog runs during the opening. The
  // text after the colon is what the user types, and it is read back below as the session's
  // comment.
  ASSERT_TRUE(StandInScriptDialogAnswer("105005:Logo replaced by the printer"));
  AVDoc view = OpenView(path);
  ASSERT_NE(view, nullptr);
  // The save before asked whether to save without a preflight; the opening
  // tells of the other program's revision.
  const auto dialogs = StandInDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].title, "Tarlemo Sealvant PDF: Save");
  EXPECT_EQ(dialogs[1].title, "Tarlemo Sealvant PDF: Document has been Changed");
  EXPECT_NE(dialogs[1].contents.find("doc.pdf has been changed outside the Tarlemo Sealvant PDF Workflow."),
            std::string::npos)
      << dialogs[1].contents;
  // The foreign revision becomes a stored session of its own at the end of the history, with the
  // user's text as its comment and a kind that marks it as an uncertified edit.
  SVHistorySession* foreign = CertData(AVDocGetPDDoc(view)).LastStoredSession();
  ASSERT_NE(foreign, nullptr);
  GText comment;
  foreign->GetComment(comment);
  EXPECT_TRUE(comment == GText("Logo replaced by the printer"));
  EXPECT_EQ(foreign->GetKind(), kSessionEditedUncertified);
}

TEST_F(SVCommandManagerTest, TheCorruptDocumentNoticeHandsBackItsOwnMessage) {
  GText description;
  // The notice shows its dialog and also hands the message back through the first argument, with
  // the file name put in front.
  ASSERT_TRUE(CorruptDocumentNotice(description, GText("broken.pdf")));
  EXPECT_TRUE(description ==
              GText("broken.pdf is corrupt, no regular save will be possible. Use Save As to produce uncertified but "
                    "valid PDF"));
  ASSERT_EQ(StandInDialogs().size(), 1u);
  EXPECT_EQ(StandInDialogs()[0].title, "Tarlemo Sealvant PDF: Document has been Changed");
}

TEST_F(SVCommandManagerTest, UnloadReleasesTheHeldItemsAndLeavesTheChannels) {
  // This channel may have listeners besides the manager, so the check after the shutdown looks for
  // one fewer. The channels in the loop at the end must have none left.
  const int before = GEventChannel::GetOrCreate(1000013)->ListenerCount();
  ASSERT_GE(before, 1);
  HostMenuItem* start = Menus().FindItem("KWEL:TSW:StartSealvantWF");
  HostMenuItem* personal = Menus().FindItem("KWEL:TSW:Show_User_Identification");
  ASSERT_NE(start, nullptr);
  const int held = start->references;
  // The manager holds a reference of its own to the Start item, whose title it changes, but none
  // to the personal info item. Hence the difference of one, which Shutdown() has to give back.
  EXPECT_EQ(personal->references, held - 1);
  SVCommandManager::Instance().Shutdown();
  EXPECT_EQ(start->references, held - 1);
  EXPECT_EQ(GEventChannel::GetOrCreate(1000013)->ListenerCount(), before - 1);
  for (int32_t channel : {1000018, 1000051, 1000052, 1000056, 1000060, 1000014, 1000015, 1000050})
    EXPECT_EQ(GEventChannel::GetOrCreate(channel)->ListenerCount(), 0) << channel;
}

TEST_F(SVCommandManagerTest, ASecondInstallPutsItsItemsFirstAboveASeparator) {
  SVCommandManager::Instance().Shutdown();
  // Shutdown() lets go of the host's objects, and Destroy() drops the manager so that Instance()
  // makes a fresh one. The host's menu keeps the items of the first installation, which is what
  // the second one meets.
  SVCommandManager::Destroy();
  InstallWorkflowMenus(SVCommandManager::Instance());
  std::vector<std::string> expected = kWorkflowItems;
  // The new items go above the old ones with one separator between them: 11 + 1 + 11 makes 23
  // entries, and the first installation's entries keep their order.
  expected.push_back("KWEL:TSW:Seperator00");
  expected.insert(expected.end(), kWorkflowItems.begin(), kWorkflowItems.end());
  EXPECT_EQ(ItemNames("KWEL:SealvantWFMain"), expected);
}

TEST_F(SVCommandManagerTest, TheOwnSelectionTypeAndToolTakeOverTheView) {
  const auto path = Write("shown.pdf", OnePagePdf());
  AVDoc view = OpenView(path);
  ASSERT_NE(view, nullptr);
  SelectOwnSelectionType(view);
  // The selection type and the tool's type are compared as atoms, so the registered names must
  // agree exactly, including upper and lower case.
  EXPECT_EQ(AVDocGetSelectionType(view), ASAtomFromString(kOwnSelectionTypeName));
  ActivateOwnTool();
  AVTool active = AVAppGetActiveTool();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(AVToolGetType(active), ASAtomFromString(kOwnToolName));
}

GFile FileAt(const std::filesystem::path& path) {
  GFile file;
  file.SetNativePath(GText(path.c_str()));
  return file;
}

TEST_F(SVCommandManagerTest, AFileLiesInAFolderWhenTheFoldersNamesLeadItsOwn) {
  struct Case {
    const char* file;
    const char* folder;
    bool inside;
  };
  // Whole folder names are compared from the root down, not characters. "/tmp/workshop/" begins
  // with the letters of "/tmp/work" but is another folder; "Work" differs from "work" by case; and
  // "/other/work/" has the right last name under the wrong parent. A file in a subfolder still
  // counts as inside.
  for (const Case& c : {Case{"/tmp/work/doc.pdf", "/tmp/work/", true}, Case{"/tmp/work/sub/doc.pdf", "/tmp/work/", true},
                        Case{"/tmp/workshop/doc.pdf", "/tmp/work/", false}, Case{"/tmp/doc.pdf", "/tmp/work/", false},
                        Case{"/tmp/Work/doc.pdf", "/tmp/work/", false}, Case{"/other/work/doc.pdf", "/tmp/work/", false}})
    EXPECT_EQ(LiesInFolder(FileAt(c.file), FileAt(c.folder)), c.inside) << c.file << " in " << c.folder;
}

// Runs the Start command through the host's menu on a document that is marked as changed. The
// dialogs it meets take the scripted answers in the order they were queued, so each test queues
// them before calling Start().
class SVStartCommand : public SVCommandManagerTest {
 protected:
  // A changed uncertified document at the path, its record current.
  PDDoc Changed(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before it is opened below.
    std::ofstream(path, std::ios::binary) << OnePagePdf();
    PDDoc doc = Open(path);
    EXPECT_NE(CreateDocumentRecordIfMissing(doc), nullptr);
    // The flag alone makes the document count as changed; its contents are left as they were. It
    // is set inside a host frame, like the call that clears it in the declined test.
    RunInHostFrame([&] { PDDocSetFlags(doc, PDDocNeedsSave); });
    return doc;
  }
  void Start() { Menus().Execute(Item("KWEL:TSW:StartSealvantWF"), nullptr); }
  static int Qpdf(const std::filesystem::path& path) {
    // qpdf exits with 0 when its check finds neither errors nor warnings, so a result of 0 stands
    // for a well-formed file. The quotes keep a path with spaces in one piece.
    return std::system((std::string(QPDF_PROGRAM) + " --check '" + path.string() + "' > /dev/null 2>&1").c_str());
  }
};

TEST_F(SVStartCommand, AConfirmedStartSavesAChangedDocumentWholeInPlace) {
  const auto path = root_ / "docs" / "changed.pdf";
  PDDoc doc = Changed(path);
  const std::string before = Read(path);
  // The first answer confirms the question about saving, the second closes the properties dialog.
  // In the other order each would reach a dialog it was not meant for.
  ASSERT_TRUE(StandInScriptDialogAnswer("100603"));
  ASSERT_TRUE(StandInScriptDialogAnswer("100001"));
  Start();
  const auto dialogs = StandInDialogs();
  // The question, then the properties dialog that starts the workflow
  // (cancelled here).
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].kind, "modal");
  EXPECT_NE(dialogs[0].contents.find("It needs to be saved before the Tarlemo Sealvant PDF Workflow can be started."),
            std::string::npos)
      << dialogs[0].contents;
  EXPECT_EQ(dialogs[1].title, "Start Tarlemo Sealvant PDF Workflow");
  EXPECT_NE(Read(path), before);
  // The file has changed on disk, and the document must know it: if the flag stayed set, the next
  // Start would ask again.
  EXPECT_EQ(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
  EXPECT_EQ(Qpdf(path), 0);
}

TEST_F(SVStartCommand, ADeclinedStartLeavesTheFileAndAnUnchangedDocumentIsNotAsked) {
  const auto path = root_ / "docs" / "changed.pdf";
  PDDoc doc = Changed(path);
  const std::string before = Read(path);
  // One answer is enough, since a declined question ends the command before the properties dialog.
  ASSERT_TRUE(StandInScriptDialogAnswer("100310"));
  Start();
  EXPECT_EQ(Read(path), before);
  EXPECT_NE(PDDocGetFlags(doc) & PDDocNeedsSave, 0);

  // Empties the record so that the count of 1 below covers the second Start alone.
  StandInClearDialogs();
  RunInHostFrame([&] { PDDocClearFlags(doc, PDDocNeedsSave); });
  ASSERT_TRUE(StandInScriptDialogAnswer("100001"));
  Start();
  // Nothing to save: the properties dialog comes at once.
  const auto dialogs = StandInDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "Start Tarlemo Sealvant PDF Workflow");
  EXPECT_EQ(Read(path), before);
}

TEST_F(SVStartCommand, ADocumentInTheTemporaryFolderIsSavedToTheFileTheUserChooses) {
  GFile temporary;
  ASSERT_TRUE(GetTempFolder(temporary));
  GText native;
  temporary.GetNativePath(native);
  GBytes bytes;
  native.ConvertTo(bytes, GetSystemEncoding());
  // The file lies one folder below the temporary one, so this also covers a document that is not
  // directly in it.
  const std::filesystem::path path = std::filesystem::path(bytes.CStr()) / "sub" / "scratch.pdf";
  Changed(path);
  const std::string before = Read(path);
  const auto chosen = root_ / "kept.pdf";
  ASSERT_TRUE(StandInScriptDialogAnswer("100603"));
  // For the save dialog the scripted answer is the path the user picks. It stands between the
  // confirmation and the properties dialog because the dialogs come in that order.
  ASSERT_TRUE(StandInScriptDialogAnswer(chosen.string()));
  ASSERT_TRUE(StandInScriptDialogAnswer("100001"));
  Start();
  const auto dialogs = StandInDialogs();
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[1].kind, "save");
  EXPECT_EQ(dialogs[1].title, "Save document");
  // The scratch file keeps its bytes: the save goes to the chosen file instead of being done in
  // place and copied.
  EXPECT_EQ(Read(path), before);
  ASSERT_TRUE(std::filesystem::exists(chosen));
  EXPECT_EQ(Qpdf(chosen), 0);
}

}  // namespace
