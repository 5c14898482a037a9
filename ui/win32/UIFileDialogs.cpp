/*
 * Runs the system's open and save dialogs over a filter list built from file types and turns the
 * answer into a GFile. Both dialogs put all files at filter index 1 and the types after it, map
 * the index that comes back to a type, and remember it as an extension, with "All" for index 1, to
 * preselect it next time. For saving, SetFileNameExtension adjusts the name before the dialog, on
 * a type change through the hook, and after confirmation. The remembered folders and filters and
 * gSaveTypes are globals shared by all calls.
 */
#include "ui/win32/UIFileDialogs.h"

#include <cstring>
#include <string>

#include "foundation/base/GArray.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinDialogs.h"
#include "ui/win32/UIModalLoop.h"

namespace {

constexpr uint32_t kAllFilesText = 2021;
constexpr uint32_t kSupportedFilesText = 2022;
constexpr DWORD kNameBufferSize = 5199;
constexpr char kAllFilter[] = "All";

// Remembered for the process.
std::string gLastOpenFolder, gLastSaveFolder, gLastOpenFilter, gLastSaveFilter;

// The types of the running save dialog, for its hook.
const UIFileTypeList* gSaveTypes = nullptr;

std::string Extension(const GFileType* type) { return type ? gpath::Ansi(type->ExtensionRef()) : std::string(); }

// Each entry is a label and a pattern, each ending in a zero; the caller adds the further zero
// that ends the list.
void AddEntry(std::string& filter, const std::string& name, const std::string& pattern) {
  filter += name;
  filter.push_back('\0');
  filter += pattern;
  filter.push_back('\0');
}
// A type named Text with extension txt gives the label "Text (*.txt)" and the pattern "*.txt".
void AddTypeEntry(std::string& filter, const GFileType* type) {
  const std::string extension = Extension(type);
  AddEntry(filter, gpath::Ansi(type->NameRef()) + " (*." + extension + ")", "*." + extension);
}

// The folder part of a native path, without the trailing separator.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NativePath(const GFile& file) {
  GText path;
  file.GetNativePath(path);
  return gpath::Ansi(path);
}

// The window that owns a new common dialog.
HWND DialogOwner() {
  // A running modal window comes first; failing that the modal owner, unless it is the desktop,
  // and last the foreground window.
  if (HWND modal = GetCurrentModalWindow()) return modal;
  HWND owner = GetModalOwnerWindow();
  return owner != GetDesktopWindow() ? owner : GetForegroundWindow();
}

// With OFN_EXPLORER the hook gets a child window of the dialog, hence GetParent. CDN_INITDONE
// comes once the dialog has arranged its controls, so the size measured is the final one.
uintptr_t OpenDialogHook(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
    CenterCommonDialog(GetParent(window));
  return 0;
}

uintptr_t SaveDialogHook(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  const auto* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
  HWND dialog = GetParent(window);
  if (notify->hdr.code == CDN_INITDONE) CenterCommonDialog(dialog);
  // A new type in the list rewrites the extension of the name in the box; gSaveTypes is set only
  // while a save dialog runs.
  if (notify->hdr.code == CDN_TYPECHANGE && gSaveTypes) {
    char name[520] = {};
    // The answer counts the terminating zero: above 1 means a name.
    if (SendMessageA(dialog, CDM_GETSPEC, sizeof name - 1, reinterpret_cast<LPARAM>(name)) > 1) {
      SetFileNameExtension(name, sizeof name, *gSaveTypes, notify->lpOFN->nFilterIndex);
      SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameBoxId, reinterpret_cast<LPARAM>(name));
    }
  }
  return 0;
}

}  // namespace

