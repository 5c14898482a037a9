// The File, Prefs, Window and Help items' procedures, the list and panel
// toolbars, in process: the shell's code in a test plug-in loaded into a host
// stand-in, the modal dialogs answered by a driver.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/ActionListPanel.h"
#include "panels/ListToolbars.h"
#include "plugin/services/CertificationHooks.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/UIModalDriver.h"
#include "panels/NewDocumentDialog.h"
#include "panels/PageBoxTools.h"
#include "panels/ProfileControlPanel.h"
#include "pdfmodel/cos/HostVersion.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostMenus.h"
#include "platform/host/HostToolbars.h"
#include "platform/win/WinStandIn.h"
#include "plugin/HelpMenu.h"
#include "plugin/MenuCommands.h"
#include "plugin/Notifications.h"
#include "plugin/Menus.h"
#include "plugin/PreferencesStartup.h"
#include "plugin/StringTables.h"
#include "plugin/Toolbars.h"
#include "plugin/services/AttributeSamples.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/GModuleRegistry.h"
#include "profiles/ActionListDatabase.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/PageBoxTemplateList.h"
#include "profiles/ProfileStorage.h"
#include "session/XABatchState.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/PresentLink.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/AlertToolkit.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace fs = std::filesystem;

namespace {
// A private link whose table counts as found.
class MenuCommandsTest : public StartedFoundation {
 protected:
  // Builds the world each test starts from, in dependency order: foundation, host, plug-in, then
  // what talks to the host. An ASSERT that fails here ends SetUp and skips the test body, but
  // TearDown still runs, so it has to cope with a start that stopped halfway.
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    InitPrefsStores(GText("Dorvane"));
    RegisterBuiltinStringTables();
    GModuleRegistry::Get().StartAll();
    // The profiles the tests read keep their snapshots in the Cos
    // utilities' scratch document: started here, it closes with this host
    // instead of outliving it into the next test.
    ASSERT_TRUE(StartCosUtilities());
    DetectHostVersion();
    // A link that is set stands for a present certification plug-in, so the menu commands run
    // instead of alerting. A test that wants the plug-in missing sets the link back to null.
    EnginePrivateLink::Set(new PresentLink());
    // The dialogs are built by the toolkit's factories.
    ASSERT_TRUE(InitUIToolkit(""));
    // From here on a modal dialog is answered by Drive instead of waiting for a user. The fixture
    // itself is handed over as the opaque pointer, so the driver has to be removed before this
    // object dies.
    UIModalDialog::SetDriver(&Drive, this);
  }
  // Undoes SetUp roughly backwards. What still needs the host, such as the UI registration, the
  // sample document and the Cos utilities, goes before host_ is reset, and the foundation goes
  // last.
  void TearDown() override {
    GModuleRegistry::Get().StopAll();
    UIModalDialog::SetDriver(nullptr, nullptr);
    while (GetUIToolkitStartCount() > 0) TermUIToolkit();
    // The stand-in link has no table to leave.
    EnginePrivateLink::Set(nullptr);
    UnregisterUI();
    // The preferences dialog may have opened the sample document; unload
    // closes it while the host is there.
    AttributeSamples::CloseDocument();
    // These two globals are cleared here too, not just in the tests that set them, because a
    // failed ASSERT leaves a test body before it reaches its own clean-up.
    SetProfileControlPanel(nullptr);
    PageBoxTemplateList::SetInstance(nullptr);
    StopCosUtilities();
    host_.reset();
    StartedFoundation::TearDown();
  }
  // Answers a modal dialog on behalf of the user. Alerts are tried first and return early, so they
  // never reach dialogs_ or user_. For other dialogs the definition id is recorded, then user_
  // decides; with no user_ set, the default button is pressed, which amounts to accepting the
  // dialog as it stands.
  static int32_t Drive(UIModalDialog& dialog, void* self) {
    int32_t answer = 0;
    if (AlertToolkit::PlayAlert(dialog, answer)) return answer;
    auto* test = static_cast<MenuCommandsTest*>(self);
    test->dialogs_.push_back(dialog.GetDefinitionId());
    return test->user_ ? test->user_(dialog) : dialog.GetDefaultButton();
  }

  HostApplication& App() { return host_->App(); }
  HostMenus& Menus() { return App().Menus(); }
  HostToolbars& Bars() { return App().Toolbars(); }
  // The menu items have to be added before they are looked up. The check is an EXPECT because an
  // ASSERT can only be used in a function that returns void; the streamed name tells which item
  // was missing.
  HostMenuItem& Item(const char* name) {
    HostMenuItem* item = Menus().FindItem(name);
    EXPECT_NE(item, nullptr) << name;
    return *item;
  }
  // The title the host shows after asking the item's enable procedure.
  std::string TitleNow(const char* name, bool* enabled = nullptr) {
    // Asking for the enabled state is what runs the item's procedure, and that procedure rewrites
    // the title as a side effect. The title is therefore read afterwards; read before, it would
    // still describe the previous state of the panel.
    const bool on = Menus().ComputeEnabled(Item(name));
    if (enabled) *enabled = on;
    return Item(name).title;
  }
  // Finds a top-level toolbar by its full name. Null means that it was not built, which some tests
  // expect.
  HostToolBar* BarNamed(const std::string& name) {
    for (HostToolBar* bar : Bars().TopBars())
      if (bar->name == name) return bar;
    return nullptr;
  }
  // Button names are held as atoms, so they are turned back into strings here. The order is that
  // of the toolbar, separators included, which lets a test compare the whole layout at once.
  std::vector<std::string> ButtonNames(const HostToolBar& bar) {
    std::vector<std::string> names;
    for (HostToolButton* b : bar.buttons) names.push_back(host_->Atoms().GetString(b->name));
    return names;
  }
  // Null when no view is active, so callers check that a view was opened first.
  PDDoc FrontDocument() { return App().Active() ? App().Active()->pdDoc : nullptr; }
  // Gives the size of a page, counted from 0, in points. Box coordinates are 16.16 fixed numbers,
  // hence the division: a width of 40108032 is 612 points. PDF coordinates grow upwards, so the
  // height is top minus bottom. The page is released as soon as its box has been read.
  void MediaBoxOf(PDDoc doc, ASInt32 page, double& width, double& height) {
    PDPage p = PDDocAcquirePage(doc, page);
    ASFixedRect box;
    PDPageGetMediaBox(p, &box);
    PDPageRelease(p);
    width = (box.right - box.left) / 65536.0;
    height = (box.top - box.bottom) / 65536.0;
  }
  // The caller owns the returned path and must release it with ASFileSysReleasePath once the last
  // call that uses it is done.
  ASPathName PathOf(const fs::path& path) {
    return ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
  }

