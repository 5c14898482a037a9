/*
 * Puts native Win32 edit and combo box windows behind the text controls and keeps text moving both
 * ways. Subclass procedures see window messages first: they find the peer by window, ask Swallows,
 * and hand what it leaves to the system's procedure. What the user typed or chose comes back
 * through OnNotify, which passes the window's text to the control, while Sync carries the
 * control's text and state to the window. The Create functions make, adopt and style a window
 * before the first Sync, because styling can replace a one-line edit. The saved procedures and
 * focus guards are shared by the peers of a kind.
 */
#include "ui/toolkit/UITextEntryPeers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinTextControls.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/EditText.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/win32/UINativeState.h"
#include "ui/win32/UITextStyles.h"

namespace {

// The system's procedures, kept once per kind, and the focus guards that
// keep the program's focus changes from moving handlers.
WNDPROC gEditProcedure = nullptr;
WNDPROC gComboProcedure = nullptr;
// The edit inside a combo box is saved apart from plain edits, so that its messages go back to the
// procedure it had before.
WNDPROC gComboEditProcedure = nullptr;
// A guard belongs to a kind of control, not to one peer. While it is set, WM_SETFOCUS leaves the
// handler alone for every peer that shares it.
bool gFieldFocusGuard = false;
bool gSpinFocusGuard = false;
bool gTextFocusGuard = false;
bool gChoiceFocusGuard = false;

constexpr int kMargin = 3;
constexpr int kUpDownWidth = 16;
// Added to the height of a combo box window, because for a drop-down combo box that height
// includes the opened list.
constexpr int kDropRoom = 150;

// Serves one-line and multi-line edits alike. A window without an edit peer falls through to the
// system's procedure, so messages that come when no peer is found are still handled.
LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* peer = dynamic_cast<EditPeerBase*>(UIControlPeer::OfWindow(window));
  if (peer && peer->Swallows(message, wParam, lParam)) return 0;
  return CallWindowProcA(gEditProcedure, window, message, wParam, lParam);
}

LRESULT ComboProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* peer = dynamic_cast<EditPeerBase*>(UIControlPeer::OfWindow(window));
  if (peer && peer->Swallows(message, wParam, lParam)) return 0;
  return CallWindowProcA(gComboProcedure, window, message, wParam, lParam);
}

// The combo box's edit field: the characters typed go there, so the key
// filter and the dialog keys are taken there too.
LRESULT ComboEditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The peer is registered for the combo box, which is the parent of this edit.
  auto* peer = dynamic_cast<EditPeerBase*>(UIControlPeer::OfWindow(GetParent(window)));
  if (peer && peer->Swallows(message, wParam, lParam)) return 0;
  return CallWindowProcA(gComboEditProcedure, window, message, wParam, lParam);
}

// The alignment bits of a one-line edit from the text style: the
// multi-line bit is what makes the alignment take effect.
DWORD AlignmentOf(int32_t textStyle, bool oneLine) {
  // Left is preset, and whatever is neither centred nor right gives 0, which is ES_LEFT.
  const char* face = nullptr;
  int32_t points = 0, justification = kTextJustifyLeft, bits = 0, lineHeight = 0;
  HFONT font = nullptr;
  GetTextStyle(textStyle, face, points, justification, bits, font, lineHeight);
  if (justification == kTextJustifyCentered) return ES_CENTER | (oneLine ? ES_MULTILINE : 0);
  if (justification == kTextJustifyRight) return ES_RIGHT | (oneLine ? ES_MULTILINE : 0);
  return 0;
}

// Line 0 of an edit window, through EM_GETLINE.
GText FirstLine(HWND edit) {
  const auto length = static_cast<size_t>(SendMessageA(edit, EM_LINELENGTH, 0, 0));
  if (length == 0) return GText();
  // EM_GETLINE reads the buffer's size from its first WORD, so even a line of one character needs
  // two bytes here; length + 2 also leaves a zero at the end.
  std::string buffer(length + 2, '\0');
  // The size has to fit in a WORD, so a longer line is cut at 65535 characters.
  const auto size = static_cast<WORD>(std::min<size_t>(buffer.size(), 0xFFFF));
  std::memcpy(buffer.data(), &size, sizeof size);
  const auto copied = static_cast<size_t>(SendMessageA(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer.data())));
  // EM_GETLINE writes no terminator. Cutting to the copied count also drops the size bytes if
  // nothing was copied.
  buffer.resize(std::min(copied, length));
  return gpath::FromAnsi(buffer.c_str());
}

