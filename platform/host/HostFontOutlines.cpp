/*
 * Draws the glyphs of a PDF font as paths in text space for a font size of 1. Of picks one font
 * program when the object is made: the embedded one, else an installed font of the same name,
 * else, for simple fonts, a standard font. Glyph then turns a character code into an outline: it
 * asks Find for the program's glyph, maps it through the program's matrix and keeps the result.
 * Find chooses among the program's look-ups by name, Unicode value, cmap, glyph id or own
 * encoding, from the encoding facts that Of has stored, so those must be set before the first
 * Glyph call.
 */
#include "platform/host/HostFontOutlines.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cctype>

#include "platform/host/HostCMaps.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostFontEncodings.h"
#include "platform/host/HostFontPrograms.h"
#include "platform/host/HostStandardFonts.h"
#include "platform/host/HostSysFonts.h"
#include "platform/host/HostType1Font.h"

// A font program: glyphs by name, by Unicode value, by the program's own
// encoding, by glyph id and through its cmap subtables, in glyph space.
// `matrix` maps glyph space to text space for a font size of 1.
struct HostFontOutlines::Program {
  virtual ~Program() = default;
  double matrix[6] = {0.001, 0, 0, 0.001, 0, 0};
  // Each look-up returns false when the program has no such glyph, which lets Find go on to its
  // next way; the path counts only after true.
  virtual bool ByName(const std::string& name, HostGlyphPath& path) const = 0;
  virtual bool ByUnicode(char32_t u, HostGlyphPath& path) const = 0;
  virtual bool ByBuiltin(unsigned code, HostGlyphPath& path) const = 0;
  // Programs without glyph ids or a cmap, such as Type 1 ones, keep these defaults, so Find passes
  // over those ways.
  virtual bool ById(unsigned, HostGlyphPath&) const { return false; }
  virtual bool ByCmap(int, int, unsigned, HostGlyphPath&) const { return false; }
  virtual bool HasCmap() const { return false; }
  // A CID-keyed CFF program's glyph of a CID; the CID itself otherwise.
  virtual unsigned GlyphOfCID(unsigned cid) const { return cid; }
};

namespace {
using Program = HostFontOutlines::Program;

// The names of a program's glyphs by the Unicode value each stands for.
template <class Names>
std::unordered_map<char32_t, std::string> NamesByUnicode(const Names& names) {
  // Where several names stand for one character, emplace keeps the first, so the order of the
  // names decides. Names without a Unicode value (0) are left out.
  std::unordered_map<char32_t, std::string> out;
  for (const std::string& n : names)
    if (char16_t u = HostGlyphNameUnicode(n)) out.emplace(u, n);
  return out;
}

class Type1Program : public Program {
 public:
  explicit Type1Program(std::shared_ptr<const HostType1Font> font) : font_(std::move(font)) {
    // The font's own matrix replaces the default thousandths.
    std::copy(font_->fontMatrix, font_->fontMatrix + 6, matrix);
    byUnicode_ = NamesByUnicode(font_->GlyphNames());
  }
  bool ByName(const std::string& name, HostGlyphPath& path) const override {
    return font_->HasGlyph(name) && font_->Glyph(name, path);
  }
  bool ByUnicode(char32_t u, HostGlyphPath& path) const override {
    auto it = byUnicode_.find(u);
    return it != byUnicode_.end() && ByName(it->second, path);
  }
  bool ByBuiltin(unsigned code, HostGlyphPath& path) const override {
    // Codes above 255 are refused before the cast to a byte would fold them onto other characters.
    if (code > 255) return false;
    // A program with an encoding of its own gives a glyph name for the code; one that uses
    // StandardEncoding goes through the code's Unicode value and the name table made in the
    // constructor.
    if (!font_->standardEncoding) return ByName(font_->EncodingName(static_cast<unsigned char>(code)), path);
    char16_t u = HostBaseEncodingUnicode("StandardEncoding", static_cast<unsigned char>(code));
    return u && ByUnicode(u, path);
  }

