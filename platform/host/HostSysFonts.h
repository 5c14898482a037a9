// The installed fonts of the host: the font files of the stand-in's font
// folder (and its sub-folders), read once per host with their names, kind,
// flags and embedding permission. TrueType and OpenType fonts are read with
// HarfBuzz, Type 1 fonts (.pfa, .pfb, .t1) from their clear-text header.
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
  double bbox[4] = {0, 0, 0, 0};
  int ascent = 0, descent = 0, capHeight = 0, italicAngle = 0;
};

struct HostPDEObj;
class HostCosDoc;
// Puts the program of a font made from a system font into its descriptor in
// `target` (the whole file when `program` is empty); nothing for a font that
// has no program to embed.
// `subtype` names a "/FontFile3" program's kind ("OpenType" when empty).
void HostEmbedFontFile(HostPDEObj& font, HostCosDoc& target, const std::string& program,
                       const std::string& subtype = std::string());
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
  const HostSysFont* Get(PDSysFont handle);
  PDSysFont Handle(const HostSysFont& font) const;

 private:
  void Scan();
  bool scanned_ = false;
  std::vector<HostSysFont> fonts_;
};
