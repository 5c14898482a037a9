/*
 * Ties the toolkit's controls to native child windows of a dialog. A peer makes or adopts the
 * window, and Sync writes the control's frame, state and value into it. A change to a control
 * arrives at PushToLivePeer, which finds the peer in the map of live peers and lets it push; a
 * user's action arrives at OnNotify, which lets the control decide and, for buttons and scroll
 * bars, writes the resulting value back. Replaced window procedures divide the keys between the
 * native window and the toolkit's handlers. The window must exist before the first Sync.
 */
#include "ui/toolkit/UIControlPeers.h"

#include <map>
#include <string>
#include <vector>

#include "foundation/system/GPathText.h"
#include "platform/win/WinCommonControls.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIListPeers.h"
#include "ui/toolkit/UITextEntryPeers.h"
#include "ui/toolkit/UIFocusHandler.h"
#include "ui/toolkit/UIHandler.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/ValueControls.h"
#include "ui/win32/UINativeState.h"
#include "ui/win32/UITextButtonWindow.h"
#include "ui/win32/UITextStyles.h"

namespace {
// The live peers by their controls.
std::map<const UIViewObject*, UIControlPeer*>& LivePeers() {
  static std::map<const UIViewObject*, UIControlPeer*> peers;
  return peers;
}

void (*gLatePeerMaker)(UIViewObject&) = nullptr;
bool gMakingLatePeer = false;

// A control without a peer is offered to the late maker, if one is set. While the maker runs,
// further changes to controls without peers are dropped here, so it cannot be entered again from
// its own work.
void PushToLivePeer(UIViewObject& control) {
  if (UIControlPeer* peer = UIControlPeer::OfControl(control)) {
    peer->Push();
  } else if (gLatePeerMaker && !gMakingLatePeer) {
    gMakingLatePeer = true;
    gLatePeerMaker(control);
    gMakingLatePeer = false;
  }
}
}  // namespace

// Installs the updater as well, because a control can change before the first peer's constructor
// has done so.
void UIControlPeer::SetLatePeerMaker(void (*maker)(UIViewObject&)) {
  gLatePeerMaker = maker;
  UIViewObject::SetLiveWindowUpdater(&PushToLivePeer);
}

UIControlPeer::UIControlPeer(UIViewObject& control) : fControl(control) {
  UIViewObject::SetLiveWindowUpdater(&PushToLivePeer);
  // A second peer for the same control takes over the entry; the destructor allows for this by
  // erasing the entry only if it still names the dying peer.
  LivePeers()[&control] = this;
}

UIControlPeer* UIControlPeer::OfControl(const UIViewObject& control) {
  const auto it = LivePeers().find(&control);
  return it == LivePeers().end() ? nullptr : it->second;
}

// The flag cuts off recursion: the window messages sent by Sync can lead to code that changes the
// control and so asks for another push.
void UIControlPeer::Push() {
  if (fPushing || !fWindow) return;
  fPushing = true;
  Sync();
  fPushing = false;
}

UIControlPeer::~UIControlPeer() {
  if (auto it = LivePeers().find(&fControl); it != LivePeers().end() && it->second == this) LivePeers().erase(it);
  // The dialog forgets the peer first, so that nothing the window sends
  // while it goes, nor any later message, reaches a dead peer.
  if (IsWindow(fParentWindow)) {
    auto* client = reinterpret_cast<UINativeWindowClient*>(GetWindowLongPtrA(fParentWindow, GWLP_USERDATA));
    if (auto* dialog = dynamic_cast<UINativeDialog*>(client)) dialog->ForgetTarget(this);
  }
  // The window may already have gone together with its dialog, hence the test before destroying
  // it.
  if (IsWindow(fWindow)) DestroyWindow(fWindow);
}

// Goes through the parent's user data, so it finds peers only for direct children of a toolkit
// window; for others the answer is null.
UIControlPeer* UIControlPeer::OfWindow(HWND window) {
  auto* client = reinterpret_cast<UINativeWindowClient*>(GetWindowLongPtrA(GetParent(window), GWLP_USERDATA));
  return client ? dynamic_cast<UIControlPeer*>(client->NativeChildTarget(window)) : nullptr;
}

