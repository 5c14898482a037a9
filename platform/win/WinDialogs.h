// The common save dialog and the modal dialogs of the plug-ins, without a
// screen. Every dialog takes the next scripted answer, when there is one,
// and is recorded with its title, its contents and the answer it got. The
// answers and the record live in the root's "Input" folder ("dialogs" and
// "dialogs.log", one line each), so that the host program scripts and
// reads what the plug-ins, with their own copy of this stand-in, showed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinWindows.h"
#include "platform/win/Windows.h"

// comdlg32's file dialog record: the fields the plug-ins use.
using LPOFNHOOKPROC = uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  LPCSTR lpstrFilter;  // pairs of zero-terminated texts, ending with an empty one
  DWORD nFilterIndex;  // 1-based; in: the entry offered first; out: the entry chosen
  LPSTR lpstrFile;     // in: the proposed name; out: the chosen path
  DWORD nMaxFile;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  LPCSTR lpstrDefExt;
  LPOFNHOOKPROC lpfnHook;  // with OFN_ENABLEHOOK
  LPARAM lCustData;
};
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_ENABLEHOOK = 0x20;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
inline constexpr DWORD OFN_EXPLORER = 0x80000;
inline constexpr DWORD OFN_ENABLESIZING = 0x800000;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// What the dialog tells its hook (WM_NOTIFY with an OFNOTIFYA), and what
// the hook may ask of the dialog (its window is the hook window's parent).
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr int CDN_INITDONE = -601;
inline constexpr int CDN_TYPECHANGE = -607;
inline constexpr UINT CDM_GETSPEC = WM_USER + 100;         // the name box into lParam (wParam bytes); the length with its zero
inline constexpr UINT CDM_SETCONTROLTEXT = WM_USER + 104;  // wParam the control, lParam the text
inline constexpr int kFileNameBoxId = 1152;
struct OFNOTIFYA {
  NMHDR hdr;
  OPENFILENAMEA* lpOFN;
  LPSTR pszFile;
};

// The file dialogs. The scripted answer plays the user: an optional
// "#N " first chooses the N-th entry of the filter list (the hook hears
// CDN_TYPECHANGE), then the rest is typed into the name box and confirmed;
// an answer of only "#N" confirms the name the box holds. A name without a
// folder lies in the initial folder. "cancel", or no answer, cancels.
// The dialog is recorded ("open" or "save") with its title, the name its
// box held when it came up, the answer, and its filter entries, one line
// each, the one offered first marked with "*".
//
// The save dialog: a name with a character that file names cannot hold
// (* ? " < > |) fails with FNERR_INVALIDFILENAME; the default extension is
// added to a name without one.
// FALSE when cancelled or when the path does not fit the buffer
// (CommDlgExtendedError then tells which: 0 or FNERR_BUFFERTOOSMALL).
BOOL GetSaveFileNameA(OPENFILENAMEA* dialog);
DWORD CommDlgExtendedError();
// The open dialog: with OFN_FILEMUSTEXIST a file that does not exist is not
// taken, and the user, left with nothing to choose, cancels.
BOOL GetOpenFileNameA(OPENFILENAMEA* dialog);

// One dialog as recorded: "save" or "modal", its title, its contents (the
// proposed name of a save dialog; the texts a modal dialog showed), the
// answer it got ("" when none was scripted), and for a modal dialog its
// controls (one line each) with the scripted steps it could not take, for a
// file dialog its filter entries; and those refused steps alone, one line
// each ("step ID: reason").
struct StandInDialog {
  std::string kind;
  std::string title;
  std::string contents;
  std::string answer;
  std::string controls;
  std::string refused;
};
// Adds an answer for the next dialog; false when it could not be kept.
bool StandInScriptDialogAnswer(const std::string& answer);
// Takes the next scripted answer; false when there is none.
bool StandInTakeDialogAnswer(std::string* answer);
size_t StandInPendingDialogAnswers();
// Records a dialog (tabs and line ends in the texts are kept as "\t" and
// "\n").
void StandInRecordDialog(const StandInDialog& dialog);
std::vector<StandInDialog> StandInDialogs();
// Forgets the answers and the record.
void StandInClearDialogs();

// Alerts, the host's and the plug-ins' own, take their answers from one
// queue of their own ("alerts" in the "Input" folder) and are recorded in
// order ("alerts.log"), so that the host program answers and lists them
// whichever side showed them.
struct StandInAlert {
  std::string kind;                  // "alert", "note", or the name of a host dialog
  std::string text;
  std::vector<std::string> buttons;  // the default first
  int answer = 0;                    // index into buttons
  std::string scripted;              // the scripted answer used, empty for the default
  std::string problem;               // a scripted answer that fit no button
  std::string checkBox;              // the text of the alert's check box, empty for none
  bool checked = false;              // the check box was ticked
};
// An answer for the next alert: a button's text (case does not count) or
// its number counted from 1; a "+" after it also ticks the check box of an
// alert that has one. False when it could not be kept.
bool StandInScriptAlertAnswer(const std::string& answer);
size_t StandInPendingAlertAnswers();
// The next answer scripted for an alert, left in its place; false when
// there is none. A modal dialog of the plug-ins that has no answer of its
// own takes it (StandInTakeAlertAnswer) when it names one of its buttons:
// the answer given "for the next alert or dialog".
bool StandInPeekAlertAnswer(std::string* answer);
bool StandInTakeAlertAnswer(std::string* answer);
// The user's part in an alert: the next scripted answer, or the default
// button without one (or when it fits no button, which the alert's problem
// tells). The alert is recorded; answers the index of the button chosen.
int StandInPlayAlert(StandInAlert& alert);
// Called with each alert once it is answered and recorded, whichever side
// showed it (empty: none).
void StandInObserveAlerts(std::function<void(const StandInAlert&)> observer);
std::vector<StandInAlert> StandInAlerts();
// Forgets the alerts' answers and their record.
void StandInClearAlerts();
