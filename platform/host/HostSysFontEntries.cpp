// "PDSysFont" entries over the installed fonts, and the editing-layer fonts
// made from them ("PDFEditWrite").
#include <hb-ot.h>
#include <hb.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/host/Host.h"
#include "platform/host/HostElements.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostFontEncodings.h"
#include "platform/host/HostSysFonts.h"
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
  a.encoding = f.flags & kPDFontSymbolic ? ASAtomNull : Atoms().FromString("WinAnsiEncoding");
  a.fontBBox = ASFixedRect{HostFixed(f.bbox[0]), HostFixed(f.bbox[3]), HostFixed(f.bbox[2]), HostFixed(f.bbox[1])};
  a.ascent = static_cast<ASInt16>(f.ascent);
  a.descent = static_cast<ASInt16>(f.descent);
  a.capHeight = static_cast<ASInt16>(f.capHeight);
  a.packageType = f.packageType;
  a.cantEmbed = f.cantEmbed;
  return a;
}

void EnumSysFonts(PDSysFontEnumProc proc, void* clientData) {
  if (!proc) Fail(kErrBadParameter);
  HostSysFonts& fonts = HostSysFonts::Of();
  size_t n = fonts.Fonts().size();
  for (size_t i = 0; i < n; ++i)
    if (!proc(fonts.Handle(fonts.Fonts()[i]), clientData)) break;
}
PDSysFont FindSysFont(const PDEFontAttrs* attrs, ASUns32 size, ASUns32) {
  if (!attrs || size < sizeof(ASAtom)) Fail(kErrBadParameter);
  PDEFontAttrs a;
  std::memcpy(static_cast<void*>(&a), attrs, std::min<size_t>(size, sizeof a));
  const char* name = Atoms().GetString(a.name);
  if (!name) return nullptr;
  const HostSysFont* f = HostSysFonts::Of().Find(name);
  return f ? HostSysFonts::Of().Handle(*f) : nullptr;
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
PDSysFont FindSysFontForPDEFont(PDEFont font, ASUns32) {
  HostPDEObj& f = HostElements::Of().Get(font, kPDEFont);
  QPDFObjectHandle base = f.cos.isDictionary() ? f.cos.getKey("/BaseFont") : QPDFObjectHandle();
  if (!base.isName()) return nullptr;
  std::string name = base.getName().substr(1);
  if (name.size() > 7 && name[6] == '+') name = name.substr(7);
  const HostSysFont* s = HostSysFonts::Of().Find(name);
  return s ? HostSysFonts::Of().Handle(*s) : nullptr;
}
// Every installed font can be used with the encodings the host makes;
// -1 only for a font that is not installed.
ASInt32 SysFontGetCreateFlags(PDSysFont font, PDSysEncoding) { return HostSysFonts::Of().Get(font) ? 0 : -1; }

// Widths of codes 32-255 in WinAnsiEncoding, in thousandths: from the font's
// advances (TrueType, OpenType) or its metrics file (Type 1, .afm beside it).
std::vector<double> WinAnsiWidths(const HostSysFont& f) {
  std::vector<double> widths(224, 0);
  std::unordered_map<char16_t, double> byUnicode;
  if (f.packageType == kPDSysFontPackageType1) {
    std::string afm = f.path.substr(0, f.path.rfind('.')) + ".afm";
    std::ifstream in(afm);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("C ", 0) != 0) continue;
      double wx = 0;
      std::string name, item;
      std::istringstream s(line);
      while (std::getline(s, item, ';')) {
        std::istringstream fi(item);
        std::string key;
        fi >> key;
        if (key == "WX") fi >> wx;
        else if (key == "N") fi >> name;
      }
      if (char16_t u = HostGlyphNameUnicode(name)) byUnicode.emplace(u, wx);
    }
  }
  hb_blob_t* blob = f.packageType == kPDSysFontPackageType1 ? nullptr : hb_blob_create_from_file_or_fail(f.path.c_str());
  hb_face_t* face = blob ? hb_face_create(blob, f.faceIndex) : nullptr;
  hb_font_t* font = face ? hb_font_create(face) : nullptr;
  unsigned upem = face ? std::max(1u, hb_face_get_upem(face)) : 1000;
  for (unsigned code = 32; code < 256; ++code) {
    char16_t u = HostBaseEncodingUnicode("WinAnsiEncoding", static_cast<unsigned char>(code));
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

// A simple font with "WinAnsiEncoding" (the font's own encoding when it is
// symbolic); its dictionary goes into a document with PDEFontCreateCosObj,
// which also embeds the font file when flag 1 asked for it.
PDEFont FontCreateFromSysFont(PDSysFont sysFont, ASUns32 flags) {
  const HostSysFont& f = Font(sysFont);
  if ((flags & 1) && f.cantEmbed) Fail(kErrPDEBadObject);
  auto name = [](const std::string& n) { return QPDFObjectHandle::newName("/" + n); };
  auto num = [](double v) { return QPDFObjectHandle::newReal(v, 3, true); };
  bool trueType = f.type == "TrueType";
  std::vector<QPDFObjectHandle> widths;
  for (double w : WinAnsiWidths(f)) widths.push_back(num(w));
  QPDFObjectHandle desc = QPDFObjectHandle::newDictionary();
  desc.replaceKey("/Type", name("FontDescriptor"));
  desc.replaceKey("/FontName", name(f.psName));
  desc.replaceKey("/Flags", QPDFObjectHandle::newInteger(f.flags));
  desc.replaceKey("/FontBBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{num(f.bbox[0]), num(f.bbox[1]), num(f.bbox[2]), num(f.bbox[3])}));
  desc.replaceKey("/ItalicAngle", QPDFObjectHandle::newInteger(f.italicAngle));
  desc.replaceKey("/Ascent", QPDFObjectHandle::newInteger(f.ascent));
  desc.replaceKey("/Descent", QPDFObjectHandle::newInteger(f.descent));
  desc.replaceKey("/CapHeight", QPDFObjectHandle::newInteger(f.capHeight));
  desc.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", name("Font"));
  dict.replaceKey("/Subtype", name(trueType ? "TrueType" : "Type1"));
  dict.replaceKey("/BaseFont", name(f.psName));
  if (!(f.flags & kPDFontSymbolic)) dict.replaceKey("/Encoding", name("WinAnsiEncoding"));
  dict.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
  dict.replaceKey("/LastChar", QPDFObjectHandle::newInteger(255));
  dict.replaceKey("/Widths", QPDFObjectHandle::newArray(widths));
  dict.replaceKey("/FontDescriptor", desc);
  PDEId id = HostElements::Of().FontFromCos(0, dict);
  HostPDEObj& obj = HostElements::Of().Get(id);
  obj.createFlags = ((flags & 1) ? kPDEFontCreateEmbedded : 0) | ((flags & 2) ? kPDEFontCreateSubset : 0);
  obj.fontFile = f.path;
  obj.fontFileKey = trueType ? "/FontFile2" : f.packageType == kPDSysFontPackageType1 ? "" : "/FontFile3";
  return HostElements::Handle(id);
}
}  // namespace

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
}
