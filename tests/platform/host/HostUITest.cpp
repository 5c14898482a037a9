/*
 * Tests the host's menus, toolbars, notifications, idle procedures, alerts, progress monitor and
 * settings. Most tests build or register something through the API, then look at the host's own
 * objects through App() or make it run the callbacks. The callbacks log their arguments with
 * Called, so gCalls shows both the order of the calls and the client data each one received.
 * HostError is expected directly where a test calls the host itself, and as a nonzero code where
 * the call is wrapped in RunInHostFrame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "binding/HostFrame.h"
#include "tests/platform/host/HostAppFixture.h"
#include "tests/platform/host/HostTestObjects.h"

using testing::ElementsAre;

namespace {

void Execute(void* data) { Called("execute " + Arg(data)); }
ASBool EnabledRetitles(void* data) {
  Called("enabled " + Arg(data));
  // The client data is the menu item itself, so the procedure can change the title while the host
  // is still asking whether the item is enabled.
  AVMenuItemSetTitle(static_cast<AVMenuItem>(data), "Dorvane Undo Move");
  return true;
}
ASBool Disabled(void*) { return false; }
ASBool Marked(void*) { return true; }

}  // namespace

TEST_F(HostAppTest, HostMenusAndItemsAreFoundByName) {
  AVMenubar bar = AVAppGetMenubar();
  for (const char* name : {"File", "Edit", "Prefs", "View", "Window", "Tools", "UsingExtensions", "AboutExtensions"}) {
    AVMenu menu = AVMenubarAcquireMenuByName(bar, name);
    EXPECT_NE(menu, nullptr) << name;
    // The lookup acquired a reference, which is given back here.
    AVMenuRelease(menu);
  }
  EXPECT_EQ(AVMenubarAcquireMenuByName(bar, "file"), nullptr);  // names are exact
  for (const char* name : {"Redo", "Paste", "endFindGroup"}) EXPECT_NE(AVMenubarAcquireMenuItemByName(bar, name), nullptr);
  EXPECT_EQ(AVMenubarAcquireMenuItemByName(bar, "KWEL:Nothing"), nullptr);
  AVMenu tools = AVMenubarAcquireMenuByName(bar, "Tools");
  AVMenu window = AVMenubarAcquireMenuByName(bar, "Window");
  // Window stands directly after Tools, so a menu inserted after Tools goes between the two.
  EXPECT_EQ(AVMenubarGetMenuIndex(bar, window), AVMenubarGetMenuIndex(bar, tools) + 1);
}

TEST_F(HostAppTest, ItemsInsertedAtOneIndexInTurnEndInReverseOrder) {
  AVMenubar bar = AVAppGetMenubar();
  AVMenu edit = AVMenubarAcquireMenuByName(bar, "Edit");
  AVMenuItem redo = AVMenubarAcquireMenuItemByName(bar, "Redo");
  const ASInt32 m = AVMenuGetMenuItemIndex(edit, redo) + 1;
  // An index of -1 for a missing item would make m 0, so this stops the test before the later
  // positions are worked out from it.
  ASSERT_GT(m, 0);
  // The first element is spelled as std::pair because the element type of the list is deduced from
  // it; the braced elements after it then convert.
  for (auto [title, name] : {std::pair{"Dorvane Can't Redo", "KWEL:Dorvane_Redo"}, {"Dorvane Can't Undo", "KWEL:Dorvane_Undo"},
                             {"-", "KWEL:Dorvane_EndUndoGroup"}}) {
    AVMenuItem item = AVMenuItemNew(title, name, nullptr, 0, 0, gHostBinding.extension);
    AVMenuAddMenuItem(edit, item, m);
    // The menu holds its own reference once the item is added, so the maker's reference can be
    // released.
    AVMenuItemRelease(item);
  }
  HostMenu& menu = App().Menus().Menu(edit);
  // Each insertion at m pushes the earlier ones down: Redo starts at m, moves to m + 1 when Undo
  // arrives, and to m + 2 when the separator arrives.
  EXPECT_EQ(menu.items[static_cast<size_t>(m)]->name, "KWEL:Dorvane_EndUndoGroup");
  EXPECT_EQ(menu.items[static_cast<size_t>(m) + 1]->name, "KWEL:Dorvane_Undo");
  EXPECT_EQ(menu.items[static_cast<size_t>(m) + 2]->name, "KWEL:Dorvane_Redo");
  // 9999 appends; a new menu goes into the bar at its index.
  AVMenuItem last = AVMenuItemNew("Show All", "KWEL:Dorvane_ShowAll", nullptr, 'S', 12, gHostBinding.extension);
  AVMenuAddMenuItem(edit, last, kAVMenuIndexLast);
  EXPECT_EQ(menu.items.back()->name, "KWEL:Dorvane_ShowAll");
  EXPECT_EQ(menu.items.back()->shortcut, 'S');
  EXPECT_EQ(menu.items.back()->modifiers, 12);
  AVMenu own = AVMenuNew("Sealvant PDF", "KWEL:SealvantWFMain", gHostBinding.extension);
  AVMenu toolsMenu = AVMenubarAcquireMenuByName(bar, "Tools");
  AVMenubarAddMenu(bar, own, AVMenubarGetMenuIndex(bar, toolsMenu) + 1);
  EXPECT_EQ(AVMenubarGetMenuIndex(bar, own), AVMenubarGetMenuIndex(bar, toolsMenu) + 1);
  EXPECT_EQ(AVMenubarAcquireMenuByName(bar, "KWEL:SealvantWFMain"), own);
  // An item stands in one menu only.
  EXPECT_THROW(AVMenuAddMenuItem(own, last, 0), HostError);
}

TEST_F(HostAppTest, ItemProceduresRunWithTheirClientDataWhenEnabled) {
  AVMenubar bar = AVAppGetMenubar();
  AVMenu window = AVMenubarAcquireMenuByName(bar, "Window");
  AVMenuItem undo = AVMenuItemNew("Dorvane Can't Undo", "KWEL:Dorvane_Undo", nullptr, 'Z', 12, gHostBinding.extension);
  AVMenuItemSetExecuteProc(undo, MakeHostCallback(&Execute), undo);
  AVMenuItemSetComputeEnabledProc(undo, MakeHostCallback(&EnabledRetitles), undo);
  AVMenuItemSetComputeMarkedProc(undo, MakeHostCallback(&Marked), nullptr);
  AVMenuAddMenuItem(window, undo, 100);
  AVMenuItem off = AVMenuItemNew("Replace", "KWEL:Dorvane_Replace", nullptr, 'V', 9, gHostBinding.extension);
  AVMenuItemSetExecuteProc(off, MakeHostCallback(&Execute), off);
  AVMenuItemSetComputeEnabledProc(off, MakeHostCallback(&Disabled), nullptr);
  AVMenuAddMenuItem(window, off, 100);

  HostMenuItem& item = App().Menus().Item(undo);
  // The mark procedure is asked when the mark is needed; its result is not stored on the item
  // beforehand.
  EXPECT_TRUE(App().Menus().ComputeMarked(item));
  std::string failure;
  EXPECT_EQ(App().Menus().Execute(item, &failure), HostMenus::Run::Ran) << failure;
  // The enable procedure ran first and retitled the item.
  EXPECT_THAT(gCalls, ElementsAre("enabled " + Arg(undo), "execute " + Arg(undo)));
  EXPECT_EQ(item.title, "Dorvane Undo Move");
  gCalls.clear();
  EXPECT_EQ(App().Menus().Execute(App().Menus().Item(off), &failure), HostMenus::Run::Disabled);
  // The disabling procedure logs nothing itself, so an empty log proves that the execute procedure
  // was not run.
  EXPECT_TRUE(gCalls.empty());
  // Reference counts: the menu holds one, an acquire adds one.
  const int before = item.references;
  AVMenuItemAcquire(undo);
  EXPECT_EQ(item.references, before + 1);
  AVMenuItemRelease(undo);
  EXPECT_EQ(item.references, before);
  // A pointer that is not one of the host's menu items is refused with HostError.
  EXPECT_THROW(AVMenuItemSetTitle(reinterpret_cast<AVMenuItem>(&failure), "x"), HostError);
}

TEST_F(HostAppTest, ToolbarsButtonsFlyoutsAndPositions) {
  AVToolBar hostBar = AVAppGetToolBar();
  AVToolButton print = AVToolBarGetButtonByName(hostBar, ASAtomFromString("Print"));
  ASSERT_NE(print, nullptr);
  EXPECT_NE(AVToolBarGetButtonByName(hostBar, ASAtomFromString("endToolsGroup")), nullptr);
  // Buttons added after "Print" one after the other keep their order.
  AVToolButton anchor = print;
  for (const char* name : {"KWEL:TSW:Separator03", "KWEL:SealvantDotHubButton", "KWEL:TSW:ToolButton01"}) {
    // Only the first name contains "Sep", so only that button is made as a separator.
    AVToolButton b = AVToolButtonNew(ASAtomFromString(name), nullptr, false, std::string(name).find("Sep") != std::string::npos);
    AVToolBarAddButton(hostBar, b, false, anchor);
    // Moving the anchor on to the new button keeps the order. With "Print" as the anchor each
    // time, the three would end up reversed.
    anchor = b;
  }
  HostToolBar& host = App().Toolbars().HostBar();
  // The bar stores pointers to buttons, so the host's object for the handle is looked up by
  // address.
  auto at = std::find(host.buttons.begin(), host.buttons.end(), &App().Toolbars().Button(print));
  // The checks below read up to three places after "Print", so those places must exist first.
  ASSERT_LT(at + 3, host.buttons.end());
  EXPECT_STREQ(ASAtomGetString((*(at + 1))->name), "KWEL:TSW:Separator03");
  EXPECT_TRUE((*(at + 1))->separator);
  EXPECT_STREQ(ASAtomGetString((*(at + 3))->name), "KWEL:TSW:ToolButton01");

  AVToolBar tools = AVToolBarNew("KWEL:Toolbar:Tools", "Tarlemo Dorvane Editing Tools");
  AVToolBarPositionRec position;
  position.toolbarNumber = 14501;
  AVAppRegisterToolBarPosition(tools, &position, 0);
  AVToolButton select = AVToolButtonNew(ASAtomFromString("KWEL:Dorvane_ToolSelect"), nullptr, false, false);
  AVToolButtonSetExecuteProc(select, MakeHostCallback(&Execute), reinterpret_cast<void*>(1));
  AVToolButtonSetComputeMarkedProc(select, MakeHostCallback(&Marked), reinterpret_cast<void*>(1));
  AVToolButtonSetHelpText(select, "Select Objects (S)|S");
  AVToolBarAddButton(tools, select, true, nullptr);
  AVToolBar flyout = AVToolBarNewFlyout();
  AVToolButton similar = AVToolButtonNew(ASAtomFromString("KWEL:Dorvane_PixelSelect"), nullptr, false, false);
  AVToolButtonSetExecuteProc(similar, MakeHostCallback(&Execute), reinterpret_cast<void*>(20));
  AVToolBarAddButton(flyout, similar, false, nullptr);
  AVToolButtonSetFlyout(select, flyout);
  AVToolButtonSetAttribute(similar, 2);

  HostToolBar& t = App().Toolbars().Bar(tools);
  EXPECT_TRUE(t.hasPosition);
  EXPECT_EQ(t.position.toolbarNumber, 14501);
  // Only toolbarNumber was set, so this shows that the record's other values reach the host with
  // their defaults.
  EXPECT_EQ(t.position.value16, 2147483647);
  EXPECT_EQ(App().Toolbars().Button(select).flyout, &App().Toolbars().Bar(flyout));
  // The text is kept whole, including the part after the bar character.
  EXPECT_EQ(App().Toolbars().Button(select).helpText, "Select Objects (S)|S");
  // A button of a flyout is found by name and runs with its client data.
  HostToolButton* found = App().Toolbars().FindButton("KWEL:Dorvane_PixelSelect");
  ASSERT_NE(found, nullptr);
  std::string failure;
  EXPECT_EQ(App().Toolbars().Execute(*found, &failure), HostToolbars::Run::Ran);
  AVToolButtonExecute(select);
  // 20 comes from the flyout button run through the host, 1 from the button run through the API
  // call.
  EXPECT_THAT(gCalls, ElementsAre("execute 20", "execute 1"));
  EXPECT_TRUE(App().Toolbars().ComputeMarked(App().Toolbars().Button(select)));
}

namespace {
// The leading "8" or "8b" tells the two handlers of the same selector apart in the log.
void OnViewClosed(AVDoc doc, void* data) { Called("8 " + Arg(doc) + " " + Arg(data)); }
void OnViewClosedToo(AVDoc doc, void* data) { Called("8b " + Arg(doc) + " " + Arg(data)); }
void OnPageViewChanged(AVPageView view, ASInt16 flags, void* data) {
  Called("14 " + Arg(view) + " " + std::to_string(flags) + " " + Arg(data));
}
void OnSaved(PDDoc doc, ASInt32 error, void* data) {
  Called("33 " + Arg(doc) + " " + std::to_string(error) + " " + Arg(data));
}
void OnAnnotChanged(PDAnnot annot, ASAtom key, void* data) {
  Called("41 " + std::to_string(annot.a) + "," + std::to_string(annot.b) + " " + std::to_string(key) + " " + Arg(data));
}
void Removing(AVDoc, void*) {
  Called("removing");
  // Takes a later handler out while the host is still going through the list. All four values must
  // match those used to register it, including client data 2.
  AVAppUnregisterNotification(kAVDocDidClose, gHostBinding.extension, MakeHostCallback(&OnViewClosedToo),
                              reinterpret_cast<void*>(2));
}
void Idle(void* data) { Called("idle " + Arg(data)); }
}  // namespace

TEST_F(HostAppTest, NotificationsReachEveryHandlerWithTheirArgumentsInOrder) {
  ASExtension me = gHostBinding.extension;
  AVAppRegisterNotification(kAVDocDidClose, me, MakeHostCallback(&OnViewClosed), reinterpret_cast<void*>(1));
  AVAppRegisterNotification(kAVDocDidClose, me, MakeHostCallback(&OnViewClosedToo), reinterpret_cast<void*>(2));
  AVAppRegisterNotification(kAVPageViewDidChange, me, MakeHostCallback(&OnPageViewChanged), nullptr);
  AVAppRegisterNotification(kPDDocDidSave, me, MakeHostCallback(&OnSaved), reinterpret_cast<void*>(9));
  AVAppRegisterNotification(kPDAnnotDidChange, me, MakeHostCallback(&OnAnnotChanged), nullptr);
  HostNotifications& n = App().Notifications();
  n.Send(kAVDocDidClose, {77});
  n.Send(kAVPageViewDidChange, {5, 2});
  // Arguments travel as unsigned words. The negative error is cast on the way in and must arrive
  // as -3 in the handler's signed parameter.
  n.Send(kPDDocDidSave, {6, static_cast<uintptr_t>(-3)});
  PDAnnot annot{12, 34};
  uintptr_t word = 0;
  // The two halves of a PDAnnot are packed into one argument word, because the handler takes the
  // struct by value. The log shows both halves, 12 and 34, coming out again.
  std::memcpy(&word, &annot, sizeof annot);
  n.Send(kPDAnnotDidChange, {word, 40});
  EXPECT_THAT(gCalls, ElementsAre("8 77 1", "8b 77 2", "14 5 2 0", "33 6 -3 9", "41 12,34 40 0"));

  // Removal takes the same four values; a handler removed by an earlier one
  // of the same round is not called.
  gCalls.clear();
  AVAppUnregisterNotification(kAVDocDidClose, me, MakeHostCallback(&OnViewClosed), reinterpret_cast<void*>(1));
  AVAppRegisterNotification(kAVDocDidClose, me, MakeHostCallback(&Removing), nullptr);
  // Removing the second handler and adding it again puts it behind Removing, so that its turn is
  // still to come when Removing takes it out.
  AVAppUnregisterNotification(kAVDocDidClose, me, MakeHostCallback(&OnViewClosedToo), reinterpret_cast<void*>(2));
  AVAppRegisterNotification(kAVDocDidClose, me, MakeHostCallback(&OnViewClosedToo), reinterpret_cast<void*>(2));
  // Removing and OnViewClosedToo are left; OnViewClosed was taken out above.
  EXPECT_EQ(n.CountFor(kAVDocDidClose), 2u);
  n.Send(kAVDocDidClose, {1});
  EXPECT_THAT(gCalls, ElementsAre("removing"));
  // Selectors the host does not send and wrong argument counts are refused.
  EXPECT_NE(RunInHostFrame([&] { AVAppRegisterNotification(3, me, MakeHostCallback(&Idle), nullptr); }), 0);
  // This selector is sent with one argument, so two are refused before a handler could read them
  // wrongly.
  EXPECT_THROW(n.Send(kAVDocDidClose, {1, 2}), HostError);
  // The log of what was sent keeps the newest, however many a run sends.
  for (uintptr_t i = 0; i < 3 * HostNotifications::kSentKept; ++i) n.Send(kAVPageViewDidChange, {i, 0});
  ASSERT_EQ(n.SentLog().size(), HostNotifications::kSentKept);
  EXPECT_EQ(n.SentLog().back().args[0], 3 * HostNotifications::kSentKept - 1);
  // With a limit of 100, for example, 300 sends number 0 to 299, and the log keeps 200 to 299.
  EXPECT_EQ(n.SentLog().front().args[0], 2 * HostNotifications::kSentKept);
}

TEST_F(HostAppTest, IdleProceduresRunAtMostOncePerPeriod) {
  // The last argument is the period in ticks; 0 makes the procedure run in every round.
  AVAppRegisterIdleProc(MakeHostCallback(&Idle), nullptr, 4);
  AVAppRegisterIdleProc(MakeHostCallback(&Idle), reinterpret_cast<void*>(1), 0);
  HostNotifications& n = App().Notifications();
  EXPECT_EQ(n.RunIdle(1), 2);  // both run the first time
  EXPECT_EQ(n.RunIdle(3), 1);  // 3 ticks since: the period-4 one waits
  // The clock now stands at 1 + 3 + 1 = 5, four ticks after the first run at 1, so the period of 4
  // has passed and both run.
  EXPECT_EQ(n.RunIdle(1), 2);
  AVAppUnregisterIdleProc(MakeHostCallback(&Idle), nullptr);
  // The procedure and its client data together name the entry, so the one registered with data 1
  // stays and still runs.
  EXPECT_EQ(n.RunIdle(10), 1);
  EXPECT_THAT(gCalls, ElementsAre("idle 0", "idle 1", "idle 1", "idle 0", "idle 1", "idle 1"));
}

TEST_F(HostAppTest, AlertsAreRecordedAndAnsweredFromTheScript) {
  AVAlertNote("Out of memory.");
  HostAlerts& alerts = App().Alerts();
  ASSERT_EQ(alerts.Shown().size(), 1u);
  EXPECT_EQ(alerts.Shown()[0].text, "Out of memory.");
  EXPECT_EQ(alerts.Shown()[0].answer, 0);
  alerts.ScriptAnswer("cancel");
  alerts.ScriptAnswer("2");
  alerts.ScriptAnswer("Maybe");
  // Answers are used in the order they were queued. "cancel" matches the "Cancel" button without
  // regard to case, and the result is its index counted from 0.
  EXPECT_EQ(alerts.Show("save changes", "Save?", {"Yes", "No", "Cancel"}, 1), 2);
  // A number in the script counts buttons from 1, so "2" is "No" at index 1.
  EXPECT_EQ(alerts.Show("save changes", "Save?", {"Yes", "No", "Cancel"}, 1), 1);
  EXPECT_EQ(alerts.Show("save changes", "Save?", {"Yes", "No", "Cancel"}, 1), 1);  // the default
  // "Maybe" names no button. The default is used and the mismatch is kept with the alert's record.
  EXPECT_NE(alerts.Shown().back().problem, "");
  // The script is used up by now, so the default answers.
  EXPECT_EQ(alerts.Show("save changes", "Save?", {"Yes", "No", "Cancel"}, 1), 1);
}

TEST_F(HostAppTest, TheProgressMonitorRecordsWhatThePlugInShows) {
  void* data = nullptr;
  AVDocProgressMonitor* monitor = AVAppGetDocProgressMonitor(&data);
  ASSERT_NE(monitor, nullptr);
  // The monitor receives text as an untyped pointer; this tells the host how to read it and must
  // be set before setText is called.
  App().Alerts().textOf = [](void* text) { return std::string(static_cast<const char*>(text)); };
  // The data pointer filled in by AVAppGetDocProgressMonitor has to be passed back with each
  // monitor call.
  monitor->beginOperation(data);
  monitor->setDuration(300, data);
  monitor->setCurrValue(100, data);
  monitor->setText(const_cast<char*>("Page 2 of 3"), data);
  EXPECT_EQ(monitor->getCurrValue(data), 100);
  EXPECT_TRUE(App().Alerts().ProgressRunning());
  monitor->endOperation(data);
  std::vector<std::string> what;
  for (const auto& e : App().Alerts().ProgressLog()) what.push_back(e.what);
  // Reading the current value above leaves no entry; the log holds only the calls that change the
  // progress.
  EXPECT_THAT(what, ElementsAre("begin", "duration", "value", "text", "end"));
  EXPECT_EQ(App().Alerts().ProgressText(), "Page 2 of 3");
  EXPECT_FALSE(App().Alerts().ProgressRunning());
}

TEST_F(HostAppTest, LanguageAndVersionAreTheHostSettings) {
  // Room for three letters and the terminator. The filler shows that the call really wrote the
  // code.
  char code[4] = "xxx";
  AVAppGetLanguage(code);
  EXPECT_STREQ(code, "ENU");
  ASInt16 major = 0, minor = 0;
  AVAppGetVersion(&major, &minor);
  EXPECT_EQ(major, 7);
  EXPECT_FALSE(AVAppModalWindowIsOpen());
}

namespace {
// The selector test only registers this procedure and sends nothing, so it is not called there.
void AnyHandler(void*) {}
void Throws(AVDoc, void*) { ASRaise(kErrGeneral); }
}  // namespace

TEST_F(HostAppTest, EverySelectorThePlugInsRegisterForIsSent) {
  // The order in which both plug-ins register, and the one selector 77
  // that their reports add.
  const ASInt32 selectors[] = {0,  2,  1,  74, 14, 13, 4,  7,  8,  57, 58, 56, 33, 23, 24, 21, 22,
                               17, 18, 16, 78, 20, 62, 73, 61, 63, 35, 36, 37, 38, 40, 41, 46, 44,
                               47, 82, 43, 30, 31, 42, 25, 60, 75, 76, 80, 81, 34, 50, 77};
  for (ASInt32 s : selectors) {
    // Names the selector in a failure message, since the checks in the loop are the same for each
    // one.
    SCOPED_TRACE(s);
    EXPECT_EQ(RunInHostFrame([&] {
                AVAppRegisterNotification(s, gHostBinding.extension, MakeHostCallback(&AnyHandler), nullptr);
              }),
              0);
    EXPECT_EQ(App().Notifications().CountFor(s), 1u);
  }
  // The total equals the list's length, so no selector was dropped or registered twice and the
  // fixture added no handlers of its own.
  EXPECT_EQ(App().Notifications().Handlers().size(), std::size(selectors));
}

TEST_F(HostAppTest, AFailingHandlerIsRecordedAndTheOthersStillRun) {
  // The failing handler is registered first, so the second one runs only if the host catches the
  // error and carries on with the round.
  AVAppRegisterNotification(kAVDocDidClose, gHostBinding.extension, MakeHostCallback(&Throws), nullptr);
  AVAppRegisterNotification(kAVDocDidClose, gHostBinding.extension, MakeHostCallback(&OnViewClosed), nullptr);
  App().Notifications().Send(kAVDocDidClose, {3});
  EXPECT_THAT(gCalls, ElementsAre("8 3 0"));
  ASSERT_EQ(App().Failures().size(), 1u);
  // The failure is recorded as text with the raised code in hexadecimal, so a test can find it
  // after Send has returned normally.
  EXPECT_THAT(App().Failures()[0], testing::HasSubstr("raised host error 0x40000001"));
}
