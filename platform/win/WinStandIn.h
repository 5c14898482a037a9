// Controls of the stand-in itself, for the host program and tests: where its
// folders lie, what it reports, and what it recorded instead of doing.
//
// The root: the environment variable DV_WIN_ROOT names it; without it the
// root is "$XDG_DATA_HOME/dorvane-win" ("~/.local/share/dorvane-win").
// Under the root:
//   Windows                         the Windows folder
//   Windows/System32                the system folder
//   Windows/Fonts                   the font folder
//   Windows/System32/spool/drivers/color  the colour folder
//   Temp                            the temporary folder
//   ProgramData                     common application data
//   Program Files                   program files
//   User/AppData/Roaming            the user's application data
//   User/Desktop, User/Documents    the user's desktop and documents
//   Registry                        the registry's files (WinRegistry.h)
//   Clipboard                       the clipboard's formats (WinClipboard.h)
//   Input/PID                       what the process PID scripts and records:
//                                   its dialogs' and alerts' answers and logs
//                                   (WinDialogs.h), the key state (WinSystem.h)
//   Trash                           the recycle bin, in the freedesktop.org
//                                   trash layout; without DV_WIN_ROOT the
//                                   user's own trash ($XDG_DATA_HOME/Trash)
// The host executable is the running program unless DV_WIN_HOST_EXE names
// another file (a test places one under its root).
#pragma once

#include <string>
#include <vector>

#include "platform/win/Windows.h"

enum class StandInFolder {
  kRoot,
  kWindows,
  kSystem,
  kFonts,
  kColor,
  kTemp,
  kCommonAppData,
  kProgramFiles,
  kAppData,
  kDesktop,
  kDocuments,
  kRegistry,
  kClipboard,
  kInput,
  kTrash,
};

// The folder's POSIX path, without a trailing "/". Not created.
std::string StandInFolderPath(StandInFolder folder);
// The Input folder of this process emptied, and those of processes that
// ended without removing theirs removed.
void StandInStartInput();
// The Input folder of this process removed.
void StandInEndInput();
// A shell folder a test wants missing: SHGetFolderPath answers E_FAIL for
// the identifier (without the create flag bits) until allowed again.
void StandInSetShellFolderMissing(int csidl, bool missing);

// What GetVersionExA reports; StandInResetWindowsVersion returns to XP.
void StandInSetWindowsVersion(const OSVERSIONINFOEXA& version);
void StandInResetWindowsVersion();
void StandInSetUserLanguage(LANGID language);

// Moves the system clock and the tick count forward.
void StandInAdvanceClock(DWORD milliseconds);

// Shell "open" requests, in order, as given. Each is also appended as a
// line "<verb>\t<file>\t<parameters>" to the file that DV_WIN_SHELL_LOG
// names, with the values of query parameters named like a password masked.
struct StandInShellRequest {
  std::string verb;
  std::string file;
  std::string parameters;
  std::string directory;
};
std::vector<StandInShellRequest> StandInShellRequests();
void StandInClearShellRequests();

int StandInBeepCount();

// Closes the code-page converters that MultiByteToWideChar and
// WideCharToMultiByte keep open between calls; the next call opens them
// again. The foundation's last stop calls it, so nothing stays open.
void StandInCloseCodePages();

// Presses (down) or releases a virtual key for GetAsyncKeyState and
// GetKeyState; a press toggles the key's toggle state. False when the state
// could not be written.
bool StandInSetKeyState(int key, bool down);
// Releases every key and clears the toggles.
void StandInResetKeys();

// A library that another stand-in serves in place of a Windows DLL:
// LoadLibrary of its name (letter case ignored, ".dll" optional) answers it,
// and GetProcAddress asks the resolver, by name or by ordinal.
struct StandInLibrary {
  const char* name;
  FARPROC (*byName)(const char* name);
  FARPROC (*byOrdinal)(unsigned ordinal);
  // When given and answering false, the library is absent for now: loading
  // it fails with ERROR_MOD_NOT_FOUND (a switch for tests of such systems).
  bool (*present)() = nullptr;
};
void StandInRegisterLibrary(const StandInLibrary& library);
