// Text through fonts: Unicode text to the codes of a font and back, codes
// carried from one font to another, space codes, and points of a page in
// device space. Simple fonts go through the host's tables; multi-byte fonts
// through CMaps: the font's ToUnicode CMap, then for Japanese fonts the host
// CMap "90msp-RKSJ-H" over Shift-JIS, then the font's encoding CMap with its
// character collection.
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapEncoding.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFFontRecordTable.h"
#include "foundation/base/GCharCode.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "foundation/system/GStream.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/resources/XAFont.h"
#include "pdfmodel/resources/XAFontWidths.h"

// The reverse table of a single-byte font for one call: Unicode value to the
// code that shows it.
using UnicodeCodeMap = GHashTable<uint16_t, uint8_t>;

namespace {

PDFont HostFontOf(PDEFont font) { return PDFontFromCosObj(FontDict(font)); }

// Gives back a CMap that nobody holds.
void Discard(GFCMap* cmap) {
  if (cmap == nullptr) return;
  cmap->AddRef();
  cmap->Release();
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

// A CID-keyed CMap of the registry by name, or null.
GFCMap* FindCIDCMap(const char* name) {
  GFCMapRegistry* registry = GFCMapRegistry::Get();
  if (registry == nullptr || name == nullptr || *name == 0) return nullptr;
  GFCMap* cmap = registry->Find(GFNormalizeName(GText(name)));
  if (cmap != nullptr && cmap->GetKind() != GFCMap::kCIDKeyed) {
    Discard(cmap);
    return nullptr;
  }
  if (cmap != nullptr) cmap->AddRef();
  return cmap;
}

const char* EncodingCMapName(PDEFont font) {
  PDEFontAttrs attrs;
  PDEFontGetAttrs(font, &attrs, sizeof attrs);
  return attrs.encoding == ASAtomNull ? nullptr : ASAtomGetString(attrs.encoding);
}

// Japanese fonts without ToUnicode: each UTF-16 unit to Shift-JIS, to a CID
// through the host CMap, to the font's code through its encoding CMap. Units
// that fail a step are left out (`complete` then goes false).
bool EncodeThroughHostCMap(PDEFont font, const GText& text, GBytes& codes, bool& complete) {
  GBytes registry, ordering;
  int32_t supplement = 0;
  if (!GetCIDSystemInfo(font, registry, ordering, supplement)) return false;
  if (!(registry == GBytes("Adobe") && ordering == GBytes("Japan1"))) return false;
  GEncoding* shiftJIS = GetShiftJISEncoding();
  if (shiftJIS == nullptr) return false;
  GFCMap* host = FindCIDCMap("90msp-RKSJ-H");
  GFCMap* own = FindCIDCMap(EncodingCMapName(font));
  bool encoded = false;
  if (host != nullptr && own != nullptr) {
    GBytes units;
    text.ConvertTo(units, UnicodeEncoding::Instance());
    for (int32_t i = 0; i + 1 < units.Length(); i += 2) {
      GBytes sjis;
      int32_t cid = 0;
      GCharCode code;
      if (GText(GBytes(units.Data() + i, 2), UnicodeEncoding::Instance()).ConvertTo(sjis, shiftJIS) == kConverted &&
          !sjis.IsEmpty() && [&] {
            GCharCode in;
            in.AssignBytes(sjis);
            return host->LookupCode(in, cid);
          }() && own->LookupCID(cid, code)) {
        codes.AppendBytes(code.Data(), code.Length());
        encoded = true;
      } else {
        complete = false;
      }
    }
  }
  if (host != nullptr) host->Release();
  if (own != nullptr) own->Release();
  return encoded;
}

// Converts a text into a CMap encoding; `complete` goes false when any
// character had no code.
void EncodeThrough(GFCMapEncoding* encoding, const GText& text, GBytes& codes, bool& complete) {
  if (text.ConvertTo(codes, encoding) != kConverted) complete = false;
}

bool IsSpaceCharacter(uint32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

GFCMapEncoding* GetToUnicodeEncoding(PDEFont font) {
  if (font == nullptr) return nullptr;
  const CosObj stream = CosDictGet(FontDict(font), ASAtomFromString("ToUnicode"));
  if (CosObjGetType(stream) != CosStream) return nullptr;
  GFCMap* cmap = ParseCMapStream(stream);
  if (cmap == nullptr) return nullptr;
  if (cmap->GetKind() != GFCMap::kUnicode) {
    Discard(cmap);
    return nullptr;
  }
  auto* encoding = new GFCMapEncoding;
  encoding->AddRef();
  encoding->SetUnicodeCMap(static_cast<GFUnicodeCMap*>(cmap));
  return encoding;
}

bool GetCIDSystemInfo(PDEFont font, GBytes& registry, GBytes& ordering, int32_t& supplement) {
  if (font == nullptr) return false;
  bool found = false;
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj list = CosDictGet(FontDict(font), ASAtomFromString("DescendantFonts"));
    if (CosObjGetType(list) != CosArray || CosArrayLength(list) < 1) return;
    const CosObj descendant = CosArrayGet(list, 0);
    if (CosObjGetType(descendant) != CosDict) return;
    const CosObj info = CosDictGet(descendant, ASAtomFromString("CIDSystemInfo"));
    if (CosObjGetType(info) != CosDict) return;
    const CosObj number = CosDictGet(info, ASAtomFromString("Supplement"));
    supplement = CosObjGetType(number) == CosInteger ? CosIntegerValue(number) : 0;
    auto text = [&](const char* key, GBytes& out) {
      const CosObj value = CosDictGet(info, ASAtomFromString(key));
      ASInt32 n = 0;
      const char* bytes = CosObjGetType(value) == CosString ? CosStringValue(value, &n) : nullptr;
      out = bytes != nullptr ? GBytes(bytes, n) : GBytes();
    };
    text("Ordering", ordering);
    text("Registry", registry);
    found = true;
  });
  return error == 0 && found;
}

GFCMap* GetEncodingCMap(PDEFont font) {
  if (font == nullptr) return nullptr;
  return FindCIDCMap(EncodingCMapName(font));
}

GFCMapEncoding* GetCMapEncoding(PDEFont font) {
  GBytes registry, ordering;
  int32_t supplement = 0;
  if (!GetCIDSystemInfo(font, registry, ordering, supplement)) return nullptr;
  GFCMap* cmap = GetEncodingCMap(font);
  if (cmap == nullptr) return nullptr;
  auto* encoding = new GFCMapEncoding;
  encoding->AddRef();
  encoding->SetOrdering(registry, ordering, supplement);
  encoding->SetCIDCMap(cmap);
  cmap->Release();  // the encoding holds its own reference
  return encoding;
}

bool XAFont::EncodeText(PDEFont font, const GText& text, GBytes& codes) {
  codes.SetLength(0);
  if (font == nullptr) return false;
  if (text.IsEmpty()) return true;
  bool complete = true;
  if (PDEFontIsMultiByte(font)) {
    if (GFCMapEncoding* encoding = GetToUnicodeEncoding(font)) {
      EncodeThrough(encoding, text, codes, complete);
      encoding->Release();
    } else if (!EncodeThroughHostCMap(font, text, codes, complete)) {
      codes.SetLength(0);
      complete = true;
      if (GFCMapEncoding* cmapEncoding = GetCMapEncoding(font)) {
        EncodeThrough(cmapEncoding, text, codes, complete);
        cmapEncoding->Release();
      }
    }
    return complete && !codes.IsEmpty();
  }
  PDFont host = HostFontOf(font);
  if (PDGetHostEncoding() == nullptr) {
    // The host's table: entry j is the platform byte that code j shows.
    ASUns16* table = PDFontAcquireXlateTable(host);
    if (table == nullptr) return false;
    GBytes platform;
    GEncoding* system = GetSystemEncoding() != nullptr ? GetSystemEncoding() : WinAnsiEncoding::Instance();
    if (text.ConvertTo(platform, system) != kConverted) complete = false;
    for (int32_t i = 0; i < platform.Length(); ++i) {
      int code = -1;
      for (int j = 0; j < 256 && code < 0; ++j)
        if (table[j] == platform[i]) code = j;
      if (code < 0) complete = false, code = 32;
      codes.AppendByte(static_cast<uint8_t>(code));
    }
    PDFontReleaseXlateTable(host, table);
  } else {
    UnicodeCodeMap map(7);
    // A font that gives widths holds glyphs for the codes it gives a width
    // to: another code reads as some character through the base encoding,
    // but a subset draws nothing there, with no advance.
    const XASimpleFontWidths widths(FontDict(font));
    const auto measured = [&](int code) {
      if (widths.widths.empty()) return true;
      const int at = code - widths.firstChar;
      return at >= 0 && at < static_cast<int>(widths.widths.size()) && widths.widths[static_cast<size_t>(at)] > 0;
    };
    for (int code = 255; code >= 0; --code) {
      if (!measured(code)) continue;
      const ASUns8 byte = static_cast<ASUns8>(code);
      ASUns8 out[8] = {0};
      if (PDFontXlateToUCS(host, &byte, 1, out, sizeof out) == 2)
        map.Set(static_cast<uint16_t>((out[0] << 8) | out[1]), byte);
    }
    {
      // A space is code 32 whenever code 32 shows one.
      const ASUns8 space = 32;
      ASUns8 out[8] = {0};
      if (PDFontXlateToUCS(host, &space, 1, out, sizeof out) == 2 && out[0] == 0 && out[1] == 0x20) map.Set(0x20, 32);
    }
    GBytes units;
    text.ConvertTo(units, UnicodeEncoding::Instance());
    for (int32_t i = 0; i + 1 < units.Length(); i += 2) {
      uint16_t u;
      std::memcpy(&u, units.Data() + i, 2);
      const uint8_t* code = map.FindValue(u);
      if (code == nullptr) complete = false;
      codes.AppendByte(code != nullptr ? *code : 32);
    }
  }
  return complete && !codes.IsEmpty();
}

bool XAFont::DecodeText(PDEFont font, const GBytes& codes, GText& text) {
  text.Clear();
  if (font == nullptr || codes.IsEmpty()) return false;
  if (PDEFontIsMultiByte(font)) {
    GFCMapEncoding* encoding = GetToUnicodeEncoding(font);
    if (encoding == nullptr) encoding = GetCMapEncoding(font);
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

int32_t XAFont::SpaceWidth(PDEFont font) {
  if (font == nullptr) return 0;
  // Only a code that reads back as a space is the font's space (a single-byte
  // font puts code 32 for a character it lacks, whatever glyph that shows).
  GBytes codes;
  if (!EncodeText(font, GText(" "), codes) || codes.IsEmpty() || !IsSpaceCode(codes, font)) return 0;
  // A simple font's own widths hold its space when they reach its code.
  if (!PDEFontIsMultiByte(font) && codes.Length() == 1) {
    const XASimpleFontWidths widths(FontDict(font));
    if (!widths.widths.empty()) {
      const int32_t at = codes[0] - widths.firstChar;
      return at >= 0 && at < static_cast<int32_t>(widths.widths.size()) ? widths.widths[static_cast<size_t>(at)] : 0;
    }
  }
  // The host measures a run of the space alone with the font's metrics, the
  // standard fonts' included.
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  PDETextState ts;
  InitTextState(ts);
  const ASFixedMatrix identity{fixedOne, 0, 0, fixedOne, 0, 0};
  PDEText probe = PDETextCreate();
  PDETextAdd(probe, kPDETextRun, 0, codes.Data(), codes.Length(), font, &gs, sizeof gs, &ts, sizeof ts, &identity,
             &identity);
  const ASInt32 width = PDETextRunGetWidth(probe, 0, 1);
  PDERelease(reinterpret_cast<PDEObject>(probe));
  return width;
}

namespace {

bool HasToUnicodeStream(PDEFont font) {
  return CosObjGetType(CosDictGet(FontDict(font), ASAtomFromString("ToUnicode"))) == CosStream;
}

// Two CID fonts of one character collection (supplements aside), neither
// with a ToUnicode CMap. The Identity ordering is no collection: its CIDs
// are the glyphs of one font program, and mean other glyphs in another.
bool SameCollection(PDEFont a, PDEFont b) {
  if (HasToUnicodeStream(a) || HasToUnicodeStream(b)) return false;
  GBytes ra, oa, rb, ob;
  int32_t sa = 0, sb = 0;
  if (!GetCIDSystemInfo(a, ra, oa, sa) || !GetCIDSystemInfo(b, rb, ob, sb) || !(ra == rb) || !(oa == ob)) return false;
  return !(oa == GBytes("Identity")) || a == b;
}

}  // namespace

bool TranscodeText(const GBytes& codes, XAFont from, XAFont to, GBytes& out) {
  out.SetLength(0);
  PDEFont source = from.GetPDEFont(), target = to.GetPDEFont();
  if (source == nullptr || target == nullptr) return false;
  if (from.IsMultiByte() && to.IsMultiByte() && SameCollection(source, target)) {
    GFCMap* a = GetEncodingCMap(source);
    GFCMap* b = GetEncodingCMap(target);
    bool done = false;
    if (a != nullptr && b != nullptr) {
      std::vector<int32_t> cids;
      const bool decoded = a->DecodeCodes(codes, cids);
      const bool encoded = b->DecodeList(cids, out);
      done = decoded && encoded;
    }
    if (a != nullptr) a->Release();
    if (b != nullptr) b->Release();
    return done;
  }
  GText text;
  if (!XAFont::DecodeText(source, codes, text)) return false;
  return XAFont::EncodeText(target, text, out);
}

// ---- points of a page in device space --------------------------------------------

void PagePointToDevice(int32_t& x, int32_t& y, const ASFixedPoint& point, const ASFixedMatrix& matrix,
                       AVPageView view) {
  ASFixedPoint p;
  ASFixedMatrixTransform(&p, &matrix, &point);
  PageViewPointToDevice(view, &p, &x, &y);
}

void ExtendDeviceBounds(ASFixedRect& rect, int32_t& x, int32_t& y, const ASFixedPoint& point,
                        const ASFixedMatrix& matrix, AVPageView view, bool& first) {
  ASFixedPoint p;
  ASFixedMatrixTransform(&p, &matrix, &point);
  if (first) {
    rect.left = rect.right = p.h;
    rect.top = rect.bottom = p.v;
    first = false;
  } else {
    if (p.h < rect.left) rect.left = p.h;
    else if (p.h > rect.right) rect.right = p.h;
    if (p.v < rect.bottom) rect.bottom = p.v;
    else if (p.v > rect.top) rect.top = p.v;
  }
  PageViewPointToDevice(view, &p, &x, &y);
}

void ExtendDeviceBoundsAt(ASFixedRect& rect, int32_t& x, int32_t& y, const uint8_t* data, int32_t& offset,
                          const ASFixedMatrix& matrix, AVPageView view, bool& first) {
  ASFixedPoint point;
  std::memcpy(&point.h, data + offset, 4);
  std::memcpy(&point.v, data + offset + 4, 4);
  offset += 8;
  ExtendDeviceBounds(rect, x, y, point, matrix, view, first);
}
