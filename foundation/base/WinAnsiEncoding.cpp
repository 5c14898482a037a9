/*
 * Turns the bytes of three single-byte encodings into UTF-16 and maps between their codes and
 * character names. The Unicode values come from constant 256-entry tables, while the name tables
 * are usable between BuildTables and FreeTables. The shared base class does the lookups and
 * reaches the data of the concrete encoding through the virtual Table() and Names(). A conversion
 * from another encoding is handed to that source encoding, with the target passed along. The
 * instances sit in file-level slots that are released at exit.
 */
#include "foundation/base/WinAnsiEncoding.h"

#include <cstring>

#include "foundation/base/GEncodingTables.h"
#include "foundation/base/GHashTable.h"

namespace {

using Table = std::array<uint16_t, 256>;

// Both ends are included; the int counter lets a range end at 0xFF without wrapping.
constexpr void Identity(Table& t, int from, int to) {
  for (int i = from; i <= to; ++i) t[i] = static_cast<uint16_t>(i);
}

// N is deduced from the braced list, so the list's length alone decides how far a row reaches: 8
// values from 0x18 fill 0x18 to 0x1F.
template <size_t N>
constexpr void Row(Table& t, int from, const uint16_t (&values)[N]) {
  for (size_t i = 0; i < N; ++i) t[from + i] = values[i];
}

constexpr Table MakePDFDoc() {
  Table t{};
  t[0x09] = 0x09, t[0x0A] = 0x0A, t[0x0D] = 0x0D;
  Identity(t, 0x20, 0x7E);
  Identity(t, 0xA1, 0xFF);
  // Must follow the identity fill, which has just given 0xAD its own value; 0 marks the code as
  // having no character.
  t[0xAD] = 0;
  Row(t, 0x18, {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC});
  // The 32 values cover 0x7F to 0x9E, so 0x9F keeps the 0 it got from the empty table.
  Row(t, 0x7F, {0x2022, 0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192,
                0x00F7, 0x2039, 0x203A, 0x002D, 0x2030, 0x201E, 0x201C, 0x201D,
                0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152,
                0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E});
  t[0xA0] = 0x20AC;
  return t;
}

constexpr Table MakeWinAnsi() {
  Table t{};
  t[0x09] = 0x09, t[0x0A] = 0x0A, t[0x0D] = 0x0D;
  Identity(t, 0x20, 0x7E);
  Identity(t, 0xA1, 0xFF);
  // Here 33 values reach 0x9F. Codes such as 0x81 read as the bullet 0x2022 rather than as no
  // character.
  Row(t, 0x7F, {0x2022, 0x2022, 0x2022, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
                0x2021, 0x005E, 0x2030, 0x0160, 0x2039, 0x0152, 0x2022, 0x2022,
                0x2022, 0x2022, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
                0x2014, 0x007E, 0x2122, 0x0161, 0x203A, 0x0153, 0x2022, 0x2022,
                0x0178});
  t[0xA0] = 0x0020;
  return t;
}

// Codes the Latin table names but whose characters this system reads as
// none; 0xA1, 0xF7 and 0xFB take the values of their names (degree, tilde,
// ring).
constexpr Table MakeMacRoman() {
  Table t{};
  Identity(t, 0x01, 0x7F);
  // The 128 values fill 0x80 to 0xFF by position. A 0 holds the place of its code; dropping one
  // would shift all the codes after it.
  Row(t, 0x80, {0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
                0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
                0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
                0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
                0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
                0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0, 0x00C6, 0x00D8,
                0, 0x00B1, 0, 0, 0x00A5, 0x00B5, 0, 0,
                0, 0, 0, 0x00AA, 0x00BA, 0, 0x00E6, 0x00F8,
                0x00BF, 0x00A1, 0x00AC, 0, 0x0192, 0, 0, 0x00AB,
                0x00BB, 0x2026, 0x0020, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
                0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0,
                0x00FF, 0x0178, 0, 0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02,
                0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
                0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
                0, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x005E, 0x02DC,
                0x00AF, 0, 0, 0x02DA, 0x00B8, 0, 0, 0});
  return t;
}

GEncodingSlot gPDFDocSlot;
GEncodingSlot gWinAnsiSlot;
GEncodingSlot gMacRomanSlot;

}  // namespace

// The initialisers are constant expressions, so the tables are filled before dynamic
// initialisation and static constructors elsewhere may read them.
const Table kPDFDocTable = MakePDFDoc();
const Table kWinAnsiTable = MakeWinAnsi();
const Table kMacRomanTable = MakeMacRoman();

// The name tables of one encoding; names point into the constant Latin table.
struct GSingleByteEncoding::NameTables {
  // Null means that the tables are not built; in built tables a code without a name holds an empty
  // string instead.
  const char* codeToName[256] = {};
  // Owned here: BuildNames allocates it, FreeNames deletes it, and NameToCode has to check for
  // null.
  GBytesIntMap* nameToCode = nullptr;
};

