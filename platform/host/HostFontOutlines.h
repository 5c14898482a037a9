// The glyph outlines of document fonts, for drawing text as its glyphs:
// embedded programs (Type 1 through HostType1Font; TrueType, OpenType and
// bare CFF through HarfBuzz), the standard fonts through the URW programs of
// the host's font folder, and other fonts that are not embedded through an
// installed font of their name or the standard font that is most like them.
// Type 3 fonts have no outlines: their glyphs are content.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/host/HostFontMetrics.h"
#include "platform/host/HostGlyphPath.h"

class HostFontOutlines {
 public:
  // The outlines of a font dictionary. A font whose program cannot be found
  // or read has none (HasProgram false); what went wrong is in Source().
  static std::shared_ptr<HostFontOutlines> Of(QPDFObjectHandle font);
  ~HostFontOutlines();
  HostFontOutlines(const HostFontOutlines&) = delete;
  HostFontOutlines& operator=(const HostFontOutlines&) = delete;

  bool HasProgram() const { return program_ != nullptr; }
  // Where the program came from ("embedded TrueType", "standard
  // NimbusSans-Regular", "installed DejaVuSans", ...), or why there is none.
  const std::string& Source() const { return source_; }
  // What was wrong with the embedded program another stands in for; empty
  // when nothing was.
  const std::string& Damage() const { return damage_; }

  // The outline of the character that starts at codes[at] (a composite
  // font's code through its CMap) in text space for a font size of 1; null
  // when the program has no glyph for it. Made once and kept: not for use
  // by several threads at once.
  const HostGlyphPath* Glyph(const HostFontMetrics& metrics, const std::string& codes, size_t at);

  struct Program;

 private:
  HostFontOutlines() = default;
  bool Find(unsigned code, unsigned cid, bool composite, HostGlyphPath& path) const;

  std::unique_ptr<Program> program_;
  std::string source_, damage_;
  // How codes name glyphs.
  bool composite_ = false, symbolic_ = false, embedded_ = false, builtinStandard_ = false;
  std::string baseEncoding_;                  // "" when the font names none
  std::vector<std::string> differences_;      // by code, "" for none
  std::vector<unsigned> cidToGid_;            // a CIDToGIDMap stream's map; identity when empty
  const std::unordered_map<unsigned, char32_t>* collection_ = nullptr;  // CID to Unicode of substituted CID fonts
  std::unordered_map<uint64_t, std::unique_ptr<HostGlyphPath>> glyphs_;
};
