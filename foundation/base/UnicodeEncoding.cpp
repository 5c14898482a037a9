/*
 * Provides the middle encoding that the others convert through, along with ASCII. Converting from
 * UTF-16 to a single byte uses reverse tables for units below 256 and a search of the encoding's
 * table above that; what has no byte becomes the substitute character. Glyph names are looked up
 * in three hash maps, made from the constant glyph list under a lock when first asked for.
 * BuildSingleByteReverseMaps has to run before any of this gives results, and
 * FreeSingleByteReverseMaps drops the name maps and stops them from being made again.
 */
#include "foundation/base/UnicodeEncoding.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "foundation/base/GEncodingTables.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/WinAnsiEncoding.h"

namespace {

constexpr std::array<uint16_t, 256> MakeASCIITable() {
  std::array<uint16_t, 256> t{};
  for (int i = 0x07; i <= 0x7F; ++i) t[i] = static_cast<uint16_t>(i);
  return t;
}

GEncodingSlot gASCIISlot;
GEncodingSlot gUnicodeSlot;

// Reverse tables: UTF-16 unit below 256 to the lowest byte, 0 for none.
uint8_t gPDFDocReverse[256];
uint8_t gWinAnsiReverse[256];
uint8_t gMacRomanReverse[256];

// The glyph-name maps: codes with one name, codes with several (shortest
// first) and names to codes. The names borrow the constant glyph list.
GHashTable<int32_t, GBytes>* gCodeToName = nullptr;
// Owns its lists, which have to be deleted one by one before the table. A code is either here or
// in gCodeToName, not in both.
GHashTable<int32_t, GBytesArray*>* gCodeToNames = nullptr;
GBytesIntMap* gNameToCode = nullptr;
// The maps are made on the first lookup after a start, not by the start: the
// glyph list's thousands of names are a noticeable share of every start, and
// most runs never ask for a name.
bool gGlyphNamesWanted = false;
// Lets lookups skip the lock once the maps are complete.
std::atomic<bool> gGlyphNamesMade{false};
// Guards the making and freeing of the maps and gGlyphNamesWanted. It is not recursive, so a
// function holding it must not call another that takes it.
std::mutex gGlyphNamesLock;
// True when the glyph-name maps are there, made now if this is the first
// lookup since the start.
bool GlyphNameMapsReady();

GBytes Borrowed(const char* name) {
  GBytes b;
  b = name;
  return b;
}

// The shortest name first; of equally short names the earlier one.
void AddName(GBytesArray& list, const GBytes& name) {
  // The list must already hold a name. Only the first place is kept in order: names of length 5, 3
  // and 4 end up as 3, 5, 4.
  if (name.Length() < list[0].Length()) {
    list.InsertAt(0, name);
  } else {
    list.Append(name);
  }
}

// UTF-16 units into a single-byte encoding through its reverse table; units
// from 256 up search the encoding's table for the lowest code.
int FromUnicodeByTable(const GBytes& utf16, const uint8_t* reverse, const uint16_t* table,
                       GBytes& out) {
  // Collected apart from out, so that out may be the same object as utf16.
  GBytes result;
  const int32_t n = utf16.Length() / 2;
  result.Reserve(n);
  bool substituted = false;
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t u = utf16.UnitAt(i);
    uint8_t b = 0;
    if (u <= 255) {
      b = reverse[u];
    } else {
      for (int c = 0; c < 256; ++c) {
        if (table[c] == u) {
          b = static_cast<uint8_t>(c);
          break;
        }
      }
    }
    // Here 0 stands for "not found", so the unit 0 itself is replaced by the substitute too.
    if (b == 0) {
      b = GetSubstituteChar();
      substituted = true;
    }
    result.AppendByte(b);
  }
  out = result;
  return substituted ? kSubstituted : kConverted;
}

void AddReverse(uint8_t* reverse, const uint16_t* table, int code) {
  const uint16_t u = table[code];
  // The first code stored for a unit stays, so callers must go through the codes in ascending
  // order to get the lowest one. Units from 256 up have no place in the table and are left to the
  // search in FromUnicodeByTable.
  if (u > 0 && u < 256 && reverse[u] == 0) reverse[u] = static_cast<uint8_t>(code);
}

}  // namespace

const std::array<uint16_t, 256> kASCIITable = MakeASCIITable();

namespace {
const std::array<uint16_t, 256>& kASCII = kASCIITable;
}  // namespace

// ---- ASCIIEncoding

GEncoding* ASCIIEncoding::Instance() { return gASCIISlot.Get(); }
void ASCIIEncoding::SetInstance(GEncoding* encoding) { gASCIISlot.Set(encoding); }

