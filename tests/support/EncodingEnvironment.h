// Starts the text encodings for a test program as the foundation start does:
// the reverse and name tables, the shared encodings in their order, and the
// platform services (code-page encodings). Include it once in a test file.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <ostream>

#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"

class EncodingEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    BuildSingleByteReverseMaps();
    WinAnsiEncoding::BuildTables();
    PDFDocEncoding::BuildTables();
    MacRomanEncoding::BuildTables();
    ASCIIEncoding::SetInstance(new ASCIIEncoding);
    MacRomanEncoding::SetInstance(new MacRomanEncoding);
    PDFDocEncoding::SetInstance(new PDFDocEncoding);
    UnicodeEncoding::SetInstance(new UnicodeEncoding);
    UTF8Encoding::SetInstance(new UTF8Encoding);
    WinAnsiEncoding::SetInstance(new WinAnsiEncoding);
    SetPlatformServices(new WinPlatformServices);
  }
  void TearDown() override {
    SetPlatformServices(nullptr);
    WinAnsiEncoding::SetInstance(nullptr);
    UTF8Encoding::SetInstance(nullptr);
    UnicodeEncoding::SetInstance(nullptr);
    PDFDocEncoding::SetInstance(nullptr);
    MacRomanEncoding::SetInstance(nullptr);
    ASCIIEncoding::SetInstance(nullptr);
    MacRomanEncoding::FreeTables();
    PDFDocEncoding::FreeTables();
    WinAnsiEncoding::FreeTables();
    FreeSingleByteReverseMaps();
  }
};

inline ::testing::Environment* const gEncodingEnvironment =
    ::testing::AddGlobalTestEnvironment(new EncodingEnvironment);

// Byte strings from lists of bytes and of UTF-16 units (machine order).
inline GBytes Bytes(std::initializer_list<int> bytes) {
  GBytes b;
  for (int v : bytes) b.AppendByte(static_cast<uint8_t>(v));
  return b;
}
inline GBytes Units(std::initializer_list<int> units) {
  GBytes b;
  for (int v : units) b.AppendUnit(static_cast<uint16_t>(v));
  return b;
}
inline GBytes Str(const char* s) { return GBytes(s); }

// Failure messages show byte strings as hex.
inline void PrintTo(const GBytes& b, std::ostream* os) {
  static const char kHex[] = "0123456789ABCDEF";
  *os << "[";
  for (int32_t i = 0; i < b.Length(); ++i) {
    if (i) *os << ' ';
    *os << kHex[b[i] >> 4] << kHex[b[i] & 15];
  }
  *os << "]";
}
