/*
 * Turns font files into programs a document can embed, and reads CFF and cmap data straight from
 * their bytes. HostSubsetFontProgram cuts a font with HarfBuzz, looks at the CFF table of the
 * result and picks the embedding form from it, rekeying the glyphs when asked. The CFF functions
 * reach the first top dictionary through Index; from there TopDictOperand finds one operand and
 * its place, for edits, while TopDict and DictValues collect the values for reading. CFF refers to
 * its parts by offset, so the two functions that edit a program overwrite bytes in place or
 * append, and never move what is there. No state is kept between calls, and results are copies
 * that do not depend on a HarfBuzz object.
 */
#include "platform/host/HostFontPrograms.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Copies the bytes, so the string stays valid after the caller destroys the blob.
std::string BlobBytes(hb_blob_t* blob) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  return data ? std::string(data, length) : std::string();
}


// The face's tables in a font file of its own.
std::string FaceTables(hb_face_t* face) {
  hb_face_t* builder = hb_face_builder_create();
  hb_tag_t tags[64];
  unsigned start = 0, count;
  // Tags come in pages of 64, and a page that is not full is the last. A face of 70 tables takes
  // two rounds, 64 and 6; one of exactly 64 takes a second round that returns none.
  do {
    count = 64;
    hb_face_get_table_tags(face, start, &count, tags);
    for (unsigned i = 0; i < count; ++i) {
      hb_blob_t* table = hb_face_reference_table(face, tags[i]);
      hb_face_builder_add_table(builder, tags[i], table);
      // The builder holds its own reference to the table, so the one taken here has to be given
      // back.
      hb_blob_destroy(table);
    }
    start += count;
  } while (count == 64);
  // Asking a builder face for its blob is what assembles the added tables into one font file.
  hb_blob_t* blob = hb_face_reference_blob(builder);
  std::string bytes = BlobBytes(blob);
  hb_blob_destroy(blob);
  hb_face_destroy(builder);
  return bytes;
}

// Reads n bytes as a big-endian number: 01 2C gives 300. There is no bounds check here, so the
// caller has to know that at + n lies within s; n is at most 4, or the value no longer fits.
unsigned U(const std::string& s, size_t at, size_t n) {
  unsigned v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// An INDEX at `at`: the start and end of its first item; answers the
// position after the INDEX, or 0 when it does not fit.
size_t Index(const std::string& s, size_t at, size_t& first, size_t& end) {
  if (at + 2 > s.size()) return 0;
  unsigned count = U(s, at, 2);
  // An empty INDEX is its two count bytes alone, without offset size or offsets. The first item is
  // then an empty range, over which a caller's loop does nothing.
  if (count == 0) {
    first = end = at + 2;
    return at + 2;
  }
  if (at + 3 > s.size()) return 0;
  unsigned offSize = static_cast<unsigned char>(s[at + 2]);
  if (offSize < 1 || offSize > 4 || at + 3 + (count + 1) * offSize > s.size()) return 0;
  // Offsets in an INDEX count from 1, so the base is the byte before the data. With at = 4, one
  // item and one-byte offsets, the data starts at 9 and base is 8; the first offset, 1, then gives
  // 9.
  size_t base = at + 3 + (count + 1) * offSize - 1;
  first = base + U(s, at + 3, offSize);
  end = base + U(s, at + 3 + offSize, offSize);
  size_t after = base + U(s, at + 3 + count * offSize, offSize);
  // 0 can stand for failure because a position after an INDEX is at least 2.
  return after <= s.size() && first <= end && end <= s.size() ? after : 0;
}
}  // namespace

std::string HostSfntTable(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  std::string bytes = BlobBytes(blob);
  hb_blob_destroy(blob);
  return bytes;
}

