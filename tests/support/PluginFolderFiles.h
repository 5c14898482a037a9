// What a plug-in's start leaves in its folders, as the start and unload
// tests read it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/base/GLocalizedText.h"

// The in-use marker files ("..._Active.tmp") in the folder.
inline std::vector<std::string> InUseMarkerFiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find("_Active.tmp") != std::string::npos) names.push_back(name);
  }
  return names;
}

// The file's native path in the system encoding.
inline std::filesystem::path NativePathOf(const GFile& file) {
  GText path;
  file.GetNativePath(path);
  GBytes bytes;
  path.ConvertTo(bytes, GetSystemEncoding());
  return bytes.CStr();
}