  std::unique_ptr<Host> host_;
  // Definition ids of the dialogs shown, oldest first, without the alerts. An empty list proves
  // that a command opened no dialog.
  std::vector<int32_t> dialogs_;
  // Plays the user for the next dialogs and returns the button pressed. It stays in force until it
  // is replaced, so a test with several dialogs sets it anew or clears it.
  std::function<int32_t(UIModalDialog&)> user_;
};

TEST_F(MenuCommandsTest, PanelItemsSwitchTheirPanelAndTellItInTheirTitle) {
  // The PDF Profile item needs a panel object to show. Without one, switching it leaves the panel
  // hidden, as the toolbar button test checks.
  SetProfileControlPanel(new ProfileControlPanel());
  AddEditMenuItems();
  AddWindowMenuItems();
  const struct {
    const char* item;
    int32_t panel;
    const char* show;
    const char* hide;
  } cases[] = {
      {"KWEL:Dorvane_ShowInspector", kPanelInspector, "Show Dorvane Inspector...", "Hide Dorvane Inspector..."},
      {"KWEL:Dorvane_SearchAndChange2", kPanelGlobalChange, "Show Dorvane Global Change...",
       "Hide Dorvane Global Change..."},
      {"KWEL:Dorvane_ShowPreflightControlPanel", kPanelProfile, "Show Dorvane PDF Profile Panel...",
       "Hide Dorvane PDF Profile Panel..."},
      {"KWEL:Dorvane_ShowActionListControlPanel", kPanelActionList, "Show Dorvane Action List Panel...",
       "Hide Dorvane Action List Panel..."},
  };
  // The item is executed twice, so every panel starts hidden, is seen shown, and ends hidden
  // again. The title always offers the opposite of the present state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(TitleNow(c.item), c.show);
    ASSERT_EQ(Menus().Execute(Item(c.item), nullptr), HostMenus::Run::Ran);
    EXPECT_TRUE(IsPanelShown(c.panel));
    EXPECT_EQ(TitleNow(c.item), c.hide);
    ASSERT_EQ(Menus().Execute(Item(c.item), nullptr), HostMenus::Run::Ran);
    EXPECT_FALSE(IsPanelShown(c.panel));
    EXPECT_EQ(TitleNow(c.item), c.show);
  }
  // The Edit menu's Global Change item switches the same palette and both
  // items follow it.
  ASSERT_EQ(Menus().Execute(Item("KWEL:Dorvane_SearchAndChange"), nullptr), HostMenus::Run::Ran);
  EXPECT_EQ(TitleNow("KWEL:Dorvane_SearchAndChange"), "Hide Dorvane Global Change...");
  // Reads the title directly, without asking this item's own enable procedure. The call just above
  // for the Edit menu item must already have renamed both.
  EXPECT_EQ(Item("KWEL:Dorvane_SearchAndChange2").title, "Hide Dorvane Global Change...");
  // Hides the palette that the Edit menu item opened. The absence of alerts then shows that none
  // of the commands above was refused.
  TogglePanel(kPanelGlobalChange);
  EXPECT_TRUE(App().Alerts().Shown().empty());
}

TEST_F(MenuCommandsTest, WhileABatchRunsOnlyTheControlPanelItemsStayEnabled) {
  AddWindowMenuItems();
  // The batch state is shared by the whole process, so Begin has to be matched by End. The checks
  // in between are EXPECTs, which let the test go on to End even when one fails.
  XABatchState::Instance().Begin();
  // Starts as true so that the false expected first can only come from the enable procedure. The
  // first loop leaves it false, which gives the second loop the same assurance for true.
  bool enabled = true;
  for (const char* item : {"KWEL:Dorvane_ShowInspector", "KWEL:Dorvane_SearchAndChange2"}) {
    TitleNow(item, &enabled);
    EXPECT_FALSE(enabled) << item;
  }
  for (const char* item : {"KWEL:Dorvane_ShowPreflightControlPanel", "KWEL:Dorvane_ShowActionListControlPanel",
                           "KWEL:Dorvane_ShowImageMatchingPanel"}) {
    TitleNow(item, &enabled);
    EXPECT_TRUE(enabled) << item;
  }
  XABatchState::Instance().End();
}

TEST_F(MenuCommandsTest, WithoutTheCertificationPlugInTheCommandsAlertAndDoNothing) {
  // Replaces the link made in SetUp with none, which the commands take as a missing plug-in.
  EnginePrivateLink::Set(nullptr);
  const struct {
    AVExecuteProc proc;
    int32_t panel;
  } cases[] = {{&MenuToggleInspector, kPanelInspector}, {&MenuToggleGlobalChange, kPanelGlobalChange},
               {&MenuToggleActionListPanel, kPanelActionList}};
  for (const auto& c : cases) {
    // The procedures are called directly with null data, so this test needs no menu items.
    c.proc(nullptr);
    EXPECT_FALSE(IsPanelShown(c.panel));
  }
  MenuNewDocument(nullptr);
  MenuPreferences(nullptr);
  MenuShowImageMatchingPanel(nullptr);
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_TRUE(App().Views().empty());
  // One alert for each command: three panel switches, then New Document, Preferences and Image
  // Matching. An early return without an alert, or a command that alerts twice, would change the
  // count.
  ASSERT_EQ(App().Alerts().Shown().size(), 6u);
  // rfind with position 0 tests only the start of the text, so the wording after it is free to
  // vary.
  EXPECT_EQ(App().Alerts().Shown().back().text.rfind("Required plug-in missing", 0), 0u);
}

