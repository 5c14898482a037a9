// The common save dialog and the modal dialogs of the plug-ins, without a
// screen. Every dialog takes the next scripted answer, when there is one,
// and is recorded with its title, its contents and the answer it got. The
// answers and the record live in the root's "Input" folder ("dialogs" and
// "dialogs.log", one line each), so that the host program scripts and
// reads what the plug-ins, with their own copy of this stand-in, showed.
#pragma once

#include <string>
#include <vector>

#include "platform/win/Windows.h"

// comdlg32's file dialog record: the fields the plug-ins use.
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  LPCSTR lpstrFilter;  // pairs of zero-terminated texts, ending with an empty one
  DWORD nFilterIndex;
  LPSTR lpstrFile;     // in: the proposed name; out: the chosen path
  DWORD nMaxFile;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  LPCSTR lpstrDefExt;
};
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The save dialog: the scripted answer is the chosen path ("cancel", or no
// answer, cancels). The default extension is added to a path without one.
// FALSE when cancelled or when the path does not fit the buffer
// (CommDlgExtendedError then tells which: 0 or FNERR_BUFFERTOOSMALL).
BOOL GetSaveFileNameA(OPENFILENAMEA* dialog);
DWORD CommDlgExtendedError();
// The open dialog: the scripted answer is the chosen path ("cancel", or no
// answer, cancels); recorded as kind "open". FALSE when cancelled or when the
// path does not fit the buffer.
BOOL GetOpenFileNameA(OPENFILENAMEA* dialog);

// One dialog as recorded: "save" or "modal", its title, its contents (the
// proposed name of a save dialog; the texts a modal dialog showed), the
// answer it got ("" when none was scripted), and for a modal dialog its
// controls (one line each) with the scripted steps it could not take.
struct StandInDialog {
  std::string kind;
  std::string title;
  std::string contents;
  std::string answer;
  std::string controls;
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
