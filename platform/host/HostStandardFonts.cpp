#include "platform/host/HostStandardFonts.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/host/HostType1Font.h"

const HostStandardGlyph* HostStandardFont::Glyph(const std::string& glyphName) const {
  for (int i = 0; i < glyphCount; ++i)
    if (glyphName == glyphs[i].name) return &glyphs[i];
  return nullptr;
}

const HostStandardFont* HostStandardFontOf(const std::string& baseFont) {
  std::string name = baseFont;
  if (name.size() > 7 && name[6] == '+') name = name.substr(7);
  static const char* const kAliases[][2] = {
      {"Arial", "Helvetica"},           {"Arial,Bold", "Helvetica-Bold"},
      {"Arial,Italic", "Helvetica-Oblique"}, {"Arial,BoldItalic", "Helvetica-BoldOblique"},
      {"ArialMT", "Helvetica"},         {"TimesNewRoman", "Times-Roman"},
      {"TimesNewRoman,Bold", "Times-Bold"}, {"CourierNew", "Courier"},
  };
  for (const auto& a : kAliases)
    if (name == a[0]) name = a[1];
  for (const HostStandardFont& f : kHostStandardFonts)
    if (name == f.name) return &f;
  return nullptr;
}

std::string HostFontFolder() {
  const char* dir = std::getenv("HOST_FONT_DIR");
  return dir && *dir ? dir : HOST_FONT_DIR_DEFAULT;
}

std::shared_ptr<const HostType1Font> HostStandardFontProgram(const HostStandardFont& font) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const HostType1Font>> programs;
  std::lock_guard<std::mutex> lock(mutex);
  std::string path = HostFontFolder() + "/" + font.program + ".t1";
  auto it = programs.find(path);
  if (it == programs.end()) it = programs.emplace(path, HostType1Font::ParseFile(path)).first;
  return it->second;
}