void UIControlPeer::ToControlHandler(UIViewObject& control, UINT message, WPARAM key, LPARAM lParam) {
  if (UIFocusHandler* handler = control.GetFocusHandler())
    handler->HandleKey(UIKeyMessage(message, key, lParam, POINT{0, 0}, GetTickCount()));
}

// Returns the procedure that was replaced, or null if the window already had this one. Callers
// store only a non-null result; saving their own procedure as the standard one would make it call
// itself without end.
WNDPROC UIControlPeer::Subclass(HWND window, WNDPROC procedure) {
  const auto standard =
      reinterpret_cast<WNDPROC>(SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  return standard != procedure ? standard : nullptr;
}

// The window starts hidden and disabled. Position and size are cut to signed 16 bits, so that
// 65535 becomes -1; extraHeight is added after the cut.
HWND UIControlPeer::MakeChildWindow(UINativeDialog& parent, const UIViewObject& control, DWORD exStyle,
                                    const char* className, DWORD style, int extraHeight) {
  return CreateWindowExA(exStyle, className, "", WS_CHILD | WS_DISABLED | style, static_cast<int16_t>(control.GetX()),
                         static_cast<int16_t>(control.GetY()), static_cast<int16_t>(control.GetWidth()),
                         static_cast<int16_t>(control.GetHeight()) + extraHeight, parent.Handle(),
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(control.GetId())), nullptr, nullptr);
}

