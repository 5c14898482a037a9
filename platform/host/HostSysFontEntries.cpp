// "PDSysFont" entries over the installed fonts, and the editing-layer fonts
// made from them ("PDFEditWrite").
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/host/Host.h"
#include "platform/host/HostElements.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostAfm.h"
#include "platform/host/HostCMaps.h"
#include "platform/host/HostFontEncodings.h"
#include "platform/host/HostFontPrograms.h"
#include "platform/host/HostSysFonts.h"
#include "platform/host/HostType1Font.h"
#include "platform/hostapi/HostTables.h"

namespace {
[[noreturn]] void Fail(ASInt32 code) { HostExceptions::Raise(code); }
HostAtoms& Atoms() { return Host::Running()->Atoms(); }
const HostSysFont& Font(PDSysFont f) {
  const HostSysFont* font = HostSysFonts::Of().Get(f);
  if (!font) Fail(kErrPDEBadObject);
  return *font;
}

PDEFontAttrs AttrsOf(const HostSysFont& f) {
  PDEFontAttrs a;
  a.name = Atoms().FromString(f.psName.c_str());
  a.psName = a.name;
  a.type = Atoms().FromString(f.type.c_str());
  a.charSet = Atoms().FromString(f.flags & kPDFontSymbolic ? "Special" : "Roman");
  a.flags = f.flags;
  a.encoding = f.flags & kPDFontSymbolic || f.type == "Type0" ? ASAtomNull : Atoms().FromString("WinAnsiEncoding");
  if (f.type == "Type0") a.cidFontType = Atoms().FromString("CIDFontType0");
  a.fontBBox = ASFixedRect{HostFixed(f.bbox[0]), HostFixed(f.bbox[3]), HostFixed(f.bbox[2]), HostFixed(f.bbox[1])};
  a.ascent = static_cast<ASInt16>(f.ascent);
  a.descent = static_cast<ASInt16>(f.descent);
  a.capHeight = static_cast<ASInt16>(f.capHeight);
  a.xHeight = static_cast<ASInt16>(f.xHeight);
  a.stemV = static_cast<ASInt16>(f.stemV);
  a.italicAngle = static_cast<ASInt16>(std::lround(f.italicAngle));
  a.packageType = f.packageType;
  a.cantEmbed = f.cantEmbed;
  return a;
}

// The one font descriptor the host writes, for fonts made from installed
// fonts and from attributes alike.
QPDFObjectHandle Descriptor(const PDEFontAttrs& a, const std::string& fontName) {
  auto name = [](const std::string& n) { return QPDFObjectHandle::newName("/" + n); };
  auto num = [](ASFixed v) { return QPDFObjectHandle::newReal(HostReal(v), 3, true); };
  auto integer = [](long long v) { return QPDFObjectHandle::newInteger(v); };
  QPDFObjectHandle desc = QPDFObjectHandle::newDictionary();
  desc.replaceKey("/Type", name("FontDescriptor"));
  desc.replaceKey("/FontName", name(fontName));
  desc.replaceKey("/Flags", integer(a.flags));
  desc.replaceKey("/FontBBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                   num(a.fontBBox.left), num(a.fontBBox.bottom), num(a.fontBBox.right), num(a.fontBBox.top)}));
  desc.replaceKey("/ItalicAngle", integer(a.italicAngle));
  desc.replaceKey("/Ascent", integer(a.ascent));
  desc.replaceKey("/Descent", integer(a.descent));
  desc.replaceKey("/CapHeight", integer(a.capHeight));
  if (a.xHeight) desc.replaceKey("/XHeight", integer(a.xHeight));
  desc.replaceKey("/StemV", integer(a.stemV));
  return desc;
}

void EnumSysFonts(PDSysFontEnumProc proc, void* clientData) {
  if (!proc) Fail(kErrBadParameter);
  HostSysFonts& fonts = HostSysFonts::Of();
  size_t n = fonts.Fonts().size();
  for (size_t i = 0; i < n; ++i)
    if (!proc(fonts.Handle(fonts.Fonts()[i]), clientData)) break;
}
// Whether a font can show the characters of a CMap's collection: a program
// that can be a CID font and, for a CJK collection, has glyphs for most of
// its first ideographs and kana.
bool ShowsCollection(const HostSysFont& f, const HostCMap& cmap) {
  if (f.packageType == kPDSysFontPackageType1) return false;
  if (cmap.identity) return true;
  const auto& unicode = HostCollectionUnicode(cmap.registry + "-" + cmap.ordering);
  std::vector<char32_t> sample;
  for (unsigned cid = 1; cid < 20000 && sample.size() < 40; ++cid)
    if (auto it = unicode.find(cid); it != unicode.end() && it->second >= 0x2E80) sample.push_back(it->second);
  if (sample.empty()) return true;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(f.path.c_str());
  if (!blob) return false;
  hb_face_t* face = hb_face_create(blob, f.faceIndex);
  hb_font_t* font = hb_font_create(face);
  size_t shown = 0;
  for (char32_t u : sample) {
    hb_codepoint_t g;
    if (hb_font_get_nominal_glyph(font, u, &g) && g) ++shown;
  }
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return 2 * shown >= sample.size();
}

// The request's name, then what else it gives: a type the font must be of,
// an encoding it must take (a CMap needs a font that shows its collection;
// a base encoding prefers a non-symbolic font), and descriptor flags
// (fixed pitch, serif, italic) that decide between fonts of one name.
PDSysFont FindSysFont(const PDEFontAttrs* attrs, ASUns32 size, ASUns32) {
  if (!attrs || size < sizeof(ASAtom)) Fail(kErrBadParameter);
  PDEFontAttrs a;
  std::memcpy(static_cast<void*>(&a), attrs, std::min<size_t>(size, sizeof a));
  const char* name = Atoms().GetString(a.name);
  if (!name) return nullptr;
  const char* type = a.type == ASAtomNull ? nullptr : Atoms().GetString(a.type);
  const char* encoding = a.encoding == ASAtomNull ? nullptr : Atoms().GetString(a.encoding);
  std::shared_ptr<const HostCMap> cmap;
  if (encoding && *encoding && std::strcmp(encoding, "WinAnsiEncoding") != 0 && std::strcmp(encoding, "MacRomanEncoding") != 0 &&
      std::strcmp(encoding, "StandardEncoding") != 0 && std::strcmp(encoding, "PDFDocEncoding") != 0) {
    cmap = HostNamedCMap(encoding);
    if (!cmap) return nullptr;  // an encoding the host does not know
  }
  const ASUns32 style = kPDFontFixedPitch | kPDFontSerif | kPDFontItalic;
  const HostSysFont* best = nullptr;
  int bestScore = -1;
  for (const HostSysFont* f : HostSysFonts::Of().FindAll(name)) {
    if (type && *type && f->type != type && !(std::strcmp(type, "Type0") == 0 && cmap)) continue;
    if (cmap && !ShowsCollection(*f, *cmap)) continue;
    int score = 0;
    if (a.flags) score += 4 - __builtin_popcount((a.flags ^ f->flags) & style);
    if (encoding && !cmap && !(f->flags & kPDFontSymbolic)) score += 1;
    if (score > bestScore) best = f, bestScore = score;
  }
  return best ? HostSysFonts::Of().Handle(*best) : nullptr;
}
void SysFontGetInfo(PDSysFont font, PDSysFontInfo* info, ASUns32 size) {
  if (!info) Fail(kErrBadParameter);
  const HostSysFont& f = Font(font);
  PDSysFontInfo i{Atoms().FromString(f.psName.c_str()), Atoms().FromString(f.type.c_str())};
  std::memcpy(info, &i, std::min<size_t>(size, sizeof i));
}
void SysFontGetAttrs(PDSysFont font, PDEFontAttrs* attrs, ASUns32 size) {
  if (!attrs) Fail(kErrBadParameter);
  PDEFontAttrs a = AttrsOf(Font(font));
  std::memcpy(static_cast<void*>(attrs), &a, std::min<size_t>(size, sizeof a));
}
// The dictionary that holds the descriptor: the font's or, for a CID
// font, its descendant's.
QPDFObjectHandle DescriptorHolder(QPDFObjectHandle font) {
  QPDFObjectHandle d = font.getKey("/DescendantFonts");
  return d.isArray() && d.getArrayNItems() > 0 ? d.getArrayItem(0) : font;
}

// By the font's base name (a composite font's descendant's, which carries no
// CMap name). With kPDFindSysFontMatchKind the installed font must also be
// able to stand for it: a composite font needs one that shows its
// collection, a simple font one of the same character set (symbolic or not).
PDSysFont FindSysFontForPDEFont(PDEFont font, ASUns32 options) {
  HostPDEObj& f = HostElements::Of().Get(font, kPDEFont);
  if (!f.cos.isDictionary()) return nullptr;
  QPDFObjectHandle holder = DescriptorHolder(f.cos);
  QPDFObjectHandle base = holder.getKey("/BaseFont");
  if (!base.isName()) return nullptr;
  std::string name = base.getName().substr(1);
  if (name.size() > 7 && name[6] == '+') name = name.substr(7);
  const bool composite = f.cos.getKey("/Subtype").isNameAndEquals("/Type0");
  QPDFObjectHandle desc = holder.getKey("/FontDescriptor");
  const bool symbolic = desc.isDictionary() && desc.getKey("/Flags").isInteger() &&
                        (desc.getKey("/Flags").getIntValue() & kPDFontSymbolic);
  for (const HostSysFont* s : HostSysFonts::Of().FindAll(name)) {
    if (options & kPDFindSysFontMatchKind) {
      if (composite) {
        QPDFObjectHandle info = holder.getKey("/CIDSystemInfo");
        HostCMap collection;
        collection.identity = !info.isDictionary() || !info.getKey("/Ordering").isString();
        if (!collection.identity) {
          collection.registry = info.getKey("/Registry").isString() ? info.getKey("/Registry").getStringValue() : "Adobe";
          collection.ordering = info.getKey("/Ordering").getStringValue();
          collection.identity = collection.ordering == "Identity";
        }
        if (!ShowsCollection(*s, collection)) continue;
      } else if (((s->flags & kPDFontSymbolic) != 0) != symbolic) {
        continue;
      }
    }
    return HostSysFonts::Of().Handle(*s);
  }
  return nullptr;
}
// System encodings are editing-layer objects of their own kind: counted,
// released with PDERelease, and never taken for another object's handle.
const HostSysEncoding* EncodingOf(PDSysEncoding e) {
  HostPDEObj* obj = HostElements::Of().Find(HostElements::IdOf(reinterpret_cast<PDEObject>(e)));
  return obj && obj->type == kHostPDESysEncoding ? &obj->encoding : nullptr;
}
// The flags a font made of the pair needs: -1 when it cannot be made (no
// such font or encoding, a
// Type 1 program as a composite font, a CMap the host does not have, a
// font that cannot show the CMap's collection, an identity CMap over a
// program that may not be embedded); kPDEFontCreateEmbedded for an identity
// CMap, whose codes are glyph ids only the font's own program gives meaning
// to; 0 otherwise.
ASInt32 SysFontGetCreateFlags(PDSysFont font, PDSysEncoding encoding) {
  const HostSysFont* f = HostSysFonts::Of().Get(font);
  const HostSysEncoding* e = encoding ? EncodingOf(encoding) : nullptr;
  if (!f || (encoding && !e)) return -1;
  if (!e || e->cmap.empty()) return 0;  // no encoding: the font's own
  std::shared_ptr<const HostCMap> cmap = HostNamedCMap(e->cmap);
  if (!cmap || !ShowsCollection(*f, *cmap)) return -1;
  if (cmap->identity) return f->cantEmbed ? -1 : kPDEFontCreateEmbedded;
  return 0;
}

PDSysEncoding AddEncoding(HostSysEncoding e) {
  PDEId id = HostElements::Of().New(kHostPDESysEncoding);
  HostElements::Of().Get(id).encoding = std::move(e);
  return reinterpret_cast<PDSysEncoding>(HostElements::Handle(id));
}
HostSysEncoding MakeEncoding(ASAtom base, const char** differences) {
  HostSysEncoding e;
  if (base != ASAtomNull) {
    const char* name = Atoms().GetString(base);
    static const char* const known[] = {"WinAnsiEncoding", "MacRomanEncoding", "StandardEncoding", "PDFDocEncoding"};
    if (!name || std::none_of(std::begin(known), std::end(known), [&](const char* k) { return std::strcmp(k, name) == 0; }))
      Fail(kErrBadParameter);
    e.base = name;
  }
  if (differences) {
    e.differences.resize(256);
    for (int c = 0; c < 256; ++c)
      if (differences[c]) e.differences[c] = differences[c];
  }
  return e;
}
PDSysEncoding EncodingCreateFromBaseName(ASAtom base, const char** differences) {
  return AddEncoding(MakeEncoding(base, differences));
}
// The "Encoding" of a simple font: a dictionary with the differences, the
// base encoding's name, or null for the font's own.
QPDFObjectHandle EncodingValue(const HostSysEncoding& enc) {
  auto name = [](const std::string& n) { return QPDFObjectHandle::newName("/" + n); };
  std::vector<QPDFObjectHandle> diffs;
  for (size_t c = 0; c < enc.differences.size(); ++c) {
    if (enc.differences[c].empty()) continue;
    if (c == 0 || enc.differences[c - 1].empty()) diffs.push_back(QPDFObjectHandle::newInteger(static_cast<long long>(c)));
    diffs.push_back(name(enc.differences[c]));
  }
  if (diffs.empty()) return enc.base.empty() ? QPDFObjectHandle::newNull() : name(enc.base);
  QPDFObjectHandle e = QPDFObjectHandle::newDictionary();
  e.replaceKey("/Type", name("Encoding"));
  if (!enc.base.empty()) e.replaceKey("/BaseEncoding", name(enc.base));
  e.replaceKey("/Differences", QPDFObjectHandle::newArray(diffs));
  return e;
}
PDSysEncoding EncodingCreateFromCMapName(ASAtom cmap) {
  const char* name = cmap == ASAtomNull ? "Identity-H" : Atoms().GetString(cmap);
  // A CMap of the host's CMap folder, or an identity CMap.
  if (!name || !HostNamedCMap(name)) Fail(kErrBadParameter);
  HostSysEncoding e;
  e.cmap = name;
  return AddEncoding(std::move(e));
}

// A new font's dictionary is held by the host's own document until the font is
// made in a document (PDEFontCreateCosObj), so that its creator can change it
// (impose widths, an encoding) from the start.
PDEId NewFont(QPDFObjectHandle dict) {
  HostCosDoc& scratch = Host::Running()->Documents().Scratch();
  return HostElements::Of().FontFromCos(scratch.Id(), scratch.MakeIndirect(dict));
}

// Widths of codes 32-255, in thousandths, for the Unicode values an encoding
// gives them: from the font's advances (TrueType, OpenType) or its metrics
// file (Type 1, .afm beside it).
template <typename UnicodeOf>
std::vector<double> Widths(const HostSysFont& f, UnicodeOf unicodeOf) {
  std::vector<double> widths(224, 0);
  std::unordered_map<char16_t, double> byUnicode;
  if (f.packageType == kPDSysFontPackageType1) {
    HostAfm afm;
    if (HostReadAfmFile(f.path.substr(0, f.path.rfind('.')) + ".afm", afm))
      for (const HostAfm::Char& c : afm.chars)
        if (char16_t u = HostGlyphNameUnicode(c.name)) byUnicode.emplace(u, c.width);
  }
  hb_blob_t* blob = f.packageType == kPDSysFontPackageType1 ? nullptr : hb_blob_create_from_file_or_fail(f.path.c_str());
  hb_face_t* face = blob ? hb_face_create(blob, f.faceIndex) : nullptr;
  hb_font_t* font = face ? hb_font_create(face) : nullptr;
  unsigned upem = face ? std::max(1u, hb_face_get_upem(face)) : 1000;
  for (unsigned code = 32; code < 256; ++code) {
    char16_t u = unicodeOf(static_cast<unsigned char>(code));
    if (!u) continue;
    if (font) {
      hb_codepoint_t glyph;
      if (hb_font_get_nominal_glyph(font, u, &glyph))
        widths[code - 32] = hb_font_get_glyph_h_advance(font, glyph) * 1000.0 / upem;
    } else {
      auto it = byUnicode.find(u);
      if (it != byUnicode.end()) widths[code - 32] = it->second;
    }
  }
  if (font) hb_font_destroy(font);
  if (face) hb_face_destroy(face);
  if (blob) hb_blob_destroy(blob);
  return widths;
}

// A simple font with an encoding; its dictionary goes into a document with
// PDEFontCreateCosObj, which also embeds the font file when flag 1 asked for
// it.
PDEFont SimpleFont(const HostSysFont& f, ASUns32 flags, const HostSysEncoding& enc, const std::string& baseFont) {
  if ((flags & 1) && f.cantEmbed) Fail(kErrPDEBadObject);
  auto name = [](const std::string& n) { return QPDFObjectHandle::newName("/" + n); };
  auto num = [](double v) { return QPDFObjectHandle::newReal(v, 3, true); };
  bool trueType = f.type == "TrueType";
  std::vector<QPDFObjectHandle> widths;
  for (double w : Widths(f, [&](unsigned char c) -> char16_t {
         if (c < enc.differences.size() && !enc.differences[c].empty()) return HostGlyphNameUnicode(enc.differences[c]);
         return HostBaseEncodingUnicode(enc.base.empty() ? "StandardEncoding" : enc.base, c);
       }))
    widths.push_back(num(w));
  QPDFObjectHandle desc = Descriptor(AttrsOf(f), baseFont);
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", name("Font"));
  dict.replaceKey("/Subtype", name(trueType ? "TrueType" : "Type1"));
  dict.replaceKey("/BaseFont", name(baseFont));
  if (QPDFObjectHandle e = EncodingValue(enc); !e.isNull()) dict.replaceKey("/Encoding", e);
  dict.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
  dict.replaceKey("/LastChar", QPDFObjectHandle::newInteger(255));
  dict.replaceKey("/Widths", QPDFObjectHandle::newArray(widths));
  dict.replaceKey("/FontDescriptor", desc);
  PDEId id = NewFont(dict);
  HostPDEObj& obj = HostElements::Of().Get(id);
  obj.createFlags = ((flags & 1) ? kPDEFontCreateEmbedded : 0) | ((flags & 2) ? kPDEFontCreateSubset : 0);
  obj.fontFile = f.path;
  obj.fontFace = f.faceIndex;
  obj.fontFileKey = trueType ? "/FontFile2" : f.packageType == kPDSysFontPackageType1 ? "/FontFile" : "/FontFile3";
  return HostElements::Handle(id);
}

// "WinAnsiEncoding", or the font's own encoding when it is symbolic.
PDEFont FontCreateFromSysFont(PDSysFont sysFont, ASUns32 flags) {
  const HostSysFont& f = Font(sysFont);
  HostSysEncoding enc;
  if (!(f.flags & kPDFontSymbolic)) enc.base = "WinAnsiEncoding";
  return SimpleFont(f, flags, enc, f.psName);
}

PDEFont FontCreate(const PDEFontAttrs* attrs, ASUns32 size, ASInt32 firstChar, ASInt32 lastChar, const ASInt16* widths,
                   const char** differences) {
  if (!attrs || size < sizeof(ASAtom) * 2) Fail(kErrBadParameter);
  PDEFontAttrs a;
  std::memcpy(static_cast<void*>(&a), attrs, std::min<size_t>(size, sizeof a));
  const char* fontName = Atoms().GetString(a.name);
  const char* type = a.type == ASAtomNull ? "Type1" : Atoms().GetString(a.type);
  if (!fontName || !*fontName || !type) Fail(kErrBadParameter);
  if (std::strcmp(type, "Type1") != 0 && std::strcmp(type, "TrueType") != 0) Fail(kErrBadParameter);
  if (widths && (firstChar < 0 || lastChar > 255 || firstChar > lastChar)) Fail(kErrBadParameter);
  auto name = [](const std::string& n) { return QPDFObjectHandle::newName("/" + n); };
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", name("Font"));
  dict.replaceKey("/Subtype", name(type));
  dict.replaceKey("/BaseFont", name(fontName));
  if (QPDFObjectHandle e = EncodingValue(MakeEncoding(a.encoding, differences)); !e.isNull()) dict.replaceKey("/Encoding", e);
  if (widths) {
    std::vector<QPDFObjectHandle> w;
    for (ASInt32 c = firstChar; c <= lastChar; ++c) w.push_back(QPDFObjectHandle::newInteger(widths[c - firstChar]));
    dict.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(firstChar));
    dict.replaceKey("/LastChar", QPDFObjectHandle::newInteger(lastChar));
    dict.replaceKey("/Widths", QPDFObjectHandle::newArray(w));
  }
  // A descriptor for fonts other than the standard ones, or when the caller
  // gives flags (a symbolic standard font says so).
  if (a.flags || widths) {
    QPDFObjectHandle desc = Descriptor(a, fontName);
    dict.replaceKey("/FontDescriptor", desc);
  }
  return HostElements::Handle(NewFont(dict));
}

// A CID font over a TrueType or OpenType program. With an identity CMap its
// codes are glyph ids; with another CMap codes name CIDs of the CMap's
// character collection, which reach the glyphs through their Unicode values
// (a CIDToGIDMap for TrueType programs; a CID-keyed CFF program is given
// those CIDs when embedded). A name-keyed CFF program has no CIDs to give, so
// with such a CMap it is named but cannot be embedded.
PDEFont CIDFont(const HostSysFont& f, ASUns32 flags, const std::string& cmapName, const std::string& baseFont) {
  if (f.packageType == kPDSysFontPackageType1) Fail(kErrBadParameter);
  if ((flags & 1) && f.cantEmbed) Fail(kErrPDEBadObject);
  std::shared_ptr<const HostCMap> cmap = HostNamedCMap(cmapName);
  if (!cmap) Fail(kErrBadParameter);
  bool trueType = f.type == "TrueType";
  if (!cmap->identity && f.type == "Type1" && (flags & 1)) Fail(kErrBadParameter);
  auto name = [](const std::string& n) { return QPDFObjectHandle::newName("/" + n); };
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(f.path.c_str());
  if (!blob) Fail(kErrFileRead);
  hb_face_t* face = hb_face_create(blob, f.faceIndex);
  hb_font_t* font = hb_font_create(face);
  unsigned upem = std::max(1u, hb_face_get_upem(face)), glyphs = hb_face_get_glyph_count(face);
  auto advance = [&](hb_codepoint_t g) { return std::lround(hb_font_get_glyph_h_advance(font, g) * 1000.0 / upem); };
  std::map<unsigned, long> widths;  // by CID
  std::vector<std::pair<std::string, char32_t>> toUnicode;
  std::string cidToGid;
  if (cmap->identity) {
    for (unsigned g = 0; g < glyphs; ++g) widths[g] = advance(g);
    // Each glyph's lowest Unicode value, radicals and compatibility
    // ideographs only when the glyph has no other.
    auto variant = [](char32_t u) { return (u >= 0x2E80 && u < 0x2FE0) || (u >= 0xF900 && u < 0xFB00); };
    std::map<unsigned, char32_t> byGlyph;
    hb_set_t* unicodes = hb_set_create();
    hb_face_collect_unicodes(face, unicodes);
    for (hb_codepoint_t u = HB_SET_VALUE_INVALID; hb_set_next(unicodes, &u);) {
      hb_codepoint_t g;
      if (!hb_font_get_nominal_glyph(font, u, &g) || !g) continue;
      auto it = byGlyph.emplace(g, u).first;
      if (variant(it->second) && !variant(u)) it->second = u;
    }
    hb_set_destroy(unicodes);
    for (const auto& [g, u] : byGlyph) toUnicode.emplace_back(std::string{static_cast<char>(g >> 8), static_cast<char>(g & 0xFF)}, u);
  } else {
    const auto& collection = HostCollectionUnicode(cmap->registry + "-" + cmap->ordering);
    std::map<unsigned, unsigned> gidOf;
    for (const auto& [cid, u] : collection) {
      hb_codepoint_t g;
      if (cid && hb_font_get_nominal_glyph(font, u, &g) && g) {
        gidOf[cid] = g;
        widths[cid] = advance(g);
      }
    }
    if (!gidOf.empty()) {
      cidToGid.assign(2 * (gidOf.rbegin()->first + 1), '\0');
      for (const auto& [cid, g] : gidOf) {
        cidToGid[2 * cid] = static_cast<char>(g >> 8);
        cidToGid[2 * cid + 1] = static_cast<char>(g & 0xFF);
      }
    }
    for (auto& [code, cid] : cmap->Codes()) {
      auto u = collection.find(cid);
      if (u != collection.end() && cid) toUnicode.emplace_back(code, u->second);
    }
    std::sort(toUnicode.begin(), toUnicode.end());
  }
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  // "W": runs of consecutive CIDs with their widths.
  std::vector<QPDFObjectHandle> w, run;
  unsigned next = 0;
  for (const auto& [cid, width] : widths) {
    if (run.empty() || cid != next) {
      if (!run.empty()) w.push_back(QPDFObjectHandle::newArray(run));
      run.clear();
      w.push_back(QPDFObjectHandle::newInteger(cid));
    }
    run.push_back(QPDFObjectHandle::newInteger(width));
    next = cid + 1;
  }
  if (!run.empty()) w.push_back(QPDFObjectHandle::newArray(run));
  QPDFObjectHandle desc = Descriptor(AttrsOf(f), baseFont);
  QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
  info.replaceKey("/Registry", QPDFObjectHandle::newString(cmap->identity ? "Adobe" : cmap->registry));
  info.replaceKey("/Ordering", QPDFObjectHandle::newString(cmap->identity ? "Identity" : cmap->ordering));
  info.replaceKey("/Supplement", QPDFObjectHandle::newInteger(cmap->identity ? 0 : cmap->supplement));
  QPDFObjectHandle cid = QPDFObjectHandle::newDictionary();
  cid.replaceKey("/Type", name("Font"));
  cid.replaceKey("/Subtype", name(trueType ? "CIDFontType2" : "CIDFontType0"));
  cid.replaceKey("/BaseFont", name(baseFont));
  cid.replaceKey("/CIDSystemInfo", info);
  cid.replaceKey("/FontDescriptor", desc);
  cid.replaceKey("/DW", QPDFObjectHandle::newInteger(1000));
  cid.replaceKey("/W", QPDFObjectHandle::newArray(w));
  if (trueType && cmap->identity) cid.replaceKey("/CIDToGIDMap", name("Identity"));
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", name("Font"));
  dict.replaceKey("/Subtype", name("Type0"));
  dict.replaceKey("/BaseFont", name(cmap->identity ? baseFont : baseFont + "-" + cmapName));
  dict.replaceKey("/Encoding", name(cmapName));
  dict.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{cid}));
  PDEId id = NewFont(dict);
  HostPDEObj& obj = HostElements::Of().Get(id);
  obj.createFlags = ((flags & 1) ? kPDEFontCreateEmbedded : 0) | ((flags & 2) ? kPDEFontCreateSubset : 0);
  obj.fontFile = f.path;
  obj.fontFace = f.faceIndex;
  obj.fontFileKey = trueType ? "/FontFile2" : "/FontFile3";
  obj.cidToGidMap = std::move(cidToGid);
  obj.toUnicode = HostToUnicodeCMap(cmap->spaces, toUnicode);
  return HostElements::Handle(id);
}
HostPDEObj& FontIn(PDEFont font, CosDoc doc, HostCosDoc*& target) {
  HostPDEObj& f = HostElements::Of().Get(font, kPDEFont);
  target = &Host::Running()->Documents().Cos(doc);
  if (f.cosDoc != target->Id() || !f.cos.isDictionary()) Fail(kErrPDEBadObject);  // no dictionary there yet
  return f;
}
void FontEmbedNow(PDEFont font, CosDoc doc) {
  HostCosDoc* target;
  HostPDEObj& f = FontIn(font, doc, target);
  QPDFObjectHandle desc = DescriptorHolder(f.cos).getKey("/FontDescriptor");
  if (desc.isDictionary() && !f.fontFileKey.empty() && !desc.hasKey(f.fontFileKey)) HostEmbedFontFile(f, *target, std::string());
}
// The program is cut to the glyphs of the codes shown: a simple font's
// through their Unicode values, a composite font's glyphs (through its CMap
// and CIDToGIDMap) keeping their ids. The font's name gets the subset tag
// made from those codes.
void FontSubsetNow(PDEFont font, CosDoc doc) {
  HostCosDoc* target;
  HostPDEObj& f = FontIn(font, doc, target);
  if (f.fontFileKey.empty()) return;
  QPDFObjectHandle base = f.cos.getKey("/BaseFont");
  if (!base.isName() || (base.getName().size() > 7 && base.getName()[7] == '+')) return;  // already a subset
  std::string codes(f.usedCodes);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::vector<unsigned> glyphs;
  std::vector<char32_t> unicodes;
  bool composite = f.cos.getKey("/Subtype").isNameAndEquals("/Type0");
  std::map<unsigned, double> usedWidths;                   // by CID
  std::map<std::string, char32_t> usedUnicode;            // by code
  std::map<unsigned, unsigned> cidOfGlyph;                // the CIDs of a CFF program's glyphs
  std::vector<std::string> type1Names;                     // the glyphs a Type 1 program keeps
  if (composite) {
    const HostFontMetrics* m = f.metrics.get();
    std::shared_ptr<const HostCMap> toUnicode = HostParseCMap(f.toUnicode);
    for (size_t i = 0; i < f.usedCodes.size();) {
      size_t len = m ? m->CharLength(f.usedCodes, i) : 2;
      unsigned code = m ? m->CodeAt(f.usedCodes, i) : 0;
      unsigned cid = m && m->cmap ? m->cmap->CID(code, len) : code;
      if (m) usedWidths[cid] = m->Width(cid);
      auto u = toUnicode->unicode.find(code);
      if (u != toUnicode->unicode.end()) usedUnicode[f.usedCodes.substr(i, len)] = u->second;
      if (f.cidToGidMap.empty()) {
        glyphs.push_back(cid);
        if (cid) cidOfGlyph.emplace(cid, cid);  // identity codes: CID and glyph id are one
      } else if (2 * cid + 1 < f.cidToGidMap.size()) {
        glyphs.push_back((static_cast<unsigned char>(f.cidToGidMap[2 * cid]) << 8) | static_cast<unsigned char>(f.cidToGidMap[2 * cid + 1]));
        if (glyphs.back()) cidOfGlyph.emplace(glyphs.back(), cid);
      }
      i += len;
    }
  } else {
    QPDFObjectHandle enc = f.cos.getKey("/Encoding");
    std::string baseEnc = enc.isName() ? enc.getName().substr(1)
                          : enc.isDictionary() && enc.getKey("/BaseEncoding").isName() ? enc.getKey("/BaseEncoding").getName().substr(1)
                                                                                       : "StandardEncoding";
    std::vector<std::string> diffs(256);
    QPDFObjectHandle d = enc.isDictionary() ? enc.getKey("/Differences") : QPDFObjectHandle();
    for (int i = 0, code = 0; d.isArray() && i < d.getArrayNItems(); ++i) {
      QPDFObjectHandle item = d.getArrayItem(i);
      if (item.isInteger()) code = static_cast<int>(item.getIntValue());
      else if (item.isName() && code >= 0 && code < 256) diffs[static_cast<size_t>(code++)] = item.getName().substr(1);
    }
    for (unsigned char c : codes) {
      char16_t u = diffs[c].empty() ? HostBaseEncodingUnicode(baseEnc, c) : HostGlyphNameUnicode(diffs[c]);
      if (u) unicodes.push_back(u);
      if (!diffs[c].empty()) type1Names.push_back(diffs[c]);
    }
  }
  if (f.fontFileKey == "/FontFile") {
    // A Type 1 program keeps the glyphs its codes name: by the differences,
    // else by the Unicode values of the base encoding, with the parts of
    // accented glyphs.
    std::shared_ptr<const HostType1Font> program = HostType1Font::ParseFile(f.fontFile);
    if (!program) Fail(kErrFileRead);
    std::unordered_map<char16_t, std::string> byUnicode;
    for (const std::string& n : program->GlyphNames())
      if (char16_t u = HostGlyphNameUnicode(n)) byUnicode.emplace(u, n);
    for (char32_t u : unicodes)
      if (auto it = byUnicode.find(static_cast<char16_t>(u)); it != byUnicode.end()) type1Names.push_back(it->second);
    for (size_t i = 0, n = type1Names.size(); i < n; ++i)
      for (const std::string& part : program->Components(type1Names[i])) type1Names.push_back(part);
  }
  // A CID-keyed CFF program names its glyphs by the font's CIDs, whatever
  // CIDs it came with.
  bool rekey = composite && f.fontFileKey == "/FontFile3";
  HostFontSubset subset;
  if (f.fontFileKey != "/FontFile") {
    subset = HostSubsetFontProgram(f.fontFile, f.fontFace, glyphs, unicodes, composite, composite, rekey ? &cidOfGlyph : nullptr);
    if (subset.program.empty()) Fail(kErrFileRead);
  }
  // The tag: six capital letters from the codes kept.
  size_t h = std::hash<std::string>{}(codes);
  std::string tag;
  for (int i = 0; i < 6; ++i, h /= 26) tag += static_cast<char>('A' + h % 26);
  QPDFObjectHandle holder = DescriptorHolder(f.cos);
  QPDFObjectHandle inner = holder.getKey("/BaseFont");
  QPDFObjectHandle descName = QPDFObjectHandle::newName("/" + tag + "+" + (inner.isName() ? inner : base).getName().substr(1));
  f.cos.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + tag + "+" + base.getName().substr(1)));
  holder.replaceKey("/BaseFont", descName);
  QPDFObjectHandle desc = holder.getKey("/FontDescriptor");
  if (desc.isDictionary()) {
    desc.replaceKey("/FontName", descName);
    HostEmbedFontFile(f, *target, subset.program, subset.subtype, f.fontFileKey == "/FontFile" ? &type1Names : nullptr);
  }
  if (composite) {
    // Widths and Unicode values of the characters kept only.
    std::vector<QPDFObjectHandle> w;
    for (const auto& [cid, width] : usedWidths) {
      w.push_back(QPDFObjectHandle::newInteger(cid));
      w.push_back(QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{QPDFObjectHandle::newInteger(std::lround(width))}));
    }
    holder.replaceKey("/W", QPDFObjectHandle::newArray(w));
    if (!f.toUnicode.empty()) {
      f.toUnicode = HostToUnicodeCMap(f.metrics && f.metrics->cmap ? f.metrics->cmap->spaces : std::vector<HostCMap::Space>(),
                                      std::vector<std::pair<std::string, char32_t>>(usedUnicode.begin(), usedUnicode.end()));
      HostAddFontStreams(f, *target);
    }
    f.metrics = HostFontMetricsOf(f.cos);
    HostElements::Of().FontMetricsChanged();
  }
  target->MarkChanged(f.cos.getObjGen());
}