 private:
  std::shared_ptr<const HostType1Font> font_;
  std::unordered_map<char32_t, std::string> byUnicode_;
};

// HarfBuzz draws into a glyph path; quadratic pieces become cubic ones.
struct Pen {
  // Handed to HarfBuzz as the draw data; the path is borrowed and has to outlive the draw call.
  HostGlyphPath* path;
};
hb_draw_funcs_t* DrawFuncs() {
  // Built on the first call and shared by every program from then on; it is never destroyed, and
  // immutable so that no caller can alter it.
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) { static_cast<Pen*>(d)->path->MoveTo(x, y); },
        nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) { static_cast<Pen*>(d)->path->LineTo(x, y); },
        nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t* st, float cx, float cy, float x, float y, void*) {
          // A cubic piece equals the quadratic one when its control points lie two thirds of the
          // way from each end to the quadratic control point. From (0, 0) through (30, 60) to (60,
          // 0) they are (20, 40) and (40, 40).
          const double x0 = st->current_x, y0 = st->current_y;
          static_cast<Pen*>(d)->path->CurveTo(x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                                              y + 2.0 / 3 * (cy - y), x, y);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x, float y, void*) {
          static_cast<Pen*>(d)->path->CurveTo(c1x, c1y, c2x, c2y, x, y);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) { static_cast<Pen*>(d)->path->Close(); }, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