std::string HostFontFaceProgram(const std::string& path, unsigned face) {
  // A collection can be large: read in blocks, not a character at a time.
  std::ifstream in(path, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  std::string bytes = whole.str();
  // Only a collection needs its face taken out. Other files are returned whole, whatever face is
  // asked for, and a file that could not be read leaves here as the empty string.
  if (bytes.size() < 4 || bytes.compare(0, 4, "ttcf") != 0) return bytes;
  // The blob refers to the bytes without copying them, so the string has to outlive both blob and
  // face; they are destroyed before it goes out of scope.
  hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* f = hb_face_create(blob, face);
  // A face number past the end of the collection gives an empty program.
  std::string program = face < hb_face_count(blob) ? FaceTables(f) : std::string();
  hb_face_destroy(f);
  hb_blob_destroy(blob);
  return program;
}

namespace {
// The last operand before an operator of the top dictionary (12 x as
// 1200 + x): its place, byte length and integer value.
struct DictOperand {
  // The place counts from the start of the whole program, not of the dictionary, so a caller can
  // patch the operand's bytes. Length 0 means there was no operand.
  size_t at = 0, length = 0;
  // Stays 0 for a real number, whose extent is recorded but whose value is not read.
  long value = 0;
};
// Where the DICT operand that starts at i ends: a real's nibbles up to its
// end nibble (or to), an integer's bytes (maybe past to, when cut short).
size_t DictOperandEnd(const std::string& s, size_t i, size_t to) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  // The lead byte fixes an integer's length: 28 is followed by two bytes, 29 by four, 247 to 254
  // by one, and other values stand alone.
  if (b != 30) return i + (b == 28 ? 3 : b == 29 ? 5 : b >= 247 && b <= 254 ? 2 : 1);
  for (++i; i < to;) {
    const unsigned char n = static_cast<unsigned char>(s[i++]);
    // The end nibble can be in either half of the byte, so both are tested; the byte that holds it
    // belongs to the operand.
    if ((n & 0x0F) == 0x0F || (n >> 4) == 0x0F) break;
  }
  return i;
}
// Scans the first top dictionary, remembering the latest operand until an operator is reached.
// Answers false when the operator is absent, has no operand before it, or the dictionary is cut
// short ahead of it.
bool TopDictOperand(const std::string& cff, int op, DictOperand& out) {
  if (cff.size() < 4) return false;
  size_t first = 0, end = 0;
  // The third header byte is the header's size, which is where the name INDEX begins.
  size_t at = Index(cff, static_cast<unsigned char>(cff[2]), first, end);  // names
  if (!at || !Index(cff, at, first, end)) return false;                   // top dictionaries
  DictOperand last;
  for (size_t i = first; i < end;) {
    unsigned char b = static_cast<unsigned char>(cff[i]);
    if (b <= 21) {
      int code = b;
      // An escape byte without its second byte becomes -1, which matches no operator asked for.
      if (b == 12) code = i + 1 < end ? 1200 + static_cast<unsigned char>(cff[i + 1]) : -1;
      i += b == 12 ? 2 : 1;
      if (code == op) {
        out = last;
        return last.length > 0;
      }
      // Operands belong to the operator that follows them, so they must not carry over to the next
      // one.
      last = DictOperand();
      continue;
    }
    DictOperand o;
    o.at = i;
    if (b == 30) {
      i = DictOperandEnd(cff, i, end);
    } else {
      size_t n = DictOperandEnd(cff, i, end) - i;
      if (i + n > end) return false;
      if (b == 28) o.value = static_cast<int16_t>(U(cff, i + 1, 2));
      else if (b == 29) o.value = static_cast<int32_t>(U(cff, i + 1, 4));
      else if (b >= 247 && b <= 250) o.value = (b - 247) * 256 + static_cast<unsigned char>(cff[i + 1]) + 108;
      else if (b >= 251 && b <= 254) o.value = -(b - 251) * 256 - static_cast<unsigned char>(cff[i + 1]) - 108;
      else o.value = b - 139;
      i += n;
    }
    o.length = i - o.at;
    last = o;
  }
  return false;
}
}  // namespace