PDEFont FontCreateFromSysFontAndEncoding(PDSysFont sysFont, PDSysEncoding encoding, ASAtom baseFont, ASInt32 flags) {
  const HostSysFont& f = Font(sysFont);
  const HostSysEncoding* enc = EncodingOf(encoding);
  if (!enc || flags < 0) Fail(kErrBadParameter);
  const char* base = baseFont == ASAtomNull ? nullptr : Atoms().GetString(baseFont);
  std::string baseName = base && *base ? base : f.psName;
  if (!enc->cmap.empty()) return CIDFont(f, static_cast<ASUns32>(flags), enc->cmap, baseName);
  return SimpleFont(f, static_cast<ASUns32>(flags), *enc, baseName);
}
// Installed fonts have no design axes (none is a multiple-master font): the
// font without coordinates is the font itself, named by the snapshot name.
PDEFont FontCreateFromSysFontEx(PDSysFont sysFont, PDSysEncoding encoding, ASInt32 flags, ASAtom snapshotName,
                                const ASFixed* designVector, ASInt32 designCount) {
  Font(sysFont);
  (void)designVector;
  if (designCount != 0) Fail(kErrBadParameter);  // no axes to set
  return FontCreateFromSysFontAndEncoding(sysFont, encoding, snapshotName, flags);
}
}  // namespace

