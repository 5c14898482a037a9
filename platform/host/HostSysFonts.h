// The installed fonts of the host: the font files of the stand-in's font
// folder (and its sub-folders), read once per host with their names, kind,
// descriptor values and embedding permission. TrueType and OpenType fonts
// are read with HarfBuzz, Type 1 fonts (.pfa, .pfb, .t1) as programs
// (HostType1Font) with the metrics file (.afm) beside them.
#pragma once

#include <string>
#include <vector>

#include "platform/hostapi/PDSysFont.h"

struct HostSysFont {
  std::string path;
  unsigned faceIndex = 0;
  std::string psName;      // "NimbusSans-Regular"
  std::string family;      // "Nimbus Sans"
  std::string type;        // "TrueType" or "Type1"
  ASInt32 packageType = 0;
  ASUns32 flags = 0;
  bool cantEmbed = false;
  // Descriptor values, from the program (OS/2, post, head and CFF private
  // values; a Type 1 program's clear text, private StdVW and built-in
  // encoding) and a Type 1 font's metrics file beside it.
  double bbox[4] = {0, 0, 0, 0};
  int ascent = 0, descent = 0, capHeight = 0, xHeight = 0, stemV = 0;
  double italicAngle = 0;
};

struct HostPDEObj;
class HostCosDoc;
// Puts the program of a font made from a system font into its descriptor in
// `target` (the whole file when `program` is empty); nothing for a font that
// has no program to embed.
// `subtype` names a "/FontFile3" program's kind ("OpenType" when empty).
// A Type 1 program ("/FontFile") is embedded whole, or with only the glyphs
// named by `type1Glyphs`.
void HostEmbedFontFile(HostPDEObj& font, HostCosDoc& target, const std::string& program,
                       const std::string& subtype = std::string(),
                       const std::vector<std::string>* type1Glyphs = nullptr);
// Writes the streams a font made from a system font carries besides its
// program (CIDToGIDMap, ToUnicode) into its dictionary in `target`.
void HostAddFontStreams(HostPDEObj& font, HostCosDoc& target);

class HostSysFonts {
 public:
  // The fonts of the folder, scanned on first use.
  static HostSysFonts& Of();
  static void Reset();
  // The font folder: the stand-in's Windows font folder.
  static std::string Folder();

  const std::vector<HostSysFont>& Fonts();
  // By PostScript name, then by family name (spaces and letter case
  // ignored); null when none matches.
  const HostSysFont* Find(const std::string& name);
  // Every font of that name, in the same order of preference.
  std::vector<const HostSysFont*> FindAll(const std::string& name);
  const HostSysFont* Get(PDSysFont handle);
  PDSysFont Handle(const HostSysFont& font) const;

 private:
  void Scan();
  bool scanned_ = false;
  std::vector<HostSysFont> fonts_;
};