// TrueType, OpenType and bare CFF programs through HarfBuzz.
class SfntProgram : public Program {
 public:
  // Null when HarfBuzz finds no glyphs in the bytes.
  static std::unique_ptr<SfntProgram> Make(std::string bytes, bool bareCFF, unsigned faceIndex = 0) {
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<SfntProgram> p(new SfntProgram);
    // Takes the bytes before the blob is made, since the blob then reads them as they are.
    if (bareCFF) HostQuietCFFFontDicts(bytes);
    p->bytes_ = std::move(bytes);
    // The blob points into bytes_ without a copy, so bytes_ must be in its final place first and
    // must not change while the blob lives.
    p->blob_ = hb_blob_create(p->bytes_.data(), static_cast<unsigned>(p->bytes_.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    if (bareCFF) {
      // The program as the CFF table of a face of its own.
      p->face_ = hb_face_create_for_tables(
          [](hb_face_t*, hb_tag_t tag, void* blob) {
            // HarfBuzz takes over one reference with each table it asks for, hence the new one.
            // For other tags the face has no table.
            return tag == HB_TAG('C', 'F', 'F', ' ') ? hb_blob_reference(static_cast<hb_blob_t*>(blob)) : nullptr;
          },
          hb_blob_reference(p->blob_), [](void* blob) { hb_blob_destroy(static_cast<hb_blob_t*>(blob)); });
      p->cff_ = HostReadCFFFacts(p->bytes_);
      // With only a CFF table the face has no maxp or head table to take the glyph count and units
      // per em from, so both are set by hand.
      hb_face_set_glyph_count(p->face_, p->cff_.glyphs);
      hb_face_set_upem(p->face_, 1000);
      std::copy(p->cff_.fontMatrix, p->cff_.fontMatrix + 6, p->matrix);
      // The whole program here, but only the CFF table in the other branch, so GlyphOfCID can
      // treat both alike.
      p->cffBytes_ = p->bytes_;
    } else {
      p->face_ = hb_face_create(p->blob_, faceIndex);
      // The lower bound keeps the division away from zero. With 2048 units per em, an x of 1024
      // becomes 0.5 in text space.
      const double upem = std::max(16u, hb_face_get_upem(p->face_));
      const double m[6] = {1 / upem, 0, 0, 1 / upem, 0, 0};
      std::copy(m, m + 6, p->matrix);
      p->cmap_ = HostSfntTable(p->face_, HB_TAG('c', 'm', 'a', 'p'));
      p->cffBytes_ = HostSfntTable(p->face_, HB_TAG('C', 'F', 'F', ' '));
    }
    // On this return the destructor still releases the blob and the face; font_ is null then,
    // which hb_font_destroy accepts.
    if (hb_face_get_glyph_count(p->face_) == 0) return nullptr;
    p->font_ = hb_font_create(p->face_);
    hb_ot_font_set_funcs(p->font_);
    p->bare_ = bareCFF;
    return p;
  }
  ~SfntProgram() override {
    // Drops this object's references while bytes_, which the blob reads, is still there: members
    // are destroyed after this body.
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
  }

  bool ById(unsigned gid, HostGlyphPath& path) const override {
    // Past this check the answer is true even for a glyph without contours, such as a space, so an
    // empty path is a found glyph. Clearing the path removes what an earlier attempt left in it.
    if (gid >= hb_face_get_glyph_count(face_)) return false;
    path.Clear();
    Pen pen{&path};
    hb_font_get_glyph_shape(font_, gid, DrawFuncs(), &pen);
    return true;
  }
  bool ByName(const std::string& name, HostGlyphPath& path) const override {
    hb_codepoint_t gid = 0;
    // Glyph 0 is the program's missing-glyph shape, so it counts as not found and the caller can
    // try another way.
    return !name.empty() && hb_font_get_glyph_from_name(font_, name.data(), static_cast<int>(name.size()), &gid) && gid &&
           ById(gid, path);
  }
  bool ByUnicode(char32_t u, HostGlyphPath& path) const override {
    hb_codepoint_t gid = 0;
    if (hb_font_get_nominal_glyph(font_, u, &gid) && gid) return ById(gid, path);
    // A program without a Unicode cmap (a bare CFF): by the glyph's name.
    if (!byUnicodeMade_) {
      // Made on the first miss only, since it walks the whole program. It also serves a font whose
      // cmap merely lacks this character. Glyph 0 is skipped, and the bound is the 16-bit range of
      // glyph ids.
      std::vector<std::string> names;
      char name[64];
      for (unsigned g = 1; g < hb_face_get_glyph_count(face_) && g < 65536; ++g)
        if (hb_font_get_glyph_name(font_, g, name, sizeof name)) names.push_back(name);
      byUnicode_ = NamesByUnicode(names);
      byUnicodeMade_ = true;
    }
    auto it = byUnicode_.find(u);
    return it != byUnicode_.end() && ByName(it->second, path);
  }
  bool ByBuiltin(unsigned code, HostGlyphPath& path) const override {
    if (code > 255) return false;
    // A TrueType program without a cmap: codes are glyph ids.
    if (!bare_ && cmap_.empty()) return ById(code, path);
    // The encoding table holds glyph ids, with 0 for a code that has no glyph.
    if (bare_ && !cff_.standardEncoding) return cff_.encoding[code] && ById(cff_.encoding[code], path);
    char16_t u = HostBaseEncodingUnicode("StandardEncoding", static_cast<unsigned char>(code));
    return u && ByUnicode(u, path);
  }
  bool ByCmap(int platform, int encoding, unsigned code, HostGlyphPath& path) const override {
    unsigned gid = 0;
    return HostSfntCmapGlyph(cmap_, platform, encoding, code, gid) && ById(gid, path);
  }
  bool HasCmap() const override { return !cmap_.empty(); }
  unsigned GlyphOfCID(unsigned cid) const override {
    // In a CID-keyed program the charset relates CIDs to glyphs; in any other program the CID is
    // taken as the glyph id.
    return !cffBytes_.empty() && HostCFFIsCIDKeyed(cffBytes_) ? HostCFFGlyphOfCID(cffBytes_, cid) : cid;
  }

 private:
  SfntProgram() = default;
  // bytes_ backs blob_ for the object's whole life. cmap_ stays empty for a bare CFF, and HasCmap
  // goes by that.
  std::string bytes_, cmap_, cffBytes_;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  bool bare_ = false;
  HostCFFFacts cff_;
  // These are filled from the const look-up ByUnicode, hence mutable.
  mutable bool byUnicodeMade_ = false;
  mutable std::unordered_map<char32_t, std::string> byUnicode_;
};

// A program by what its bytes begin with: an sfnt (TrueType, OpenType or a
// collection), a bare CFF, or a Type 1 program.
std::unique_ptr<Program> ProgramOf(std::string bytes, std::string& kind) {
  // The tests below read the first four bytes. A null result means no usable program, and kind may
  // have been set even so.
  if (bytes.size() < 4) return nullptr;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  // A collection opened here gives its first face, by the default face index.
  if (bytes.compare(0, 4, "OTTO") == 0 || bytes.compare(0, 4, "true") == 0 || bytes.compare(0, 4, "ttcf") == 0 ||
      (b[0] == 0 && b[1] == 1 && b[2] == 0 && b[3] == 0)) {
    kind = bytes.compare(0, 4, "OTTO") == 0 ? "OpenType" : "TrueType";
    return SfntProgram::Make(std::move(bytes), false);
  }
  // Major version 1, minor 0. An sfnt version number begins with a 0 byte, so the two cannot be
  // confused.
  if (b[0] == 1 && b[1] == 0) {
    kind = "CFF";
    return SfntProgram::Make(std::move(bytes), true);
  }
  // Tried last, because here the parser and not a signature decides whether the bytes are a Type 1
  // program.
  if (auto t1 = HostType1Font::Parse(bytes)) {
    kind = "Type 1";
    return std::make_unique<Type1Program>(t1);
  }
  return nullptr;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 may have, hence the
  // cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The standard font most like a font that is not embedded: by its
// descriptor's flags and weight and by its name.
const HostStandardFont& StandIn(const std::string& name, QPDFObjectHandle desc) {
  // Without a descriptor the flags are 0 and the name alone decides. The bits used below are
  // FixedPitch (1), Serif (2), Italic (0x40) and ForceBold (0x40000).
  long flags = desc.isDictionary() && desc.getKey("/Flags").isInteger() ? desc.getKey("/Flags").getIntValue() : 0;
  std::string lower = Lower(name);
  bool fixed = flags & 1 || lower.find("courier") != std::string::npos || lower.find("mono") != std::string::npos;
  // A name with "sans" in it does not count as serif through the word "serif", so "sans-serif"
  // stays in the Helvetica family.
  bool serif = flags & 2 || lower.find("times") != std::string::npos || lower.find("roman") != std::string::npos ||
               (lower.find("serif") != std::string::npos && lower.find("sans") == std::string::npos);
  double weight = desc.isDictionary() && desc.getKey("/FontWeight").isNumber() ? desc.getKey("/FontWeight").getNumericValue() : 0;
  bool bold = flags & 0x40000 || weight >= 600 || lower.find("bold") != std::string::npos ||
              lower.find("black") != std::string::npos || lower.find("heavy") != std::string::npos;
  bool italic = flags & 0x40 || lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
  // The standard fonts are in the order Times, Helvetica, Courier, each
  // regular, bold, italic, bold italic.
  int family = fixed ? 2 : serif ? 0 : 1;
  // Fixed pitch wins over serif. With no flags or weight, "Arial-BoldItalic" gives 4 * 1 + 1 + 2 =
  // 7, Helvetica bold italic; "Courier-Bold" gives 4 * 2 + 1 = 9.
  return kHostStandardFonts[4 * family + (bold ? 1 : 0) + (italic ? 2 : 0)];
}
}  // namespace

// Defaulted here because Program is a complete type only in this file.
HostFontOutlines::~HostFontOutlines() = default;

// The result is never null: where no program is found, program_ stays empty, source_ says why, and
// Glyph then draws nothing.
std::shared_ptr<HostFontOutlines> HostFontOutlines::Of(QPDFObjectHandle font) {
  std::shared_ptr<HostFontOutlines> o(new HostFontOutlines);
  try {
    if (!font.isDictionary()) {
      o->source_ = "no font dictionary";
      return o;
    }
    QPDFObjectHandle dict = font;
    std::string subtype = font.getKey("/Subtype").isName() ? font.getKey("/Subtype").getName() : "";
    // The glyphs of a Type 3 font are content streams, so there is no program to open.
    if (subtype == "/Type3") {
      o->source_ = "a Type 3 font";
      return o;
    }
    if (subtype == "/Type0") {
      o->composite_ = true;
      QPDFObjectHandle dfs = font.getKey("/DescendantFonts");
      // A missing or damaged descendant becomes an empty dictionary, so the look-ups below find
      // nothing instead of raising.
      dict = dfs.isArray() && dfs.getArrayNItems() > 0 ? dfs.getArrayItem(0) : QPDFObjectHandle::newDictionary();
      if (!dict.isDictionary()) dict = QPDFObjectHandle::newDictionary();
      // A stream holds two bytes for each CID, high byte first: 00 00 01 02 sends CID 0 to glyph 0
      // and CID 1 to glyph 258. An odd last byte is dropped. A name such as Identity leaves the
      // map empty.
      QPDFObjectHandle map = dict.getKey("/CIDToGIDMap");
      std::string bytes;
      if (map.isStream() && HostTryDecodeStreamData(map, &bytes))
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
          o->cidToGid_.push_back(static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
    } else {
      QPDFObjectHandle enc = font.getKey("/Encoding");
      QPDFObjectHandle base = enc.isDictionary() ? enc.getKey("/BaseEncoding") : enc;
      if (base.isName()) o->baseEncoding_ = base.getName().substr(1);
      // Find indexes this by code without a check, so a simple font needs all 256 entries even
      // when it has no Differences.
      o->differences_.assign(256, std::string());
      QPDFObjectHandle diffs = enc.isDictionary() ? enc.getKey("/Differences") : QPDFObjectHandle::newNull();
      if (diffs.isArray()) {
        // A number sets the code and each name after it takes the next one: [65 /A /B 97 /a] names
        // 65, 66 and 97. Names at codes outside 0 to 255 are skipped.
        long long code = 0;
        for (QPDFObjectHandle d : diffs.aitems()) {
          if (d.isInteger()) code = d.getIntValue();
          else if (d.isName() && code >= 0 && code < 256) o->differences_[static_cast<size_t>(code++)] = d.getName().substr(1);
        }
      }
    }
    QPDFObjectHandle desc = dict.getKey("/FontDescriptor");
    // Bit 4 of the flags is Symbolic; it steers the cmap and encoding choices in Find.
    o->symbolic_ = desc.isDictionary() && desc.getKey("/Flags").isInteger() && (desc.getKey("/Flags").getIntValue() & 4);
    std::string name = dict.getKey("/BaseFont").isName() ? dict.getKey("/BaseFont").getName().substr(1) : "";
    // Removes a subset tag, so "ABCDEF+Helvetica" is looked up as "Helvetica". The size test makes
    // sure that some name remains.
    if (name.size() > 7 && name[6] == '+') name = name.substr(7);

    // The embedded program.
    if (desc.isDictionary()) {
      // The first key whose bytes open as a program wins. Its format is told from the bytes, not
      // from the key, and a failure is noted in damage_ before the next key is tried.
      for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
        QPDFObjectHandle file = desc.getKey(key);
        if (!file.isStream()) continue;
        std::string bytes, kind;
        if (!HostTryDecodeStreamData(file, &bytes)) {
          o->damage_ = std::string("an embedded program that cannot be decoded (") + (key + 1) + ")";
          continue;
        }
        o->program_ = ProgramOf(std::move(bytes), kind);
        if (o->program_) {
          // Set here alone. The early return also leaves collection_ unset, so Find uses an
          // embedded program's own glyph ids and a replacement's Unicode values.
          o->embedded_ = true;
          o->source_ = "embedded " + kind;
          return o;
        }
        o->damage_ = std::string("an embedded program that cannot be read (") + (key + 1) + ")";
      }
    }
    // A standard font, an installed one of its name, or the standard font
    // most like it. A CID font reaches its glyphs through its collection's
    // Unicode values.
    if (o->composite_) {
      // Registry and ordering form the collection's name, such as "Adobe-Japan1".
      QPDFObjectHandle info = dict.getKey("/CIDSystemInfo");
      if (info.isDictionary() && info.getKey("/Registry").isString() && info.getKey("/Ordering").isString())
        o->collection_ = &HostCollectionUnicode(info.getKey("/Registry").getUTF8Value() + "-" +
                                                info.getKey("/Ordering").getUTF8Value());
    }
    // A composite font gets no standard font, and a simple font with a standard name is not
    // searched among the installed ones.
    const HostStandardFont* standard = o->composite_ ? nullptr : HostStandardFontOf(name);
    if (!standard && !name.empty()) {
      if (const HostSysFont* installed = HostSysFonts::Of().Find(name)) {
        std::string kind;
        // Installed Type 1 files go through the signature tests; the others are opened as sfnt
        // directly, because only that way takes the face index of a collection.
        o->program_ = installed->type == "Type1" ? ProgramOf(HostFontFaceProgram(installed->path, 0), kind)
                                                 : std::unique_ptr<Program>(SfntProgram::Make(
                                                       HostFontFaceProgram(installed->path, installed->faceIndex), false));
        if (o->program_) {
          o->source_ = "installed " + installed->psName;
          return o;
        }
      }
    }
    if (o->composite_) {
      o->source_ = "no program for the CID font " + name;
      return o;
    }
    const HostStandardFont& stand = standard ? *standard : StandIn(name, desc);
    if (auto program = HostStandardFontProgram(stand)) {
      o->program_ = std::make_unique<Type1Program>(program);
      // True only if the font is itself a standard one with an encoding of its own and the
      // dictionary does not name another. An Encoding dictionary with Differences keeps it true.
      o->builtinStandard_ = standard && standard->builtinEncoding && !font.getKey("/Encoding").isName();
      o->source_ = std::string("standard ") + stand.program;
    } else {
      o->source_ = std::string("no program ") + stand.program + " in " + HostFontFolder();
    }
  } catch (const std::exception& e) {
    // The fields may be half filled at this point; without a program Glyph returns before it uses
    // them.
    o->program_.reset();
    o->source_ = std::string("a damaged font: ") + e.what();
  }
  return o;
}

bool HostFontOutlines::Find(unsigned code, unsigned cid, bool composite, HostGlyphPath& path) const {
  // Callers make sure that program_ is set and that the code of a simple font is below 256.
  const Program& p = *program_;
  if (composite) {
    // Set only when no embedded program was opened: the replacement numbers its glyphs in its own
    // way, so the CID goes through its Unicode value.
    if (collection_) {
      auto it = collection_->find(cid);
      return it != collection_->end() && p.ByUnicode(it->second, path);
    }
    // With no known collection, a CID says nothing about the glyphs of a replacement font.
    if (!embedded_) return false;
    // TrueType programs by the CIDToGIDMap, CFF ones by their charset.
    if (!cidToGid_.empty()) return cid < cidToGid_.size() && p.ById(cidToGid_[cid], path);
    return p.ById(p.GlyphOfCID(cid), path);
  }
  const std::string& name = differences_[code];
  // The glyph name from Differences comes first. If the program lacks that name, its Unicode value
  // is used below.
  if (!name.empty() && p.ByName(name, path)) return true;
  char16_t u = !name.empty() ? HostGlyphNameUnicode(name) : 0;
  const unsigned char byte = static_cast<unsigned char>(code);
  if (p.HasCmap()) {
    // A TrueType font: symbolic ones by their (3, 0) subtable at the code
    // or in the private area, else by the Unicode value of the code's name.
    if (!u && !(symbolic_ && baseEncoding_.empty()))
      u = HostBaseEncodingUnicode(baseEncoding_.empty() ? "StandardEncoding" : baseEncoding_, byte);
    if (u && p.ByUnicode(u, path)) return true;
    // Symbol fonts often place their codes in the private area: code 0x41 is tried as 0x41,
    // 0xF041, 0xF141 and 0xF241.
    for (unsigned c : {code, 0xF000 + code, 0xF100 + code, 0xF200 + code})
      if (p.ByCmap(3, 0, c, path)) return true;
    // Then the Macintosh Roman subtable, and for symbolic fonts at last the code itself as a
    // Unicode value.
    return p.ByCmap(1, 0, code, path) || (symbolic_ && p.ByUnicode(code, path));
  }
  // A name with a Unicode value settles the matter, found or not: falling through to an encoding
  // could draw a different character.
  if (u) return p.ByUnicode(u, path);
  // Type 1 and CFF programs: the named base encoding, else the program's own.
  if (!baseEncoding_.empty() && !builtinStandard_) {
    u = HostBaseEncodingUnicode(baseEncoding_, byte);
    return u && p.ByUnicode(u, path);
  }
  // A nonsymbolic replacement font with no base encoding is read through StandardEncoding, since
  // its built-in encoding need not be that of the font it replaces.
  if (!embedded_ && !builtinStandard_ && !symbolic_) {
    u = HostBaseEncodingUnicode("StandardEncoding", byte);
    return u && p.ByUnicode(u, path);
  }
  return p.ByBuiltin(code, path);
}

// The outline belongs to glyphs_ and sits behind its own pointer, so it stays in place as the map
// grows. The metrics are not part of the key, so each call must pass those of this same font.
const HostGlyphPath* HostFontOutlines::Glyph(const HostFontMetrics& metrics, const std::string& codes, size_t at) {
  if (!program_ || at >= codes.size()) return nullptr;
  const size_t length = metrics.CharLength(codes, at);
  const unsigned code = metrics.CodeAt(codes, at);
  // The length is part of the key because the one-byte code 0x41 and the two-byte code 0x0041 are
  // different characters.
  const uint64_t key = static_cast<uint64_t>(length) << 32 | code;
  auto it = glyphs_.find(key);
  // May be null: a code without a glyph is remembered too and not searched for again.
  if (it != glyphs_.end()) return it->second.get();
  std::unique_ptr<HostGlyphPath> path;
  HostGlyphPath glyph;
  // Without a CMap the code itself is the CID.
  unsigned cid = composite_ && metrics.cmap ? metrics.cmap->CID(code, length) : code;
  bool found = false;
  try {
    // The bound protects the index into the 256 names in Find.
    found = (composite_ || code < 256) && Find(code, cid, composite_, glyph);
  } catch (const std::exception&) {
    found = false;  // a glyph the program cannot give is not drawn
  }
  if (found) {
    // Glyph space to text space.
    const double* m = program_->matrix;
    path = std::make_unique<HostGlyphPath>();
    // The matrix moves points only, so the drawing operations are taken over as they are.
    path->ops = glyph.ops;
    path->coords.resize(glyph.coords.size());
    // Coordinates lie in x, y pairs. With the default matrix the point (500, 700) becomes (0.5,
    // 0.7).
    for (size_t i = 0; i + 1 < glyph.coords.size(); i += 2) {
      double x = glyph.coords[i], y = glyph.coords[i + 1];
      path->coords[i] = m[0] * x + m[2] * y + m[4];
      path->coords[i + 1] = m[1] * x + m[3] * y + m[5];
    }
  }
  return (glyphs_[key] = std::move(path)).get();
}