void HostEmbedFontFile(HostPDEObj& f, HostCosDoc& target, const std::string& program, const std::string& subtype,
                       const std::vector<std::string>* type1Glyphs) {
  QPDFObjectHandle desc = DescriptorHolder(f.cos).getKey("/FontDescriptor");
  if (f.fontFileKey.empty() || !desc.isDictionary()) return;
  std::string bytes = program, kind = subtype;
  HostType1Font::Embedded type1;
  if (f.fontFileKey == "/FontFile") {
    // A Type 1 program in the form documents hold it: clear text, binary
    // encrypted part and trailer, with their lengths.
    type1 = HostType1Font::ForDocument(HostFontFaceProgram(f.fontFile, f.fontFace), type1Glyphs);
    bytes = type1.bytes;
  } else if (bytes.empty() && f.fontFileKey == "/FontFile3" && !f.cidToGidMap.empty()) {
    // A CFF program given the CIDs of the font's collection: every glyph a
    // CID reaches, named by the CID the font's CMap reaches first.
    std::map<unsigned, unsigned> cidOfGlyph;
    std::vector<unsigned> glyphs;
    std::vector<bool> reachable(f.cidToGidMap.size() / 2, false);
    if (f.metrics && f.metrics->cmap)
      for (const auto& [code, cid] : f.metrics->cmap->Codes())
        if (cid < reachable.size()) reachable[cid] = true;
    for (int pass = 0; pass < 2; ++pass)
      for (unsigned cid = 1; 2 * cid + 1 < f.cidToGidMap.size(); ++cid) {
        unsigned g = (static_cast<unsigned char>(f.cidToGidMap[2 * cid]) << 8) | static_cast<unsigned char>(f.cidToGidMap[2 * cid + 1]);
        if (!g || reachable[cid] != (pass == 0)) continue;
        if (cidOfGlyph.emplace(g, cid).second) glyphs.push_back(g);
      }
    HostFontSubset all = HostSubsetFontProgram(f.fontFile, f.fontFace, glyphs, {}, true, true, &cidOfGlyph);
    bytes = all.program;
    kind = all.subtype;
  } else if (bytes.empty()) {
    bytes = HostFontFaceProgram(f.fontFile, f.fontFace);
  }
  if (bytes.empty()) Fail(kErrFileRead);
  QPDFObjectHandle flate = QPDFObjectHandle::newName("/FlateDecode");
  QPDFObjectHandle file = QPDFObjectHandle::newStream(&target.Qpdf());
  file.replaceStreamData(HostEncodeStreamData(bytes, flate, QPDFObjectHandle::newNull()), flate,
                         QPDFObjectHandle::newNull());
  auto length = [&](const char* key, size_t n) { file.getDict().replaceKey(key, QPDFObjectHandle::newInteger(static_cast<long long>(n))); };
  if (f.fontFileKey == "/FontFile2") {
    length("/Length1", bytes.size());
  } else if (f.fontFileKey == "/FontFile") {
    length("/Length1", type1.length1);
    length("/Length2", type1.length2);
    length("/Length3", type1.length3);
  } else file.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/" + (kind.empty() ? std::string("OpenType") : kind)));
  desc.replaceKey(f.fontFileKey, file);
  target.MarkChanged(file.getObjGen());
  if (desc.isIndirect()) target.MarkChanged(desc.getObjGen());
}

