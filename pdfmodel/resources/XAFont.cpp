#include "pdfmodel/resources/XAFont.h"

#include <cstring>

#include "fonts/GFCMap.h"
#include "fonts/GFCMapEncoding.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFFontRecordTable.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GStream.h"
#include "plugin/SupportCalls.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "plugin/CosCalls.h"
#include "plugin/HostCalls.h"

// ---- handle ------------------------------------------------------------------

XAFont::XAFont(PDEFont font) : fKind(font != nullptr ? 1 : 0), fObject(font) {
  if (font != nullptr) PDEAcquire(font);
}

XAFont::XAFont(PDFont font) {
  if (font == nullptr) return;
  const CosObj dict = PDFontGetCosObj(font);
  PDEFont created = PDEFontCreateFromCosObj(&dict);
  if (created != nullptr) fKind = 1, fObject = created;  // the creation's reference is ours
}

XAFont::XAFont(PDSysFont font) : fKind(font != nullptr ? 2 : 0), fObject(font) {}

XAFont::XAFont(const XAFont& other) : fKind(other.fKind), fObject(other.fObject) {
  if (fKind == 1) PDEAcquire(static_cast<PDEFont>(fObject));
}

XAFont& XAFont::operator=(const XAFont& other) {
  if (this == &other) return *this;
  if (other.fKind == 1) PDEAcquire(static_cast<PDEFont>(other.fObject));
  ReleaseHeld();
  fKind = other.fKind;
  fObject = other.fKind == 0 ? nullptr : other.fObject;
  return *this;
}

XAFont::~XAFont() { ReleaseHeld(); }

void XAFont::ReleaseHeld() {
  if (fKind == 1 && fObject != nullptr) PDERelease(static_cast<PDEFont>(fObject));
  fKind = 0;
  fObject = nullptr;
}

void XAFont::Clear() { ReleaseHeld(); }

void XAFont::Attach(PDEFont font) {
  if (fKind == 1 && fObject == font) return;
  if (font != nullptr) PDEAcquire(font);
  ReleaseHeld();
  if (font != nullptr) fKind = 1, fObject = font;
}

bool XAFont::operator==(const XAFont& other) const {
  return fKind == other.fKind && (fKind == 1 || fKind == 2) && fObject == other.fObject;
}

uint32_t XAFont::Hash() const {
  const uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fObject));
  if (fKind == 1) return v;
  if (fKind == 2) return (v << 1) | (v >> 31);
  return 0;
}

// ---- text through simple fonts ------------------------------------------------

