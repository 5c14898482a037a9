/*
 * Converts between one-byte font codes and UTF-16 by way of glyph names, not by a direct code
 * table. A byte is turned into its name here, and the Unicode encoding turns that name into a
 * unit; the other direction runs the same two steps backwards. The derived classes supply the
 * table, the name and a slot for the shared instance, while the base class does the converting.
 * Conversions from UTF-16 need the UnicodeEncoding instance to be set.
 */
#include "foundation/base/StandardEncoding.h"

#include "foundation/base/UnicodeEncoding.h"

namespace {

GEncodingSlot gStandardSlot;
GEncodingSlot gMacExpertSlot;
GEncodingSlot gSymbolSlot;
GEncodingSlot gZapfDingbatsSlot;

}  // namespace

GBuiltInFontEncoding::GBuiltInFontEncoding(const GCodeNameRow* table) {
  // All 256 entries are filled with empty names first, so that the rows can then be stored by
  // index in any order. A row with a null name ends the table.
  fNames.Reserve(256);
  const GBytes empty;
  for (int i = 0; i < 256; ++i) fNames.Append(empty);
  for (const GCodeNameRow* row = table; row->name != nullptr; ++row) {
    // Code 0 is skipped, so entry 0 stays empty.
    if (row->code != 0) fNames[row->code].AssignCString(row->name);
  }
}

void GBuiltInFontEncoding::CodeToName(const GCharCode& code, GBytes& name) {
  if (code.Length() == 1) {
    name = fNames[code.Data()[0]];
  } else {
    name.SetLength(0);
  }
}

void GBuiltInFontEncoding::NameToCode(const GBytes& name, GCharCode& code) {
  code.Clear();
  for (int i = 0; i < 256; ++i) {
    if (fNames[i] == name) {
      code.SetByte(static_cast<uint8_t>(i));
      return;
    }
  }
}

int GBuiltInFontEncoding::ConvertToUnicode(const GBytes& own, GEncoding* unicode, GBytes& out) {
  out.SetLength(0);
  // Without a Unicode encoding only an empty text can be converted.
  if (unicode == nullptr) return own.IsEmpty() ? kConverted : kFailed;
  GBytes name;
  GCharCode code;
  for (int32_t i = 0; i < own.Length(); ++i) {
    CodeToName(GCharCode(own[i]), name);
    if (name.IsEmpty()) return kFailed;
    unicode->NameToCode(name, code);
    // An unknown name comes back as the empty code. The units written so far stay in out.
    if (code.Length() != 2) return kFailed;
    out.AppendUnit(static_cast<uint16_t>(code.Value()));
  }
  return kConverted;
}

int GBuiltInFontEncoding::FromUnicode(const GBytes& utf16, GBytes& out) {
  out.SetLength(0);
  GEncoding* unicode = UnicodeEncoding::Instance();
  const int32_t n = utf16.Length() / 2;
  if (unicode == nullptr) return n == 0 ? kConverted : kFailed;
  GBytes name;
  GCharCode code;
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t u = utf16.UnitAt(i);
    unicode->CodeToName(GCharCode(u), name);
    // This test must come before NameToCode, where an empty name would match the empty entry 0 and
    // yield code 0.
    if (name.IsEmpty()) return kFailed;
    // A virtual call, so StandardEncoding's own rule for "space" applies here too.
    NameToCode(name, code);
    if (code.Length() != 1) return kFailed;
    out.AppendByte(code.Data()[0]);
  }
  return kConverted;
}

// ---- StandardEncoding

StandardEncoding::StandardEncoding() : GBuiltInFontEncoding(kStandardEncodingTable) {}
GEncoding* StandardEncoding::Instance() { return gStandardSlot.Get(); }
void StandardEncoding::SetInstance(GEncoding* encoding) { gStandardSlot.Set(encoding); }

void StandardEncoding::NameToCode(const GBytes& name, GCharCode& code) {
  // The base class searches upwards from 0 and would stop at 0x09.
  if (name == GBytes("space")) {
    code.SetByte(0x20);
    return;
  }
  GBuiltInFontEncoding::NameToCode(name, code);
}

const GBytes& StandardEncoding::Name() const {
  static const GBytes name("StandardEncoding");
  return name;
}

// ---- MacExpertEncoding

MacExpertEncoding::MacExpertEncoding() : GBuiltInFontEncoding(kMacExpertEncodingTable) {}
void MacExpertEncoding::SetInstance(GEncoding* encoding) { gMacExpertSlot.Set(encoding); }
const GBytes& MacExpertEncoding::Name() const {
  static const GBytes name("MacExpertEncoding");
  return name;
}

// ---- SymbolEncoding

SymbolEncoding::SymbolEncoding() : GBuiltInFontEncoding(kSymbolEncodingTable) {}
void SymbolEncoding::SetInstance(GEncoding* encoding) { gSymbolSlot.Set(encoding); }
const GBytes& SymbolEncoding::Name() const {
  static const GBytes name("SymbolEncoding");
  return name;
}

// ---- ZapfDingbatsEncoding

ZapfDingbatsEncoding::ZapfDingbatsEncoding() : GBuiltInFontEncoding(kZapfDingbatsEncodingTable) {}
void ZapfDingbatsEncoding::SetInstance(GEncoding* encoding) { gZapfDingbatsSlot.Set(encoding); }
const GBytes& ZapfDingbatsEncoding::Name() const {
  static const GBytes name("ZapfDingbatsEncoding");
  return name;
}