int ASCIIEncoding::Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) {
  // The source encoding does the work, since it knows how to read its own bytes; a UnicodeEncoding
  // source ends in its ConvertToASCII below.
  return srcEncoding->ConvertToASCII(src, this, out);
}

int ASCIIEncoding::ConvertToUnicode(const GBytes& own, GEncoding*, GBytes& out) {
  return TableToUnicode(kASCII.data(), own, out);
}

void ASCIIEncoding::CodeToName(const GCharCode& code, GBytes& name) {
  GEncoding* unicode = UnicodeEncoding::Instance();
  if (code.Length() != 1 || unicode == nullptr) {
    name.SetLength(0);
    return;
  }
  // The table turns the byte into its UTF-16 unit, which is the code the name maps use.
  unicode->CodeToName(GCharCode(kASCII[code.Data()[0]]), name);
}

void ASCIIEncoding::NameToCode(const GBytes& name, GCharCode& code) {
  GEncoding* unicode = UnicodeEncoding::Instance();
  code.Clear();
  if (unicode == nullptr) return;
  GCharCode wide;
  unicode->NameToCode(name, wide);
  if (wide.Length() != 2) return;
  GBytes utf16;
  wide.ToUnicodeBytes(utf16);
  GBytes ascii;
  // The status has to be checked: a name whose character lies outside ASCII would otherwise get
  // the code of the substitute character. One unit gives one byte, so ascii[0] exists.
  if (unicode->ConvertToASCII(utf16, this, ascii) == kConverted) code.SetByte(ascii[0]);
}

const GBytes& ASCIIEncoding::Name() const {
  static const GBytes name("ASCIIEncoding");
  return name;
}

// ---- UnicodeEncoding

GEncoding* UnicodeEncoding::Instance() { return gUnicodeSlot.Get(); }
void UnicodeEncoding::SetInstance(GEncoding* encoding) { gUnicodeSlot.Set(encoding); }

int UnicodeEncoding::Convert(const GBytes& src, GEncoding* srcEncoding, GBytes& out) {
  return srcEncoding->ConvertToUnicode(src, this, out);
}

int UnicodeEncoding::ConvertToPDFDoc(const GBytes& own, GEncoding*, GBytes& out) {
  return FromUnicodeByTable(own, gPDFDocReverse, kPDFDocTable.data(), out);
}

int UnicodeEncoding::ConvertToWinAnsi(const GBytes& own, GEncoding*, GBytes& out) {
  return FromUnicodeByTable(own, gWinAnsiReverse, kWinAnsiTable.data(), out);
}

int UnicodeEncoding::ConvertToMacRoman(const GBytes& own, GEncoding*, GBytes& out) {
  return FromUnicodeByTable(own, gMacRomanReverse, kMacRomanTable.data(), out);
}

int UnicodeEncoding::ConvertToGeneric(const GBytes& own, GEncoding* target, GBytes& out) {
  // Hands over to the target, as GBuiltInFontEncoding::FromUnicode does its conversion through
  // glyph names.
  return target->FromUnicode(own, out);
}

int UnicodeEncoding::ConvertToASCII(const GBytes& own, GEncoding*, GBytes& out) {
  GBytes result;
  const int32_t n = own.Length() / 2;
  result.Reserve(n);
  bool substituted = false;
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t u = own.UnitAt(i);
    // ASCII needs no reverse table, because a unit with an entry maps to itself: 0x41 is written
    // as 0x41, while 0x05 and 0xE9 are substituted. The comparison with 256 must come first, as it
    // bounds the index.
    if (u < 256 && kASCII[u] != 0) {
      result.AppendByte(static_cast<uint8_t>(u));
    } else {
      result.AppendByte(GetSubstituteChar());
      substituted = true;
    }
  }
  out = result;
  return substituted ? kSubstituted : kConverted;
}

int UnicodeEncoding::ConvertToUnicode(const GBytes& own, GEncoding*, GBytes& out) {
  out = own;
  return kConverted;
}

void UnicodeEncoding::NamesOfCode(const GCharCode& code, GBytesArray& names) {
  names.RemoveAll();
  if ((code.Length() != 1 && code.Length() != 2) || !GlyphNameMapsReady()) return;
  const int32_t value = static_cast<int32_t>(code.Value());
  // At most one of the two maps holds the code, so the order of the searches does not change the
  // result.
  if (const GBytes* one = gCodeToName->FindValue(value)) {
    names.Append(*one);
  } else if (GBytesArray* const* several = gCodeToNames->FindValue(value)) {
    names.AppendArray(**several);
  }
}

void UnicodeEncoding::CodeToName(const GCharCode& code, GBytes& name) {
  name.SetLength(0);
  if ((code.Length() != 1 && code.Length() != 2) || !GlyphNameMapsReady()) return;
  const int32_t value = static_cast<int32_t>(code.Value());
  if (const GBytes* one = gCodeToName->FindValue(value)) {
    name = *one;
  } else if (GBytesArray* const* several = gCodeToNames->FindValue(value)) {
    // The lists are created with a name in them and AddName keeps the shortest in front, so index
    // 0 exists and is the one wanted.
    name = (**several)[0];
  }
}

