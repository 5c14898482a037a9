// The single-byte encodings of PDF text: PDFDocEncoding, WinAnsiEncoding and
// MacRomanEncoding. Each reads its bytes through a fixed 256-entry table and
// names its codes from the Latin character table; converting UTF-16 into them
// belongs to UnicodeEncoding and its reverse tables.
#pragma once

#include <array>

#include "foundation/base/GEncoding.h"

class GSingleByteEncoding : public GEncoding {
 public:
  // Each byte through the table; bytes without a character become '@'.
  int ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) override;
  void CodeToName(const GCharCode& code, GBytes& name) override;
  void NameToCode(const GBytes& name, GCharCode& code) override;

  // Byte to UTF-16 unit, 0 meaning no character.
  virtual const uint16_t* Table() const = 0;

  // The code-to-name array and name-to-code map, built by BuildTables.
  struct NameTables;

 protected:
  virtual NameTables& Names() const = 0;
};

class PDFDocEncoding : public GSingleByteEncoding {
 public:
  static GEncoding* Instance();
  static void SetInstance(GEncoding* encoding);
  static void BuildTables();
  static void FreeTables();

  int Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) override;
  const GBytes& Name() const override;
  const uint16_t* Table() const override;

 protected:
  NameTables& Names() const override;
};

class WinAnsiEncoding : public GSingleByteEncoding {
 public:
  static GEncoding* Instance();
  static void SetInstance(GEncoding* encoding);
  static void BuildTables();
  static void FreeTables();

  int Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) override;
  const GBytes& Name() const override;
  const uint16_t* Table() const override;

 protected:
  NameTables& Names() const override;
};

class MacRomanEncoding : public GSingleByteEncoding {
 public:
  static GEncoding* Instance();
  static void SetInstance(GEncoding* encoding);
  static void BuildTables();
  static void FreeTables();

  int Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) override;
  const GBytes& Name() const override;
  const uint16_t* Table() const override;

 protected:
  NameTables& Names() const override;
};

// Byte to UTF-16 unit, 0 meaning no character.
extern const std::array<uint16_t, 256> kPDFDocTable;
extern const std::array<uint16_t, 256> kWinAnsiTable;
extern const std::array<uint16_t, 256> kMacRomanTable;
