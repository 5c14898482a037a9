// The platform's open and save dialogs as the toolkit offers them: filter
// lists made from the program's file types, the folder and filter the user
// chose last (remembered for the process, never stored), and the name's
// extension kept in step with the chosen file type.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/base/GText.h"
#include "platform/win/WinWindows.h"

class GFile;
class GFileType;

using UIFileTypeList = std::vector<const GFileType*>;

// The open dialog: "All Files", then (for more than one type) "Supported
// Files" with every type's pattern, then each type; with no type and
// offerDefault, the default file type. True when the user chose a file
// that exists; otherwise false with `out` cleared. An empty title leaves the
// system's own.
bool ShowOpenFileDialog(GFile& out, const GText& title, const UIFileTypeList& types, bool offerDefault);
bool ChooseFileToOpen(GFile& out, const GText& title, const GFileType* type, bool offerDefault);
// The save dialog, proposing the name (characters that file names cannot
// hold become hyphens) with the extension of the type offered first; the
// name confirmed takes the chosen type's extension, but under all files it
// stays as the user typed it. True
// with the chosen file and its type (null when the user chose all files
// from a list of types; the default type for an empty list);
// otherwise false with `out` cleared.
bool ShowSaveFileDialog(GFile& out, const GFileType*& chosenType, const GText& title, const GText& proposedName,
                        const UIFileTypeList& types);
bool ChooseFileToSave(GFile& out, const GText& title, const GText& proposedName, const GFileType* type);
// The open dialog starts in the file's folder from now on.
void RememberDialogFolder(const GFile& file);
// Gives the name in the buffer the extension of the type behind the save
// dialog's filter index (after its last dot, or after a dot appended to a
// name without one; the all-files entry leaves the name ending in the dot).
// Only the file name part is touched, never a dot of a folder.
void SetFileNameExtension(char* buffer, size_t size, const UIFileTypeList& types, DWORD filterIndex);
// Places a common dialog's window with its client area centred across the
// work area and a third of the way down it.
void CenterCommonDialog(HWND window);