bool UIControlPeer::MakeWindow(UINativeDialog& parent, const char* className, DWORD style) {
  const RECT frame{fControl.GetX(), fControl.GetY(), fControl.GetX() + fControl.GetWidth(),
                   fControl.GetY() + fControl.GetHeight()};
  fWindow = parent.AddChild(className, "", style | WS_DISABLED, fControl.GetId(), frame, this);
  if (!fWindow) return false;
  fParentWindow = parent.Handle();
  // Puts the window in front of its siblings, so that controls made later lie above earlier ones.
  SetWindowPos(fWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return true;
}

// On false fWindow stays null and the window still belongs to the caller, who has to destroy it.
bool UIControlPeer::AdoptWindow(UINativeDialog& parent, HWND window) {
  if (!window || !parent.AdoptChild(window, this)) return false;
  fWindow = window;
  fParentWindow = parent.Handle();
  SetWindowPos(fWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return true;
}

void UIControlPeer::SetFrame() {
  SetWindowPos(fWindow, nullptr, static_cast<int16_t>(fControl.GetX()), static_cast<int16_t>(fControl.GetY()),
               static_cast<int16_t>(fControl.GetWidth()), static_cast<int16_t>(fControl.GetHeight()),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Windows are created disabled, so it is this step that first enables them. The check box, scroll
// bar, progress bar and tab row run it before adding their own text, range or value.
void UIControlPeer::Sync() {
  SetFrame();
  ShowWindow(fWindow, fControl.IsVisible() ? SW_SHOW : SW_HIDE);
  EnableWindow(fWindow, fControl.IsEnabled());
}

// ---- Check box and radio button ----

namespace {
// The buttons' own procedure, and the focus guards (a counter for radio
// buttons, whose focus changes must never count as clicks).
WNDPROC gButtonProcedure = nullptr;
int gRadioFocusGuard = 0;
bool gCheckFocusGuard = false;

// The peer tied to one of its dialog's children.
template <class Peer>
Peer* PeerOfWindow(HWND window) {
  auto* client = reinterpret_cast<UINativeWindowClient*>(GetWindowLongPtrA(GetParent(window), GWLP_USERDATA));
  return client ? dynamic_cast<Peer*>(client->NativeChildTarget(window)) : nullptr;
}

// Answers true even without an active handler: the key counts as dealt with and the button does
// not see it.
bool ToActiveHandler(UINT message, WPARAM key, LPARAM lParam) {
  UIHandler* active = UIHandler::GetActiveHandler();
  if (active) active->HandleKey(UIKeyMessage(message, key, lParam, POINT{0, 0}, GetTickCount()));
  return true;
}

// Shared by check boxes and radio buttons. Return and Escape, and Tab for radio buttons, go to the
// active handler on key-down, and their key-up and character messages are swallowed so that the
// button gets no part of the stroke. Without a peer, as when the dialog has forgotten it during
// destruction, messages go straight to the standard procedure.
LRESULT BoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CheckBoxPeer* peer = PeerOfWindow<CheckBoxPeer>(window);
  if (peer) {
    const bool radio = peer->IsRadio();
    const bool dialogKey = wParam == VK_RETURN || wParam == VK_ESCAPE || (radio && wParam == VK_TAB);
    switch (message) {
      case WM_SETFOCUS:
        // With the guard up, the focus came from CheckBoxPeer::SetFocus, so the control is not
        // told to take it again.
        if (!(radio ? gRadioFocusGuard > 0 : gCheckFocusGuard)) peer->Control().TakeFocus();
        break;
      case WM_SETCURSOR: UIViewObject::SetMouseOverView(&peer->Control()); break;
      case WM_KEYDOWN:
        if (dialogKey) return ToActiveHandler(message, wParam, lParam);
        break;
      case WM_KEYUP:
      case WM_CHAR:
        if (dialogKey) return 0;
        break;
      default: break;
    }
  }
  return CallWindowProcA(gButtonProcedure, window, message, wParam, lParam);
}
}  // namespace

CheckBoxPeer::CheckBoxPeer(UIValueControl& control)
    : UIControlPeer(control), fBox(control), fRadio(dynamic_cast<RadioButton*>(&control) != nullptr) {}

// Windows sends WM_SETFOCUS before ::SetFocus returns, so the guard is up just while BoxProcedure
// handles it. The radio buttons' counter keeps nested calls guarded until the outermost one ends.
void CheckBoxPeer::SetFocus() {
  if (fRadio) ++gRadioFocusGuard;
  else gCheckFocusGuard = true;
  ::SetFocus(Window());
  if (fRadio) --gRadioFocusGuard;
  else gCheckFocusGuard = false;
}

// The constructor has already entered the peer in the live map; if the window cannot be made,
// destroying the peer on return takes it out again.
std::unique_ptr<CheckBoxPeer> CheckBoxPeer::Create(UIValueControl& control, UINativeDialog& parent) {
  std::unique_ptr<CheckBoxPeer> peer(new CheckBoxPeer(control));
  const bool radio = peer->fRadio;
  // These are the styles without automatic ticking: a click leaves the mark alone until OnNotify
  // writes the control's value into the window.
  if (!peer->MakeWindow(parent, "BUTTON", WS_TABSTOP | BS_MULTILINE | BS_TOP | (radio ? BS_RADIOBUTTON : BS_CHECKBOX)))
    return nullptr;
  const auto standard = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(peer->Window(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxProcedure)));
  // Keeps the button class's procedure for BoxProcedure to call; storing BoxProcedure itself would
  // recurse without end.
  if (standard != &BoxProcedure) gButtonProcedure = standard;
  HFONT font = nullptr;
  GetTextStyleFont(radio ? 4030 : 4010, font);
  SendMessageA(peer->Window(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  peer->Sync();
  return peer;
}

void CheckBoxPeer::SetValue() { SendMessageA(Window(), BM_SETCHECK, fBox.GetValue() != 0, 0); }

void CheckBoxPeer::SetText() {
  const std::string text = gpath::Ansi(fBox.GetText());
  SetWindowTextA(Window(), text.empty() ? " " : text.c_str());
}

void CheckBoxPeer::Sync() {
  UIControlPeer::Sync();
  SetText();
  SetValue();
}

void CheckBoxPeer::OnNotify(WPARAM parameter) {
  // The low word is the control id and the high word the code, 0 for a click. A click on control
  // 11 arrives as 0xB, a double click (code 5) as 0x5000B, which is ignored.
  if (parameter > 0xFFFF) return;  // a notification code, not a click
  fBox.HandleClick();
  SetValue();
}

// ---- Scroll bar ----

ScrollBarPeer::ScrollBarPeer(ScrollBar& control) : UIControlPeer(control), fBar(control) {}

std::unique_ptr<ScrollBarPeer> ScrollBarPeer::Create(ScrollBar& control, UINativeDialog& parent) {
  std::unique_ptr<ScrollBarPeer> peer(new ScrollBarPeer(control));
  // A bar narrower than it is high stands upright: 16 by 200 is vertical, while a square one is
  // horizontal.
  const DWORD style = control.GetWidth() < control.GetHeight() ? SBS_VERT : SBS_HORZ;
  if (!peer->MakeWindow(parent, "SCROLLBAR", style)) return nullptr;
  peer->SetRange();
  peer->Sync();
  return peer;
}

void ScrollBarPeer::SetRange() { SendMessageA(Window(), SBM_SETRANGE, static_cast<WPARAM>(fBar.GetMinValue()), fBar.GetMaxValue()); }
void ScrollBarPeer::SetValue() { SendMessageA(Window(), SBM_SETPOS, static_cast<WPARAM>(fBar.GetValue()), TRUE); }
// Reads the position from the window, not from the control.
int32_t ScrollBarPeer::GetValue() { return static_cast<int32_t>(SendMessageA(Window(), SBM_GETPOS, 0, 0)); }

void ScrollBarPeer::Sync() {
  UIControlPeer::Sync();
  // The range goes first, since the window limits a position to the range it has at that moment.
  SetRange();
  SetValue();
}

void ScrollBarPeer::OnNotify(WPARAM parameter) {
  // SB_BOTTOM is 7 and SB_ENDSCROLL 8, so the codes 0 to 7 pass. The control gets the whole
  // parameter because the high word holds the thumb's position during a drag; the window does not
  // move its thumb by itself, so the new value is set afterwards.
  if (LOWORD(parameter) > SB_BOTTOM) return;  // the end of a scroll
  fBar.OnNotify(parameter);
  SetValue();
}

// ---- Progress bar ----

ProgressBarPeer::ProgressBarPeer(ProgressBar& control) : UIControlPeer(control), fBar(control) {}

std::unique_ptr<ProgressBarPeer> ProgressBarPeer::Create(ProgressBar& control, UINativeDialog& parent) {
  std::unique_ptr<ProgressBarPeer> peer(new ProgressBarPeer(control));
  const DWORD style = PBS_SMOOTH | (control.GetWidth() < control.GetHeight() ? PBS_VERTICAL : 0);
  if (!peer->MakeWindow(parent, "msctls_progress32", style)) return nullptr;
  peer->Sync();
  return peer;
}

void ProgressBarPeer::SetRange() {
  // The 32-bit message takes both ends in full, where PBM_SETRANGE packs them into 16 bits each.
  SendMessageA(Window(), PBM_SETRANGE32, static_cast<WPARAM>(fBar.GetMinValue()), fBar.GetMaxValue());
}
void ProgressBarPeer::SetValue() { SendMessageA(Window(), PBM_SETPOS, static_cast<WPARAM>(fBar.GetValue()), 0); }

void ProgressBarPeer::Sync() {
  UIControlPeer::Sync();
  // As with the scroll bar, the range must precede the value, or the window would clamp the value
  // to the old range.
  SetRange();
  SetValue();
}

// ---- Tab row ----

namespace {
WNDPROC gTabProcedure = nullptr;

// The keys a tab row leaves to the front handler.
bool IsTabRowKey(WPARAM key) {
  // The span from VK_PRIOR to VK_DOWN covers page up, page down, end, home and the four arrows.
  // Tab is not among them and stays with the native window.
  return key == VK_RETURN || key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_DELETE;
}

// The tab row never sees key-ups or characters: characters, and the keys
// of dialogs and lists, go to the front handler instead.
LRESULT TabProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (!IsTabRowKey(wParam)) break;
      ToActiveHandler(message, wParam, lParam);
      return 0;
      break;
    case WM_KEYUP: return 0;
    case WM_CHAR:
      if (!IsTabRowKey(wParam)) ToActiveHandler(message, wParam, lParam);
      return 0;
    default: break;
  }
  return CallWindowProcA(gTabProcedure, window, message, wParam, lParam);
}
}  // namespace

TabPagesPeer::TabPagesPeer(TabPages& control) : UIControlPeer(control), fTabs(control) {}

std::unique_ptr<TabPagesPeer> TabPagesPeer::Create(TabPages& control, UINativeDialog& parent) {
  InitCommonControlsOnce();
  std::unique_ptr<TabPagesPeer> peer(new TabPagesPeer(control));
  if (!peer->MakeWindow(parent, "SysTabControl32", WS_CLIPCHILDREN | TCS_FOCUSNEVER)) return nullptr;
  // Visual styles off: the tab row draws in the classic look. The theming
  // entry is looked up once; without it the row keeps the system's style.
  static const SetWindowThemeProc setTheme = [] {
    // The library is never released, because the function pointer kept in the static is good only
    // while it is loaded.
    HMODULE theming = LoadLibraryA("UxTheme.dll");
    return theming ? reinterpret_cast<SetWindowThemeProc>(GetProcAddress(theming, "SetWindowTheme")) : nullptr;
  }();
  if (setTheme) setTheme(peer->Window(), u"", u"");
  if (WNDPROC standard = Subclass(peer->Window(), &TabProcedure)) gTabProcedure = standard;
  peer->SetFont();
  peer->Sync();
  return peer;
}

void TabPagesPeer::SetFont() {
  HFONT font = nullptr;
  GetTextStyleFont(fTabs.GetTextStyle(), font);
  SendMessageA(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void TabPagesPeer::SetItemText(int32_t index, const GText& text) {
  std::string ansi = gpath::Ansi(text);
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = ansi.data();
  SendMessageA(Window(), TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void TabPagesPeer::DeleteItem(int32_t index) { SendMessageA(Window(), TCM_DELETEITEM, static_cast<WPARAM>(index), 0); }

void TabPagesPeer::SetCurSel(int32_t index) { SendMessageA(Window(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0); }
int32_t TabPagesPeer::GetCurSel() { return static_cast<int32_t>(SendMessageA(Window(), TCM_GETCURSEL, 0, 0)); }
int32_t TabPagesPeer::GetCount() { return static_cast<int32_t>(SendMessageA(Window(), TCM_GETITEMCOUNT, 0, 0)); }

GText TabPagesPeer::GetItemText(int32_t index) {
  char buffer[256] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  // Asking for 254 characters leaves the zeroed buffer of 256 with a terminator at its end; longer
  // titles are cut.
  item.cchTextMax = 254;
  if (!SendMessageA(Window(), TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return GText();
  return gpath::FromAnsi(buffer);
}

void TabPagesPeer::InsertItem(int32_t index, const GText& text) {
  std::string ansi = gpath::Ansi(text);
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = ansi.data();
  SendMessageA(Window(), TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void TabPagesPeer::DeleteAll() { SendMessageA(Window(), TCM_DELETEALLITEMS, 0, 0); }

// Rebuilds the row from nothing, so tabs added, removed or renamed in the control need no separate
// tracking. The selection is set last, as deleting the items loses it; TCM_SETCURSEL sends no
// TCN_SELCHANGE, so this does not come back as a user's choice.
void TabPagesPeer::Sync() {
  UIControlPeer::Sync();
  DeleteAll();
  for (int32_t i = 0; i < fTabs.GetItemCount(); ++i) InsertItem(i, fTabs.GetItemText(i));
  SetCurSel(fTabs.GetValue());
}

void TabPagesPeer::OnNotify(WPARAM parameter) {
  // Here the parameter is a notification code, which is negative for tab controls, hence the
  // signed cast. TCN_SELCHANGE comes after the selection has moved, so GetCurSel gives the new
  // tab.
  if (static_cast<int>(static_cast<intptr_t>(parameter)) != TCN_SELCHANGE) return;
  fTabs.TakeUserValue(GetCurSel());
}

// ---- Push button ----

TextButtonPeer::TextButtonPeer(TextButton& control) : UIControlPeer(control), fButton(control) {}

std::unique_ptr<TextButtonPeer> TextButtonPeer::Create(TextButton& control, UINativeDialog& parent,
                                                       int32_t defaultButton) {
  std::unique_ptr<TextButtonPeer> peer(new TextButtonPeer(control));
  HFONT font = nullptr;
  GetTextStyleFont(control.GetTextStyle(), font);
  const RECT frame{control.GetX(), control.GetY(), control.GetX() + control.GetWidth(),
                   control.GetY() + control.GetHeight()};
  const std::string text = gpath::Ansi(control.GetText());
  // A defaultButton of 0 means that no button is the default; otherwise the one whose id matches
  // is marked, as with button 5 when 5 is given.
  HWND window = CreateTextButtonWindow(parent.Handle(), text.c_str(), frame, control.GetId(),
                                       defaultButton != 0 && control.GetId() == defaultButton, font,
                                       control.GetValue() != 0);
  if (!peer->AdoptWindow(parent, window)) {
    // The peer did not take the window over, so its destructor would not destroy it.
    if (window) DestroyWindow(window);
    return nullptr;
  }
  peer->Sync();
  return peer;
}

// Unlike the base version it moves without redrawing: neither the button nor the part of the
// dialog it uncovers is repainted by this call.
void TextButtonPeer::SetFrame() {
  const UIViewObject& c = Control();
  SetWindowPos(Window(), nullptr, static_cast<int16_t>(c.GetX()), static_cast<int16_t>(c.GetY()),
               static_cast<int16_t>(c.GetWidth()), static_cast<int16_t>(c.GetHeight()),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// The peer keeps the stale handle; its destructor tests it with IsWindow before use.
void TextButtonPeer::Destroy() {
  if (IsWindow(Window())) DestroyWindow(Window());
}

void TextButtonPeer::SetText() { SetWindowTextA(Window(), gpath::Ansi(fButton.GetText()).c_str()); }

// BM_SETSTATE sets the pressed look, not a tick: any non-zero value shows the button held down.
void TextButtonPeer::SetValue() { SendMessageA(Window(), BM_SETSTATE, fButton.GetValue() != 0, 0); }

void TextButtonPeer::Sync() {
  SetFrame();
  SetText();
  ShowWindow(Window(), fButton.IsVisible() ? SW_SHOW : SW_HIDE);
  EnableWindow(Window(), fButton.IsEnabled());
  SetValue();
}

void TextButtonPeer::OnNotify(WPARAM parameter) {
  if (parameter > 0xFFFF) return;
  fButton.HandleClick();
  SetValue();
}

// Handles what is queued for the window at once, calling the procedures directly without
// TranslateMessage, so key-downs produce no characters. A null window must return early, since
// PeekMessageA would then take the messages of all the thread's windows. The procedure is looked
// up from the message because those of child windows are fetched too.
void TextButtonPeer::Flush(HWND window) {
  if (!window) return;
  MSG message;
  while (PeekMessageA(&message, window, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(message.hwnd, GWL_WNDPROC));
    if (procedure) procedure(message.hwnd, message.message, message.wParam, message.lParam);
  }
}

// The first matching type decides, and a failed creation there returns null without trying the
// rest. Only a null from the list peers falls through to the text entries. No branch tests for
// TextButton, whose Create also needs the default button's id.
std::unique_ptr<UIControlPeer> CreateControlPeer(UIViewObject& control, UINativeDialog& parent) {
  if (dynamic_cast<CheckBox*>(&control) || dynamic_cast<RadioButton*>(&control))
    return CheckBoxPeer::Create(static_cast<UIValueControl&>(control), parent);
  if (auto* bar = dynamic_cast<ScrollBar*>(&control)) return ScrollBarPeer::Create(*bar, parent);
  if (auto* progress = dynamic_cast<ProgressBar*>(&control)) return ProgressBarPeer::Create(*progress, parent);
  if (auto* tabs = dynamic_cast<TabPages*>(&control)) return TabPagesPeer::Create(*tabs, parent);
  if (auto peer = CreateListPeer(control, parent)) return peer;
  return CreateTextEntryPeer(control, parent);
}