// Unlike FirstLine this reads past line breaks, so it suits the multi-line edit and the move of
// text into a re-created window. The extra byte is for the NUL that WM_GETTEXT writes.
GText WholeText(HWND edit) {
  const auto length = static_cast<size_t>(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0));
  std::string buffer(length + 1, '\0');
  SendMessageA(edit, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return gpath::FromAnsi(buffer.c_str());
}

void SetMargins(HWND edit) {
  SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kMargin, kMargin));
}

// The user's change of the window's text (not the program's).
bool IsUserChange(WPARAM parameter, HWND edit) {
  // EN_CHANGE alone is not enough, since SetWindowText on a one-line edit sends it too; the modify
  // flag is what typing sets and setting the text clears.
  return HIWORD(parameter) == EN_CHANGE && SendMessageA(edit, EM_GETMODIFY, 0, 0) != 0;
}

// Checks that the native message now being handled is the expected one and comes from this window.
// The peers' OnNotify methods ignore calls that fail this test. On return wParam and lParam hold
// that message's parameters, whatever the result.
bool CurrentMessageFrom(HWND window, UINT expected, WPARAM& wParam, LPARAM& lParam) {
  UINT message = 0;
  HWND control = nullptr;
  GetCurrentNativeMessage(message, control, wParam, lParam);
  return message == expected && control == window;
}

}  // namespace

// ---- shared -------------------------------------------------------------------

void EditPeerBase::SetModified(bool on) { SendMessageA(EditWindow(), EM_SETMODIFY, on, 0); }
bool EditPeerBase::IsModified() { return SendMessageA(EditWindow(), EM_GETMODIFY, 0, 0) != 0; }
void EditPeerBase::SelectAll() { SendMessageA(EditWindow(), EM_SETSEL, 0, -1); }
// A start of -1 removes the selection, whereas 0 to -1 in SelectAll covers the whole text.
void EditPeerBase::Deselect() { SendMessageA(EditWindow(), EM_SETSEL, static_cast<WPARAM>(-1), -1); }