namespace {

GSingleByteEncoding::NameTables gPDFDocNames;
GSingleByteEncoding::NameTables gWinAnsiNames;
GSingleByteEncoding::NameTables gMacRomanNames;

// column: the Latin table's code of a row for this encoding.
template <class Column>
void BuildNames(GSingleByteEncoding::NameTables& names, bool bullets, Column column) {
  // With bullets set, codes from 0x21 up start out named "bullet" and keep that name unless a
  // Latin row claims them below.
  for (int c = 0; c < 256; ++c) names.codeToName[c] = bullets && c > 0x20 ? "bullet" : "";
  // Building again replaces the earlier map; on the first build the pointer is null and the delete
  // does nothing.
  delete names.nameToCode;
  names.nameToCode = new GBytesIntMap();
  for (int i = 0; i < kLatinCharCount; ++i) {
    const GLatinCharRow& row = kLatinCharTable[i];
    const uint8_t c = column(row);
    // A 0 in the column means that this encoding has no code for the character.
    if (c == 0) continue;
    names.codeToName[c] = row.name;
    // The tab is named in the code-to-name direction only; looking up that row's name does not
    // lead to 0x09.
    if (c != 0x09) {
      GBytes name;
      name = row.name;  // borrows the constant table
      names.nameToCode->Set(name, c);
    }
  }
}

void FreeNames(GSingleByteEncoding::NameTables& names) {
  for (const char*& n : names.codeToName) n = nullptr;
  delete names.nameToCode;
  names.nameToCode = nullptr;
}

}  // namespace

int GSingleByteEncoding::ConvertToUnicode(const GBytes& own, GEncoding*, GBytes& out) {
  // Within the class, Table() is the virtual method and not the array alias used above, so the
  // call picks the concrete encoding's table.
  return TableToUnicode(Table(), own, out);
}

void GSingleByteEncoding::CodeToName(const GCharCode& code, GBytes& name) {
  // Codes of zero or several bytes have no name here. They end in the same empty result as a
  // lookup in tables that are not built.
  const char* n = code.Length() == 1 ? Names().codeToName[code.Data()[0]] : nullptr;
  if (n == nullptr) {
    name.SetLength(0);
  } else {
    name.Assign(n, static_cast<int32_t>(std::strlen(n)));
  }
}

void GSingleByteEncoding::NameToCode(const GBytes& name, GCharCode& code) {
  // Cleared first, so an unknown name or a missing map leaves an empty code rather than the
  // caller's old one.
  code.Clear();
  const auto* map = Names().nameToCode;
  if (map == nullptr) return;
  if (const int32_t* c = map->FindValue(name)) code.SetByte(static_cast<uint8_t>(*c));
}

// ---- PDFDocEncoding

GEncoding* PDFDocEncoding::Instance() { return gPDFDocSlot.Get(); }
void PDFDocEncoding::SetInstance(GEncoding* encoding) { gPDFDocSlot.Set(encoding); }
void PDFDocEncoding::BuildTables() {
  BuildNames(gPDFDocNames, false, [](const GLatinCharRow& r) { return r.pdf; });
}
void PDFDocEncoding::FreeTables() { FreeNames(gPDFDocNames); }

int PDFDocEncoding::Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) {
  // Double dispatch: the target selects the method and the source's override does the conversion.
  // The other two encodings follow the same pattern with their own ConvertTo method.
  return srcEncoding->ConvertToPDFDoc(src, this, out);
}
const GBytes& PDFDocEncoding::Name() const {
  static const GBytes name("PDFDocEncoding");
  return name;
}
const uint16_t* PDFDocEncoding::Table() const { return kPDFDocTable.data(); }
GSingleByteEncoding::NameTables& PDFDocEncoding::Names() const { return gPDFDocNames; }

// ---- WinAnsiEncoding

GEncoding* WinAnsiEncoding::Instance() { return gWinAnsiSlot.Get(); }
void WinAnsiEncoding::SetInstance(GEncoding* encoding) { gWinAnsiSlot.Set(encoding); }
void WinAnsiEncoding::BuildTables() {
  BuildNames(gWinAnsiNames, true, [](const GLatinCharRow& r) { return r.win; });
}
void WinAnsiEncoding::FreeTables() { FreeNames(gWinAnsiNames); }

int WinAnsiEncoding::Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) {
  return srcEncoding->ConvertToWinAnsi(src, this, out);
}
const GBytes& WinAnsiEncoding::Name() const {
  static const GBytes name("WinAnsiEncoding");
  return name;
}
const uint16_t* WinAnsiEncoding::Table() const { return kWinAnsiTable.data(); }
GSingleByteEncoding::NameTables& WinAnsiEncoding::Names() const { return gWinAnsiNames; }

// ---- MacRomanEncoding

GEncoding* MacRomanEncoding::Instance() { return gMacRomanSlot.Get(); }
void MacRomanEncoding::SetInstance(GEncoding* encoding) { gMacRomanSlot.Set(encoding); }
void MacRomanEncoding::BuildTables() {
  BuildNames(gMacRomanNames, false, [](const GLatinCharRow& r) { return r.mac; });
}
void MacRomanEncoding::FreeTables() { FreeNames(gMacRomanNames); }

int MacRomanEncoding::Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) {
  return srcEncoding->ConvertToMacRoman(src, this, out);
}
const GBytes& MacRomanEncoding::Name() const {
  static const GBytes name("MacRomanEncoding");
  return name;
}
const uint16_t* MacRomanEncoding::Table() const { return kMacRomanTable.data(); }
GSingleByteEncoding::NameTables& MacRomanEncoding::Names() const { return gMacRomanNames; }

namespace {
struct SlotRelease {
  // This object is defined after the slots, and objects of one file are destroyed in reverse
  // order, so the slots still exist when they are released.
  ~SlotRelease() {
    gPDFDocSlot.ReleaseAtExit();
    gWinAnsiSlot.ReleaseAtExit();
    gMacRomanSlot.ReleaseAtExit();
  }
} gSlotRelease;
}  // namespace
