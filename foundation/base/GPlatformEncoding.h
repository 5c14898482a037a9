// Encodings of the operating system's code pages, and the platform services
// object that creates, caches and hands them out (the system encoding of the
// default ANSI code page, the Japanese code page 932).
#pragma once

#include <cstdint>

#include "foundation/base/GEncoding.h"

// A code-page family encoding: the generic conversion, glyph names through
// the Unicode encoding.
class GPlatformEncoding : public GEncoding {
 public:
  int Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) override;
  void CodeToName(const GCharCode& code, GBytes& name) override;
  void NameToCode(const GBytes& name, GCharCode& code) override;
  int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) override = 0;
  int FromUnicode(const GBytes& utf16, GBytes& out) override = 0;
};

// One Windows code page, converted by the system's conversion functions.
class WinPlatformEncoding : public GPlatformEncoding {
 public:
  explicit WinPlatformEncoding(uint32_t codePage);

  int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) override;
  int FromUnicode(const GBytes& utf16, GBytes& out) override;
  // "WinPlatformEncoding_CodePage" and the code page in decimal.
  const GBytes& Name() const override { return fName; }
  uint32_t CodePage() const { return fCodePage; }

 private:
  uint32_t fCodePage;
  GBytes fName;
};

// The platform services: installed in its slot by the platform start.
class GPlatformServices {
 public:
  virtual GEncoding* GetSystemEncoding() = 0;
  virtual GEncoding* GetJapaneseEncoding() = 0;
  virtual ~GPlatformServices() = default;
};

// The Windows implementation: code-page encodings made on first use and
// cached, one per code page.
class WinPlatformServices : public GPlatformServices {
 public:
  WinPlatformServices();
  ~WinPlatformServices() override;

  // The encoding of the system's default ANSI code page, read again on every
  // call so that a change of the system locale takes effect.
  GEncoding* GetSystemEncoding() override;
  GEncoding* GetJapaneseEncoding() override;
  // The cached encoding of a code page (made when missing); the pointer
  // carries no extra reference.
  GEncoding* GetCodePageEncoding(uint32_t codePage);

 private:
  struct CodePageCache;
  CodePageCache* fCache;  // code page -> WinPlatformEncoding, one reference each
  GEncoding* fJapanese = nullptr;
  int32_t fLastSystemCodePage = -1;
  GEncoding* fSystem = nullptr;
};

// The platform services slot: the setter deletes the object it replaces.
void SetPlatformServices(GPlatformServices* services);
GPlatformServices* GetPlatformServices();

// The installed services' Japanese encoding (code page 932); null when no
// services are installed.
GEncoding* GetShiftJISEncoding();