void UnicodeEncoding::NameToCode(const GBytes& name, GCharCode& code) {
  code.Clear();
  if (!GlyphNameMapsReady()) return;
  if (const int32_t* value = gNameToCode->FindValue(name)) code.SetUnit(static_cast<uint16_t>(*value));
}

const GBytes& UnicodeEncoding::Name() const {
  static const GBytes name("UnicodeEncoding");
  return name;
}

// ---- Start and stop

void BuildSingleByteReverseMaps() {
  std::memset(gPDFDocReverse, 0, sizeof gPDFDocReverse);
  std::memset(gWinAnsiReverse, 0, sizeof gWinAnsiReverse);
  std::memset(gMacRomanReverse, 0, sizeof gMacRomanReverse);
  // Ascending order matters, because AddReverse keeps the first code it meets for a unit.
  for (int i = 0; i < 256; ++i) {
    AddReverse(gMacRomanReverse, kMacRomanTable.data(), i);
    AddReverse(gWinAnsiReverse, kWinAnsiTable.data(), i);
    AddReverse(gPDFDocReverse, kPDFDocTable.data(), i);
  }
  // Drops name maps left from an earlier start. It must be called before the lock is taken, since
  // it locks the same mutex, and before the flag is set, since it clears it.
  FreeSingleByteReverseMaps();
  std::lock_guard<std::mutex> lock(gGlyphNamesLock);
  gGlyphNamesWanted = true;
}

namespace {
void MakeGlyphNameMaps() {
  // Runs with gGlyphNamesLock held, called from GlyphNameMapsReady.
  gCodeToName = new GHashTable<int32_t, GBytes>();
  gCodeToNames = new GHashTable<int32_t, GBytesArray*>();
  gNameToCode = new GBytesIntMap();
  for (int i = 0; i < kGlyphListCount; ++i) {
    const GGlyphListEntry& e = kGlyphList[i];
    const GBytes name = Borrowed(e.name);
    const int32_t code = e.code;
    gNameToCode->Set(name, code);
    int32_t slot;
    const int32_t home = gCodeToName->Find(code, slot);
    // The first name of a code goes into gCodeToName. The second moves both into a new list in
    // gCodeToNames, and from the third on names join that list.
    if (home >= 0) {
      GBytesArray* list = new GBytesArray();
      list->Append(gCodeToName->SlotAt(slot).Value());
      AddName(*list, name);
      gCodeToNames->Set(code, list);
      // Without the removal a third name would be taken for a second one and start a new list, and
      // CodeToName would keep finding the old single name. The name is copied into the list before
      // its slot goes.
      gCodeToName->RemoveAt(slot, home);
    } else if (GBytesArray** list = gCodeToNames->FindValue(code)) {
      AddName(**list, name);
    } else {
      gCodeToName->Set(code, name);
    }
  }
}

bool GlyphNameMapsReady() {
  // The acquire pairs with the release below, so a thread that sees true also sees the finished
  // maps.
  if (gGlyphNamesMade.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> lock(gGlyphNamesLock);
  if (!gGlyphNamesWanted) return false;
  // Tested again under the lock, as another thread may have made the maps while this one waited.
  if (gCodeToName == nullptr) MakeGlyphNameMaps();
  gGlyphNamesMade.store(true, std::memory_order_release);
  return true;
}
}  // namespace

void FreeSingleByteReverseMaps() {
  // Lookups read the maps without holding this lock, so none may be under way while they are
  // freed. The reverse tables are left as they are.
  std::lock_guard<std::mutex> lock(gGlyphNamesLock);
  gGlyphNamesWanted = false;
  gGlyphNamesMade.store(false, std::memory_order_release);
  if (gCodeToNames != nullptr) {
    // The lists go first, while the table that points to them can still be walked.
    for (GHashTable<int32_t, GBytesArray*>::Iterator it(*gCodeToNames); it.Next();) delete it.Value();
  }
  delete gCodeToName;
  // The pointer has to be null again, because GlyphNameMapsReady decides by it whether to make the
  // maps after the next start.
  gCodeToName = nullptr;
  delete gCodeToNames;
  gCodeToNames = nullptr;
  delete gNameToCode;
  gNameToCode = nullptr;
}

namespace {
// At program unload the slots drop their reference once.
struct SlotRelease {
  ~SlotRelease() {
    gASCIISlot.ReleaseAtExit();
    gUnicodeSlot.ReleaseAtExit();
  }
} gSlotRelease;
}  // namespace