TEST_F(MenuCommandsTest, NewDocumentHasThePagesOfTheChosenSizeAndSavesThem) {
  AddFileMenuItem();
  // The user asks for 3 Letter pages.
  user_ = [](UIModalDialog& dialog) {
    // Setting a control's value is followed by Fire, which lets the dialog react to the change as
    // it would to a user's.
    dialog.SetControlValue(NewDocumentDialog::kPages, 3);
    dialog.Fire(NewDocumentDialog::kPages);
    // Entry 10 of the size list is Letter: 8.5 by 11 inches, at 72 points to the inch, gives the
    // 612 by 792 checked below.
    dialog.SetControlValue(NewDocumentDialog::kSize, 10);
    dialog.Fire(NewDocumentDialog::kSize);
    return dialog.GetDefaultButton();
  };
  ASSERT_EQ(Menus().Execute(Item("KWEL:Dorvane_NewDocument"), nullptr), HostMenus::Run::Ran);
  EXPECT_EQ(dialogs_, std::vector<int32_t>{NewDocumentDialog::kDefinition});
  ASSERT_EQ(App().Views().size(), 1u);
  EXPECT_EQ(App().Active()->title, "New Document");
  PDDoc doc = FrontDocument();
  // The document has never been written to disk, so it must already count as changed; otherwise it
  // could be closed without an offer to save it.
  EXPECT_NE(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
  ASSERT_EQ(PDDocGetNumPages(doc), 3);
  for (ASInt32 page = 0; page < 3; ++page) {
    double width = 0, height = 0;
    MediaBoxOf(doc, page, width, height);
    // The tolerance is one step of the fixed-point format, so the page may differ from the asked
    // size by rounding and nothing more.
    EXPECT_NEAR(width, 612, 1.0 / 65536);
    EXPECT_NEAR(height, 792, 1.0 / 65536);
  }

  // Saved whole and opened again, the file has the three pages.
  const fs::path file = root_ / "new.pdf";
  ASPathName path = PathOf(file);
  // The path serves both the save and the reopening, and is released only after the second.
  PDDocSave(doc, PDSaveFull, path, ASGetDefaultFileSys(), nullptr, nullptr);
  PDDoc reopened = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, false);
  ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  ASSERT_NE(reopened, nullptr);
  ASSERT_EQ(PDDocGetNumPages(reopened), 3);
  double width = 0, height = 0;
  // Index 2 is the last of the three pages, so the size is shown to have survived for more than
  // the first one.
  MediaBoxOf(reopened, 2, width, height);
  EXPECT_NEAR(width, 612, 1.0 / 65536);
  EXPECT_NEAR(height, 792, 1.0 / 65536);
  PDDocClose(reopened);

  // The next dialog starts from the size chosen last.
  int32_t shownSize = -1;
  // Looks at the preselected size and then cancels. The initial -1 is not a size entry, so a
  // dialog that never opened would be noticed.
  user_ = [&](UIModalDialog& dialog) {
    shownSize = dialog.GetControlValue(NewDocumentDialog::kSize);
    return dialog.GetCancelButton();
  };
  ASSERT_EQ(Menus().Execute(Item("KWEL:Dorvane_NewDocument"), nullptr), HostMenus::Run::Ran);
  EXPECT_EQ(shownSize, 10);
  EXPECT_EQ(App().Views().size(), 1u);  // cancelled: no new document
}

TEST_F(MenuCommandsTest, NewDocumentOfNoPagesOpensEmpty) {
  // Calls the creating function directly because the dialog raises a page count of 0 to 1. The
  // size is A4 in points: 8.27 and 11.69 inches times 72.
  AVDoc view = CreateNewDocument(0, 595.44, 841.68);
  ASSERT_NE(view, nullptr);
  PDDoc doc = AVDocGetPDDoc(view);
  EXPECT_EQ(PDDocGetNumPages(doc), 0);
  EXPECT_NE(PDDocGetFlags(doc) & PDDocNeedsSave, 0);
  char title[64];
  AVDocGetTitle(view, title, sizeof title);
  EXPECT_STREQ(title, "New Document");
}

TEST_F(MenuCommandsTest, NewDocumentDialogKeepsTheCustomSizeAndClampsThePageCount) {
  user_ = [](UIModalDialog& dialog) {
    // First use: A4, the custom fields disabled.
    EXPECT_EQ(dialog.GetControlValue(NewDocumentDialog::kSize), 0);
    EXPECT_FALSE(dialog.IsControlEnabled(NewDocumentDialog::kWidth));
    EXPECT_EQ(dialog.GetControlReal(NewDocumentDialog::kWidth), 595.44);
    // Zero is below the allowed range. It is not refused: the dialog corrects it, and the run
    // returns 1 page.
    dialog.SetControlValue(NewDocumentDialog::kPages, 0);
    dialog.Fire(NewDocumentDialog::kPages);
    // Entry 13 is the custom size. It has to be chosen before the fields are typed into, since
    // they are disabled for the fixed sizes.
    dialog.SetControlValue(NewDocumentDialog::kSize, 13);
    dialog.Fire(NewDocumentDialog::kSize);
    EXPECT_TRUE(dialog.IsControlEnabled(NewDocumentDialog::kWidth));
    dialog.SetControlText(NewDocumentDialog::kWidth, GText("500"));
    dialog.Fire(NewDocumentDialog::kWidth);
    dialog.SetControlText(NewDocumentDialog::kHeight, GText("700"));
    dialog.Fire(NewDocumentDialog::kHeight);
    return dialog.GetDefaultButton();
  };
  int32_t pages = 0;
  double width = 0, height = 0;
  ASSERT_TRUE(RunNewDocumentDialog(pages, width, height));
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 700);

  // The custom size comes back from the preferences, in the unit chosen.
  user_ = [](UIModalDialog& dialog) {
    EXPECT_EQ(dialog.GetControlValue(NewDocumentDialog::kSize), 13);
    EXPECT_EQ(dialog.GetControlReal(NewDocumentDialog::kWidth), 500);
    // Unit 2 is inches, so the stored 700 points are shown as 700 / 72, about 9.722. Changing the
    // unit converts the figures shown, not the page size meant.
    dialog.SetControlValue(NewDocumentDialog::kUnit, 2);
    dialog.Fire(NewDocumentDialog::kUnit);
    EXPECT_NEAR(dialog.GetControlReal(NewDocumentDialog::kHeight), 700 / 72.0, 0.005);
    dialog.SetControlValue(NewDocumentDialog::kUnit, 0);
    dialog.Fire(NewDocumentDialog::kUnit);
    // The empty entry is a separator: the custom size stays chosen.
    dialog.SetControlValue(NewDocumentDialog::kSize, 12);
    dialog.Fire(NewDocumentDialog::kSize);
    EXPECT_EQ(dialog.GetControlValue(NewDocumentDialog::kSize), 13);
    return dialog.GetDefaultButton();
  };
  ASSERT_TRUE(RunNewDocumentDialog(pages, width, height));
  // Shown in inches with three decimals and read back in points.
  EXPECT_NEAR(width, 500, 0.05);
  EXPECT_NEAR(height, 700, 0.05);

  // A stored size outside the table falls back to A4.
  GPrefs::Set(-2, GBytes("Dorvane"), NewDocumentDialog::kLastSizeKey, GText("60099"));
  // With no user function the driver presses the default button at once, so the size returned is
  // exactly the one the dialog opened with.
  user_ = nullptr;
  ASSERT_TRUE(RunNewDocumentDialog(pages, width, height));
  EXPECT_EQ(width, 8.27 * 72);
  EXPECT_EQ(height, 11.69 * 72);
}