// The selection runs from start up to but not including end, so a bare caret gives 0.
int32_t EditPeerBase::SelectionLength() {
  DWORD start = 0, end = 0;
  SendMessageA(EditWindow(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int32_t>(end) - static_cast<int32_t>(start);
}

void EditPeerBase::Cut() { SendMessageA(EditWindow(), WM_CUT, 0, 0); }
void EditPeerBase::Copy() { SendMessageA(EditWindow(), WM_COPY, 0, 0); }
void EditPeerBase::Paste() { SendMessageA(EditWindow(), WM_PASTE, 0, 0); }
void EditPeerBase::Clear() { SendMessageA(EditWindow(), WM_CLEAR, 0, 0); }

// The test keeps this from taking the focus away from some other window.
void EditPeerBase::ReleaseFocus() {
  if (GetFocus() == EditWindow()) ::SetFocus(nullptr);
}

void EditPeerBase::SetFocus() {
  bool& guard = FocusGuard();
  // SetFocus sends WM_SETFOCUS before it returns, so the guard is still set when Swallows sees
  // that message and TakeFocus is not called. Clearing the guard earlier would let the program's
  // own focus change move the handler.
  guard = true;
  ::SetFocus(Window());
  guard = false;
}

void EditPeerBase::SetText() { SetWindowTextA(Window(), gpath::Ansi(Control().GetText()).c_str()); }

GText EditPeerBase::GetText() { return WholeText(EditWindow()); }

// Runs ahead of the system's procedure for each message of a subclassed window. Focus and cursor
// messages are only observed and return false, because the edit still needs them for its caret and
// pointer.
bool EditPeerBase::Swallows(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      if (!FocusGuard()) Control().TakeFocus();
      return false;
    case WM_SETCURSOR:
      if (TracksMouseOver()) UIViewObject::SetMouseOverView(&Control());
      return false;
    case WM_KEYDOWN:
      if (!IsHandlerKey(wParam)) return false;
      // The control's handler gets the key here, once; the key-up and the character that follow
      // are dropped below.
      ToControlHandler(Control(), message, wParam, lParam);
      return true;
    // The edit never saw this key go down, so it does not see it come up either.
    case WM_KEYUP: return IsHandlerKey(wParam);
    case WM_CHAR:
      // A key press also yields a WM_CHAR, and for Tab, Enter and Escape the character codes 9, 13
      // and 27 equal the virtual key codes, so the same test works. It comes before the filter,
      // which might otherwise beep for a key already handled.
      if (IsHandlerKey(wParam)) return true;
      if (PassesCharacter(wParam)) return false;
      GBeep();
      return true;
    default: return false;
  }
}

// ---- EditField ------------------------------------------------------------------

EditFieldPeer::EditFieldPeer(EditField& control, UINativeDialog& parent) : EditPeerBase(control, parent), fField(control) {}

bool& EditFieldPeer::FocusGuard() { return gFieldFocusGuard; }

bool EditFieldPeer::IsHandlerKey(WPARAM key) const { return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE; }

// Backspace always reaches the field; other characters pass the filter.
bool EditFieldPeer::PassesCharacter(WPARAM character) const {
  return character == VK_BACK || ::PassesKeyFilter(fField.GetKeyFilter(), static_cast<char16_t>(character));
}

// Subclasses the window at once, before the caller adopts it. A null from Subclass leaves the
// saved procedure as it was.
HWND EditFieldPeer::MakeEdit(DWORD style) {
  HWND edit = MakeChildWindow(fParent, fField, WS_EX_CLIENTEDGE, "EDIT", style, 0);
  if (edit)
    if (WNDPROC standard = Subclass(edit, &EditProcedure)) gEditProcedure = standard;
  return edit;
}

std::unique_ptr<EditFieldPeer> EditFieldPeer::Create(EditField& control, UINativeDialog& parent) {
  std::unique_ptr<EditFieldPeer> peer(new EditFieldPeer(control, parent));
  const DWORD style = WS_TABSTOP | ES_AUTOHSCROLL | (control.IsPassword() ? ES_PASSWORD : 0) |
                      AlignmentOf(control.GetTextStyle(), true);
  HWND edit = peer->MakeEdit(style);
  // Until adoption succeeds the peer does not hold the window, so a window that was made is
  // destroyed here.
  if (!peer->AdoptWindow(parent, edit)) {
    if (edit) DestroyWindow(edit);
    return nullptr;
  }
  // Styling comes before Sync because it may put a new window in place; Sync then brings the final
  // window into step with the control.
  peer->ApplyTextStyle();
  peer->Sync();
  return peer;
}

GText EditFieldPeer::GetText() { return FirstLine(Window()); }

int32_t EditFieldPeer::TextLength() { return static_cast<int32_t>(SendMessageA(Window(), EM_LINELENGTH, 0, 0)); }

// Keeps the child, shown, disabled and tab stop bits of the current window and works out the rest
// from the control. ES_READONLY is left out, as a message can change it without a new window.
DWORD EditFieldPeer::WantedStyle(DWORD current) {
  return (current & (WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP)) | ES_AUTOHSCROLL |
         (fField.IsPassword() ? ES_PASSWORD : 0) | AlignmentOf(fField.GetTextStyle(), true);
}

// A new edit with the style in the old one's place and tab position, with
// the old one's whole text (not only what a 255-byte buffer holds).
bool EditFieldPeer::ReCreate(DWORD style) {
  HWND old = Window();
  RECT place{};
  GetWindowRect(old, &place);
  const std::string text = gpath::Ansi(WholeText(old));
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", style, place.left, place.top, place.right - place.left,
                              place.bottom - place.top, fParent.Handle(),
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(fField.GetId())), nullptr, nullptr);
  // On failure nothing has been swapped yet and the peer keeps its old window.
  if (!edit) return false;
  SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(std::max<int32_t>(fField.GetMaxChars(), 0)), 0);
  // The peer's window is still the old one at this point, so a change notice from the new edit
  // does not match Window() in OnNotify.
  SetWindowTextA(edit, text.c_str());
  // Placing the new edit just behind the old one gives it the same tab position, which needs the
  // old window still to be there.
  SetWindowPos(edit, old, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  // Read before the old window is removed, since the focus could be lost with it.
  const bool focused = GetFocus() == old;
  fParent.RemoveChild(old);
  fParent.AdoptChild(edit, this);
  ReplaceWindow(edit);
  if (WNDPROC standard = Subclass(edit, &EditProcedure)) gEditProcedure = standard;
  // Goes through the peer's own SetFocus, after the window is replaced, so the guard keeps the
  // handlers where they are.
  if (focused) SetFocus();
  return true;
}