void HostAddFontStreams(HostPDEObj& f, HostCosDoc& target) {
  QPDFObjectHandle flate = QPDFObjectHandle::newName("/FlateDecode");
  auto stream = [&](const std::string& bytes) {
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&target.Qpdf());
    s.replaceStreamData(HostEncodeStreamData(bytes, flate, QPDFObjectHandle::newNull()), flate, QPDFObjectHandle::newNull());
    target.MarkChanged(s.getObjGen());
    return s;
  };
  if (!f.cidToGidMap.empty() && f.fontFileKey == "/FontFile2")
    DescriptorHolder(f.cos).replaceKey("/CIDToGIDMap", stream(f.cidToGidMap));
  if (!f.toUnicode.empty()) f.cos.replaceKey("/ToUnicode", stream(f.toUnicode));
}

void InstallSysFontEntries(Host& host) {
  HostSysFonts::Reset();
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kPDSysFontHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kPDSysFontSel_PDEnumSysFonts, HostGuarded<&EnumSysFonts>);
  set(kPDSysFontSel_PDFindSysFont, HostGuarded<&FindSysFont>);
  set(kPDSysFontSel_PDSysFontGetInfo, HostGuarded<&SysFontGetInfo>);
  set(kPDSysFontSel_PDSysFontGetAttrs, HostGuarded<&SysFontGetAttrs>);
  set(kPDSysFontSel_PDFindSysFontForPDEFont, HostGuarded<&FindSysFontForPDEFont>);
  set(kPDSysFontSel_PDSysFontGetCreateFlags, HostGuarded<&SysFontGetCreateFlags>);
  host.InstallEntry(kPDFEditWriteHFTName, kPDFEditWriteSel_PDEFontCreateFromSysFont,
                    reinterpret_cast<void*>(HostGuarded<&FontCreateFromSysFont>));
  host.InstallEntry(kPDFEditWriteHFTName, kPDFEditWriteSel_PDSysEncodingCreateFromBaseName,
                    reinterpret_cast<void*>(HostGuarded<&EncodingCreateFromBaseName>));
  host.InstallEntry(kPDFEditWriteHFTName, kPDFEditWriteSel_PDSysEncodingCreateFromCMapName,
                    reinterpret_cast<void*>(HostGuarded<&EncodingCreateFromCMapName>));
  host.InstallEntry(kPDFEditWriteHFTName, kPDFEditWriteSel_PDEFontEmbedNow, reinterpret_cast<void*>(HostGuarded<&FontEmbedNow>));
  host.InstallEntry(kPDFEditWriteHFTName, kPDFEditWriteSel_PDEFontSubsetNow, reinterpret_cast<void*>(HostGuarded<&FontSubsetNow>));
  host.InstallEntry(kPDFEditWriteHFTName, kPDFEditWriteSel_PDEFontCreate, reinterpret_cast<void*>(HostGuarded<&FontCreate>));
  host.InstallEntry(kPDFEditWriteHFTName, kPDFEditWriteSel_PDEFontCreateFromSysFontAndEncoding,
                    reinterpret_cast<void*>(HostGuarded<&FontCreateFromSysFontAndEncoding>));
  host.InstallEntry(kPDFEditWriteHFTName, kPDFEditWriteSel_PDEFontCreateFromSysFontEx,
                    reinterpret_cast<void*>(HostGuarded<&FontCreateFromSysFontEx>));
}
