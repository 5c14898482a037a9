#include "platform/host/HostSysFonts.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/host/HostAfm.h"
#include "platform/host/HostFontPrograms.h"
#include "platform/host/HostType1Font.h"
#include "platform/win/WinStandIn.h"

namespace {
std::string Lower(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string NameOf(hb_face_t* face, hb_ot_name_id_t id) {
  char buf[256];
  unsigned len = sizeof buf;
  if (!hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &len, buf)) return {};
  return std::string(buf, std::min<unsigned>(len, sizeof buf - 1));
}

unsigned U16(const char* p) { return (static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]); }
int S16(const char* p) { return static_cast<int16_t>(U16(p)); }

// The table's bytes, empty when the face has none.
std::string Table(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  unsigned len = 0;
  const char* d = hb_blob_get_data(blob, &len);
  std::string bytes = d ? std::string(d, len) : std::string();
  hb_blob_destroy(blob);
  return bytes;
}

// Descriptor values of a TrueType or OpenType face, in thousandths: the box
// from "head"; ascent, descent, x and cap heights from "OS/2" (the heights
// measured on "x" and "H" for older tables); the italic angle and fixed
// pitch from "post"; serifs from the OS/2 family class (or the PANOSE serif
// style); symbolic when the font maps its glyphs through a symbol "cmap";
// the vertical stem from a CFF program's private StdVW, else from the weight
// class (50 + (class / 65)^2, which gives 88 for normal and 166 for bold).
void ReadSfntDescriptor(hb_face_t* face, const std::string& cff, HostSysFont& f) {
  unsigned upem = std::max(1u, hb_face_get_upem(face));
  auto scale = [&](int v) { return static_cast<int>(std::lround(v * 1000.0 / upem)); };
  std::string head = Table(face, HB_TAG('h', 'e', 'a', 'd'));
  if (head.size() >= 54)
    for (int k = 0; k < 4; ++k) f.bbox[k] = scale(S16(head.data() + 36 + 2 * k));
  std::string os2 = Table(face, HB_TAG('O', 'S', '/', '2'));
  const char* d = os2.data();
  // fsType 0x0002: restricted licence embedding.
  if (os2.size() >= 10) f.cantEmbed = (U16(d + 8) & 0x000F) == 0x0002;
  int weight = os2.size() >= 6 ? static_cast<int>(U16(d + 4)) : 400;
  bool serif = false, italic = false;
  if (os2.size() >= 42) {
    int familyClass = static_cast<unsigned char>(d[30]);
    int panoseSerif = static_cast<unsigned char>(d[32 + 1]);
    serif = (familyClass >= 1 && familyClass <= 5) || familyClass == 7 ||
            (familyClass == 0 && panoseSerif >= 2 && panoseSerif <= 10);
  }
  if (os2.size() >= 64) italic = (U16(d + 62) & 1) != 0;
  if (os2.size() >= 78) {
    f.ascent = scale(S16(d + 68));
    f.descent = scale(S16(d + 70));
  }
  hb_font_t* font = hb_font_create(face);
  auto measure = [&](char32_t u, int fallback) {
    hb_codepoint_t g;
    hb_glyph_extents_t e;
    if (!hb_font_get_nominal_glyph(font, u, &g) || !hb_font_get_glyph_extents(font, g, &e)) return fallback;
    return scale(e.y_bearing);
  };
  f.xHeight = os2.size() >= 90 && S16(d + 86) > 0 ? scale(S16(d + 86)) : measure('x', 0);
  f.capHeight = os2.size() >= 90 && S16(d + 88) > 0 ? scale(S16(d + 88)) : measure('H', f.ascent);
  if (f.ascent == 0 && f.descent == 0) {
    hb_font_extents_t e;
    if (hb_font_get_h_extents(font, &e)) f.ascent = scale(e.ascender), f.descent = scale(e.descender);
  }
  hb_font_destroy(font);
  std::string post = Table(face, HB_TAG('p', 'o', 's', 't'));
  bool fixed = false;
  if (post.size() >= 16) {
    f.italicAngle = static_cast<int32_t>(U16(post.data() + 4) << 16 | U16(post.data() + 6)) / 65536.0;
    fixed = U16(post.data() + 12) != 0 || U16(post.data() + 14) != 0;
  }
  if (f.italicAngle != 0) italic = true;
  if (!serif && os2.size() >= 42 && d[30] == 0 && static_cast<unsigned char>(d[33]) <= 1) {
    // Neither class nor PANOSE tells: the "I" wider than two stems (less
    // its slant) has serifs.
    hb_font_t* measureFont = hb_font_create(face);
    hb_codepoint_t g;
    hb_glyph_extents_t e;
    int stem = static_cast<int>(std::lround(50 + (weight / 65.0) * (weight / 65.0)));
    if (hb_font_get_nominal_glyph(measureFont, 'I', &g) && hb_font_get_glyph_extents(measureFont, g, &e)) {
      const double slant = f.capHeight * std::tan(std::fabs(f.italicAngle) * M_PI / 180);
      serif = scale(e.width) - slant > 2 * stem;
    }
    hb_font_destroy(measureFont);
  }
  double stdVW = cff.empty() ? 0 : HostCFFStdVW(cff);
  f.stemV = stdVW > 0 ? static_cast<int>(std::lround(stdVW * 1000.0 / (cff.empty() ? upem : 1000)))
                      : static_cast<int>(std::lround(50 + (weight / 65.0) * (weight / 65.0)));
  f.flags = (fixed ? kPDFontFixedPitch : 0) | (serif ? kPDFontSerif : 0) |
            (HostSfntHasSymbolCmap(Table(face, HB_TAG('c', 'm', 'a', 'p'))) ? kPDFontSymbolic : kPDFontNonsymbolic) |
            (italic ? kPDFontItalic : 0);
}