void EditFieldPeer::ApplyTextStyle() {
  const auto current = static_cast<DWORD>(GetWindowLongA(Window(), GWL_STYLE));
  const DWORD wanted = WantedStyle(current);
  // The read-only bit is masked out of the comparison; otherwise a read-only field would be made
  // anew on each call. If the new window cannot be made, the old one stays with its old settings.
  if ((current & ~ES_READONLY) != wanted && !ReCreate(wanted)) return;
  SendMessageA(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(TextStyleFont(fField.GetTextStyle())), FALSE);
  // Negative limits become 0, which EM_LIMITTEXT takes as the system's own maximum. A re-created
  // edit has no font or margins yet, so these messages are sent in either case.
  SendMessageA(Window(), EM_LIMITTEXT, static_cast<WPARAM>(std::max<int32_t>(fField.GetMaxChars(), 0)), 0);
  const bool readOnly = (GetWindowLongA(Window(), GWL_STYLE) & ES_READONLY) != 0;
  if (readOnly != fField.IsReadOnly()) SendMessageA(Window(), EM_SETREADONLY, fField.IsReadOnly(), 0);
  SetMargins(Window());
}

void EditFieldPeer::Sync() {
  UIControlPeer::Sync();
  // Text is set only when it differs, because setting it would move the caret and clear the modify
  // flag.
  if (GetText() != fField.GetText()) SetText();
}

void EditFieldPeer::OnNotify(WPARAM parameter) {
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  if (!CurrentMessageFrom(Window(), WM_COMMAND, wParam, lParam)) return;
  if (IsUserChange(parameter, Window())) fField.TakeTypedText(GetText());
  // EN_UPDATE and EN_CHANGE arrive as separate messages, so one call does at most one of these two
  // steps.
  if (HIWORD(parameter) == EN_UPDATE && fField.IsAlwaysBroadcast()) fField.BroadcastMessage(fField.GetId(), nullptr);
}

// ---- SpinValue ------------------------------------------------------------------

SpinValuePeer::SpinValuePeer(SpinValue& control, UINativeDialog& parent) : EditFieldPeer(control, parent), fSpin(control) {}

// The up-down is a second window beside the one the base holds, so it is let go here. IsWindow
// also covers an up-down that was never made.
SpinValuePeer::~SpinValuePeer() {
  if (IsWindow(fUpDown)) {
    fParent.RemoveChild(fUpDown);
    // Asked again because RemoveChild may already have destroyed the window.
    if (IsWindow(fUpDown)) DestroyWindow(fUpDown);
  }
}

bool& SpinValuePeer::FocusGuard() { return gSpinFocusGuard; }

// Has no password bit, and carries ES_AUTOHSCROLL over from the current window instead of adding
// it.
DWORD SpinValuePeer::WantedStyle(DWORD current) {
  return (current & (WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | ES_AUTOHSCROLL)) |
         AlignmentOf(fSpin.GetTextStyle(), true);
}

std::unique_ptr<SpinValuePeer> SpinValuePeer::Create(SpinValue& control, UINativeDialog& parent) {
  InitCommonControlsOnce();
  std::unique_ptr<SpinValuePeer> peer(new SpinValuePeer(control, parent));
  // The edit is subclassed before the up-down takes it as its buddy.
  HWND edit = peer->MakeEdit(WS_TABSTOP | ES_AUTOHSCROLL | AlignmentOf(control.GetTextStyle(), true));
  if (!peer->AdoptWindow(parent, edit)) {
    if (edit) DestroyWindow(edit);
    return nullptr;
  }
  // The range of -10 to 10 with UDS_WRAP never stops at an end, so the arrows go on working
  // however often they are pressed. Without UDS_SETBUDDYINT the up-down does not write its
  // position into the edit.
  peer->fUpDown = CreateUpDownControl(WS_CHILD | UDS_WRAP | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, kUpDownWidth,
                                      control.GetHeight(), parent.Handle(), control.GetId(), nullptr, edit, 10, -10, 0);
  if (peer->fUpDown) parent.AdoptChild(peer->fUpDown, peer.get());
  peer->ApplyTextStyle();
  peer->Sync();
  return peer;
}