bool HostCFFIsCIDKeyed(const std::string& cff) {
  DictOperand ros;
  return TopDictOperand(cff, 1230, ros);
}

// Works in two stages: the checks and the new charset come first, and the program is touched only
// once nothing can refuse any more. That is what leaves it unchanged on false.
bool HostRekeyCFF(std::string& cff, const std::map<unsigned, unsigned>& cidOfGlyph) {
  DictOperand charset, charStrings, count;
  // The new offset is written over the old operand, so that must have the five-byte form. A
  // shorter one would have to grow, which would shift the data behind it and falsify the offsets
  // to it.
  if (!HostCFFIsCIDKeyed(cff) || !TopDictOperand(cff, 15, charset) || charset.length != 5 ||
      !TopDictOperand(cff, 17, charStrings) || charStrings.value < 0 ||
      static_cast<size_t>(charStrings.value) + 2 > cff.size())
    return false;
  // Operator 12 34 is CIDCount; 8720 is the value CFF gives it when the entry is absent.
  long cidCount = TopDictOperand(cff, 1234, count) ? count.value : 8720;
  // The CharStrings INDEX starts with its item count, which is the number of glyphs.
  unsigned glyphs = U(cff, static_cast<size_t>(charStrings.value), 2);
  std::vector<bool> used(static_cast<size_t>(std::max(cidCount, 1L)), false);
  // All given CIDs are marked before any spare one is handed out. Otherwise a glyph without a CID
  // could take one that a later glyph was given.
  for (const auto& [glyph, cid] : cidOfGlyph) {
    if (cid >= used.size()) return false;
    used[cid] = true;
  }
  // Format 0: the CID of every glyph after the first.
  std::string table(1, '\0');
  // Spare CIDs start at 1, as CID 0 belongs to glyph 0, which a charset does not list.
  unsigned free = 1;
  // With four glyphs and only glyph 2 mapped, to CID 1, glyph 1 gets the spare CID 2 and glyph 3
  // gets 3. The table is then 00, 00 02, 00 01, 00 03.
  for (unsigned g = 1; g < glyphs; ++g) {
    auto it = cidOfGlyph.find(g);
    unsigned cid;
    if (it != cidOfGlyph.end()) {
      cid = it->second;
    } else {
      while (free < used.size() && used[free]) ++free;
      if (free >= used.size()) return false;
      cid = free++;
    }
    table += static_cast<char>(cid >> 8);
    table += static_cast<char>(cid & 0xFF);
  }
  // The new charset goes at the end, so no other offset changes; the old one stays in the program,
  // unreferenced.
  size_t offset = cff.size();
  // The operand's lead byte is kept, and the four bytes after it take the offset, highest byte
  // first.
  for (int k = 0; k < 4; ++k) cff[charset.at + 1 + k] = static_cast<char>((offset >> (24 - 8 * k)) & 0xFF);
  cff += table;
  return true;
}