void ReadSfnt(const std::string& path, std::vector<HostSysFont>& out) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) return;
  unsigned count = hb_face_count(blob);
  for (unsigned i = 0; i < count && i < 64; ++i) {
    hb_face_t* face = hb_face_create(blob, i);
    HostSysFont f;
    f.path = path;
    f.faceIndex = i;
    f.psName = NameOf(face, HB_OT_NAME_ID_POSTSCRIPT_NAME);
    f.family = NameOf(face, HB_OT_NAME_ID_FONT_FAMILY);
    hb_blob_t* cffTable = hb_face_reference_table(face, HB_TAG('C', 'F', 'F', ' '));
    unsigned cffLength = 0;
    const char* cffData = hb_blob_get_data(cffTable, &cffLength);
    bool cff = cffLength > 0;
    // A CID-keyed CFF program is a composite (CJK) font.
    f.type = !cff ? "TrueType" : HostCFFIsCIDKeyed(std::string(cffData, std::min(cffLength, 65536u))) ? "Type0" : "Type1";
    bool otf = path.size() > 4 && Lower(path.substr(path.size() - 4)) == ".otf";
    f.packageType = cff ? kPDSysFontPackageOpenTypeCFF : otf ? kPDSysFontPackageOpenTypeTT : kPDSysFontPackageTrueType;
    ReadSfntDescriptor(face, cff ? std::string(cffData, cffLength) : std::string(), f);
    hb_blob_destroy(cffTable);
    if (!f.psName.empty()) out.push_back(f);
    hb_face_destroy(face);
  }
  hb_blob_destroy(blob);
}