void SpinValuePeer::ApplyTextStyle() {
  const auto current = static_cast<DWORD>(GetWindowLongA(Window(), GWL_STYLE));
  const DWORD wanted = WantedStyle(current);
  if (current != wanted) {
    if (!ReCreate(wanted)) return;
    // The up-down still names the replaced edit as its buddy and has to be told of the new one.
    SendMessageA(fUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Window()), 0);
  }
  SendMessageA(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(TextStyleFont(fSpin.GetTextStyle())), FALSE);
  SendMessageA(Window(), EM_LIMITTEXT, static_cast<WPARAM>(std::max<int32_t>(fSpin.GetMaxChars(), 0)), 0);
  SetMargins(Window());
}

void SpinValuePeer::Sync() {
  EditFieldPeer::Sync();
  const UIViewObject& c = Control();
  // With x 10 and width 80 the up-down starts at 10 + 80 - 16 = 74 and ends at the frame's right
  // edge, 90.
  SetWindowPos(fUpDown, nullptr, static_cast<int16_t>(c.GetX() + c.GetWidth() - kUpDownWidth),
               static_cast<int16_t>(c.GetY()), kUpDownWidth, static_cast<int16_t>(c.GetHeight()),
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(fUpDown, c.IsVisible() ? SW_SHOW : SW_HIDE);
  EnableWindow(fUpDown, c.IsEnabled());
}

void SpinValuePeer::OnNotify(WPARAM parameter) {
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // The peer hears from two windows: WM_NOTIFY from the up-down is dealt with here, and the rest
  // goes to the edit field's handling.
  if (CurrentMessageFrom(fUpDown, WM_NOTIFY, wParam, lParam)) {
    const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
    if (!change || change->hdr.code != UDN_DELTAPOS) return;
    // Only the sign of the change counts: a delta of 1 calls Step(0), a delta of -1 calls Step(1).
    fSpin.Step(change->iDelta <= 0 ? 1 : 0);
    // Step changes the control, so its new text is written to the window at once.
    SetText();
    return;
  }
  EditFieldPeer::OnNotify(parameter);
}

// ---- EditText -------------------------------------------------------------------

EditTextPeer::EditTextPeer(EditText& control, UINativeDialog& parent) : EditPeerBase(control, parent), fText(control) {}

bool& EditTextPeer::FocusGuard() { return gTextFocusGuard; }

// Enter makes a new line.
bool EditTextPeer::IsHandlerKey(WPARAM key) const { return key == VK_TAB || key == VK_ESCAPE; }

std::unique_ptr<EditTextPeer> EditTextPeer::Create(EditText& control, UINativeDialog& parent) {
  std::unique_ptr<EditTextPeer> peer(new EditTextPeer(control, parent));
  HWND edit = MakeChildWindow(parent, control, WS_EX_CLIENTEDGE, "EDIT",
                              WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_AUTOVSCROLL | ES_MULTILINE |
                                  (control.HasHorizontalBar() ? WS_HSCROLL : 0),
                              0);
  if (!peer->AdoptWindow(parent, edit)) {
    if (edit) DestroyWindow(edit);
    return nullptr;
  }
  if (WNDPROC standard = Subclass(edit, &EditProcedure)) gEditProcedure = standard;
  peer->ApplyTextStyle();
  peer->Sync();
  return peer;
}

void EditTextPeer::SetTextBytes(const std::string& bytes) {
  // Stops at the first NUL or at the end of the string, whichever comes first: five bytes "ab",
  // NUL, "cd" become "ab". The bytes go to the window without the conversion SetText makes.
  const std::string copy(bytes.c_str(), strnlen(bytes.data(), bytes.size()));
  SendMessageA(Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

int32_t EditTextPeer::TextLength() { return static_cast<int32_t>(SendMessageA(Window(), WM_GETTEXTLENGTH, 0, 0)); }

// An empty edit still counts one line, so its height is one line height, not 0. Twelve lines of 15
// pixels give 180.
int32_t EditTextPeer::ContentHeight() {
  return static_cast<int32_t>(SendMessageA(Window(), EM_GETLINECOUNT, 0, 0)) * fText.GetLineHeight();
}

void EditTextPeer::ScrollBy(int32_t columns, int32_t pixels) {
  // Division drops the remainder toward zero: at a line height of 16, 40 pixels scroll 2 lines,
  // -40 scroll -2 and 10 scroll none. A line height not above 0 scrolls no lines rather than
  // dividing by it.
  const int32_t lines = fText.GetLineHeight() > 0 ? pixels / fText.GetLineHeight() : 0;
  SendMessageA(Window(), EM_LINESCROLL, static_cast<WPARAM>(columns), lines);
}

void EditTextPeer::SetCursor() { ::SetCursor(LoadCursorA(nullptr, fText.IsSelectable() ? IDC_IBEAM : IDC_ARROW)); }

void EditTextPeer::ApplyTextStyle() {
  const auto current = static_cast<DWORD>(GetWindowLongA(Window(), GWL_STYLE));
  const DWORD kept = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_AUTOVSCROLL | ES_MULTILINE;
  // Only the kept bits survive from the current style. The read-only bit is not among them, which
  // is why it is checked again below.
  const DWORD style = (current & kept) | (fText.HasHorizontalBar() ? WS_HSCROLL : 0) |
                      (fText.IsWordWrap() ? 0 : ES_AUTOHSCROLL) | AlignmentOf(fText.GetTextStyle(), false);
  SetWindowLongA(Window(), GWL_STYLE, static_cast<LONG_PTR>(style));
  // The new style drops the shown and disabled bits: the control's states
  // are put back.
  ShowWindow(Window(), fText.IsVisible() ? SW_SHOW : SW_HIDE);
  EnableWindow(Window(), fText.IsEnabled());
  const char* face = nullptr;
  int32_t points = 0, justification = 0, bits = 0, lineHeight = 0;
  HFONT font = nullptr;
  if (fText.GetTextStyle() != 0 && GetTextStyle(fText.GetTextStyle(), face, points, justification, bits, font, lineHeight))
    fText.SetLineHeight(lineHeight);
  else
    fText.SetLineHeight(GetFontLineHeight(reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0))));
  const bool readOnly = (GetWindowLongA(Window(), GWL_STYLE) & ES_READONLY) != 0;
  // Read-only and editable are opposites, so equal values mean that window and control disagree.
  if (readOnly == fText.IsEditable()) SendMessageA(Window(), EM_SETREADONLY, !fText.IsEditable(), 0);
  SendMessageA(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(TextStyleFont(fText.GetTextStyle())), FALSE);
  SetMargins(Window());
}

void EditTextPeer::Sync() {
  UIControlPeer::Sync();
  if (GetText() != fText.GetText()) SetText();
}

void EditTextPeer::OnNotify(WPARAM parameter) {
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  if (!CurrentMessageFrom(Window(), WM_COMMAND, wParam, lParam)) return;
  if (IsUserChange(parameter, Window())) fText.TakeTypedText(GetText());
}

// ---- EditChoice -----------------------------------------------------------------

EditChoicePeer::EditChoicePeer(EditChoice& control, UINativeDialog& parent) : EditPeerBase(control, parent), fChoice(control) {}

bool& EditChoicePeer::FocusGuard() { return gChoiceFocusGuard; }
bool EditChoicePeer::IsHandlerKey(WPARAM key) const { return key == VK_RETURN || key == VK_ESCAPE; }

// A printing character that the key filter (1 to 7) refuses is kept out;
// Backspace and the other control characters always pass.
bool EditChoicePeer::PassesCharacter(WPARAM character) const {
  return character < 32 || !UIKeyMessage(WM_CHAR, character, 0, POINT{0, 0}, 0).IsRejectedByKeyFilter(fChoice.GetKeyFilter());
}

// Looked up on each call by the child id, so nothing has to be kept in step with the combo box.
HWND EditChoicePeer::EditWindow() { return GetDlgItem(Window(), kComboEditId); }

std::unique_ptr<EditChoicePeer> EditChoicePeer::Create(EditChoice& control, UINativeDialog& parent) {
  std::unique_ptr<EditChoicePeer> peer(new EditChoicePeer(control, parent));
  HWND combo = MakeChildWindow(parent, control, 0, "COMBOBOX",
                               WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | CBS_DROPDOWN, kDropRoom);
  if (!peer->AdoptWindow(parent, combo)) {
    if (combo) DestroyWindow(combo);
    return nullptr;
  }
  if (WNDPROC standard = Subclass(combo, &ComboProcedure)) gComboProcedure = standard;
  if (HWND edit = peer->EditWindow())
    if (WNDPROC standard = Subclass(edit, &ComboEditProcedure)) gComboEditProcedure = standard;
  for (int32_t i = 0; i < control.GetItemCount(); ++i)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(gpath::Ansi(control.GetItemText(i)).c_str()));
  peer->ApplyTextStyle();
  // ApplyTextStyle returns early for a control without a text style, so the width for the first
  // items is set here as well.
  peer->UpdateDroppedWidth();
  peer->Sync();
  return peer;
}