HostFontSubset HostSubsetFontProgram(const std::string& path, unsigned face, const std::vector<unsigned>& glyphs,
                                     const std::vector<char32_t>& unicodes, bool keepIds, bool cidFont,
                                     const std::map<unsigned, unsigned>* cidOfGlyph) {
  HostFontSubset out;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) return out;
  hb_face_t* f = hb_face_create(blob, face);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_face_t* subset = nullptr;
  if (input) {
    if (keepIds) hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    for (unsigned g : glyphs) hb_set_add(hb_subset_input_glyph_set(input), g);
    for (char32_t u : unicodes) hb_set_add(hb_subset_input_unicode_set(input), u);
    // Null on failure, in which case the result goes back with an empty program, key and subtype.
    subset = hb_subset_or_fail(f, input);
    hb_subset_input_destroy(input);
  }
  if (subset) {
    std::string cff = HostSfntTable(subset, HB_TAG('C', 'F', 'F', ' '));
    // Without a CFF table the whole subset font file is embedded as TrueType.
    if (cff.empty()) {
      out.key = "/FontFile2";
      hb_blob_t* bytes = hb_face_reference_blob(subset);
      out.program = BlobBytes(bytes);
      hb_blob_destroy(bytes);
    } else if (cidOfGlyph && cidFont && HostCFFIsCIDKeyed(cff)) {
      out.key = "/FontFile3";
      out.subtype = "CIDFontType0C";
      // When rekeying fails the key and subtype are already set, so a caller has to test the
      // program for emptiness, not the key.
      if (HostRekeyCFF(cff, *cidOfGlyph)) out.program = cff;
    } else if (HostCFFIsCIDKeyed(cff) == cidFont) {
      // A bare CFF program fits when its kind agrees with the font's: CID-keyed for a composite
      // font, name-keyed for a simple one.
      out.key = "/FontFile3";
      out.subtype = cidFont ? "CIDFontType0C" : "Type1C";
      out.program = cff;
    } else {
      // The kinds disagree, so the CFF table stays inside its OpenType file.
      out.key = "/FontFile3";
      out.subtype = "OpenType";
      hb_blob_t* bytes = hb_face_reference_blob(subset);
      out.program = BlobBytes(bytes);
      hb_blob_destroy(bytes);
    }
    hb_face_destroy(subset);
  }
  hb_face_destroy(f);
  hb_blob_destroy(blob);
  return out;
}

namespace {
// The operands of each operator of a DICT in [from, to), reals included.
std::map<int, std::vector<double>> DictValues(const std::string& s, size_t from, size_t to) {
  // Unlike TopDictOperand this keeps all operands and the values of reals, but not where they
  // stood. An operator that occurs twice keeps its later operands.
  std::map<int, std::vector<double>> out;
  std::vector<double> operands;
  for (size_t i = from; i < to && i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b <= 21) {
      int op = b;
      if (b == 12) op = i + 1 < to ? 1200 + static_cast<unsigned char>(s[i + 1]) : -1;
      i += b == 12 ? 2 : 1;
      out[op] = operands;
      operands.clear();
    } else if (b == 30) {
      std::string text;
      for (++i; i < to;) {
        unsigned char n = static_cast<unsigned char>(s[i++]);
        bool end = false;
        // The high nibble comes first. The bytes E2 A2 5F spell -2.25: E is the minus sign, A the
        // point and F the end.
        for (int nib : {n >> 4, n & 0xF}) {
          if (nib == 0xF) { end = true; break; }
          text += nib < 10 ? std::string(1, static_cast<char>('0' + nib)) : nib == 0xA ? "." : nib == 0xB ? "E" : nib == 0xC ? "E-" : nib == 0xE ? "-" : "";
        }
        if (end) break;
      }
      operands.push_back(std::strtod(text.c_str(), nullptr));
    } else {
      size_t n = DictOperandEnd(s, i, to) - i;
      // A number cut off by the end stops the reading; the entries completed before it are kept.
      if (i + n > to) break;
      if (b == 28) operands.push_back(static_cast<int16_t>(U(s, i + 1, 2)));
      else if (b == 29) operands.push_back(static_cast<int32_t>(U(s, i + 1, 4)));
      else if (b >= 247 && b <= 250) operands.push_back((b - 247) * 256 + static_cast<unsigned char>(s[i + 1]) + 108);
      else if (b >= 251 && b <= 254) operands.push_back(-(b - 251) * 256 - static_cast<unsigned char>(s[i + 1]) - 108);
      else operands.push_back(b - 139);
      i += n;
    }
  }
  return out;
}

std::map<int, std::vector<double>> TopDict(const std::string& cff) {
  if (cff.size() < 4) return {};
  size_t first = 0, end = 0;
  size_t at = Index(cff, static_cast<unsigned char>(cff[2]), first, end);
  if (!at || !Index(cff, at, first, end)) return {};
  return DictValues(cff, first, end);
}
}  // namespace