TEST_F(MenuCommandsTest, PreferencesKeepWhatOKConfirmsAndRollBackOnCancel) {
  const GBytes section("Dorvane");
  // Cancel is tried first on purpose. The key then has to read as 0 again, and the 42 found in the
  // second pass can only come from OK. In the other order a failed rollback would be hidden by the
  // value already kept.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    user_ = [&](UIModalDialog& dialog) {
      EXPECT_EQ(dialog.GetUserValue(), 1);  // the General page first
      // Writes a preference while the dialog is open, as one of its pages would. Whether it lasts
      // is decided by the button returned next.
      GPrefs::Set(-2, section, 3, GText("42"));
      return confirm ? dialog.GetDefaultButton() : dialog.GetCancelButton();
    };
    MenuPreferences(nullptr);
    EXPECT_EQ(GPrefs::Get(section, 3).ToInteger(), confirm ? 42 : 0);
  }
  EXPECT_EQ(dialogs_, (std::vector<int32_t>{90000, 90000}));
}

TEST_F(MenuCommandsTest, ImageMatchingItemRunsThePanel) {
  AddWindowMenuItems();
  EXPECT_EQ(TitleNow("KWEL:Dorvane_ShowImageMatchingPanel"), "Show Dorvane Image Matching Panel...");
  ASSERT_EQ(Menus().Execute(Item("KWEL:Dorvane_ShowImageMatchingPanel"), nullptr), HostMenus::Run::Ran);
  // The panel runs as a modal dialog, so the driver sees it and closes it with its default button.
  EXPECT_EQ(dialogs_, std::vector<int32_t>{30000});
}

TEST_F(MenuCommandsTest, HelpItemsCarryTheirTitlesAndOpenTheirDocumentOrPage) {
  const fs::path plugin = root_ / "plug-ins" / "Dorvane.api";
  // Only the plug-in file is written, with no manuals near it. The items that open a document
  // therefore end in an alert naming the file they looked for, which shows the name without
  // needing a viewer.
  Write(plugin, "plug-in");
  SetFolder(kPluginModuleKind, Native(plugin));
  RegisterHelpStrings();
  StandInClearShellRequests();
  AddHelpMenuItems();
  const struct {
    const char* item;
    const char* title;
    const char* opens;  // an address, or the missing file named by the alert
  } cases[] = {
      {"KWEL:Dorvane_HelpGetLatestVersion", "Get Latest Version", "https://www.tarlemo.com/go/latestversion.htm"},
      {"KWEL:Dorvane_HelpManual", "Manual", "'Dorvane Manual.pdf'"},
      {"KWEL:Dorvane_HelpReadMe", "Read Me", "'Dorvane Read Me.pdf'"},
      {"KWEL:Dorvane_HelpLicense", "License Agreement", "'Dorvane License.pdf'"},
      {"KWEL:Dorvane_HelpOnlineDocumentation", "Online Documentation",
       "https://www.tarlemo.com/go/documentation.htm"},
      {"KWEL:Dorvane_QuickReference", "Quick Reference", "'Dorvane QuickReference.pdf'"},
      {"KWEL:Dorvane_QuickTour", "Quick Tour", "'Dorvane QuickTour.pdf'"},
      {"KWEL:Dorvane_HelpHomePage", "Tarlemo Home Page", "https://www.tarlemo.com/"},
      {"KWEL:Dorvane_HelpProfileLib", "PDF Profile Library", "https://www.tarlemo.com/go/pdfprofilelibrary.htm"},
      {"KWEL:Dorvane_HelpActionListLib", "Action List Library", "https://www.tarlemo.com/go/actionlistindex.htm"},
      {"KWEL:Dorvane_HelpKnowledgeBase", "Knowledge Base", "https://www.tarlemo.com/go/knowledgebase.htm"},
      {"KWEL:Dorvane_HelpReportAProblem", "Report a Problem", "https://www.tarlemo.com/go/reportaproblem.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(Item(c.item).title, c.title);
    // Alerts pile up over the loop, so the count before the command is kept and compared. Shell
    // requests are cleared for each item instead, so exactly one must be there afterwards.
    const size_t alerts = App().Alerts().Shown().size();
    StandInClearShellRequests();
    ASSERT_EQ(Menus().Execute(Item(c.item), nullptr), HostMenus::Run::Ran);
    // A leading apostrophe in the table marks a document, whose quoted name is searched for in the
    // alert. The other entries are addresses and must match the shell request in full.
    if (c.opens[0] == '\'') {
      ASSERT_EQ(App().Alerts().Shown().size(), alerts + 1);
      EXPECT_NE(App().Alerts().Shown().back().text.find(c.opens), std::string::npos);
    } else {
      const auto requests = StandInShellRequests();
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].file, c.opens);
    }
  }
}