namespace {

PDFont HostFontOf(PDEFont font) {
  CosObj dict;
  PDEFontGetCosObj(font, &dict);
  return PDFontFromCosObj(dict);
}

// The CMap in a stream, or null (at most 16 MB are read).
GFCMap* ParseCMapStream(const CosObj& stream) {
  GBytes data;
  ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
  try {
    char buffer[4096];
    for (;;) {
      const ASInt32 n = ASStmRead(buffer, 1, sizeof buffer, stm);
      if (n <= 0 || data.Length() > (1 << 24)) break;
      data.AppendBytes(buffer, n);
    }
  } catch (...) {
    ASStmClose(stm);
    throw;
  }
  ASStmClose(stm);
  GMemoryStream in(&data);
  GFCMapReader reader;
  return reader.Parse(&in);
}

// The text encoding of a font's codes (one reference for the caller), or
// null: its "ToUnicode" CMap when that is a Unicode CMap; for a Type0 font
// also its CID-keyed CMap, named by "Encoding" and found in the installed
// CMap registry, with the character collection of its descendant's
// "CIDSystemInfo", so codes reach Unicode through CIDs.
GFCMapEncoding* ToUnicodeEncoding(PDEFont font) {
  CosObj dict;
  PDEFontGetCosObj(font, &dict);
  auto* encoding = new GFCMapEncoding;
  encoding->AddRef();
  bool usable = false;
  try {
    const CosObj stream = CosDictGet(dict, ASAtomFromString("ToUnicode"));
    if (CosObjGetType(stream) == CosStream) {
      GFCMap* cmap = ParseCMapStream(stream);
      if (cmap != nullptr && cmap->GetKind() == GFCMap::kUnicode) {
        encoding->SetUnicodeCMap(static_cast<GFUnicodeCMap*>(cmap));
        usable = true;
      } else if (cmap != nullptr) {
        cmap->AddRef();
        cmap->Release();
      }
    }
    const CosObj subtype = CosDictGet(dict, ASAtomFromString("Subtype"));
    const CosObj name = CosDictGet(dict, ASAtomFromString("Encoding"));
    GFCMapRegistry* registry = GFCMapRegistry::Get();
    if (registry != nullptr && CosObjGetType(subtype) == CosName &&
        CosNameValue(subtype) == ASAtomFromString("Type0") && CosObjGetType(name) == CosName) {
      const char* cmapName = ASAtomGetString(CosNameValue(name));
      GFCMap* cmap = registry->Find(GFNormalizeName(GBytes(cmapName, static_cast<int32_t>(std::strlen(cmapName)))));
      const CosObj descendants = CosDictGet(dict, ASAtomFromString("DescendantFonts"));
      CosObj info = CosNewNull();
      if (CosObjGetType(descendants) == CosArray && CosArrayLength(descendants) > 0) {
        const CosObj descendant = CosArrayGet(descendants, 0);
        if (CosObjGetType(descendant) == CosDict) info = CosDictGet(descendant, ASAtomFromString("CIDSystemInfo"));
      }
      if (cmap != nullptr && cmap->GetKind() == GFCMap::kCIDKeyed && CosObjGetType(info) == CosDict) {
        auto text = [&](const char* key) {
          const CosObj value = CosDictGet(info, ASAtomFromString(key));
          ASInt32 n = 0;
          const char* bytes = CosObjGetType(value) == CosString ? CosStringValue(value, &n) : nullptr;
          return bytes != nullptr ? GBytes(bytes, n) : GBytes();
        };
        const CosObj supplement = CosDictGet(info, ASAtomFromString("Supplement"));
        encoding->SetOrdering(text("Registry"), text("Ordering"),
                              CosObjGetType(supplement) == CosInteger ? CosIntegerValue(supplement) : 0);
        encoding->SetCIDCMap(cmap);
        usable = true;
      } else if (cmap != nullptr) {
        cmap->AddRef();
        cmap->Release();
      }
    }
  } catch (...) {
    encoding->Release();
    throw;
  }
  if (usable) return encoding;
  encoding->Release();
  return nullptr;
}

bool IsSpaceCharacter(uint32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool XAFont::EncodeText(PDEFont font, const GText& text, GBytes& codes) {
  codes.SetLength(0);
  if (font == nullptr) return false;
  if (text.IsEmpty()) return true;
  if (PDEFontIsMultiByte(font)) {
    GFCMapEncoding* encoding = ToUnicodeEncoding(font);
    if (encoding == nullptr) return false;
    const int status = text.ConvertTo(codes, encoding);
    encoding->Release();
    return status == kConverted && !codes.IsEmpty();
  }
  PDFont host = HostFontOf(font);
  bool complete = true;
  if (PDGetHostEncoding() == nullptr) {
    // The host's table: entry j is the platform byte that code j shows.
    ASUns16* table = PDFontAcquireXlateTable(host);
    if (table == nullptr) return false;
    GBytes platform;
    GEncoding* system = GetSystemEncoding() != nullptr ? GetSystemEncoding() : WinAnsiEncoding::Instance();
    text.ConvertTo(platform, system);
    for (int32_t i = 0; i < platform.Length(); ++i) {
      int code = -1;
      for (int j = 0; j < 256 && code < 0; ++j)
        if (table[j] == platform[i]) code = j;
      if (code < 0) complete = false, code = 32;
      codes.AppendByte(static_cast<uint8_t>(code));
    }
    PDFontReleaseXlateTable(host, table);
  } else {
    std::unordered_map<uint16_t, uint8_t> map;
    for (int code = 255; code >= 0; --code) {
      const ASUns8 byte = static_cast<ASUns8>(code);
      ASUns8 out[8] = {0};
      if (PDFontXlateToUCS(host, &byte, 1, out, sizeof out) == 2)
        map[static_cast<uint16_t>((out[0] << 8) | out[1])] = byte;
    }
    {
      const ASUns8 space = 32;
      ASUns8 out[8] = {0};
      if (PDFontXlateToUCS(host, &space, 1, out, sizeof out) == 2 && out[0] == 0 && out[1] == 0x20) map[0x20] = 32;
    }
    GBytes units;
    text.ConvertTo(units, UnicodeEncoding::Instance());
    for (int32_t i = 0; i + 1 < units.Length(); i += 2) {
      uint16_t u;
      std::memcpy(&u, units.Data() + i, 2);
      auto it = map.find(u);
      if (it == map.end()) complete = false;
      codes.AppendByte(it != map.end() ? it->second : 32);
    }
  }
  return complete && !codes.IsEmpty();
}

bool XAFont::DecodeText(PDEFont font, const GBytes& codes, GText& text) {
  text.Clear();
  if (font == nullptr || codes.IsEmpty()) return false;
  if (PDEFontIsMultiByte(font)) {
    GFCMapEncoding* encoding = ToUnicodeEncoding(font);
    if (encoding == nullptr) return false;
    GBytes units;
    GText(codes, encoding).ConvertTo(units, UnicodeEncoding::Instance());
    encoding->Release();
    text.AssignBytes(units, UnicodeEncoding::Instance());
    return !units.IsEmpty();
  }
  PDFont host = HostFontOf(font);
  // One code at a time: the host translates a single character code.
  GBytes units;
  for (int32_t i = 0; i < codes.Length(); ++i) {
    const ASUns8 code = codes[i];
    ASUns8 out[8] = {0};
    const ASInt32 written = PDFontXlateToUCS(host, &code, 1, out, sizeof out);
    for (ASInt32 k = 0; k + 1 < written && k + 1 < static_cast<ASInt32>(sizeof out); k += 2)
      units.AppendUnit(static_cast<uint16_t>((out[k] << 8) | out[k + 1]));
  }
  if (units.IsEmpty()) return false;
  text.AssignBytes(units, UnicodeEncoding::Instance());
  return true;
}

bool XAFont::IsSpaceCode(const GBytes& codes, PDEFont font) {
  GText text;
  if (!DecodeText(font, codes, text)) return false;
  GBytes units;
  text.ConvertTo(units, UnicodeEncoding::Instance());
  if (units.Length() != 2) return false;  // one character, no pairs beyond the BMP spaces
  uint16_t u;
  std::memcpy(&u, units.Data(), 2);
  return IsSpaceCharacter(u);
}

bool TranscodeText(const GBytes& codes, const XAFont& from, const XAFont& to, GBytes& out) {
  out.SetLength(0);
  GText text;
  if (!XAFont::DecodeText(from.GetPDEFont(), codes, text)) return false;
  return XAFont::EncodeText(to.GetPDEFont(), text, out);
}

// ---- standard fonts and creation records -------------------------------------------

bool IsStandardFontName(const char* name) {
  static const char* const kNames[] = {"Courier",     "Courier-Bold",        "Courier-BoldOblique", "Courier-Oblique",
                                       "Helvetica",   "Helvetica-Bold",      "Helvetica-BoldOblique",
                                       "Helvetica-Oblique", "Times-Roman",   "Times-Bold",          "Times-BoldItalic",
                                       "Times-Italic", "Symbol",             "ZapfDingbats"};
  for (const char* n : kNames)
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

void FontCreateArgs::Clear() {
  fEncodingName.SetLength(0);
  fDifferences.clear();
}

bool FontCreateArgs::operator==(const FontCreateArgs& other) const {
  return fEncodingName == other.fEncodingName && fDifferences == other.fDifferences;
}

bool FontRequest::operator==(const FontRequest& other) const {
  return systemFont == other.systemFont && embed == other.embed && subset == other.subset &&
         attributes == other.attributes && widths == other.widths;
}

uint32_t FontRequest::Hash() const {
  uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(systemFont)) ^ widths.Hash() ^ attributes.Hash();
  if (subset) h ^= 1u << 30;
  if (embed) h ^= 1u << 31;
  return h;
}

std::unordered_map<FontRequest, XAFont, FontRequestHash>& FontCreationCache() {
  static std::unordered_map<FontRequest, XAFont, FontRequestHash> cache;
  return cache;
}
std::unordered_map<XAFont, FontRequest, XAFontHash>& FontRequestCache() {
  static std::unordered_map<XAFont, FontRequest, XAFontHash> cache;
  return cache;
}
void ClearFontCaches() {
  FontCreationCache().clear();
  FontRequestCache().clear();
}