double HostCFFStdVW(const std::string& cff) {
  std::map<int, std::vector<double>> top = TopDict(cff);
  auto priv = top.find(18);
  // Operator 18 gives the private dictionary's size and then its offset, so both numbers are
  // needed to find it.
  if (priv == top.end() || priv->second.size() != 2 || priv->second[1] < 0) {
    // A CID-keyed program keeps its private values with its font dictionaries.
    auto fdArray = top.find(1236);
    if (fdArray == top.end() || fdArray->second.empty()) return 0;
    size_t first = 0, end = 0;
    // Index reports the first item, so the first font dictionary speaks for the whole program.
    if (!Index(cff, static_cast<size_t>(fdArray->second[0]), first, end)) return 0;
    std::map<int, std::vector<double>> fd = DictValues(cff, first, end);
    priv = fd.find(18);
    if (priv == fd.end() || priv->second.size() != 2) return 0;
    std::map<int, std::vector<double>> p = DictValues(cff, static_cast<size_t>(priv->second[1]),
                                                      static_cast<size_t>(priv->second[1] + priv->second[0]));
    return p.count(10) && !p[10].empty() ? p[10][0] : 0;
  }
  std::map<int, std::vector<double>> p =
      DictValues(cff, static_cast<size_t>(priv->second[1]), static_cast<size_t>(priv->second[1] + priv->second[0]));
  return p.count(10) && !p[10].empty() ? p[10][0] : 0;
}

unsigned HostCFFGlyphOfCID(const std::string& cff, unsigned cid) {
  std::map<int, std::vector<double>> top = TopDict(cff);
  if (!top.count(1230) || !top.count(15) || top[15].empty() || !top.count(17) || top[17].empty()) return cid;
  size_t charset = static_cast<size_t>(top[15][0]), strings = static_cast<size_t>(top[17][0]);
  // Charset values 0 to 2 name predefined charsets and are not offsets, so the CID is returned as
  // it is.
  if (charset < 3 || charset >= cff.size() || strings + 2 > cff.size()) return cid;
  unsigned glyphs = U(cff, strings, 2);
  int format = static_cast<unsigned char>(cff[charset]);
  size_t at = charset + 1;
  unsigned gid = 1;
  // Glyph 0 is CID 0 by definition and has no entry in the charset, whose list starts with glyph
  // 1.
  if (cid == 0) return 0;
  if (format == 0) {
    for (; gid < glyphs && at + 2 <= cff.size(); ++gid, at += 2)
      if (U(cff, at, 2) == cid) return gid;
  } else if (format == 1 || format == 2) {
    // Formats 1 and 2 differ only in the width of a range's count of further CIDs.
    size_t left = format == 1 ? 1 : 2;
    while (gid < glyphs && at + 2 + left <= cff.size()) {
      unsigned first = U(cff, at, 2), n = U(cff, at + 2, left);
      // A range covers n + 1 consecutive CIDs. If glyph 5 starts a range at CID 100 with n = 9,
      // CID 103 is glyph 8.
      if (cid >= first && cid <= first + n) return gid + (cid - first);
      gid += n + 1;
      at += 2 + left;
    }
  }
  return 0;
}

namespace {
// The offset of the (platform, encoding) subtable of a "cmap" table, 0 when none.
size_t CmapSubtable(const std::string& cmap, int platform, int encoding) {
  if (cmap.size() < 4) return 0;
  unsigned n = U(cmap, 2, 2);
  for (unsigned i = 0; i < n && 4 + 8 * (i + 1) <= cmap.size(); ++i) {
    size_t rec = 4 + 8 * i;
    if (static_cast<int>(U(cmap, rec, 2)) == platform && static_cast<int>(U(cmap, rec + 2, 2)) == encoding) {
      size_t off = U(cmap, rec + 4, 4);
      // The offset counts from the start of the cmap table. The check covers just the format
      // number; the readers of each format check the rest.
      return off + 2 <= cmap.size() ? off : 0;
    }
  }
  return 0;
}
}  // namespace