void CenterCommonDialog(HWND window) {
  if (!IsWindow(window)) return;
  RECT work{0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT client{0, 0, 0, 0};
  GetClientRect(window, &client);
  // A client of 600 by 400 in a work area of 1920 by 1040 at the origin gets left 660 and top 213.
  RECT frame{work.left + ((work.right - work.left) - client.right) / 2,
             work.top + ((work.bottom - work.top) - client.bottom) / 3, 0, 0};
  frame.right = frame.left + client.right;
  frame.bottom = frame.top + client.bottom;
  // SetWindowPos takes the outer corner, so the client rectangle is widened by the title bar and
  // borders.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
  SetWindowPos(window, nullptr, frame.left, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFileNameExtension(char* buffer, size_t size, const UIFileTypeList& types, DWORD filterIndex) {
  if (!buffer || size == 0) return;
  const GFileType* type = nullptr;
  // Index 1 is all files, so index 2 is types[0]. An empty list gives the default type whatever
  // the index is.
  if (filterIndex >= 2 && filterIndex - 2 < types.size()) type = types[filterIndex - 2];
  else if (types.empty()) type = GetDefaultFileType();
  std::string name(buffer, strnlen(buffer, size));
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  // A dot before the last separator belongs to a folder: "a.b/notes" becomes "a.b/notes.txt",
  // while "notes.old.doc" becomes "notes.old.txt".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += '.';
  else name.resize(dot + 1);
  name += Extension(type);
  const size_t n = std::min(name.size(), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
}

void RememberDialogFolder(const GFile& file) { gLastOpenFolder = FolderOf(NativePath(file)); }

bool ShowOpenFileDialog(GFile& out, const GText& title, const UIFileTypeList& types, bool offerDefault) {
  std::string filter;
  AddEntry(filter, gpath::Ansi(GetLocalizedText(kAllFilesText)) + " (*.*)", "*.*");
  const bool supported = types.size() > 1;
  if (supported) {
    std::string patterns;
    for (const GFileType* type : types) patterns += (patterns.empty() ? "*." : ";*.") + Extension(type);
    AddEntry(filter, gpath::Ansi(GetLocalizedText(kSupportedFilesText)) + " (" + patterns + ")", patterns);
  }
  for (const GFileType* type : types) AddTypeEntry(filter, type);
  const GFileType* defaultType = types.empty() && offerDefault ? GetDefaultFileType() : nullptr;
  if (defaultType) AddTypeEntry(filter, defaultType);
  filter.push_back('\0');

  // The supported entry takes index 2 and moves the types up by one.
  const DWORD firstType = supported ? 3 : 2;
  // Index 2 is the supported entry, or the only type. With two types and the second one's
  // extension remembered, the loop sets 3 + 1 = 4; where extensions repeat, the last match wins.
  DWORD index = gLastOpenFilter == kAllFilter ? 1 : 2;
  for (size_t i = 0; i < types.size(); ++i)
    if (!gLastOpenFilter.empty() && Extension(types[i]) == gLastOpenFilter) index = firstType + static_cast<DWORD>(i);

  const std::string folder = !gLastOpenFolder.empty() ? gLastOpenFolder : gLastSaveFolder;
  const std::string caption = gpath::Ansi(title);
  std::string name(kNameBufferSize + 1, '\0');
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = DialogOwner();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = index;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = kNameBufferSize;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
  dialog.Flags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
  dialog.lpfnHook = &OpenDialogHook;
  if (GetOpenFileNameA(&dialog)) {
    out.SetNativePath(gpath::FromAnsi(name.c_str()));
    // If the file is not there, the remembered folder and filter stay as they were.
    if (out.Exists()) {
      gLastOpenFolder = FolderOf(name.c_str());
      const DWORD chosen = dialog.nFilterIndex;
      // The supported entry falls through to the clear, so the next dialog starts at index 2
      // again.
      if (chosen == 1) gLastOpenFilter = kAllFilter;
      else if (defaultType) gLastOpenFilter = Extension(defaultType);
      else if (chosen >= firstType && chosen - firstType < types.size()) gLastOpenFilter = Extension(types[chosen - firstType]);
      else gLastOpenFilter.clear();
      return true;
    }
  }
  out.Clear();
  return false;
}

// A null type leaves the list empty, the one case in which offerDefault counts.
bool ChooseFileToOpen(GFile& out, const GText& title, const GFileType* type, bool offerDefault) {
  UIFileTypeList types;
  if (type) types.push_back(type);
  return ShowOpenFileDialog(out, title, types, offerDefault);
}

bool ShowSaveFileDialog(GFile& out, const GFileType*& chosenType, const GText& title, const GText& proposedName,
                        const UIFileTypeList& types) {
  chosenType = nullptr;
  // Characters that file names cannot hold become hyphens.
  GArray<GTextPair> replacements;
  for (const char* c : {"\\", "/", ":", "*", "?", "\"", "|", "<", ">"})
    replacements.Append(GTextPair{GText(c), GText("-")});
  GText cleaned = proposedName;
  cleaned.ReplaceAll(replacements);

  std::string filter;
  AddEntry(filter, gpath::Ansi(GetLocalizedText(kAllFilesText)) + " (*.*)", "*.*");
  // No supported entry here, so types[i] always sits at index i + 2, as SetFileNameExtension
  // assumes.
  for (const GFileType* type : types) AddTypeEntry(filter, type);
  const GFileType* defaultType = types.empty() ? GetDefaultFileType() : nullptr;
  if (defaultType) AddTypeEntry(filter, defaultType);
  filter.push_back('\0');
  DWORD index = gLastSaveFilter == kAllFilter ? 1 : 2;
  for (size_t i = 0; i < types.size(); ++i)
    if (!gLastSaveFilter.empty() && Extension(types[i]) == gLastSaveFilter) index = static_cast<DWORD>(i) + 2;

  const std::string folder = !gLastSaveFolder.empty() ? gLastSaveFolder : gLastOpenFolder;
  const std::string caption = gpath::Ansi(title);
  std::string name(kNameBufferSize + 1, '\0');
  const std::string proposed = gpath::Ansi(cleaned);
  // At most kNameBufferSize - 1 bytes are copied, so a zero from the fill still ends the name.
  std::memcpy(name.data(), proposed.data(), std::min<size_t>(proposed.size(), kNameBufferSize - 1));
  SetFileNameExtension(name.data(), kNameBufferSize, types, index);

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = DialogOwner();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = index;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = kNameBufferSize;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
  dialog.Flags =
      OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
  dialog.lpfnHook = &SaveDialogHook;
  // The outer pointer is kept and put back, so that a save dialog opened while another runs leaves
  // the outer one's types in place.
  const UIFileTypeList* outerTypes = gSaveTypes;
  gSaveTypes = &types;
  BOOL confirmed = GetSaveFileNameA(&dialog);
  // A cancelled dialog reports no error, so only a refused initial name leads to the second try.
  // gSaveTypes stays set, as the hook runs again.
  if (!confirmed && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
    // Once more, with an empty name.
    name.assign(kNameBufferSize + 1, '\0');
    dialog.lpstrFile = name.data();
    confirmed = GetSaveFileNameA(&dialog);
  }
  gSaveTypes = outerTypes;
  if (!confirmed) {
    out.Clear();
    return false;
  }
  const DWORD chosen = dialog.nFilterIndex;
  // A name confirmed under all files keeps the extension the user typed.
  if (chosen != 1) SetFileNameExtension(name.data(), kNameBufferSize, types, chosen);
  out.SetNativePath(gpath::FromAnsi(name.c_str()));
  gLastSaveFolder = gLastOpenFolder = FolderOf(name.c_str());
  const bool inList = chosen >= 2 && chosen - 2 < types.size();
  if (chosen == 1) gLastSaveFilter = kAllFilter;
  else if (defaultType) gLastSaveFilter = Extension(defaultType);
  else gLastSaveFilter = inList ? Extension(types[chosen - 2]) : std::string();
  // With an empty list the default type is returned even under all files.
  chosenType = inList ? types[chosen - 2] : (types.empty() ? GetDefaultFileType() : nullptr);
  return true;
}

bool ChooseFileToSave(GFile& out, const GText& title, const GText& proposedName, const GFileType* type) {
  UIFileTypeList types;
  if (type) types.push_back(type);
  const GFileType* chosen = nullptr;
  return ShowSaveFileDialog(out, chosen, title, proposedName, types);
}
