// A plug-in of the end-to-end tests: it adds a menu item, a toolbar button, a
// tool, notification handlers and an idle procedure through "AcroView", and
// shows what the host calls it with as alerts or on standard output, so a
// plughost script can drive it as a user would.
#include <cstdio>
#include <string>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"

namespace {
// Counted up by Idle and read by CounterEnabled, so the count reaches the user in the Counter
// item's title.
int gIdleRuns = 0;
int gPicks = 0;
// The one menu item whose reference outlives Init: CounterEnabled needs it to retitle the item,
// and Unload gives it back.
AVMenuItem gCounter = nullptr;

void Note(const std::string& text) { AVAlertNote(text.c_str()); }

void SayHello(void*) { Note("Hello from the test plug-in"); }
// Texts for the host are in the system code page (1252 here).
void Greet(void*) { Note("Gr\xFC\xDF Gott \x80 5"); }
void CountPick(void*) { ++gPicks; }
// The answer is constant; this enabling procedure serves for its side effect. After two picks and
// five idle runs the item reads "Picked 2, idle ran 5".
ASBool CounterEnabled(void*) {
  // Retitles the item whenever the host shows the menu.
  AVMenuItemSetTitle(gCounter, ("Picked " + std::to_string(gPicks) + ", idle ran " + std::to_string(gIdleRuns)).c_str());
  return true;
}
ASBool MarkedAfterAPick(void*) { return gPicks > 0; }
// `data` is no address but the small number that Init hands over with the button, so the alert
// reads "button 7".
void ButtonPressed(void* data) { Note("button " + std::to_string(reinterpret_cast<uintptr_t>(data))); }
ASBool ButtonEnabled(void*) { return AVAppGetActiveDoc() != nullptr; }
void Work(void*) {
  void* data = nullptr;
  // The host fills `data` with the monitor's own context, which has to go back to it with each
  // call below.
  AVDocProgressMonitor* monitor = AVAppGetDocProgressMonitor(&data);
  monitor->beginOperation(data);
  // Sets the full scale before any value is reported, so that the loop's last value, 3, means
  // done.
  monitor->setDuration(3, data);
  for (int i = 1; i <= 3; ++i) monitor->setCurrValue(i, data);
  monitor->endOperation(data);
}

// Marks the front document changed, so that closing it asks.
void Touch(void*) { PDDocSetFlags(AVDocGetPDDoc(AVAppGetActiveDoc()), PDDocNeedsSave); }
// Touch and InsertPage use the front document without checking for null, so Init sets this as the
// enabling procedure of both.
ASBool HasFrontDoc(void*) { return AVAppGetActiveDoc() != nullptr; }
// Puts a blank page in front of the first page of the front document
// through the host's own page insertion, as another plug-in may.
void InsertPage(void*) {
  PDDoc doc = AVDocGetPDDoc(AVAppGetActiveDoc());
  PDPage first = PDDocAcquirePage(doc, 0);
  // The new page takes the media box of the present first page, so the two have the same size.
  ASFixedRect box{};
  PDPageGetMediaBox(first, &box);
  PDPageRelease(first);
  // Page number -1 stands for the place before the first page. The page returned is released at
  // once, as only its insertion matters.
  PDPageRelease(PDDocCreatePage(doc, -1, box));
}

ASAtom ToolType(AVTool) { return ASAtomFromString("KWEL:UITest_Tool"); }
// Stays in its loop until the mouse button is up, so one alert can tell both where the press
// began, in device coordinates, and where it ended, in page coordinates.
ASBool ToolClick(AVTool, AVPageView view, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 count) {
  int moves = 0;
  // Starting from the press point gives a release before the first poll a valid position, reported
  // with 0 moves.
  ASInt32 mx = x, my = y;
  while (AVSysMouseIsStillDown()) {
    AVPageViewGetMousePositionEx(view, &mx, &my);
    // Counts polls of the mouse, not changes of position: a button held still raises it too.
    ++moves;
  }
  ASFixedPoint page;
  AVPageViewDevicePointToPageEx(view, mx, my, &page);
  // Page coordinates are 16.16 fixed point, and the shift keeps the whole part: 72.5 is stored as
  // 4751360 and shows as 72.
  Note("click at " + std::to_string(x) + "," + std::to_string(y) + " flags " + std::to_string(flags) + " count " +
       std::to_string(count) + ", released at page " + std::to_string(page.h >> 16) + "," +
       std::to_string(page.v >> 16) + " after " + std::to_string(moves) + " moves");
  return true;
}
ASBool ToolKey(AVTool, ASUns16 key, ASInt16 flags) {
  Note("key " + std::to_string(key) + " flags " + std::to_string(flags));
  // True tells the host that the tool has used the key.
  return true;
}

void OnViewOpened(AVDoc doc, void*) {
  char title[64];
  AVDocGetTitle(doc, title, sizeof title);
  std::printf("[plug-in] view opened: %s\n", title);
}
void OnFrontChanged(AVDoc doc, void*) { std::printf("[plug-in] front view: %s\n", doc ? "a view" : "none"); }
// Other changes of the view are passed over. Page numbers count from 0 in the host, hence the 1
// added for the output.
void OnPageViewChanged(AVPageView view, ASInt16 flags, void*) {
  if (flags & kAVPageViewChangedPage) std::printf("[plug-in] page %d shown\n", AVPageViewGetPageNum(view) + 1);
}
void OnViewClosed(AVDoc, void*) { std::printf("[plug-in] view closed\n"); }
void OnWillSave(PDDoc, PDDocSaveParamsRec* params, void*) {
  std::printf("[plug-in] will save, flags %d\n", params->saveFlags);
}
void OnSaved(PDDoc, ASInt32 error, void*) { std::printf("[plug-in] saved, error %d\n", error); }
void OnStarted(void*) { std::printf("[plug-in] the host has started\n"); }
void OnQuit(void*) { std::printf("[plug-in] the host quits\n"); }
void Idle(void*) { ++gIdleRuns; }

// Pairs a notification with its procedure. The procedures differ in their parameters, so the
// pointer is untyped and the compiler can't check that a procedure fits its selector; a wrong pair
// would misread its arguments.
struct Handler {
  ASInt32 selector;
  void* proc;
};
// Init and Unload both walk this table, so a new entry needs no other change to be registered and
// taken back.
const Handler kHandlers[] = {
    {kAVAppDidInitialize, reinterpret_cast<void*>(&OnStarted)},
    {kAVAppWillQuit, reinterpret_cast<void*>(&OnQuit)},
    {kAVDocDidOpen, reinterpret_cast<void*>(&OnViewOpened)},
    {kAVAppFrontDocDidChange, reinterpret_cast<void*>(&OnFrontChanged)},
    {kAVPageViewDidChange, reinterpret_cast<void*>(&OnPageViewChanged)},
    {kAVDocDidClose, reinterpret_cast<void*>(&OnViewClosed)},
    {kPDDocWillSave, reinterpret_cast<void*>(&OnWillSave)},
    {kPDDocDidSave, reinterpret_cast<void*>(&OnSaved)},
};

// The caller owns the reference returned and releases it once the item is set up; the menu keeps
// the item.
AVMenuItem NewItem(AVMenu menu, const char* title, const char* name, void (*execute)(void*)) {
  AVMenuItem item = AVMenuItemNew(title, name, nullptr, 0, 0, gHostBinding.extension);
  AVMenuItemSetExecuteProc(item, MakeHostCallback(execute), nullptr);
  AVMenuAddMenuItem(menu, item, kAVMenuIndexLast);
  return item;
}

ASBool Init() {
  AVMenu tools = AVMenubarAcquireMenuByName(AVAppGetMenubar(), "Tools");
  AVMenuItemRelease(NewItem(tools, "Say Hello", "KWEL:UITest_Hello", &SayHello));
  gCounter = NewItem(tools, "Counter", "KWEL:UITest_Counter", &CountPick);
  AVMenuItemSetComputeEnabledProc(gCounter, MakeHostCallback(&CounterEnabled), nullptr);
  AVMenuItemSetComputeMarkedProc(gCounter, MakeHostCallback(&MarkedAfterAPick), nullptr);
  AVMenuItemRelease(NewItem(tools, "Work", "KWEL:UITest_Work", &Work));
  AVMenuItemRelease(NewItem(tools, "Gr\xFC\xDF", "KWEL:UITest_Greet", &Greet));
  AVMenuItem touch = NewItem(tools, "Touch", "KWEL:UITest_Touch", &Touch);
  AVMenuItemSetComputeEnabledProc(touch, MakeHostCallback(&HasFrontDoc), nullptr);
  AVMenuItemRelease(touch);
  AVMenuItem insert = NewItem(tools, "Insert Page", "KWEL:UITest_InsertPage", &InsertPage);
  AVMenuItemSetComputeEnabledProc(insert, MakeHostCallback(&HasFrontDoc), nullptr);
  AVMenuItemRelease(insert);
  AVMenuRelease(tools);

  AVToolBar bar = AVToolBarNew("KWEL:Toolbar:UITest", "Test Buttons");
  AVToolBarPositionRec position;
  position.toolbarNumber = 15000;
  AVAppRegisterToolBarPosition(bar, &position, 0);
  AVToolButton button = AVToolButtonNew(ASAtomFromString("KWEL:UITest_Button"), nullptr, false, false);
  // The 7 travels as the callback's data pointer and comes back to ButtonPressed.
  AVToolButtonSetExecuteProc(button, MakeHostCallback(&ButtonPressed), reinterpret_cast<void*>(7));
  AVToolButtonSetComputeEnabledProc(button, MakeHostCallback(&ButtonEnabled), nullptr);
  AVToolButtonSetHelpText(button, "Test Button (T)|T");
  AVToolBarAddButton(bar, button, false, nullptr);

  // Static, so that the record is still there when the host uses the tool after Init has returned,
  // and so that the fields not set below start as zero.
  static AVToolRec tool;
  tool.size = 56;
  tool.getType = MakeHostCallback(&ToolType);
  tool.doClick = MakeHostCallback(&ToolClick);
  tool.doKeyDown = MakeHostCallback(&ToolKey);
  AVAppRegisterTool(&tool);

  for (const Handler& h : kHandlers)
    AVAppRegisterNotification(h.selector, gHostBinding.extension, ASCallbackCreate(gHostBinding.extension, h.proc),
                              nullptr);
  AVAppRegisterIdleProc(MakeHostCallback(&Idle), nullptr, 4);
  return true;
}

ASBool Unload() {
  AVAppUnregisterIdleProc(MakeHostCallback(&Idle), nullptr);
  for (const Handler& h : kHandlers)
    if (h.selector != kAVAppDidInitialize)
      AVAppUnregisterNotification(h.selector, gHostBinding.extension,
                                  ASCallbackCreate(gHostBinding.extension, h.proc), nullptr);
  // Gives back the reference kept since Init; CounterEnabled must not run after this.
  AVMenuItemRelease(gCounter);
  return true;
}
}  // namespace

// Only names the plug-in and its two entry points, and refuses another handshake version or a null
// record before writing anything. The menu items, toolbar and handlers come later, when the host
// calls Init.
ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200 || !data) return false;
  data->extensionName = ASAtomFromString("KWEL_UITest");
  data->initCallback = MakeHostCallback(&Init);
  data->unloadCallback = MakeHostCallback(&Unload);
  return true;
}
