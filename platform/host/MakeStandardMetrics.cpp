// Build tool: writes the host's table of the standard 14 fonts (a C++ source)
// from the metrics files and Type 1 programs of the URW base-35 fonts.
// Usage: make_standard_metrics FONT_DIR OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/host/HostAfm.h"
#include "platform/host/HostType1Font.h"

namespace {
struct Entry {
  const char* name;
  const char* program;
  bool serif;  // the standard fonts' classes, which Type 1 programs do not record
};
const Entry kFonts[14] = {
    {"Times-Roman", "NimbusRoman-Regular", true},    {"Times-Bold", "NimbusRoman-Bold", true},
    {"Times-Italic", "NimbusRoman-Italic", true},     {"Times-BoldItalic", "NimbusRoman-BoldItalic", true},
    {"Helvetica", "NimbusSans-Regular", false},       {"Helvetica-Bold", "NimbusSans-Bold", false},
    {"Helvetica-Oblique", "NimbusSans-Italic", false}, {"Helvetica-BoldOblique", "NimbusSans-BoldItalic", false},
    {"Courier", "NimbusMonoPS-Regular", false},       {"Courier-Bold", "NimbusMonoPS-Bold", false},
    {"Courier-Oblique", "NimbusMonoPS-Italic", false}, {"Courier-BoldOblique", "NimbusMonoPS-BoldItalic", false},
    {"Symbol", "StandardSymbolsPS", false},           {"ZapfDingbats", "D050000L", false},
};
int Round(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_standard_metrics FONT_DIR OUTPUT.cpp\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::string out = "// Made by make_standard_metrics from the URW base-35 fonts; do not edit.\n"
                    "#include \"platform/host/HostStandardFonts.h\"\n\nnamespace {\n";
  std::string table = "}  // namespace\n\nconst HostStandardFont kHostStandardFonts[14] = {\n";
  for (int i = 0; i < 14; ++i) {
    const Entry& e = kFonts[i];
    HostAfm afm;
    if (!HostReadAfmFile(dir + "/" + e.program + ".afm", afm)) {
      std::fprintf(stderr, "make_standard_metrics: cannot read %s/%s.afm (install fonts-urw-base35)\n", dir.c_str(), e.program);
      return 1;
    }
    std::shared_ptr<const HostType1Font> program = HostType1Font::ParseFile(dir + "/" + e.program + ".t1");
    if (!program) {
      std::fprintf(stderr, "make_standard_metrics: cannot read %s/%s.t1\n", dir.c_str(), e.program);
      return 1;
    }
    // Symbolic: a program with an encoding of its own.
    const bool symbolic = !program->standardEncoding;
    unsigned flags = (afm.fixedPitch ? 1u : 0u) | (e.serif ? 2u : 0u) | (symbolic ? 4u : 32u) |
                     (afm.italicAngle != 0 ? 64u : 0u);
    HostAfm::Descriptor d = afm.Metrics();
    double stemV = afm.stdVW ? afm.stdVW : program->stdVW;
    std::string glyphs = "const HostStandardGlyph kGlyphs" + std::to_string(i) + "[] = {\n";
    int count = 0;
    for (const HostAfm::Char& c : afm.chars) {
      if (c.name.empty()) continue;
      glyphs += "    {\"" + c.name + "\", " + std::to_string(Round(c.width)) + ", " + std::to_string(c.code) + "},\n";
      ++count;
    }
    out += glyphs + "};\n";
    char line[512];
    std::snprintf(line, sizeof line,
                  "    {\"%s\", \"%s\", %uu, {%d, %d, %d, %d}, %g, %d, %d, %d, %d, %d, %s, kGlyphs%d, %d},\n", e.name,
                  e.program, flags, Round(afm.bbox[0]), Round(afm.bbox[1]), Round(afm.bbox[2]), Round(afm.bbox[3]),
                  afm.italicAngle, Round(d.ascent), Round(d.descent), Round(d.capHeight), Round(d.xHeight),
                  Round(stemV), symbolic ? "true" : "false", i, count);
    table += line;
  }
  out += table + "};\n";
  std::ofstream file(argv[2], std::ios::binary);
  file << out;
  return file ? 0 : 1;
}
