/*
 * Reads a PDF font dictionary into tables of glyph widths, vertical metrics and a bounding box,
 * then answers measurements of the codes in a string. HostFontMetricsOf fills the tables, from the
 * font's own arrays or through StandardWidths, and seals them before handing the object out. A
 * query cuts a code from the string, turns it into a CID where a CMap applies, and looks it up. A
 * HostCodeTable must be filled first, then sealed, then searched, as Find relies on the order that
 * Seal sets up.
 */
#include "platform/host/HostFontMetrics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/host/HostCosFilters.h"
#include "platform/host/HostFontEncodings.h"
#include "platform/host/HostStandardFonts.h"

namespace {
double Num(QPDFObjectHandle o, double fallback) { return o.isNumber() ? o.getNumericValue() : fallback; }

void ReadBBox(QPDFObjectHandle a, double* out) {
  // The output is written only after all four numbers are read, so a damaged box leaves the
  // caller's values. Corners may come in any order: [100 -200 0 700] becomes 0, -200, 100, 700.
  if (!a.isArray() || a.getArrayNItems() != 4) return;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    if (!a.getArrayItem(i).isNumber()) return;
    v[i] = a.getArrayItem(i).getNumericValue();
  }
  out[0] = std::min(v[0], v[2]);
  out[1] = std::min(v[1], v[3]);
  out[2] = std::max(v[0], v[2]);
  out[3] = std::max(v[1], v[3]);
}

// A standard font's widths per code: through its own encoding (Symbol and
// ZapfDingbats, unless the font names one) or the named base encoding, then
// the differences, glyphs matched by name and, across encodings, by Unicode.
void StandardWidths(HostFontMetrics& m, QPDFObjectHandle font, const HostStandardFont& std14) {
  m.standard14 = true;
  for (int i = 0; i < 4; ++i) m.bbox[i] = std14.bbox[i];
  // The font's widths by Unicode value, made once per font.
  static std::unordered_map<const HostStandardFont*, std::unordered_map<char16_t, double>> made;
  std::unordered_map<char16_t, double>& byUnicode = made[&std14];
  // emplace keeps the first entry, so where two glyph names have the same Unicode value the
  // earlier glyph gives the width.
  if (byUnicode.empty())
    for (int i = 0; i < std14.glyphCount; ++i)
      if (char16_t u = HostGlyphNameUnicode(std14.glyphs[i].name)) byUnicode.emplace(u, std14.glyphs[i].width);
  std::string base = "StandardEncoding";
  QPDFObjectHandle enc = font.getKey("/Encoding");
  QPDFObjectHandle diffs;
  if (enc.isName()) base = enc.getName().substr(1);
  if (enc.isDictionary()) {
    if (enc.getKey("/BaseEncoding").isName()) base = enc.getKey("/BaseEncoding").getName().substr(1);
    diffs = enc.getKey("/Differences");
  }
  // The widths through the encoding, before the differences: made once per
  // font and encoding, as every page that uses the font reads them again.
  const bool builtin = std14.builtinEncoding && !enc.isName();
  static std::map<std::tuple<const HostStandardFont*, bool, std::string>, HostCodeTable<double>> byEncoding;
  // The base name has no effect on built-in codes, so it is left out of the key and all such uses
  // of a font share one table.
  auto [encoded, isNew] = byEncoding.try_emplace({&std14, builtin, builtin ? std::string() : base});
  HostCodeTable<double>& widths = encoded->second;
  if (isNew && builtin) {
    for (int i = 0; i < std14.glyphCount; ++i)
      if (std14.glyphs[i].code >= 0) widths.Set(static_cast<unsigned>(std14.glyphs[i].code), std14.glyphs[i].width);
  } else if (isNew) {
    for (unsigned code = 0; code < 256; ++code) {
      char16_t u = HostBaseEncodingUnicode(base, static_cast<unsigned char>(code));
      auto it = byUnicode.find(u);
      // A value of 0 means the encoding has no character at this code. The code then gets no
      // entry, and Width falls through to missingWidth.
      if (u && it != byUnicode.end()) widths.Set(code, it->second);
    }
  }
  if (isNew) widths.Seal();
  // This points into the static map, whose nodes stay in place as others are added, so the table
  // outlives each metrics object that refers to it.
  m.encodedWidths = &widths;
  if (diffs.isArray()) {
    // A number sets the code and each name takes the next one: [65 /B /C 97 /a] gives B to 65, C
    // to 66 and a to 97. A name the font lacks still uses up its code, or the names after it would
    // shift.
    unsigned code = 0;
    for (QPDFObjectHandle d : diffs.aitems()) {
      if (d.isInteger()) {
        code = static_cast<unsigned>(d.getIntValueAsInt());
      } else if (d.isName()) {
        const HostStandardGlyph* g = std14.Glyph(d.getName().substr(1));
        // Goes into the font's own table, which Width searches first; the shared table must not
        // change, as other fonts read it.
        if (code < 256 && g) m.widths.Set(code, g->width);
        ++code;
      }
    }
  }
  m.haveWidths = true;
}
}  // namespace