void EditChoicePeer::SetCurSel(int32_t index) { SendMessageA(Window(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
int32_t EditChoicePeer::GetCurSel() { return static_cast<int32_t>(SendMessageA(Window(), CB_GETCURSEL, 0, 0)); }
int32_t EditChoicePeer::GetCount() { return static_cast<int32_t>(SendMessageA(Window(), CB_GETCOUNT, 0, 0)); }

GText EditChoicePeer::GetItemText(int32_t index) {
  const LRESULT length = SendMessageA(Window(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // An index outside the list gives CB_ERR, which is negative, and so an empty text.
  if (length < 0) return GText();
  std::string bytes(static_cast<size_t>(length) + 2, '\0');
  SendMessageA(Window(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(bytes.data()));
  return gpath::FromAnsi(bytes.c_str());
}

void EditChoicePeer::InsertItem(int32_t index, const GText& text) {
  SendMessageA(Window(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(gpath::Ansi(text).c_str()));
  // True also when ReplaceItem puts back the sole item, which is then selected whether or not it
  // was before.
  if (GetCount() == 1) SetCurSel(0);
  UpdateDroppedWidth();
}

void EditChoicePeer::ReplaceItem(int32_t index, const GText& text) {
  // Asked before the delete, because deleting the selected item clears the selection. The item
  // goes back at the same index, which also holds for the last one, where the insert lands at the
  // end.
  const bool selected = GetCurSel() == index;
  DeleteItem(index);
  InsertItem(index, text);
  if (selected) SetCurSel(index);
}

void EditChoicePeer::DeleteItem(int32_t index) {
  SendMessageA(Window(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  UpdateDroppedWidth();
}

void EditChoicePeer::DeleteAll() {
  SendMessageA(Window(), CB_RESETCONTENT, 0, 0);
  UpdateDroppedWidth();
}

// The low word is the start and the high word the end; 0xFFFF as the end reaches to the end of the
// text, and as the start it removes the selection.
void EditChoicePeer::SelectAllText() { SendMessageA(Window(), CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF)); }
void EditChoicePeer::DeselectText() { SendMessageA(Window(), CB_SETEDITSEL, 0, MAKELPARAM(0xFFFF, 0)); }

int32_t EditChoicePeer::EditSelectionLength() {
  const auto selection = static_cast<uintptr_t>(SendMessageA(Window(), CB_GETEDITSEL, 0, 0));
  // A selection from 2 to 5 comes packed as 0x00050002 and gives 3.
  return static_cast<int32_t>(HIWORD(selection)) - static_cast<int32_t>(LOWORD(selection));
}

// The changed mark lives in the control here, while the base's SetModified sets the flag of the
// edit window.
void EditChoicePeer::SetChanged(bool on) { fChoice.SetModified(on); }
bool EditChoicePeer::IsChanged() { return fChoice.IsModified(); }

// The list's selection wins over the edit field, so a choice just made is read from the list even
// if the edit field does not show it yet.
GText EditChoicePeer::GetText() {
  const int32_t selected = GetCurSel();
  return selected >= 0 ? GetItemText(selected) : FirstLine(EditWindow());
}

void EditChoicePeer::UpdateDroppedWidth() {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
  int32_t widest = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    SIZE size{0, 0};
    MeasureText(nullptr, font, gpath::Ansi(GetItemText(i)).c_str(), size);
    widest = std::max<int32_t>(widest, size.cx);
  }
  // With a widest item of 100 pixels, 8 items give 106; a ninth adds the width of a scroll bar.
  const int32_t width = widest + 6 + (GetCount() > 8 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  SendMessageA(Window(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void EditChoicePeer::ApplyTextStyle() {
  // Without a text style the limit and the margins are left alone too, not just the font.
  if (fChoice.GetTextStyle() == 0) return;
  const auto font = reinterpret_cast<WPARAM>(TextStyleFont(fChoice.GetTextStyle()));
  SendMessageA(Window(), WM_SETFONT, font, FALSE);
  HWND edit = EditWindow();
  SendMessageA(edit, WM_SETFONT, font, FALSE);
  SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(std::max<int32_t>(fChoice.GetMaxChars(), 0)), 0);
  SetMargins(edit);
  // Must follow WM_SETFONT, since the items are measured in the font the combo box then has.
  UpdateDroppedWidth();
}

// A control 20 pixels high gets a window of 170, the 150 extra being room for the list.
void EditChoicePeer::SetFrame() {
  const UIViewObject& c = Control();
  SetWindowPos(Window(), nullptr, static_cast<int16_t>(c.GetX()), static_cast<int16_t>(c.GetY()),
               static_cast<int16_t>(c.GetWidth()), static_cast<int16_t>(c.GetHeight()) + kDropRoom,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Does not call the base's Sync but does the frame, shown and enabled steps itself, as the frame
// needs the list's extra height.
void EditChoicePeer::Sync() {
  SetFrame();
  ShowWindow(Window(), fChoice.IsVisible() ? SW_SHOW : SW_HIDE);
  EnableWindow(Window(), fChoice.IsEnabled());
  // The choices the code changed reach the native list.
  bool same = GetCount() == fChoice.GetItemCount();
  // Stops at the first difference; one is enough to fill the whole list again.
  for (int32_t i = 0; same && i < GetCount(); ++i) same = GetItemText(i) == fChoice.GetItemText(i);
  if (!same) {
    SendMessageA(Window(), CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < fChoice.GetItemCount(); ++i)
      SendMessageA(Window(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(gpath::Ansi(fChoice.GetItemText(i)).c_str()));
    UpdateDroppedWidth();
  }
  // Comes last because resetting the list also empties the edit field, which would lose a text set
  // earlier.
  if (GetText() != fChoice.GetText()) SetWindowTextA(Window(), gpath::Ansi(fChoice.GetText()).c_str());
}

void EditChoicePeer::OnNotify(WPARAM parameter) {
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  if (!CurrentMessageFrom(Window(), WM_COMMAND, wParam, lParam)) return;
  const WORD code = HIWORD(parameter);
  if (code != CBN_EDITCHANGE && code != CBN_SELENDOK) return;
  fChoice.TakeTypedText(GetText());
  fChoice.BroadcastMessage(fChoice.GetId(), nullptr);
}

std::unique_ptr<UIControlPeer> CreateTextEntryPeer(UIViewObject& control, UINativeDialog& parent) {
  // SpinValue must be tried before EditField: its peer passes it on as an EditField, so the later
  // test would match it too and leave it without an up-down.
  if (auto* spin = dynamic_cast<SpinValue*>(&control)) return SpinValuePeer::Create(*spin, parent);
  if (auto* choice = dynamic_cast<EditChoice*>(&control)) return EditChoicePeer::Create(*choice, parent);
  if (auto* field = dynamic_cast<EditField*>(&control)) return EditFieldPeer::Create(*field, parent);
  if (auto* text = dynamic_cast<EditText*>(&control)) return EditTextPeer::Create(*text, parent);
  return nullptr;
}
