// CMaps: how the codes of a composite font split into characters and which
// CID each names (the named CMaps of the host's CMap folder, "Identity-H"
// and "Identity-V", and CMap streams of documents), the Unicode values that
// a character collection's "-UCS2" CMap gives its CIDs, and the one reader
// of fonts' ToUnicode maps (bfchar and bfrange).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct HostCMap {
  std::string name;
  std::string registry = "Adobe", ordering = "Identity";
  int supplement = 0;
  int wmode = 0;
  bool identity = false;

  // Code space ranges: per byte, the lowest and highest value.
  struct Space {
    size_t length;
    unsigned char lo[4], hi[4];
  };
  std::vector<Space> spaces;
  // Code ranges to CIDs, by (byte length, first code).
  struct Range {
    unsigned last;
    unsigned cid;
  };
  std::map<std::pair<size_t, unsigned>, Range> cids;
  // Code to Unicode (the first code point of the destination), and the
  // whole destination where it is more than one (a ligature's letters).
  std::unordered_map<unsigned, char32_t> unicode;
  std::unordered_map<unsigned, std::u32string> unicodeSequences;
  // The Unicode text of a code: empty when the map does not give one.
  std::u32string UnicodeOf(unsigned code) const;

  // The byte length of the character that starts at `codes[at]`: the
  // shortest code space range that holds it, one byte when none does.
  size_t CharLength(const std::string& codes, size_t at) const;
  // The CID of a code of that length; 0 (the missing glyph) when unmapped.
  unsigned CID(unsigned code, size_t length) const;
  // Every code of the map with its CID, walking its ranges (for fonts made
  // with the CMap); limited to `limit` codes.
  std::vector<std::pair<std::string, unsigned>> Codes(size_t limit = 200000) const;
};

// The host's CMap folder: HOST_CMAP_DIR, else the folder of the installation.
std::string HostCMapFolder();
// A named CMap of the folder (usecmap resolved), read once; null when there
// is no such file or it holds no code space.
std::shared_ptr<const HostCMap> HostNamedCMap(const std::string& name);
// A CMap from its text (a document's CMap stream); a "usecmap" or
// `useCMap` names a CMap of the folder. Never raises.
std::shared_ptr<const HostCMap> HostParseCMap(const std::string& text, const std::string& useCMap = {});
// CID to Unicode of a character collection ("Adobe-Japan1"): from its
// "-UCS2" CMap of the folder; empty when there is none.
const std::unordered_map<unsigned, char32_t>& HostCollectionUnicode(const std::string& registryOrdering);

// Unicode text as UTF-16BE bytes (surrogate pairs above the BMP).
std::string HostUtf16BE(const std::u32string& text);

// A ToUnicode CMap: the code space of `spaces` (two-byte codes when empty)
// and each code (its bytes) with its Unicode value, codes in order.
std::string HostToUnicodeCMap(const std::vector<HostCMap::Space>& spaces,
                              const std::vector<std::pair<std::string, char32_t>>& codes);