bool HostSfntHasSymbolCmap(const std::string& cmap) { return CmapSubtable(cmap, 3, 0) != 0; }

bool HostSfntCmapGlyph(const std::string& cmap, int platform, int encoding, unsigned code, unsigned& glyph) {
  size_t t = CmapSubtable(cmap, platform, encoding);
  if (!t) return false;
  unsigned format = U(cmap, t, 2);
  glyph = 0;
  if (format == 0) {
    // A code outside the table leaves the glyph at 0, which the last line reports as unmapped.
    if (code < 256 && t + 6 + 256 <= cmap.size()) glyph = static_cast<unsigned char>(cmap[t + 6 + code]);
  } else if (format == 6) {
    if (t + 10 > cmap.size()) return false;
    unsigned first = U(cmap, t + 6, 2), count = U(cmap, t + 8, 2);
    if (code >= first && code < first + count && t + 10 + 2 * (code - first) + 2 <= cmap.size())
      glyph = U(cmap, t + 10 + 2 * (code - first), 2);
  } else if (format == 4) {
    if (t + 14 > cmap.size() || code > 0xFFFF) return false;
    unsigned segs = U(cmap, t + 6, 2) / 2;
    // Four parallel arrays of one two-byte value per segment; the extra 2 skips the padding
    // between the end codes and the start codes.
    size_t ends = t + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
    if (ranges + 2 * segs > cmap.size()) return false;
    for (unsigned i = 0; i < segs; ++i) {
      // Segments are sorted by end code, so the first one that ends at or after the code decides.
      // If it starts after the code, the code lies in a gap.
      if (code > U(cmap, ends + 2 * i, 2)) continue;
      unsigned start = U(cmap, starts + 2 * i, 2);
      if (code < start) break;
      unsigned delta = U(cmap, deltas + 2 * i, 2), range = U(cmap, ranges + 2 * i, 2);
      if (range == 0) {
        // The delta is added modulo 65536, which is how it can be negative: code 65 with delta
        // 65508 gives glyph 37.
        glyph = (code + delta) & 0xFFFF;
      } else {
        // The range offset counts from its own place in the array, hence the position of entry i
        // in the sum. A 0 found there means no glyph and must not have the delta added.
        size_t at = ranges + 2 * i + range + 2 * (code - start);
        if (at + 2 <= cmap.size()) {
          unsigned g = U(cmap, at, 2);
          glyph = g ? (g + delta) & 0xFFFF : 0;
        }
      }
      break;
    }
  } else if (format == 12) {
    if (t + 16 > cmap.size()) return false;
    unsigned groups = U(cmap, t + 12, 4);
    for (unsigned i = 0; i < groups && t + 16 + 12 * (i + 1) <= cmap.size(); ++i) {
      size_t g = t + 16 + 12 * i;
      unsigned first = U(cmap, g, 4), last = U(cmap, g + 4, 4);
      if (code >= first && code <= last) {
        glyph = U(cmap, g + 8, 4) + (code - first);
        break;
      }
    }
  }
  return glyph != 0;
}