TEST_F(MenuCommandsTest, ListAndPanelToolbarsAppearWithTheirButtons) {
  CreatePanelsToolbar();
  CreateProfilesToolbar();
  // Key 1000 holds the number of action list buttons and is read when the toolbar is created, so
  // it is set first. Twelve buttons plus the separator and the selection button make the 14
  // checked below. The profiles toolbar, left at its default, has 5 plus 2.
  GPrefs::Set(-2, GBytes("ToolBar"), 1000, GText("12"));
  CreateActionListsToolbar();

  HostToolBar* panels = BarNamed("KWEL:Toolbar:Panels");
  ASSERT_NE(panels, nullptr);
  EXPECT_EQ(panels->title, "Tarlemo Dorvane Panels");
  EXPECT_EQ(ButtonNames(*panels),
            (std::vector<std::string>{"KWEL:Toolbar:Panels:Inspector", "KWEL:Toolbar:Panels:GlobalChange",
                                      "KWEL:Toolbar:Panels:Profile", "KWEL:Toolbar:Panels:ActionList"}));
  EXPECT_EQ(panels->buttons[1]->helpText, "Toggle Global Change");

  HostToolBar* profiles = BarNamed("KWEL:Toolbar:PDFProfiles");
  ASSERT_NE(profiles, nullptr);
  EXPECT_EQ(profiles->title, "Tarlemo Dorvane PDF Profiles");
  EXPECT_EQ(ButtonNames(*profiles),
            (std::vector<std::string>{
                "KWEL:Toolbar:PDFProfiles:Profile0", "KWEL:Toolbar:PDFProfiles:Profile1",
                "KWEL:Toolbar:PDFProfiles:Profile2", "KWEL:Toolbar:PDFProfiles:Profile3",
                "KWEL:Toolbar:PDFProfiles:Profile4", "KWEL:Toolbar:PDFProfiles:Sep1",
                "KWEL:Toolbar:PDFProfiles:SelectWindow"}));
  EXPECT_TRUE(profiles->buttons[5]->separator);
  EXPECT_EQ(profiles->buttons[0]->helpText, "Click to select a PDF Profile");
  EXPECT_EQ(profiles->buttons[6]->helpText, "Select PDF Profiles for this Toolbar");
  EXPECT_EQ(profiles->position.toolbarNumber, 15001);
  EXPECT_EQ(panels->position.toolbarNumber, 15000);

  HostToolBar* actions = BarNamed("KWEL:Toolbar:ActionLists");
  ASSERT_NE(actions, nullptr);
  ASSERT_EQ(actions->buttons.size(), 14u);
  // Buttons are numbered from 0, so ActionList11 is the twelfth and last of the list buttons.
  EXPECT_EQ(std::string(host_->Atoms().GetString(actions->buttons[11]->name)), "KWEL:Toolbar:ActionLists:ActionList11");
  EXPECT_EQ(actions->buttons[3]->helpText, "Click to select an Action List");
}

TEST_F(MenuCommandsTest, PanelButtonsSwitchAndMarkTheirPanels) {
  CreatePanelsToolbar();
  HostToolBar* panels = BarNamed("KWEL:Toolbar:Panels");
  ASSERT_NE(panels, nullptr);
  for (int32_t i = 0; i < 4; ++i) {
    HostToolButton& button = *panels->buttons[static_cast<size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_FALSE(Bars().ComputeMarked(button));
    ASSERT_EQ(Bars().Execute(button, nullptr), HostToolbars::Run::Ran);
    // Without a PDF Profile control panel its button has nothing to show.
    EXPECT_EQ(Bars().ComputeMarked(button), i + 1 != kPanelProfile);
    Bars().Execute(button, nullptr);
    EXPECT_FALSE(Bars().ComputeMarked(button));
  }
}

TEST_F(MenuCommandsTest, ListButtonsNeedAnOrdinaryDocumentAndTheSetupDialogRollsBackOnCancel) {
  CreateProfilesToolbar();
  HostToolBar* profiles = BarNamed("KWEL:Toolbar:PDFProfiles");
  ASSERT_NE(profiles, nullptr);
  EXPECT_FALSE(Bars().ComputeEnabled(*profiles->buttons[0]));  // no document

  std::vector<std::string> rows;
  user_ = [&](UIModalDialog& dialog) {
    // The cast relies on the selection button opening the setup dialog and no other; the id
    // checked after the run confirms it.
    auto& setup = static_cast<ListToolbarSetupDialog&>(dialog);
    for (int32_t row = 0; row < setup.RowCount(); ++row) rows.push_back(StartedFoundation::S(setup.RowText(row)));
    EXPECT_FALSE(dialog.IsControlEnabled(ListToolbarSetupDialog::kSetButton));  // no row selected
    // Key 3 belongs to the third button, buttons[2]. The value is written while the dialog is
    // open, so that Cancel has something to undo.
    GPrefs::Set(-2, GBytes("ToolBar"), 3, GText("7"));
    return dialog.GetCancelButton();
  };
  ASSERT_EQ(Bars().Execute(*profiles->buttons[6], nullptr), HostToolbars::Run::Ran);
  EXPECT_EQ(dialogs_, std::vector<int32_t>{95000});
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "1\t<No PDF Profile>");
  // Cancel has to remove the key altogether, not leave an empty value, because there was none
  // before the dialog opened. The button's help text must show that it is still unbound.
  EXPECT_FALSE(GPrefs::Has(GBytes("ToolBar"), 3));
  EXPECT_EQ(profiles->buttons[2]->helpText, "Click to select a PDF Profile");

  // A binding whose profile is not in the database reads as invalid.
  GPrefs::Set(-2, GBytes("ToolBar"), 2, GText("7"));
  // Built directly and not run: the row texts can be read without showing the dialog.
  ListToolbarSetupDialog dialog(kProfilesToolbar, 1);
  EXPECT_EQ(StartedFoundation::S(dialog.RowText(1)), "2\t<Invalid PDF Profile>");
}

