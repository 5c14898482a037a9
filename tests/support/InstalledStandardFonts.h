// Installed fonts under the names of the standard fonts, as a print shop's
// machine has them (a Type 1 "Helvetica" in the font folder): the URW
// programs and metrics files that the host's standard fonts stand on, each
// copied into a font folder with its PostScript name changed to the standard
// name. The clear text before "eexec" is the only part changed, so the
// outlines, the private values and the widths stay the URW font's.
// Needs the platform_host library.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/HostStandardFonts.h"

// Writes NAME.t1 and NAME.afm into `folder` for each standard font name;
// false when a name is no standard font or its URW files cannot be read.
inline bool InstallStandardFonts(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const std::string& name : names) {
    const HostStandardFont* font = HostStandardFontOf(name);
    if (font == nullptr || name != font->name) return false;
    for (const std::string& extension : {".t1", ".afm"}) {
      std::ifstream in(HostFontFolder() + "/" + font->program + extension, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // "/FontName /NimbusSans-Regular def" in the program, "FontName
      // NimbusSans-Regular" in the metrics file.
      const std::string from = extension == std::string(".t1") ? "/FontName /" : "FontName ";
      const size_t clearEnd = extension == std::string(".t1") ? bytes.find("eexec") : bytes.size();
      const size_t at = bytes.find(from + font->program);
      if (at == std::string::npos || at > clearEnd) return false;
      bytes.replace(at + from.size(), std::string(font->program).size(), name);
      std::ofstream(folder / (name + extension), std::ios::binary) << bytes;
    }
  }
  return true;
}
