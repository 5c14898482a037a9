// Installed fonts under the names of the standard fonts, as a print shop's
// machine has them (a Type 1 "Helvetica" in the font folder): the URW
// programs and metrics files that the host's standard fonts stand on, each
// copied into a font folder with its PostScript name changed to the standard
// name. The clear text before "eexec" is the only part changed, so the
// outlines, the private values and the widths stay the URW font's.
// Needs the platform_host library (the table of the standard fonts).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/HostStandardFonts.h"
#include "tests/support/ToolOutput.h"

// Writes NAME.t1 and NAME.afm into `folder` for each of the 14 standard
// fonts, from the URW programs and metrics files in `urwFolder` (the build's
// DV_STANDARD_FONT_DIR); false when the files of one cannot be read.
inline bool InstallStandardFonts(const std::filesystem::path& folder, const std::string& urwFolder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const HostStandardFont& font : kHostStandardFonts) {
    const std::string name = font.name, program = font.program;
    for (const std::string extension : {".t1", ".afm"}) {
      std::string bytes = FileBytes(urwFolder + "/" + program + extension);
      // "/FontName /NimbusSans-Regular def" in the program, "FontName
      // NimbusSans-Regular" in the metrics file.
      const bool isProgram = extension == ".t1";
      const std::string from = isProgram ? "/FontName /" + program : "\nFontName " + program;
      const size_t at = bytes.find(from);
      if (at == std::string::npos || (isProgram && at > bytes.find("eexec"))) return false;
      bytes.replace(at + from.size() - program.size(), program.size(), name);
      std::ofstream(folder / (name + extension), std::ios::binary) << bytes;
    }
  }
  return true;
}