TEST_F(MenuCommandsTest, ListButtonsShowTheDatabaseEntriesTheyAreBoundTo) {
  ASSERT_TRUE(ProfileStorageStart());
  const GFile defaults = Native(root_ / "Dorvane 4 Profiles DB.pdf");
  {
    // The block closes this database before the registry opens the same file for the toolbar.
    // Profiles get ids from 0 in the order they are made, so "Coated" is 0 and "Uncoated" is 1.
    JobProfileDatabase db(defaults, false);
    db.NewProfile()->SetName(T("Coated"));
    db.NewProfile()->SetName(T("Uncoated"));
    ASSERT_TRUE(db.Save());
  }
  SetFolder(kProfileDatabaseFolderKind, defaults);
  DatabaseRegistry::SetInstance(new JobProfileDatabaseRegistry());
  GPrefs::Set(-2, GBytes("ToolBar"), 1, GText("1"));  // button 1: id 1
  GPrefs::Set(-2, GBytes("ToolBar"), 2, GText("9"));  // button 2: gone
  CreateProfilesToolbar();
  HostToolBar* profiles = BarNamed("KWEL:Toolbar:PDFProfiles");
  ASSERT_NE(profiles, nullptr);
  EXPECT_EQ(profiles->buttons[0]->helpText, "Preflight with: Uncoated");
  // A button bound to a missing id falls back to the text of an unbound one. The setup dialog
  // below tells the two apart: the second row is invalid, while the third was never bound.
  EXPECT_EQ(profiles->buttons[1]->helpText, "Click to select a PDF Profile");
  {
    ListToolbarSetupDialog dialog(kProfilesToolbar, 0);
    EXPECT_EQ(StartedFoundation::S(dialog.RowText(0)), "1\tUncoated");
    EXPECT_EQ(StartedFoundation::S(dialog.RowText(1)), "2\t<Invalid PDF Profile>");
    EXPECT_EQ(StartedFoundation::S(dialog.RowText(2)), "3\t<No PDF Profile>");
  }
  // The toolbar gives its database back; the registry then holds none.
  ProfilesToolbarShutdown();
  EXPECT_EQ(DatabaseRegistry::Instance()->OpenCount(), 0);
  DatabaseRegistry::SetInstance(nullptr);
  ProfileStorageStop();
}

TEST_F(MenuCommandsTest, ActionListButtonsShowTheListsOfTheDefaultDatabase) {
  ASSERT_TRUE(ProfileStorageStart());
  const GFile defaults = Native(root_ / "Dorvane 4 ActionList DB.pdf");
  {
    ActionListDatabase db(defaults, false);
    db.NewActionList()->SetName(T("Hairlines"));
    db.NewActionList()->SetName(T("Spot to process"));
    ASSERT_TRUE(db.Save());
  }
  SetFolder(kActionListDatabaseFolderKind, defaults);
  DatabaseRegistry::SetInstance(new ActionListDatabaseRegistry());
  // The action list toolbar shares the preference section with the profiles toolbar but keeps its
  // bindings from 1001 on: button n is at 1000 + n. As with profiles, the value is an id counted
  // from 0, so "1" is the second list.
  GPrefs::Set(-2, GBytes("ToolBar"), 1001, GText("1"));  // button 1: id 1
  GPrefs::Set(-2, GBytes("ToolBar"), 1002, GText("9"));  // button 2: gone
  CreateActionListsToolbar();
  HostToolBar* actions = BarNamed("KWEL:Toolbar:ActionLists");
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->buttons[0]->helpText, "Execute: Spot to process");
  EXPECT_EQ(actions->buttons[1]->helpText, "Click to select an Action List");
  {
    ListToolbarSetupDialog dialog(kActionListsToolbar, 0);
    EXPECT_EQ(StartedFoundation::S(dialog.RowText(0)), "1\tSpot to process");
    EXPECT_EQ(StartedFoundation::S(dialog.RowText(1)), "2\t<Invalid Action List>");
    EXPECT_EQ(StartedFoundation::S(dialog.RowText(2)), "3\t<No Action List>");
  }
  // The setup dialog is gone by now, so the one open database is the toolbar's. Shutting the
  // toolbar down must bring the count to 0.
  EXPECT_EQ(DatabaseRegistry::Instance()->OpenCount(), 1);
  ActionListsToolbarShutdown();
  EXPECT_EQ(DatabaseRegistry::Instance()->OpenCount(), 0);
  DatabaseRegistry::SetInstance(nullptr);
  ProfileStorageStop();
}

