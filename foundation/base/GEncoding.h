// The root of the text encodings. An encoding converts bytes of another
// encoding into its own (Convert, called on the target), converts its own
// bytes into UTF-16 (the pivot of every conversion), and maps one-character
// codes to glyph names and back. Encodings are shared and reference-counted;
// the holder that drops the last reference deletes the object.
//
// Every conversion answers a status made of flags: kConverted, kSubstituted
// (a character without counterpart became the substitute character '@'),
// kFailed. A two-step conversion ORs the statuses of its steps; callers that
// need a loss-free result test for exactly kConverted. Conversions never throw.
// UTF-16 in a byte string: 16-bit units in machine (little-endian) order,
// without a byte-order mark.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GCharCode.h"

enum : int {
  kConverted = 1,
  kSubstituted = 2,
  kFailed = 4,
};

class GEncoding {
 public:
  GEncoding() : fRefCount(0) {}
  GEncoding(const GEncoding&) = delete;
  GEncoding& operator=(const GEncoding&) = delete;
  virtual ~GEncoding();

  // Called on the target: converts src, which is in srcEncoding, into this
  // encoding, replacing out.
  virtual int Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) = 0;
  // Called on the source: its own bytes into the target. These go through
  // UTF-16 unless a class has a direct path.
  virtual int ConvertToPDFDoc(const GBytes& own, GEncoding* target, GBytes& out);
  virtual int ConvertToGeneric(const GBytes& own, GEncoding* target, GBytes& out);
  virtual int ConvertToWinAnsi(const GBytes& own, GEncoding* target, GBytes& out);
  virtual int ConvertToASCII(const GBytes& own, GEncoding* target, GBytes& out);
  virtual int ConvertToMacRoman(const GBytes& own, GEncoding* target, GBytes& out);
  virtual int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) = 0;
  // Glyph name of a code; empty when there is none.
  virtual void CodeToName(const GCharCode& code, GBytes& name) = 0;
  // Code of a glyph name; a code of length 0 when there is none.
  virtual void NameToCode(const GBytes& name, GCharCode& code) = 0;
  virtual const GBytes& Name() const = 0;
  // UTF-16 into this encoding. Only the code-page and font-encoding families
  // convert by this route (ConvertToGeneric); the others answer kFailed.
  virtual int FromUnicode(const GBytes& utf16, GBytes& out);

  void AddRef() { ++fRefCount; }
  // Drops one reference; deletes the encoding when it was the last.
  void Release() {
    if (--fRefCount == 0) delete this;
  }
  uint32_t RefCount() const { return fRefCount; }

  // Holds a reference in a pointer slot: takes the new one before it lets go
  // of the old one (so reassigning the same encoding keeps it alive).
  static void Assign(GEncoding*& slot, GEncoding* encoding) {
    if (encoding) encoding->AddRef();
    if (slot) slot->Release();
    slot = encoding;
  }

 protected:
  // The conversion of the code-page and font families: through UTF-16 and
  // FromUnicode, then a retry that maps each source byte through glyph names.
  int GenericConvert(const GBytes& src, GEncoding* srcEncoding, GBytes& out);
  // One-byte codes to UTF-16 through a 256-entry table; a 0 entry becomes the
  // substitute character.
  static int TableToUnicode(const uint16_t* table, const GBytes& own, GBytes& out);

 private:
  uint32_t fRefCount;
};

// A process-wide singleton slot of one encoding class: holds one reference.
class GEncodingSlot {
 public:
  GEncoding* Get() const { return fEncoding; }
  void Set(GEncoding* encoding) { GEncoding::Assign(fEncoding, encoding); }
  // At program unload: drops the slot's reference once, leaving the pointer.
  void ReleaseAtExit() {
    if (fEncoding) fEncoding->Release();
  }

 private:
  GEncoding* fEncoding = nullptr;
};

// "WinAnsiEncoding", "MacRomanEncoding", "UnicodeEncoding" and
// "ShiftJISEncoding" (code page 932); null for any other name. Takes no
// reference.
GEncoding* GetEncodingByName(const GBytes& name);
// Whether bytes read from outside are acceptable in an encoding: only the
// table encodings (ASCII, MacRoman, PDFDoc, WinAnsi) can refuse a byte.
bool CanDecodeBytes(const GBytes& bytes, GEncoding* encoding);
// The substitute character '@'.
uint8_t GetSubstituteChar();