template <typename T>
void HostCodeTable<T>::Compact() {
  // In code order, the last value set for a code first among its equals,
  // so that it is the one kept.
  std::reverse(pairs_.begin(), pairs_.end());
  std::stable_sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               pairs_.end());
  compactAt_ = std::max<size_t>(compactAt_, 2 * pairs_.size());
}

template <typename T>
void HostCodeTable<T>::Seal() {
  if (pairs_.empty()) return;
  Compact();
  // The 1 is added after widening, so that a span over all 32-bit codes does not wrap to 0 where
  // size_t has 64 bits.
  const size_t span = static_cast<size_t>(pairs_.back().first - pairs_.front().first) + 1;
  // An array indexed by code is used only when at least half of it would be filled. Codes 32 to
  // 126 are 95 pairs with a span of 95 and become an array; codes 1 and 1000 span 1000 against a
  // limit of 4 and stay sorted pairs.
  if (span > 2 * pairs_.size()) {
    pairs_.shrink_to_fit();
    return;
  }
  first_ = pairs_.front().first;
  dense_.assign(span, T{});
  // Marks the gaps, so that a code never set differs from one whose value is 0.
  present_.assign(span, false);
  for (const auto& [code, value] : pairs_) {
    dense_[code - first_] = value;
    present_[code - first_] = true;
  }
  // The swap frees the memory, which clear() would keep. Find reads only the array from here on.
  std::vector<std::pair<unsigned, T>>().swap(pairs_);
}

template <typename T>
const T* HostCodeTable<T>::Find(unsigned code) const {
  if (!dense_.empty()) {
    // For a code below first_ the subtraction wraps, which is harmless because the next line tests
    // code >= first_ before the index is used.
    const size_t at = static_cast<size_t>(code) - first_;
    return code >= first_ && at < dense_.size() && present_[at] ? &dense_[at] : nullptr;
  }
  // The binary search needs the pairs in code order, which Compact established.
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), code, [](const auto& p, unsigned c) { return p.first < c; });
  return it != pairs_.end() && it->first == code ? &it->second : nullptr;
}

// The members are defined in this source file, so each value type that others use must be
// instantiated here; a new type needs its own line.
template class HostCodeTable<double>;
template class HostCodeTable<HostFontMetrics::Vertical>;

size_t HostFontMetrics::CharLength(const std::string& codes, size_t at) const {
  if (!multiByte) return 1;
  if (cmap) return cmap->CharLength(codes, at);
  // Two-byte identity codes, except that a lone last byte counts as a code of one byte, so a
  // caller stepping by this length ends exactly at the end of the string.
  return at + 1 < codes.size() ? 2 : 1;
}

unsigned HostFontMetrics::CodeAt(const std::string& codes, size_t at) const {
  unsigned c = 0;
  // The first byte is the highest: 0x01 0x02 gives 258. The second bound stops a code that the end
  // of the string cuts short.
  for (size_t i = 0, n = CharLength(codes, at); i < n && at + i < codes.size(); ++i)
    c = (c << 8) | static_cast<unsigned char>(codes[at + i]);
  return c;
}

double HostFontMetrics::WidthAt(const std::string& codes, size_t at) const {
  unsigned code = CodeAt(codes, at);
  // The tables of a composite font are keyed by CID. The length goes along because the byte 41 and
  // the bytes 00 41 make the same number but are different codes to a CMap.
  if (multiByte && cmap) return Width(cmap->CID(code, CharLength(codes, at)));
  return Width(code);
}

HostFontMetrics::Vertical HostFontMetrics::VerticalAt(const std::string& codes, size_t at) const {
  unsigned cid = CodeAt(codes, at);
  if (multiByte && cmap) cid = cmap->CID(cid, CharLength(codes, at));
  if (const Vertical* v = verticals.Find(cid)) return *v;
  // Without an entry of its own, a glyph takes the advance from dw2[1] and an origin at half its
  // width and height dw2[0]: with /DW2 [880 -1000] and a width of 1000 this gives -1000, 500, 880.
  return Vertical{dw2[1], Width(cid) / 2, dw2[0]};
}

