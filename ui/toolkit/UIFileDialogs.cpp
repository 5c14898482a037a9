/*
 * Runs the Windows open and save dialogs, turning the toolkit's texts into the ANSI strings they
 * take. Both functions build the type list with Filter and seed a path buffer, which Windows
 * overwrites with the choice. On cancel or a dialog error they return false and leave out
 * untouched.
 */
#include "ui/toolkit/UIFileDialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinDialogs.h"

namespace {
// The filter: the type's text with its pattern, then every file.
std::string Filter(const GFileType* type, std::string& extension) {
  // Windows reads pairs of text and pattern, each ended by a null, until it meets an empty string.
  // A type named Text with extension txt gives Text (*.txt), *.txt, *.*, *.* and the closing null.
  // The nulls are pushed singly because appending a literal would stop at them.
  std::string filter;
  if (type) {
    extension = gpath::Ansi(type->ExtensionRef());
    filter += gpath::Ansi(type->NameRef()) + " (*." + extension + ")";
    filter.push_back('\0');
    filter += "*." + extension;
    filter.push_back('\0');
  }
  filter += "*.*";
  filter.push_back('\0');
  filter += "*.*";
  filter.push_back('\0');
  filter.push_back('\0');
  return filter;
}
}  // namespace

bool ShowOpenFileDialog(GFile& out, const GText& title, const GFile& start, const GFileType* type) {
  std::string extension;
  const std::string filter = Filter(type, extension);
  std::vector<char> file(1024, '\0');
  GText startPath;
  if (!start.IsEmpty()) start.GetNativePath(startPath);
  // Copying at most 1023 bytes leaves the buffer's last zero in place, so a longer path is cut but
  // still terminated.
  std::strncpy(file.data(), gpath::Ansi(startPath).c_str(), file.size() - 1);
  const std::string caption = gpath::Ansi(title);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = caption.c_str();
  dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (!GetOpenFileNameA(&dialog)) return false;
  out.SetNativePath(GText(file.data(), GetSystemEncoding()));
  return true;
}

bool ChooseFileToSave(GFile& out, const GText& title, const GText& defaultName, const GFileType* type) {
  std::string extension;
  const std::string filter = Filter(type, extension);

  std::vector<char> file(1024, '\0');
  const std::string proposed = gpath::Ansi(defaultName);
  std::strncpy(file.data(), proposed.c_str(), file.size() - 1);
  const std::string caption = gpath::Ansi(title);

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = caption.c_str();
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  // With null, Windows adds no extension to a name typed without one.
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  if (!GetSaveFileNameA(&dialog)) return false;
  out.SetNativePath(GText(file.data(), GetSystemEncoding()));
  return true;
}
