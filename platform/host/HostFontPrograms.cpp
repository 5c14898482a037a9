#include "platform/host/HostFontPrograms.h"

#include <hb-subset.h>
#include <hb.h>

#include <fstream>
#include <iterator>

namespace {
std::string BlobBytes(hb_blob_t* blob) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  return data ? std::string(data, length) : std::string();
}

std::string TableOf(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  std::string bytes = BlobBytes(blob);
  hb_blob_destroy(blob);
  return bytes;
}

// The face's tables in a font file of its own.
std::string FaceTables(hb_face_t* face) {
  hb_face_t* builder = hb_face_builder_create();
  hb_tag_t tags[64];
  unsigned start = 0, count;
  do {
    count = 64;
    hb_face_get_table_tags(face, start, &count, tags);
    for (unsigned i = 0; i < count; ++i) {
      hb_blob_t* table = hb_face_reference_table(face, tags[i]);
      hb_face_builder_add_table(builder, tags[i], table);
      hb_blob_destroy(table);
    }
    start += count;
  } while (count == 64);
  hb_blob_t* blob = hb_face_reference_blob(builder);
  std::string bytes = BlobBytes(blob);
  hb_blob_destroy(blob);
  hb_face_destroy(builder);
  return bytes;
}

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
  if (count == 0) {
    first = end = at + 2;
    return at + 2;
  }
  if (at + 3 > s.size()) return 0;
  unsigned offSize = static_cast<unsigned char>(s[at + 2]);
  if (offSize < 1 || offSize > 4 || at + 3 + (count + 1) * offSize > s.size()) return 0;
  size_t base = at + 3 + (count + 1) * offSize - 1;
  first = base + U(s, at + 3, offSize);
  end = base + U(s, at + 3 + offSize, offSize);
  size_t after = base + U(s, at + 3 + count * offSize, offSize);
  return after <= s.size() && first <= end && end <= s.size() ? after : 0;
}
}  // namespace

std::string HostFontFaceProgram(const std::string& path, unsigned face) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 4 || bytes.compare(0, 4, "ttcf") != 0) return bytes;
  hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* f = hb_face_create(blob, face);
  std::string program = face < hb_face_count(blob) ? FaceTables(f) : std::string();
  hb_face_destroy(f);
  hb_blob_destroy(blob);
  return program;
}

namespace {
// The last operand before an operator of the top dictionary (12 x as
// 1200 + x): its place, byte length and integer value.
struct DictOperand {
  size_t at = 0, length = 0;
  long value = 0;
};
bool TopDictOperand(const std::string& cff, int op, DictOperand& out) {
  if (cff.size() < 4) return false;
  size_t first = 0, end = 0;
  size_t at = Index(cff, static_cast<unsigned char>(cff[2]), first, end);  // names
  if (!at || !Index(cff, at, first, end)) return false;                   // top dictionaries
  DictOperand last;
  for (size_t i = first; i < end;) {
    unsigned char b = static_cast<unsigned char>(cff[i]);
    if (b <= 21) {
      int code = b;
      if (b == 12) code = i + 1 < end ? 1200 + static_cast<unsigned char>(cff[i + 1]) : -1;
      i += b == 12 ? 2 : 1;
      if (code == op) {
        out = last;
        return last.length > 0;
      }
      last = DictOperand();
      continue;
    }
    DictOperand o;
    o.at = i;
    if (b == 30) {  // a real: nibbles up to the end nibble
      for (++i; i < end;) {
        unsigned char n = static_cast<unsigned char>(cff[i++]);
        if ((n & 0x0F) == 0x0F || (n >> 4) == 0x0F) break;
      }
    } else {
      size_t n = b == 28 ? 3 : b == 29 ? 5 : b >= 247 && b <= 254 ? 2 : 1;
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

bool HostRekeyCFF(std::string& cff, const std::map<unsigned, unsigned>& cidOfGlyph) {
  DictOperand charset, charStrings, count;
  if (!HostCFFIsCIDKeyed(cff) || !TopDictOperand(cff, 15, charset) || charset.length != 5 ||
      !TopDictOperand(cff, 17, charStrings) || charStrings.value < 0 ||
      static_cast<size_t>(charStrings.value) + 2 > cff.size())
    return false;
  long cidCount = TopDictOperand(cff, 1234, count) ? count.value : 8720;
  unsigned glyphs = U(cff, static_cast<size_t>(charStrings.value), 2);
  std::vector<bool> used(static_cast<size_t>(std::max(cidCount, 1L)), false);
  for (const auto& [glyph, cid] : cidOfGlyph) {
    if (cid >= used.size()) return false;
    used[cid] = true;
  }
  // Format 0: the CID of every glyph after the first.
  std::string table(1, '\0');
  unsigned free = 1;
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
  size_t offset = cff.size();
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
    subset = hb_subset_or_fail(f, input);
    hb_subset_input_destroy(input);
  }
  if (subset) {
    std::string cff = TableOf(subset, HB_TAG('C', 'F', 'F', ' '));
    if (cff.empty()) {
      out.key = "/FontFile2";
      hb_blob_t* bytes = hb_face_reference_blob(subset);
      out.program = BlobBytes(bytes);
      hb_blob_destroy(bytes);
    } else if (cidOfGlyph && cidFont && HostCFFIsCIDKeyed(cff)) {
      out.key = "/FontFile3";
      out.subtype = "CIDFontType0C";
      if (HostRekeyCFF(cff, *cidOfGlyph)) out.program = cff;
    } else if (HostCFFIsCIDKeyed(cff) == cidFont) {
      out.key = "/FontFile3";
      out.subtype = cidFont ? "CIDFontType0C" : "Type1C";
      out.program = cff;
    } else {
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