// A Type 1 program with the metrics file beside it: names, box, angle and
// fixed pitch from the program's clear text, StdVW from its private values,
// symbolic when its built-in encoding is its own; ascent, descent and
// heights from the metrics file; serifs where the "I" is much wider than the
// vertical stem (its serifs reach out on both sides).
void ReadType1(const std::string& path, std::vector<HostSysFont>& out) {
  std::shared_ptr<const HostType1Font> program = HostType1Font::ParseFile(path);
  if (!program || program->fontName.empty()) return;
  HostSysFont f;
  f.path = path;
  f.type = "Type1";
  f.packageType = kPDSysFontPackageType1;
  f.psName = program->fontName;
  f.family = program->familyName;
  std::copy(program->bbox, program->bbox + 4, f.bbox);
  f.italicAngle = program->italicAngle;
  f.stemV = static_cast<int>(std::lround(program->stdVW));
  HostAfm afm;
  bool serif = false;
  if (HostReadAfmFile(path.substr(0, path.rfind('.')) + ".afm", afm)) {
    HostAfm::Descriptor d = afm.Metrics();
    f.ascent = static_cast<int>(std::lround(d.ascent));
    f.descent = static_cast<int>(std::lround(d.descent));
    f.capHeight = static_cast<int>(std::lround(d.capHeight));
    f.xHeight = static_cast<int>(std::lround(d.xHeight));
    if (afm.stdVW > 0) f.stemV = static_cast<int>(std::lround(afm.stdVW));
    // The "I" less what its slant adds to its width.
    const HostAfm::Char* i = afm.Find("I");
    const double slant = d.capHeight * std::tan(std::fabs(f.italicAngle) * M_PI / 180);
    serif = i && f.stemV > 0 && i->box[2] - i->box[0] - slant > 2 * f.stemV;
  } else {
    f.ascent = static_cast<int>(f.bbox[3]);
    f.descent = static_cast<int>(f.bbox[1]);
    f.capHeight = f.ascent;
  }
  f.flags = (program->fixedPitch ? kPDFontFixedPitch : 0) | (serif ? kPDFontSerif : 0) |
            (program->standardEncoding ? kPDFontNonsymbolic : kPDFontSymbolic) |
            (program->italicAngle != 0 ? kPDFontItalic : 0);
  out.push_back(f);
}
}  // namespace

HostSysFonts& HostSysFonts::Of() {
  static HostSysFonts fonts;
  return fonts;
}

void HostSysFonts::Reset() {
  Of().scanned_ = false;
  Of().fonts_.clear();
}

std::string HostSysFonts::Folder() { return StandInFolderPath(StandInFolder::kFonts); }

void HostSysFonts::Scan() {
  scanned_ = true;
  fonts_.clear();
  std::error_code ec;
  std::vector<std::string> files;
  for (std::filesystem::recursive_directory_iterator it(Folder(), std::filesystem::directory_options::follow_directory_symlink, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());  // the same order on every run
  for (const std::string& path : files) {
    std::string ext = path.size() > 4 ? Lower(path.substr(path.rfind('.') == std::string::npos ? path.size() : path.rfind('.'))) : "";
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") ReadSfnt(path, fonts_);
    else if (ext == ".pfa" || ext == ".pfb" || ext == ".t1") ReadType1(path, fonts_);
  }
}

const std::vector<HostSysFont>& HostSysFonts::Fonts() {
  if (!scanned_) Scan();
  return fonts_;
}

const HostSysFont* HostSysFonts::Find(const std::string& name) {
  std::vector<const HostSysFont*> all = FindAll(name);
  return all.empty() ? nullptr : all.front();
}

std::vector<const HostSysFont*> HostSysFonts::FindAll(const std::string& name) {
  const std::vector<HostSysFont>& fonts = Fonts();
  std::vector<const HostSysFont*> out;
  auto add = [&](const HostSysFont& f) {
    if (std::find(out.begin(), out.end(), &f) == out.end()) out.push_back(&f);
  };
  for (const HostSysFont& f : fonts)
    if (f.psName == name) add(f);
  std::string want = Lower(name);
  for (const HostSysFont& f : fonts)
    if (Lower(f.psName) == want) add(f);
  for (const HostSysFont& f : fonts)
    if (!f.family.empty() && Lower(f.family) == want) add(f);
  return out;
}

const HostSysFont* HostSysFonts::Get(PDSysFont handle) {
  size_t i = reinterpret_cast<uintptr_t>(handle);
  const std::vector<HostSysFont>& fonts = Fonts();
  return i >= 1 && i <= fonts.size() ? &fonts[i - 1] : nullptr;
}

PDSysFont HostSysFonts::Handle(const HostSysFont& font) const {
  return reinterpret_cast<PDSysFont>(static_cast<uintptr_t>(&font - fonts_.data() + 1));
}