double HostFontMetrics::Width(unsigned code) const {
  // The font's own entries come before the shared encoding table, so a width from the differences
  // wins over the base encoding's.
  if (const double* w = widths.Find(code)) return *w;
  if (encodedWidths)
    if (const double* w = encodedWidths->Find(code)) return *w;
  return missingWidth;
}

// DW2 and W2 of a CIDFont: "c [w1y vx vy ...]" or "first last w1y vx vy".
static void ReadVerticals(HostFontMetrics& m, QPDFObjectHandle cid) {
  QPDFObjectHandle dw2 = cid.getKey("/DW2");
  // Read before /W2, whose entries fall back on these values where an item is not a number.
  if (dw2.isArray() && dw2.getArrayNItems() == 2)
    for (int k = 0; k < 2; ++k) m.dw2[k] = Num(dw2.getArrayItem(k), m.dw2[k]);
  QPDFObjectHandle w2 = cid.getKey("/W2");
  if (!w2.isArray()) return;
  const int n = w2.getArrayNItems();
  // Each turn consumes a group of 2 or 5 items. The cap bounds the work on a huge array, and a
  // malformed group ends the loop with the earlier ones kept.
  for (int i = 0; i + 1 < n && i < 200000;) {
    QPDFObjectHandle first = w2.getArrayItem(i), next = w2.getArrayItem(i + 1);
    if (!first.isInteger()) break;
    long long c = first.getIntValue();
    if (next.isArray()) {
      // 120 [-1000 500 880 -900 450 800] sets CIDs 120 and 121; an incomplete last triple is
      // ignored.
      for (int k = 0; k + 2 < next.getArrayNItems(); k += 3)
        m.verticals.Set(static_cast<unsigned>(c++), {Num(next.getArrayItem(k), m.dw2[1]), Num(next.getArrayItem(k + 1), 0),
                                                     Num(next.getArrayItem(k + 2), m.dw2[0])});
      i += 2;
    } else if (i + 4 < n && next.isInteger()) {
      long long last = next.getIntValue();
      HostFontMetrics::Vertical v{Num(w2.getArrayItem(i + 2), m.dw2[1]), Num(w2.getArrayItem(i + 3), 0),
                                 Num(w2.getArrayItem(i + 4), m.dw2[0])};
      // At most 65536 CIDs are set per range, so a damaged last value cannot fill the memory.
      for (long long k = c; k <= last && k - c < 65536; ++k) m.verticals.Set(static_cast<unsigned>(k), v);
      i += 5;
    } else {
      break;
    }
  }
}