TEST_F(MenuCommandsTest, OlderHostsGetNoListToolbars) {
  // The Cos utilities' scratch document belongs to the first host, so they stop before that host
  // goes and start again in the new one. Preferences and string tables do not depend on the host
  // and stay.
  StopCosUtilities();
  host_.reset();
  HostSettings settings;
  settings.appMajor = 4;
  host_ = std::make_unique<Host>(settings);
  ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
  ASSERT_TRUE(StartCosUtilities());
  // The version found in SetUp was that of the first host. Without a new detection the toolbar
  // functions would still decide by it.
  DetectHostVersion();
  const size_t before = Bars().TopBars().size();
  CreatePanelsToolbar();
  CreateProfilesToolbar();
  CreateActionListsToolbar();
  // Compared with the count taken before, so bars the host has by itself do not matter. The Panels
  // toolbar is held back as well as the two list toolbars.
  EXPECT_EQ(Bars().TopBars().size(), before);
}
TEST_F(MenuCommandsTest, PageBoxTemplatesGetASubmenuAndTheirToolbar) {
  // Without a template nothing is built.
  PageBoxTemplateList::SetInstance(new PageBoxTemplateList());
  CreatePageBoxToolsToolbar(true);
  EXPECT_EQ(Menus().FindItem("KWEL:Dorvane_Page_Box_Templates"), nullptr);
  EXPECT_EQ(BarNamed("KWEL:Toolbar:PageBoxTools"), nullptr);

  // The pointer is kept after the list is installed, to read the selection that the menu item
  // changes. TearDown removes the list.
  auto* list = new PageBoxTemplateList();
  PageBoxTemplate entry;
  entry.name = GText("A4 with bleed");
  list->InsertAt(0, entry);
  entry.name = GText("Letter");
  list->InsertAt(1, entry);
  list->Select(0);
  PageBoxTemplateList::SetInstance(list);
  CreatePageBoxToolsToolbar(true);

  HostMenu* tools = Menus().FindMenu("Tools");
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->items.front()->name, "KWEL:Dorvane_Page_Box_Templates");
  HostMenu* submenu = tools->items.front()->submenu;
  ASSERT_NE(submenu, nullptr);
  ASSERT_EQ(submenu->items.size(), 2u);
  HostMenuItem& first = *submenu->items[0];
  HostMenuItem& second = *submenu->items[1];
  EXPECT_EQ(first.name, "KWEL:Dorvane_Page_Box_Template_Name");
  // Both items come from one base name, and names must differ to be found. The second gets its
  // index added as a single character, here 1; the first keeps the bare name.
  EXPECT_EQ(second.name, std::string("KWEL:Dorvane_Page_Box_Template_Name") + '\x01');
  EXPECT_EQ(first.title, "A4 with bleed");
  EXPECT_EQ(second.title, "Letter");
  EXPECT_TRUE(Menus().ComputeMarked(first));
  EXPECT_FALSE(Menus().ComputeMarked(second));
  // Running an item selects its template, so the mark moves from the first to the second. The
  // marks are computed from the list's current index.
  ASSERT_EQ(Menus().Execute(second, nullptr), HostMenus::Run::Ran);
  EXPECT_EQ(list->CurrentIndex(), 1);
  EXPECT_FALSE(Menus().ComputeMarked(first));
  EXPECT_TRUE(Menus().ComputeMarked(second));

  HostToolBar* bar = BarNamed("KWEL:Toolbar:PageBoxTools");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ButtonNames(*bar), (std::vector<std::string>{"KWEL:Toolbar:PageBoxTools", "KWEL:Toolbar:Apply"}));
  EXPECT_EQ(bar->position.toolbarNumber, 14500);
  // Its texts are its own, apart from the View buttons' help texts.
  EXPECT_EQ(bar->title, "Tarlemo Dorvane Page Box Tools");
  EXPECT_EQ(bar->buttons[0]->helpText, "Page Box Tools");
  EXPECT_EQ(bar->buttons[1]->helpText, "Apply Page Box Tools");
  // The View buttons are added while the page box bar exists, so a mix-up between the two sets of
  // help texts would show.
  AddViewButtons(true);
  HostToolButton* problems = Bars().FindButton("KWEL:Dorvane_View_Problems");
  ASSERT_NE(problems, nullptr);
  EXPECT_EQ(problems->helpText, "View Problems");
  // Without a document the tool cannot be switched on, nor applied.
  EXPECT_FALSE(Bars().ComputeEnabled(*bar->buttons[0]));
  EXPECT_FALSE(Bars().ComputeEnabled(*bar->buttons[1]));
  // Done while the host and the template list still exist; TearDown removes both afterwards.
  PageBoxToolsToolbarClear();
}

// The Global Change palette's "Save as Action List": the panel shows its
// Managing pane and keeps a new list made of copies of the operations,
// selected and saved; the caller's sequence keeps its own.
TEST_F(MenuCommandsTest, AddFromSequenceKeepsACopyAsANewSelectedList) {
  ASSERT_TRUE(ProfileStorageStart());
  const GFile defaults = Native(root_ / "Dorvane 4 ActionList DB.pdf");
  {
    ActionListDatabase db(defaults, false);
    db.NewActionList()->SetName(T("Hairlines"));
    ASSERT_TRUE(db.Save());
  }
  SetFolder(kActionListDatabaseFolderKind, defaults);
  DatabaseRegistry::SetInstance(new ActionListDatabaseRegistry());
  XAVActionSequence sequence(0, 0, -1, -1);
  sequence.Append(new XAVKindSelection(kPageKind));
  sequence.Append(new XAVKindSelection(kPageKind));
  // Two selections and an operator make three entries, the number that the new list has to reach.
  sequence.Append(new XAVSelectionOperator(kOrOperator));
  ActionListPanel* panel = ActionListPanel::Instance();
  panel->AddFromSequence(sequence);
  EXPECT_TRUE(ActionListPanel::IsShown());
  EXPECT_EQ(panel->GetUserValue(), 2);
  // The caller's sequence must still have all its entries, which it would not if they had been
  // moved into the new list.
  EXPECT_EQ(sequence.Count(), 3);
  ActionList* added = panel->GetSelectedEntry();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetActionCount(), 3);
  auto* list = dynamic_cast<ListBox*>(panel->GetControl(ListPalette::kList));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 2);
  // "Hairlines" is at 0, so the new list is added at the end and selected there.
  EXPECT_EQ(list->GetValue(), 1);
  EXPECT_EQ(StartedFoundation::S(list->GetItemText(1)), "untitled");
  // The panel goes before the file is read again, so the lists counted below come from the file
  // and not from the panel's memory. The sequence is cleared separately, as its entries are not
  // shared with the list.
  ActionListPanel::Shutdown();
  sequence.Clear();
  {
    // Saved: the file holds both lists, the new one with its three actions.
    ActionListDatabase db(defaults, false);
    ASSERT_EQ(db.GetCount(), 2);
    EXPECT_EQ(db.GetActionList(1)->GetActionCount(), 3);
  }
  DatabaseRegistry::SetInstance(nullptr);
  ProfileStorageStop();
}

