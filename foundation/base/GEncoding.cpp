/*
 * Converts text between encodings with UTF-16 as the common middle form. The inherited ConvertTo
 * methods first turn their own bytes into UTF-16 and then call the same method on the shared
 * Unicode encoding, while GenericConvert runs on the target and can fall back to glyph names when
 * the way through UTF-16 is not loss-free. The name lookup and the byte check at the end rest on
 * the same encoding objects and status flags.
 */
#include "foundation/base/GEncoding.h"

#include <cstring>

#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"

GEncoding::~GEncoding() = default;

namespace {

// The inherited conversions: own bytes to UTF-16, then the Unicode
// encoding's operation of the same slot. A failed first step leaves out as
// the caller passed it.
template <class Step>
int ThroughUnicode(GEncoding* self, const GBytes& own, Step step) {
  GEncoding* unicode = UnicodeEncoding::Instance();
  GBytes utf16;
  int status = self->ConvertToUnicode(own, unicode, utf16);
  // The flags accumulate: a substitution in the first step and a clean second step give 2 | 1 = 3,
  // which a test for exactly kConverted rejects.
  if (status != kFailed && unicode != nullptr) status |= step(unicode, utf16);
  return status;
}

bool NameIs(const GBytes& name, const char* what) {
  const int32_t n = static_cast<int32_t>(std::strlen(what));
  // The lengths are compared first, so memcmp reads only n bytes that both sides have.
  return name.Length() == n && std::memcmp(name.Data(), what, static_cast<size_t>(n)) == 0;
}

}  // namespace

int GEncoding::TableToUnicode(const uint16_t* table, const GBytes& own, GBytes& out) {
  // Built aside and assigned at the end, so own and out may be the same object.
  GBytes result;
  result.Reserve(own.Length() * 2);
  bool substituted = false;
  for (int32_t i = 0; i < own.Length(); ++i) {
    uint16_t u = table[own[i]];
    if (u == 0) {
      u = GetSubstituteChar();
      substituted = true;
    }
    result.AppendUnit(u);
  }
  out = result;
  return substituted ? kSubstituted : kConverted;
}

// The Unicode encoding must override this and its four siblings, because the inherited body would
// call itself on that same object without end.
int GEncoding::ConvertToPDFDoc(const GBytes& own, GEncoding* target, GBytes& out) {
  return ThroughUnicode(this, own, [&](GEncoding* u, const GBytes& s) {
    return u->ConvertToPDFDoc(s, target, out);
  });
}

int GEncoding::ConvertToGeneric(const GBytes& own, GEncoding* target, GBytes& out) {
  return ThroughUnicode(this, own, [&](GEncoding* u, const GBytes& s) {
    return u->ConvertToGeneric(s, target, out);
  });
}

int GEncoding::ConvertToWinAnsi(const GBytes& own, GEncoding* target, GBytes& out) {
  return ThroughUnicode(this, own, [&](GEncoding* u, const GBytes& s) {
    return u->ConvertToWinAnsi(s, target, out);
  });
}

int GEncoding::ConvertToASCII(const GBytes& own, GEncoding* target, GBytes& out) {
  return ThroughUnicode(this, own, [&](GEncoding* u, const GBytes& s) {
    return u->ConvertToASCII(s, target, out);
  });
}

int GEncoding::ConvertToMacRoman(const GBytes& own, GEncoding* target, GBytes& out) {
  return ThroughUnicode(this, own, [&](GEncoding* u, const GBytes& s) {
    return u->ConvertToMacRoman(s, target, out);
  });
}

int GEncoding::FromUnicode(const GBytes&, GBytes& out) {
  out.SetLength(0);
  return kFailed;
}

// Needs src and out to be distinct objects, since out is emptied before src is read.
int GEncoding::GenericConvert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) {
  out.SetLength(0);
  GBytes utf16;
  int status = srcEncoding->ConvertToUnicode(src, UnicodeEncoding::Instance(), utf16);
  // A substitution also counts as a miss here, so a single-byte source goes on to the retry.
  if (status == kConverted) {
    status = FromUnicode(utf16, out);
    if (status == kConverted) return kConverted;
  }
  // Retry by glyph names, one source byte a character. That reading is only
  // meaningful for single-byte sources: for UTF-16 and UTF-8 it would turn
  // the bytes of one character into several unrelated ones (U+3042 into "B0")
  // and report success, so their first attempt stands.
  if (dynamic_cast<UnicodeEncoding*>(srcEncoding) != nullptr ||
      dynamic_cast<UTF8Encoding*>(srcEncoding) != nullptr) {
    return status;
  }
  const GBytes firstAttempt(out);
  out.SetLength(0);
  GBytes name;
  GCharCode code;
  for (int32_t i = 0; i < src.Length(); ++i) {
    srcEncoding->CodeToName(GCharCode(src[i]), name);
    NameToCode(name, code);
    // One byte without a counterpart gives up the whole retry, and the first result returns
    // together with its own status.
    if (code.IsEmpty()) {
      out = firstAttempt;
      return status;
    }
    out.AppendCharCode(code);
  }
  return kConverted;
}

GEncoding* GetEncodingByName(const GBytes& name) {
  if (NameIs(name, "WinAnsiEncoding")) return WinAnsiEncoding::Instance();
  if (NameIs(name, "MacRomanEncoding")) return MacRomanEncoding::Instance();
  if (NameIs(name, "UnicodeEncoding")) return UnicodeEncoding::Instance();
  if (NameIs(name, "ShiftJISEncoding")) return GetShiftJISEncoding();
  return nullptr;
}

bool CanDecodeBytes(const GBytes& bytes, GEncoding* encoding) {
  if (encoding == nullptr) return true;
  const GBytes& name = encoding->Name();
  if (!NameIs(name, "ASCIIEncoding") && !NameIs(name, "MacRomanEncoding") &&
      !NameIs(name, "PDFDocEncoding") && !NameIs(name, "UnicodeEncoding") &&
      !NameIs(name, "WinAnsiEncoding")) {
    return true;
  }
  GEncoding* unicode = UnicodeEncoding::Instance();
  GBytes utf16;
  if (unicode == nullptr) return encoding->ConvertToUnicode(bytes, nullptr, utf16) == kConverted;
  // Only exactly kConverted passes, so a single substituted character makes the bytes
  // unacceptable.
  return unicode->Convert(bytes, encoding, utf16) == kConverted;
}

// TableToUnicode widens this byte to the unit U+0040.
uint8_t GetSubstituteChar() { return '@'; }