bool HostQuietCFFFontDicts(std::string& cff) {
  DictOperand fdArray;
  if (!HostCFFIsCIDKeyed(cff) || !TopDictOperand(cff, 1236, fdArray) || fdArray.value < 0 ||
      static_cast<size_t>(fdArray.value) + 3 > cff.size())
    return false;
  const size_t at = static_cast<size_t>(fdArray.value);
  const unsigned count = U(cff, at, 2), offSize = static_cast<unsigned char>(cff[at + 2]);
  // The first font dictionaries' offsets are read below without further checks, so the whole
  // offset array has to fit.
  if (count == 0 || offSize < 1 || offSize > 4 || at + 3 + (count + 1) * offSize > cff.size()) return false;
  const size_t base = at + 3 + (count + 1) * offSize - 1;
  bool changed = false;
  for (unsigned k = 0; k < count; ++k) {
    const size_t from = base + U(cff, at + 3 + k * offSize, offSize);
    const size_t to = std::min(cff.size(), base + U(cff, at + 3 + (k + 1) * offSize, offSize));
    size_t entry = from;  // where the current entry's operands begin
    for (size_t i = from; i < to;) {
      const unsigned char b = static_cast<unsigned char>(cff[i]);
      if (b > 21) {  // an operand
        i = DictOperandEnd(cff, i, to);
        continue;
      }
      // Operators 12 38, 12 7, 12 5 and 18 (name, matrix, paint type and private dictionary) are
      // left as they are.
      const int op = b == 12 && i + 1 < to ? 1200 + static_cast<unsigned char>(cff[i + 1]) : b;
      i += b == 12 ? 2 : 1;
      const bool read = op == 1238 || op == 1207 || op == 1205 || op == 18;
      // The replacement operator takes two bytes, so a lone one-byte operator has no room for it
      // and stays. An escape cut off by the end puts i past to and is left alone too.
      if (!read && i <= to && i - entry >= 2) {
        // Zeros for the operands, then the paint type's operator.
        std::fill(cff.begin() + static_cast<std::ptrdiff_t>(entry), cff.begin() + static_cast<std::ptrdiff_t>(i - 2),
                  static_cast<char>(139));
        cff[i - 2] = 12;
        cff[i - 1] = 5;
        changed = true;
      }
      entry = i;
    }
  }
  return changed;
}

HostCFFFacts HostReadCFFFacts(const std::string& cff) {
  HostCFFFacts facts;
  std::map<int, std::vector<double>> top = TopDict(cff);
  auto strings = top.find(17);
  if (strings != top.end() && !strings->second.empty() && strings->second[0] >= 0 &&
      static_cast<size_t>(strings->second[0]) + 2 <= cff.size())
    facts.glyphs = U(cff, static_cast<size_t>(strings->second[0]), 2);
  auto matrix = top.find(1207);
  if (matrix != top.end() && matrix->second.size() == 6) std::copy(matrix->second.begin(), matrix->second.end(), facts.fontMatrix);
  auto encoding = top.find(16);
  // Encoding values 0 and 1 name predefined encodings and are not offsets. A CID-keyed program has
  // no encoding, so it also stops here with its glyph count and matrix.
  if (top.count(1230) || encoding == top.end() || encoding->second.empty() || encoding->second[0] <= 1) return facts;
  // A custom encoding: codes in glyph order (format 0) or in ranges
  // (format 1), from glyph 1 on; supplements are not read.
  size_t at = static_cast<size_t>(encoding->second[0]);
  if (at + 2 > cff.size()) return facts;
  facts.standardEncoding = false;
  facts.encoding.assign(256, 0);
  // The top bit only announces supplements and is not part of the format number.
  int format = static_cast<unsigned char>(cff[at]) & 0x7F;
  unsigned n = static_cast<unsigned char>(cff[at + 1]);
  at += 2;
  unsigned gid = 1;
  if (format == 0) {
    for (unsigned i = 0; i < n && at < cff.size(); ++i, ++at) facts.encoding[static_cast<unsigned char>(cff[at])] = gid++;
  } else if (format == 1) {
    for (unsigned i = 0; i < n && at + 2 <= cff.size(); ++i, at += 2) {
      unsigned first = static_cast<unsigned char>(cff[at]), left = static_cast<unsigned char>(cff[at + 1]);
      // Codes of a range take consecutive glyphs: first 65 with 2 left, starting at glyph 1, maps
      // 65, 66 and 67 to glyphs 1, 2 and 3.
      for (unsigned c = first; c <= first + left && c < 256; ++c) facts.encoding[c] = gid++;
    }
  }
  return facts;
}