// The certification plug-in's answers as a test gives them: Sealvant PDF
// answers no document status yet, so the panel's certified choice is played
// against this double; it records what the panel asked it to do.
class AnsweringCertification : public CertificationHooks {
 public:
  // What QueryStatus reports; the test changes it before each case.
  EngineStatusRecord answer;
  // One line of text for each request, in order, so a case can compare the whole list and notice
  // an extra or missing call.
  std::vector<std::string> calls;
  bool GetPersonalInfo(PersonalInfoRecord&) override { return false; }
  int32_t StartCertification(const EngineRunRecord& run) override {
    calls.push_back("start " + std::to_string(run.document) + " " + std::to_string(run.profileReference));
    return 1;
  }
  bool RunPreflight(EngineFlagsRecord& flags) override {
    std::string sent;
    // The flags become a string of 0 and 1 in their own order, so "0001" means that the fourth
    // alone was set.
    for (bool flag : flags.flags) sent += flag ? '1' : '0';
    calls.push_back("preflight " + std::to_string(flags.document) + " " + sent);
    return true;
  }
  bool QueryStatus(EngineStatusRecord& status) override {
    // Only the two states the panel decides by are filled in. Returning true says that an answer
    // was given, which differs from having no hooks at all.
    status.certificationState = answer.certificationState;
    status.profileState = answer.profileState;
    return true;
  }
  bool ConfirmPreflight(const DocumentNumberRecord& document) override {
    calls.push_back("confirm " + std::to_string(document.document));
    return true;
  }
  bool GetEngineText(GText&) override { return false; }
  bool SendFileList(const std::vector<FileListElement>&) override { return false; }
};

// "Sealvant PDF Preflight": the status line tells the document's state with
// the chosen profile, and "Create Report" asks the question that fits it and
// does on "OK" what it offers; "Cancel" does nothing.
TEST_F(MenuCommandsTest, TheCertifiedChoiceTellsTheStateAndOffersWhatFits) {
  AddFileMenuItem();
  // Installed before the document is made, and taken away only after it is closed, so both its
  // opening and its closing are noticed.
  ASSERT_TRUE(Notifications::Install());
  ASSERT_EQ(Menus().Execute(Item("KWEL:Dorvane_NewDocument"), nullptr), HostMenus::Run::Ran);
  ASSERT_NE(GetCurrentDocumentRecord(), nullptr);
  ASSERT_EQ(GetCurrentDocumentRecord()->GetKind(), kOrdinaryDocument);
  ASSERT_TRUE(ProfileStorageStart());
  const GFile defaults = Native(root_ / "Dorvane 4 Profiles DB.pdf");
  {
    JobProfileDatabase db(defaults, false);
    db.NewProfile()->SetName(T("Coated"));
    ASSERT_TRUE(db.Save());
  }
  SetFolder(kProfileDatabaseFolderKind, defaults);
  DatabaseRegistry::SetInstance(new JobProfileDatabaseRegistry());
  // The plain pointer is kept to change the answers and read the calls. It is not used again once
  // the hooks are set to null.
  auto* certification = new AnsweringCertification();
  SetCertificationHooks(certification);
  auto* panel = new ProfileControlPanel();
  SetProfileControlPanel(panel);
  panel->Show(1);
  const struct {
    int32_t state, profile;
    const char* status;
    const char* question;  // the start of the alert's text
    const char* call;
  } cases[] = {
      {kEngineNotCertified, kEngineProfileNotCompared, "Not Certified", "The document has not been Certified.", "start 0 0"},
      {kEngineNotPreflightedSinceEdit, kEngineProfileDifferent, "Different PDF Profile",
       "The document has not been Certified with this PDF Profile.", "start 0 0"},
      {kEngineNotPreflightedSinceEdit, kEngineProfileSame, "The document has not been preflighted since the last edit.",
       "The certified document has not been preflighted.", "preflight 0 0001"},
      {kEnginePreflightedWithErrors, kEngineProfileSame, "Preflight with errors",
       "The Sealvant PDF document has been preflighted", "confirm 0"},
      {kEnginePreflightedWithoutErrors, kEngineProfileSame, "Preflight OK",
       "The Sealvant PDF document has been preflighted", "confirm 0"},
  };
  // The second and third cases have the same certification state and differ in the profile alone:
  // another profile leads to a new certification, the same one to a preflight. The last two differ
  // in the status line but end in the same confirmation.
  for (const auto& c : cases) {
    certification->answer.certificationState = c.state;
    certification->answer.profileState = c.profile;
    certification->calls.clear();
    StandInClearAlerts();
    EXPECT_EQ(PlayPaletteSteps(*panel, "4005=0,21,24"), "") << c.status;
    GText status;
    panel->GetControlText(ProfileCheckingPane::kCertifiedStatus, status);
    EXPECT_EQ(StartedFoundation::S(status), c.status);
    // Both answers are queued before the steps run and are used in order. "Create Report" is then
    // pressed twice, so the first question is cancelled and the second accepted. Two alerts but a
    // single recorded call show that "Cancel" did nothing.
    ASSERT_TRUE(StandInScriptAlertAnswer("Cancel"));
    ASSERT_TRUE(StandInScriptAlertAnswer("OK"));
    EXPECT_EQ(PlayPaletteSteps(*panel, "50,50"), "") << c.status;
    const std::vector<StandInAlert> alerts = StandInAlerts();
    ASSERT_EQ(alerts.size(), 2u) << c.status;
    // The question must start right after the first blank line of the alert. If neither is found
    // the check still fails, since npos + 2 wraps round to 1 and does not equal npos.
    EXPECT_EQ(alerts[0].text.find(c.question), alerts[0].text.find("\n\n") + 2) << alerts[0].text;
    EXPECT_EQ(certification->calls, std::vector<std::string>{c.call}) << c.status;
  }
  // Without an answer from the certification plug-in nothing is asked.
  SetCertificationHooks(nullptr);
  StandInClearAlerts();
  EXPECT_EQ(PlayPaletteSteps(*panel, "21,24,50"), "");
  EXPECT_TRUE(StandInAlerts().empty());
  // The panel uses the registry and the registry uses the storage, so they are taken down in that
  // order.
  SetProfileControlPanel(nullptr);
  DatabaseRegistry::SetInstance(nullptr);
  ProfileStorageStop();
  // The new document still counts as changed; true closes it without offering to save it.
  AVDocClose(AVAppGetActiveDoc(), true);
  Notifications::Unregister();
}
}  // namespace