// The result is not null even for an object that is no dictionary; it then holds the defaults.
// Values are read in order of dependence: the CMap before the writing direction, and the
// descriptor last, as its box replaces a standard font's.
std::shared_ptr<const HostFontMetrics> HostFontMetricsOf(QPDFObjectHandle font) {
  auto m = std::make_shared<HostFontMetrics>();
  try {
    if (!font.isDictionary()) return m;
    std::string subtype = font.getKey("/Subtype").isName() ? font.getKey("/Subtype").getName() : "";
    QPDFObjectHandle desc = font.getKey("/FontDescriptor");
    if (subtype == "/Type0") {
      m->multiByte = true;
      // The CMap: a name of the host's folder or a stream (which may use a
      // named one); an unknown one leaves two-byte identity codes.
      QPDFObjectHandle enc = font.getKey("/Encoding");
      if (enc.isName()) {
        m->cmap = HostNamedCMap(enc.getName().substr(1));
      } else if (enc.isStream()) {
        QPDFObjectHandle use = enc.getDict().getKey("/UseCMap");
        std::string data;
        bool tooLarge = false;
        HostPipeStreamBounded(enc, qpdf_dl_generalized, &data, &tooLarge);
        m->cmap = HostParseCMap(data, use.isName() ? use.getName().substr(1) : std::string());
        // A CMap without code ranges could not split a string, so it is dropped and two-byte codes
        // apply.
        if (m->cmap->spaces.empty()) m->cmap = nullptr;
      }
      QPDFObjectHandle dfs = font.getKey("/DescendantFonts");
      QPDFObjectHandle cid = dfs.isArray() && dfs.getArrayNItems() > 0 ? dfs.getArrayItem(0) : QPDFObjectHandle();
      if (cid.isDictionary()) {
        m->missingWidth = Num(cid.getKey("/DW"), 1000);
        // A composite font's descriptor belongs to its descendant, so this replaces the one read
        // from the outer dictionary.
        desc = cid.getKey("/FontDescriptor");
        QPDFObjectHandle w = cid.getKey("/W");
        // Widths by CID.
        if (w.isArray()) {
          int n = w.getArrayNItems();
          for (int i = 0; i + 1 < n && i < 200000;) {
            QPDFObjectHandle first = w.getArrayItem(i), next = w.getArrayItem(i + 1);
            if (!first.isInteger()) break;
            long long c = first.getIntValue();
            if (next.isArray()) {
              // 10 [500 600] sets CIDs 10 and 11, while the other form, 10 20 500, sets 500 for
              // all of 10 to 20. An item that is not a number reads as 0 but still takes its CID.
              for (QPDFObjectHandle v : next.aitems()) m->widths.Set(static_cast<unsigned>(c++), Num(v, 0));
              i += 2;
            } else if (i + 2 < n && next.isInteger()) {
              long long last = next.getIntValue();
              double v = Num(w.getArrayItem(i + 2), 0);
              for (long long k = c; k <= last && k - c < 65536; ++k) m->widths.Set(static_cast<unsigned>(k), v);
              i += 3;
            } else {
              break;
            }
          }
        }
        m->haveWidths = true;
        m->vertical = m->cmap && m->cmap->wmode == 1;
        if (m->vertical) ReadVerticals(*m, cid);
      } else {
        m->missingWidth = 1000;
        m->vertical = m->cmap && m->cmap->wmode == 1;
      }
    } else {
      if (subtype == "/Type3") {
        // Glyph space through the font matrix: advances scale by its first
        // entry; the box is the matrix's image of the font's box (glyph
        // spaces that point downwards, as bitmap fonts' do, included).
        double fm[6] = {0.001, 0, 0, 0.001, 0, 0};
        QPDFObjectHandle matrix = font.getKey("/FontMatrix");
        if (matrix.isArray() && matrix.getArrayNItems() == 6)
          for (int i = 0; i < 6; ++i) fm[i] = Num(matrix.getArrayItem(i), fm[i]);
        // A first entry of 0 leaves the default scale, as the box is divided by it below.
        if (fm[0] != 0) m->scale = std::abs(fm[0]);
        m->type3 = true;
        std::copy(fm, fm + 6, m->glyphMatrix);
        double box[4] = {0, 0, 0, 0};
        ReadBBox(font.getKey("/FontBBox"), box);
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        // All four corners are mapped, since a matrix that turns or flips can make any of them the
        // lowest. With the matrix [0.01 0 0 -0.01 0 0] and the box [0 0 50 80], the corners span 0
        // to 0.5 and -0.8 to 0, and dividing by the scale 0.01 gives 0, -80, 50, 0.
        for (double x : {box[0], box[2]})
          for (double y : {box[1], box[3]}) {
            double p[2] = {fm[0] * x + fm[2] * y + fm[4], fm[1] * x + fm[3] * y + fm[5]};
            for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
          }
        // A missing or all-zero box is a single point and says nothing about the size, so the
        // earlier bbox stays.
        if (box[0] != box[2] || box[1] != box[3]) {
          const double b[4] = {lo[0], lo[1], hi[0], hi[1]};
          for (int k = 0; k < 4; ++k) m->bbox[k] = b[k] / m->scale;
        }
      }
      QPDFObjectHandle widths = font.getKey("/Widths");
      if (widths.isArray()) {
        long long first = font.getKey("/FirstChar").isInteger() ? font.getKey("/FirstChar").getIntValue() : 0;
        int i = 0;
        // With /FirstChar 32 and [250 333], code 32 gets 250 and code 33 gets 333. The array takes
        // precedence over the metrics of a standard font of the same name.
        for (QPDFObjectHandle v : widths.aitems()) m->widths.Set(static_cast<unsigned>(first + i++), Num(v, 0));
        m->haveWidths = true;
      } else if (font.getKey("/BaseFont").isName()) {
        if (const HostStandardFont* std14 = HostStandardFontOf(font.getKey("/BaseFont").getName().substr(1)))
          StandardWidths(*m, font, *std14);
      }
    }
    if (desc.isDictionary()) {
      // A Type 3 box has already been mapped through the font matrix, and the descriptor's raw one
      // must not overwrite it. /MissingWidth applies to simple fonts only; /DW has that part in
      // composite ones.
      if (subtype != "/Type3") ReadBBox(desc.getKey("/FontBBox"), m->bbox);
      if (!m->multiByte) m->missingWidth = Num(desc.getKey("/MissingWidth"), m->missingWidth);
    }
  } catch (const std::exception&) {
    // A damaged font keeps what was read.
  }
  // Done outside the try block, so that tables cut short by an exception are still put in the
  // order Find needs.
  m->widths.Seal();
  m->verticals.Seal();
  return m;
}
