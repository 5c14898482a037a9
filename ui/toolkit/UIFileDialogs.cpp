#include "ui/toolkit/UIFileDialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "platform/win/WinDialogs.h"

namespace {
std::string SystemText(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, GetSystemEncoding());
  return bytes.IsEmpty() ? std::string() : std::string(bytes.CStr());
}
}  // namespace

bool ChooseFileToSave(GFile& out, const GText& title, const GText& defaultName, const GFileType* type) {
  // The filter: the type's text with its pattern, then every file.
  std::string filter;
  std::string extension;
  if (type) {
    extension = SystemText(type->ExtensionRef());
    filter += SystemText(type->NameRef()) + " (*." + extension + ")";
    filter.push_back('\0');
    filter += "*." + extension;
    filter.push_back('\0');
  }
  filter += "*.*";
  filter.push_back('\0');
  filter += "*.*";
  filter.push_back('\0');
  filter.push_back('\0');

  std::vector<char> file(1024, '\0');
  const std::string proposed = SystemText(defaultName);
  std::strncpy(file.data(), proposed.c_str(), file.size() - 1);
  const std::string caption = SystemText(title);

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = caption.c_str();
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  if (!GetSaveFileNameA(&dialog)) return false;
  out.SetNativePath(GText(file.data(), GetSystemEncoding()));
  return true;
}
