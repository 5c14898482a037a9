/*
 * Drives tools, selection servers, annotation and action handlers, document views and windows
 * through the host API and checks who is called, in what order and with which values. The
 * callbacks write a line of text through Called, and the tests compare gCalls with the expected
 * sequence, clearing it where earlier steps would get in the way. Events come in through App(),
 * which offers a click to the active tool before an annotation handler sees it. Callbacks are
 * wrapped with MakeHostCallback before they go into a record, and a call expected to fail runs in
 * RunInHostFrame, which then returns a nonzero code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "binding/HostFrame.h"
#include "tests/platform/host/HostAppFixture.h"
#include "tests/platform/host/HostTestObjects.h"

using testing::ElementsAre;

namespace {
std::string N(long v) { return std::to_string(v); }

ASAtom ToolType(AVTool) { return ASAtomFromString("KWEL:Dorvane_AcrobatTool"); }
void Activate(AVTool, ASBool persistent) { Called("activate " + N(persistent)); }
void Deactivate(AVTool) { Called("deactivate"); }
ASBool Click(AVTool, AVPageView view, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 count) {
  Called("click " + Arg(view) + " " + N(x) + " " + N(y) + " " + N(flags) + " " + N(count));
  // The pointer starts where the click was; a drag loop as the tools run
  // it polls the button, then reads the pointer.
  ASInt32 sx = 0, sy = 0;
  AVPageViewGetMousePositionEx(view, &sx, &sy);
  Called("from " + N(sx) + " " + N(sy));
  // The poll must come before the read: each successful poll makes the next queued position
  // current. Two queued positions therefore give two "at" lines, and an empty queue ends the loop.
  while (AVSysMouseIsStillDown()) {
    ASInt32 mx = 0, my = 0;
    AVPageViewGetMousePositionEx(view, &mx, &my);
    Called("at " + N(mx) + " " + N(my));
  }
  return x >= 0;  // clicks left of the page are left to the host
}
ASBool Key(AVTool, ASUns16 key, ASInt16 flags) {
  Called("key " + N(key) + " " + N(flags));
  // Every key except 9 is reported as handled by the tool.
  return key != 9;
}
AVToolRec ToolRecord() {
  AVToolRec rec;
  // The host checks this size when the tool is registered; the tool test sets it to 12 to see the
  // record refused.
  rec.size = 56;
  rec.activate = MakeHostCallback(&Activate);
  rec.deactivate = MakeHostCallback(&Deactivate);
  rec.doClick = MakeHostCallback(&Click);
  rec.doKeyDown = MakeHostCallback(&Key);
  rec.getType = MakeHostCallback(&ToolType);
  return rec;
}

ASAtom SelType() { return ASAtomFromString("KWEL:Dorvane_SelectionServer"); }
ASAtom OtherType() { return ASAtomFromString("KWEL:SealifySelection"); }
void Getting(AVDoc, void* data, ASBool) { Called("getting " + Arg(data)); }
void Losing(AVDoc doc, void* data, ASBool) {
  // The type is read during the callback, so the log shows what the selection has already become,
  // not the type being lost.
  Called("losing " + Arg(data) + " now " + ASAtomGetString(AVDocGetSelectionType(doc)));
}
// Losing to the other type makes its own type current again.
void LosingTakesBack(AVDoc doc, void* data, ASBool) {
  Called("losing " + Arg(data));
  // The guard limits the nested call to a loss to the other type. When the selection is cleared or
  // changed in another way, nothing is set again.
  if (AVDocGetSelectionType(doc) == OtherType()) AVDocSetSelection(doc, SelType(), reinterpret_cast<void*>(5), false);
}
// Copy is enabled only while the selection carries data, so a null selection value turns the
// command off.
ASBool CanCopy(AVDoc, void* data) { return data != nullptr; }
void Copy(AVDoc, void* data) { Called("copy " + Arg(data)); }
ASBool SelKey(AVDoc, void* data, ASUns16 key, ASInt16) {
  Called("selection key " + N(key) + " " + Arg(data));
  return true;
}
ASAtom AnnotType(AVAnnotHandlerRec*) { return ASAtomFromString("Dorvane"); }
ASBool AnnotClick(AVAnnotHandlerRec* rec, PDAnnot annot, AVPageView, ASInt32 x, ASInt32 y, ASInt16, ASInt16) {
  // Logging rec->flags shows that the handler gets its own registered record back, here with flags
  // 2.
  Called("annotation " + N(rec->flags) + " " + N(annot.a) + " " + N(x) + " " + N(y));
  return true;
}
void Perform(void* data, PDAction action, PDDoc doc) {
  Called("perform " + Arg(data) + " " + N(action.a) + " " + Arg(doc));
}
}  // namespace

TEST_F(HostAppTest, ToolsActivateInTurnAndGetTheInjectedEvents) {
  AVDoc doc = OpenFake({HostPageBox{}});
  AVTool hand = AVAppGetToolByName(ASAtomFromString("Hand"));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(AVAppGetDefaultTool(), hand);
  EXPECT_EQ(AVAppGetActiveTool(), hand);
  AVToolRec rec = ToolRecord();
  AVTool tool = AVAppRegisterTool(&rec);
  EXPECT_EQ(AVToolGetType(tool), ASAtomFromString("KWEL:Dorvane_AcrobatTool"));
  EXPECT_EQ(AVAppGetToolByName(ASAtomFromString("KWEL:Dorvane_AcrobatTool")), tool);
  AVAppSetActiveTool(tool, true);
  EXPECT_EQ(AVAppGetLastActiveTool(), hand);
  AVPageView view = AVDocGetPageView(doc);
  // A drag: the tool's loop reads the queued pointer until the queue is empty.
  App().Input().Push({12, 14, 0});
  App().Input().Push({30, 40, kAVFlagShift});
  EXPECT_TRUE(App().Click(App().PageView(view), 10, 11, kAVFlagControl, 1));
  // The modifiers are those of the last queued event read, Shift at (30, 40), and no longer the
  // Control passed with the click.
  EXPECT_EQ(App().Input().Modifiers(), kAVFlagShift);
  EXPECT_TRUE(App().Key('S', kAVFlagShift));
  AVAppSetActiveTool(AVAppGetDefaultTool(), true);
  // The click line carries the Control flag as 2 and count 1. The first position read is the click
  // point itself, then come the two queued ones. Key 'S' is logged as 83, and choosing the default
  // tool deactivates this one last.
  EXPECT_THAT(gCalls, ElementsAre("activate 1", "click " + Arg(view) + " 10 11 2 1", "from 10 11", "at 12 14", "at 30 40",
                                  "key 83 1", "deactivate"));
  EXPECT_EQ(AVAppGetActiveTool(), hand);
  EXPECT_EQ(AVAppGetLastActiveTool(), tool);
  AVToolRec bad = ToolRecord();
  bad.size = 12;
  // A record whose size is too small is refused at registration, which shows as a nonzero result
  // from the frame.
  EXPECT_NE(RunInHostFrame([&] { AVAppRegisterTool(&bad); }), 0);
}

TEST_F(HostAppTest, SelectionServersLoseAndGetTheSelectionInOrder) {
  AVDoc doc = OpenFake({HostPageBox{}});
  AVDocSelectionServerRec own;
  own.getType = MakeHostCallback(&SelType);
  own.gettingSelection = MakeHostCallback(&Getting);
  own.losingSelection = MakeHostCallback(&LosingTakesBack);
  own.canCopy = MakeHostCallback(&CanCopy);
  own.copy = MakeHostCallback(&Copy);
  own.keyDown = MakeHostCallback(&SelKey);
  EXPECT_TRUE(AVDocRegisterSelectionServer(&own));
  EXPECT_FALSE(AVDocRegisterSelectionServer(&own));  // one server per type
  AVDocSelectionServerRec other;
  // A record with the older, smaller size must still be accepted, so this server registers like
  // the first one.
  other.size = kAVSelectionServerSizeOld;
  other.getType = MakeHostCallback(&OtherType);
  other.losingSelection = MakeHostCallback(&Losing);
  EXPECT_TRUE(AVDocRegisterSelectionServer(&other));

  EXPECT_EQ(AVDocGetSelectionType(doc), ASAtomNull);
  EXPECT_TRUE(AVDocSetSelection(doc, SelType(), reinterpret_cast<void*>(3), false));
  EXPECT_EQ(AVDocGetSelection(doc), reinterpret_cast<void*>(3));
  // The other type takes it; the own server's losing procedure takes it back.
  AVDocSetSelection(doc, OtherType(), reinterpret_cast<void*>(4), false);
  EXPECT_EQ(AVDocGetSelectionType(doc), SelType());
  EXPECT_EQ(AVDocGetSelection(doc), reinterpret_cast<void*>(5));
  // Setting 3 logs "getting 3". Setting 4 changes the type first and then tells the old server,
  // "losing 3". That callback sets 5 before the outer call ends, so the other server loses 4 while
  // the type is already the first one again, and "getting 5" closes the sequence. The other server
  // has no getting procedure, so 4 leaves no such line.
  EXPECT_THAT(gCalls, ElementsAre("getting 3", "losing 3", "losing 4 now KWEL:Dorvane_SelectionServer", "getting 5"));
  // A type without a registered server cannot become the selection.
  EXPECT_FALSE(AVDocSetSelection(doc, ASAtomFromString("KWEL:Unknown"), nullptr, false));

  // The host's Edit commands and keys go to the server of the selection.
  gCalls.clear();
  std::string failure;
  HostMenuItem& copy = *App().Menus().FindItem("Copy");
  EXPECT_EQ(App().Menus().Execute(copy, &failure), HostMenus::Run::Ran);
  // The server of the current selection supplies procedures for copying but none for pasting, so
  // Paste is disabled while Copy runs.
  EXPECT_EQ(App().Menus().Execute(*App().Menus().FindItem("Paste"), &failure), HostMenus::Run::Disabled);
  EXPECT_TRUE(App().Key(9, 0));
  EXPECT_THAT(gCalls, ElementsAre("copy 5", "selection key 9 5"));
}

TEST_F(HostAppTest, ClicksTheToolLeavesGoToTheAnnotationHandler) {
  PDDoc pd = fakes_.Add({HostPageBox{}});
  HostPageAnnot link;
  link.annot = {99, 0};
  link.subtype = ASAtomFromString("Dorvane");
  // The order is left, top, right, bottom in page space, where y grows upwards: x runs from 100 to
  // 200 and y from 600 to 700.
  link.rect = {HostFixed(100), HostFixed(700), HostFixed(200), HostFixed(600)};
  fakes_.Of(pd).annots.push_back(link);
  AVDoc doc = AVDocOpenFromPDDoc(pd, "Dorvane Report.pdf");
  AVAnnotHandlerRec handler;
  handler.flags = 2;
  handler.doClick = MakeHostCallback(&AnnotClick);
  handler.getType = MakeHostCallback(&AnnotType);
  AVAppRegisterAnnotHandler(&handler);
  AVToolRec rec = ToolRecord();
  AVAppSetActiveTool(AVAppRegisterTool(&rec), true);
  // Drops the "activate 1" line so that only the clicks are compared.
  gCalls.clear();
  HostPageView& view = App().PageView(AVDocGetPageView(doc));
  // Device (150, 142) is page (150, 650) at zoom 1: inside the link. The
  // tool leaves clicks at negative x to the host.
  EXPECT_TRUE(App().Click(view, 150, 142, 0, 1));
  EXPECT_FALSE(App().Click(view, -5, 142, 0, 1));
  // The tool sees both clicks. It claims the first, so the annotation under it is not called; it
  // leaves the second, which hits no annotation, and Click returns false.
  EXPECT_THAT(gCalls, ElementsAre("click " + Arg(AVDocGetPageView(doc)) + " 150 142 0 1", "from 150 142",
                                  "click " + Arg(AVDocGetPageView(doc)) + " -5 142 0 1", "from -5 142"));
  // With no active tool the same click goes straight to the annotation handler.
  App().Tools().SetActive(nullptr, true);
  gCalls.clear();
  EXPECT_TRUE(App().Click(view, 150, 142, 0, 1));
  PDAnnot found{};
  EXPECT_TRUE(AVPageViewGetAnnotAtPoint(AVDocGetPageView(doc), 150, 142, &found));
  EXPECT_EQ(found.a, 99u);
  // Device (10, 10) is page (10, 782), outside the link.
  EXPECT_FALSE(AVPageViewGetAnnotAtPoint(AVDocGetPageView(doc), 10, 10, &found));
  EXPECT_THAT(gCalls, ElementsAre("annotation 2 99 150 142"));

  AVActionHandlerProcs procs;
  procs.perform = MakeHostCallback(&Perform);
  AVAppRegisterActionHandler(&procs, reinterpret_cast<void*>(7), ASAtomFromString("Dorvane"), "Dorvane");
  gCalls.clear();
  EXPECT_TRUE(App().PerformAction(ASAtomFromString("Dorvane"), {42, 0}, pd));
  // Handlers are chosen by action type. None is registered for "Launch", so the action is reported
  // as not performed and nothing is logged.
  EXPECT_FALSE(App().PerformAction(ASAtomFromString("Launch"), {42, 0}, pd));
  EXPECT_THAT(gCalls, ElementsAre("perform 7 42 " + Arg(pd)));
}

namespace {
void Note(AVDoc doc, void*) { Called("view " + Arg(doc)); }
void NoteFront(AVDoc doc, void*) { Called("front " + Arg(doc)); }
void NoteWillClose(AVDoc doc, void*) { Called("closing " + Arg(doc)); }
void NoteClosed(AVDoc doc, void*) { Called("closed " + Arg(doc)); }
ASBool CountViews(AVDoc, void* n) {
  ++*static_cast<int*>(n);
  // Returning true keeps the enumeration going, so the counter reaches the number of open views.
  return true;
}
}  // namespace

TEST_F(HostAppTest, ViewsOpenActivateAndCloseWithTheirNotifications) {
  ASExtension me = gHostBinding.extension;
  AVAppRegisterNotification(kAVDocDidOpen, me, MakeHostCallback(&Note), nullptr);
  AVAppRegisterNotification(kAVAppFrontDocDidChange, me, MakeHostCallback(&NoteFront), nullptr);
  AVAppRegisterNotification(kAVDocWillClose, me, MakeHostCallback(&NoteWillClose), nullptr);
  AVAppRegisterNotification(kAVDocDidClose, me, MakeHostCallback(&NoteClosed), nullptr);
  PDDoc pdA = fakes_.Add({HostPageBox{}});
  AVDoc a = AVDocOpenFromPDDoc(pdA, "A.pdf");
  AVDoc b = OpenFake({HostPageBox{}}, "B.pdf");
  EXPECT_EQ(fakes_.Of(pdA).refs, 2);  // the view holds its own reference
  EXPECT_EQ(AVAppGetActiveDoc(), b);
  EXPECT_EQ(AVAppGetNumDocs(), 2);
  int n = 0;
  AVAppEnumDocs(MakeHostCallback(&CountViews), &n);
  EXPECT_EQ(n, 2);
  AVDocBringToFront(a);
  AVDocBringToFront(a);  // already in front: nothing sent
  char title[8];
  // The size counts the terminator: a buffer of 4 takes three characters of "A.pdf", and the
  // return value is the length without the terminator.
  EXPECT_EQ(AVDocGetTitle(a, title, 4), 3);
  EXPECT_STREQ(title, "A.p");
  EXPECT_EQ(AVDocGetPDDoc(a), pdA);
  AVWindow window = AVDocGetAVWindow(a);
  AVRect16 frame;
  AVWindowGetFrame(window, &frame);
  EXPECT_EQ(frame.right, 800);
  // Closing a document that needs saving asks; the script says "Cancel".
  fakes_.Of(pdA).needsSave = true;
  App().Alerts().ScriptAnswer("Cancel");
  // Answering "Cancel" keeps the view open, and the log below shows no "closing" line for this
  // attempt.
  EXPECT_FALSE(AVDocClose(a, false));
  App().Alerts().ScriptAnswer("Yes");
  EXPECT_TRUE(AVDocClose(a, false));
  EXPECT_EQ(fakes_.Of(pdA).saves, 1);
  // The view has given back its reference and the one from the fake store remains, so the document
  // outlives its view.
  EXPECT_EQ(fakes_.Of(pdA).refs, 1);
  EXPECT_NE(RunInHostFrame([&] { AVDocGetPDDoc(a); }), 0);  // gone
  // Opening a view reports the view first and then the front change. The second BringToFront adds
  // nothing, and closing the front view makes the remaining one the front document.
  EXPECT_THAT(gCalls, ElementsAre("view " + Arg(a), "front " + Arg(a), "view " + Arg(b), "front " + Arg(b),
                                  "front " + Arg(a), "closing " + Arg(a), "closed " + Arg(a), "front " + Arg(b)));
  // Quitting closes the rest without asking.
  gCalls.clear();
  App().Quit();
  EXPECT_EQ(AVAppGetNumDocs(), 0);
  // When the last view closes, the front change is sent with a null document, logged as 0.
  EXPECT_THAT(gCalls, ElementsAre("closing " + Arg(b), "closed " + Arg(b), "front 0"));
}

TEST_F(HostAppTest, FullScreenEndsWithEscape) {
  EXPECT_FALSE(AVAppBeginFullScreen(nullptr));  // nothing to show
  OpenFake({HostPageBox{}});
  EXPECT_TRUE(AVAppBeginFullScreen(nullptr));
  EXPECT_TRUE(AVAppDoingFullScreen());
  // 27 is the Escape key code; the host handles it itself and ends full screen.
  EXPECT_TRUE(App().Key(27, 0));
  EXPECT_FALSE(AVAppDoingFullScreen());
  EXPECT_EQ(App().Notifications().SentLog().back().selector, kAVAppFullScreenDidEnd);
}

namespace {
void LosingNote(AVDoc doc, void* data, ASBool) {
  const char* now = ASAtomGetString(AVDocGetSelectionType(doc));
  // A cleared selection has the null atom, whose text is a null pointer. It must be replaced
  // before it is joined to a string.
  Called("losing " + Arg(data) + " now " + (now ? now : "none"));
}
ASBool Cursor(AVAnnotHandlerRec*, PDAnnot annot, AVPageView, ASInt32 x, ASInt32 y) {
  Called("cursor " + N(annot.a) + " " + N(x) + " " + N(y));
  return true;
}
}  // namespace

TEST_F(HostAppTest, TheHandToolClearsTheSelectionAndHoverReachesTheAnnotationHandler) {
  PDDoc pd = fakes_.Add({HostPageBox{}});
  HostPageAnnot note;
  note.annot = {5, 0};
  note.subtype = ASAtomFromString("Dorvane");
  // This covers x from 0 to 50 and y from 742 to 792, the top left corner of the page. Device (10,
  // 20) is page (10, 772) and lies inside; (300, 300) does not.
  note.rect = {HostFixed(0), HostFixed(792), HostFixed(50), HostFixed(742)};
  fakes_.Of(pd).annots.push_back(note);
  AVDoc doc = AVDocOpenFromPDDoc(pd, "Notes.pdf");
  AVDocSelectionServerRec own;
  own.getType = MakeHostCallback(&SelType);
  own.losingSelection = MakeHostCallback(&LosingNote);
  AVDocRegisterSelectionServer(&own);
  AVDocSetSelection(doc, SelType(), reinterpret_cast<void*>(8), false);
  AVAnnotHandlerRec handler;
  handler.adjustCursor = MakeHostCallback(&Cursor);
  handler.getType = MakeHostCallback(&AnnotType);
  AVAppRegisterAnnotHandler(&handler);
  HostPageView& view = App().PageView(AVDocGetPageView(doc));
  EXPECT_TRUE(App().MovePointer(view, 10, 20));
  EXPECT_FALSE(App().MovePointer(view, 300, 300));
  // No other tool was set, so the hand tool gets this click. It clears the selection but the click
  // still counts as unhandled.
  EXPECT_FALSE(App().Click(view, 300, 300, 0, 1));
  EXPECT_EQ(AVDocGetSelectionType(doc), ASAtomNull);
  EXPECT_THAT(gCalls, ElementsAre("cursor 5 10 20", "losing 8 now none"));
}

namespace {
void ClosesAgain(AVDoc doc, void*) {
  // The view is already closing here, so the nested close must return 0 and must not send this
  // notification again.
  Called("closing; again: " + std::to_string(AVDocClose(doc, true)));
  AVDocBringToFront(doc);
}
}  // namespace

TEST_F(HostAppTest, AViewAskedToCloseFromItsOwnClosingStaysClosedOnce) {
  AVDoc doc = OpenFake({HostPageBox{}});
  AVAppRegisterNotification(kAVDocWillClose, gHostBinding.extension, MakeHostCallback(&ClosesAgain), nullptr);
  EXPECT_TRUE(AVDocClose(doc, true));
  EXPECT_EQ(AVAppGetNumDocs(), 0);
  // One line means the handler ran once, although it asked for a second close and brought the view
  // to the front while it was closing.
  EXPECT_THAT(gCalls, ElementsAre("closing; again: 0"));
}

TEST_F(HostAppTest, WindowsOverNativeWindowsKeepTheirOwnerDataAndState) {
  // Only the addresses matter; they stand for a native window and its owner's data, and the host
  // must give them back unchanged.
  int native = 0, owner = 0;
  AVWindow w = AVWindowNewFromPlatformThing(0, 0, nullptr, gHostBinding.extension, &native);
  EXPECT_EQ(AVWindowGetPlatformThing(w), &native);
  AVWindowSetOwnerData(w, &owner);
  EXPECT_EQ(AVWindowGetOwnerData(w), &owner);
  AVWindowSetTitle(w, "Inspector");
  AVWindowShow(w);
  AVWindowMaximize(w, true);
  HostWindow& window = App().Window(w);
  EXPECT_TRUE(window.visible);
  EXPECT_TRUE(window.maximized);
  EXPECT_EQ(window.title, "Inspector");
  AVWindowHide(w);
  EXPECT_FALSE(window.visible);
  EXPECT_EQ(AVWindowIsKey(w), 0);  // only a front document's window takes the keys
  AVDoc doc = OpenFake({HostPageBox{}});
  EXPECT_NE(AVWindowIsKey(AVDocGetAVWindow(doc)), 0);
  EXPECT_FALSE(AVDocIsExternal(doc));
  AVWindowDestroy(w);
  // After the destroy call the handle is no longer known, so using it raises an error.
  EXPECT_NE(RunInHostFrame([&] { AVWindowGetOwnerData(w); }), 0);
}
