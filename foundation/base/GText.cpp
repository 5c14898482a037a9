/*
 * Builds, converts, compares and formats texts made of bytes plus a referenced encoding.
 * Constructors and assigning methods store the bytes through GBytes, then set the encoding through
 * SetEncoding, which swaps the held reference. Where encodings differ, UnicodeForm supplies UTF-16
 * bytes for both sides, and methods that rewrite the text store the result with TakeUnicode.
 * GBytes lengths are in bytes, twice the number of UTF-16 units, hence the doubling and halving
 * throughout.
 */
#include "foundation/base/GText.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "foundation/base/GCharCode.h"
#include "foundation/base/GEncoding.h"
#include "foundation/base/UnicodeEncoding.h"

const GText gEmptyText;

namespace {

// Counts units, not bytes, so callers double it; str must not be null.
int32_t WideLength(const char16_t* str) {
  int32_t n = 0;
  while (str[n] != 0) ++n;
  return n;
}

// Returns the format by value so that a constructor can pass it to the GBytes base within its
// initialiser list.
GBytes FixedFormat(int decimals) {
  GBytes format;
  MakeFixedFormat(decimals, format);
  return format;
}

}  // namespace

// fEncoding has to be null before SetEncoding runs, because GEncoding::Assign is given the field
// itself and would otherwise meet an uninitialised pointer.
GText::GText(const char* str, GEncoding* encoding)
    : GBytes(static_cast<const void*>(str), static_cast<int32_t>(std::strlen(str))),
      fEncoding(nullptr) {
  SetEncoding(encoding);
}

GText::GText(const char16_t* str)
    : GBytes(static_cast<const void*>(str), 2 * WideLength(str)), fEncoding(nullptr) {
  SetEncoding(UnicodeEncoding::Instance());
}

GText::GText(const char* str) : GText(str, ASCIIEncoding::Instance()) {}

GText::GText(const GBytes& bytes, GEncoding* encoding) : GBytes(bytes), fEncoding(nullptr) {
  SetEncoding(encoding);
}

GText::GText(const void* ptr, int32_t len, GEncoding* encoding)
    : GBytes(ptr, len), fEncoding(nullptr) {
  SetEncoding(encoding);
}

GText::GText(int32_t value) : GBytes(value), fEncoding(nullptr) {
  SetEncoding(ASCIIEncoding::Instance());
}

GText::GText(double value, const GBytes& format) : GBytes(format, value), fEncoding(nullptr) {
  SetEncoding(ASCIIEncoding::Instance());
}

GText::GText(double value, int decimals)
    : GBytes(FixedFormat(decimals), value), fEncoding(nullptr) {
  SetEncoding(ASCIIEncoding::Instance());
}

// The pointer is not simply copied: going through SetEncoding gives this text a reference of its
// own.
GText::GText(const GText& other) : GBytes(other), fEncoding(nullptr) {
  SetEncoding(other.fEncoding);
}

GText& GText::operator=(const GText& other) {
  if (this != &other) {
    GBytes::operator=(other);
    SetEncoding(other.fEncoding);
  }
  return *this;
}

// Setting null gives up the one reference the text holds.
GText::~GText() { SetEncoding(nullptr); }

void GText::SetEncoding(GEncoding* encoding) { GEncoding::Assign(fEncoding, encoding); }

void GText::Assign(const char* str, GEncoding* encoding) {
  GBytes::Assign(str, static_cast<int32_t>(std::strlen(str)));
  SetEncoding(encoding);
}

void GText::Assign(const char16_t* str) {
  GBytes::Assign(str, 2 * WideLength(str));
  SetEncoding(UnicodeEncoding::Instance());
}

void GText::AssignBytes(const GBytes& bytes, GEncoding* encoding) {
  GBytes::operator=(bytes);
  SetEncoding(encoding);
}

void GText::AssignRange(const void* ptr, int32_t len, GEncoding* encoding) {
  GBytes::Assign(ptr, len);
  SetEncoding(encoding);
}

void GText::SetInteger(int32_t value) {
  GBytes::SetInteger(value);
  SetEncoding(ASCIIEncoding::Instance());
}

void GText::SetFormatted(double value, const GBytes& format) {
  GBytes::SetFormatted(value, format);
  SetEncoding(ASCIIEncoding::Instance());
}

void GText::SetNumber(double value, int decimals) {
  GBytes::SetFormatted(value, FixedFormat(decimals));
  SetEncoding(ASCIIEncoding::Instance());
}

// With no encoding left, the next Append takes over the encoding of the text it is given.
void GText::Clear() {
  SetLength(0);
  SetEncoding(nullptr);
}

// The source is tested first, so a text without encoding counts as converted even for a null
// target. Equal encodings copy the bytes unchanged.
int GText::ConvertTo(GBytes& out, GEncoding* target) const {
  if (fEncoding == nullptr) {
    out.SetLength(0);
    return kConverted;
  }
  if (fEncoding == target) {
    out = *this;
    return kConverted;
  }
  if (target == nullptr) {
    out.SetLength(0);
    return kFailed;
  }
  return target->Convert(*this, fEncoding, out);
}

void GText::UnicodeForm(GBytes& out) const {
  GEncoding* unicode = UnicodeEncoding::Instance();
  if (fEncoding == nullptr) {
    out.SetLength(0);
  } else if (fEncoding == unicode) {
    out = *this;
  } else {
    fEncoding->ConvertToUnicode(*this, unicode, out);
  }
}

// The caller vouches that the bytes are UTF-16 in machine order; nothing is checked here.
void GText::TakeUnicode(const GBytes& utf16) {
  GBytes::operator=(utf16);
  SetEncoding(UnicodeEncoding::Instance());
}

// The conversion writes to a separate buffer because it is still reading this text's bytes.
// Without an encoding the bytes are only relabelled.
void GText::EnsureUnicode() {
  GEncoding* unicode = UnicodeEncoding::Instance();
  if (fEncoding != nullptr && fEncoding != unicode) {
    GBytes utf16;
    fEncoding->ConvertToUnicode(*this, unicode, utf16);
    GBytes::operator=(utf16);
  }
  SetEncoding(unicode);
}

// atol skips leading white space and stops at the first character that cannot continue the number:
// "12 pages" gives 12, "abc" gives 0.
long GText::ToInteger() const {
  GEncoding* ascii = ASCIIEncoding::Instance();
  if (fEncoding == nullptr || ascii == nullptr) return 0;
  GBytes bytes;
  ascii->Convert(*this, fEncoding, bytes);
  return std::atol(bytes.CStr());
}

double GText::ToDouble() const {
  GEncoding* ascii = ASCIIEncoding::Instance();
  if (fEncoding == nullptr || ascii == nullptr) return 0;
  GBytes bytes;
  ascii->Convert(*this, fEncoding, bytes);
  return std::atof(bytes.CStr());
}

// Hashing the UTF-16 form lets a text match its equal in another encoding. The null test keeps a
// text without encoding off the direct path even if Instance() returns null.
uint32_t GText::Hash() const {
  if (fEncoding != nullptr && fEncoding == UnicodeEncoding::Instance()) return GBytes::Hash();
  GBytes utf16;
  UnicodeForm(utf16);
  return utf16.Hash();
}

void GText::Append(const GText& other) {
  // A copy keeps the source bytes apart from the buffer being extended.
  if (&other == this) {
    const GText copy(other);
    Append(copy);
    return;
  }
  // An empty text becomes a copy of the other, encoding included, so building up from a cleared
  // text does not force UTF-16.
  if (fEncoding == nullptr || IsEmpty()) {
    *this = other;
    return;
  }
  if (other.fEncoding == nullptr || other.IsEmpty()) return;
  if (fEncoding == other.fEncoding) {
    AppendBytes(other.Data(), other.Length());
    return;
  }
  GBytes mine;
  GBytes theirs;
  UnicodeForm(mine);
  other.UnicodeForm(theirs);
  mine.AppendBytes(theirs.Data(), theirs.Length());
  TakeUnicode(mine);
}

GText GText::Concat(const GText& a, const GText& b) {
  GText result(a);
  result.Append(b);
  return result;
}

// Equal encodings, two null ones included, compare stored bytes. Otherwise a text without encoding
// equals one whose UTF-16 form is empty.
bool GText::operator==(const GText& other) const {
  if (fEncoding == other.fEncoding) return GBytes::operator==(other);
  GBytes a;
  GBytes b;
  UnicodeForm(a);
  other.UnicodeForm(b);
  return a == b;
}

namespace {
// The code point that starts at unit i of UTF-16 in machine (little-endian)
// order; i moves past it. A lone surrogate stands for itself.
uint32_t NextCodePoint(const uint8_t* bytes, size_t units, size_t& i) {
  auto unit = [bytes](size_t k) { return static_cast<uint32_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8)); };
  const uint32_t first = unit(i++);
  // i has already moved on, so this bound keeps a high surrogate in the last unit from reading
  // past the end.
  if (first >= 0xD800 && first <= 0xDBFF && i < units) {
    const uint32_t second = unit(i);
    if (second >= 0xDC00 && second <= 0xDFFF) {
      ++i;
      // For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600.
      return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
  }
  return first;
}
}  // namespace

// Texts order by their characters' code points, the shorter first when one
// starts the other; comparing the stored bytes would put U+0100 before
// U+00FF, the low byte coming first.
bool GText::operator<(const GText& other) const {
  GBytes a;
  GBytes b;
  UnicodeForm(a);
  other.UnicodeForm(b);
  const uint8_t* pa = a.Data();
  const uint8_t* pb = b.Data();
  const size_t na = static_cast<size_t>(a.Length()) / 2, nb = static_cast<size_t>(b.Length()) / 2;
  size_t i = 0, j = 0;
  // Comparing code points rather than units matters above U+FFFF: U+10000 begins with unit 0xD800,
  // which would sort before U+FF00.
  while (i < na && j < nb) {
    const uint32_t ca = NextCodePoint(pa, na, i), cb = NextCodePoint(pb, nb, j);
    if (ca != cb) return ca < cb;
  }
  // Equal texts end with both indexes at their ends and give false, as a strict order requires.
  return i == na && j < nb;
}

// Works on lowered copies, leaving the arguments alone. MakeLower changes ASCII letters only, so
// accented capitals still differ from their small forms.
bool GText::LessIgnoreCase(const GText& a, const GText& b) {
  GText la(a);
  GText lb(b);
  la.MakeLower();
  lb.MakeLower();
  return la < lb;
}

bool GText::EqualsIgnoreCase(const GText& a, const GText& b) {
  GText la(a);
  GText lb(b);
  la.MakeLower();
  lb.MakeLower();
  return la == lb;
}

namespace {

// The C runtime's wide case mapping in the default ("C") locale, which maps
// the ASCII letters only, as on the system the texts come from.
uint16_t MapCase(uint16_t u, bool upper) {
  // Skipping the runtime call here keeps the process locale from affecting units outside ASCII.
  if (u >= 0x80) return u;
  return static_cast<uint16_t>(upper ? std::towupper(u) : std::towlower(u));
}

// Each unit maps to exactly one unit, so the length stays fixed; memcpy avoids requiring p to be
// aligned for 16-bit access.
void MapUnits(GBytes& utf16, bool upper) {
  uint8_t* p = utf16.TerminatedData();
  const int32_t n = utf16.Length() / 2;
  for (int32_t i = 0; p != nullptr && i < n; ++i) {
    const uint16_t u = MapCase(utf16.UnitAt(i), upper);
    std::memcpy(p + 2 * i, &u, 2);
  }
}

}  // namespace

void GText::MakeLower() {
  if (fEncoding == nullptr || IsEmpty()) return;
  GBytes utf16;
  UnicodeForm(utf16);
  MapUnits(utf16, false);
  TakeUnicode(utf16);
}

void GText::MakeUpper() {
  if (fEncoding == nullptr || IsEmpty()) return;
  GBytes utf16;
  UnicodeForm(utf16);
  MapUnits(utf16, true);
  TakeUnicode(utf16);
}

// The list borrows pointers for the duration of the call; the const_cast only suits the array's
// element type, as FormatList reads the arguments as const.
void GText::Format1(const GText& a) {
  GPtrArray list;
  list.Append(const_cast<GText*>(&a));
  FormatList(list);
}

void GText::Format2(const GText& a, const GText& b) {
  GPtrArray list;
  list.Append(const_cast<GText*>(&a));
  list.Append(const_cast<GText*>(&b));
  FormatList(list);
}

void GText::Format3(const GText& a, const GText& b, const GText& c) {
  GPtrArray list;
  list.Append(const_cast<GText*>(&a));
  list.Append(const_cast<GText*>(&b));
  list.Append(const_cast<GText*>(&c));
  FormatList(list);
}

void GText::FormatV(const GText* first, ...) {
  GPtrArray list;
  va_list args;
  va_start(args, first);
  // A null first gives an empty list. Otherwise the terminating null is what stops va_arg from
  // reading beyond the arguments passed.
  for (const GText* t = first; t != nullptr; t = va_arg(args, const GText*)) {
    list.Append(const_cast<GText*>(t));
  }
  va_end(args);
  FormatList(list);
}

// Template and arguments are converted into separate buffers and this text is replaced last, so it
// may itself be one of the arguments.
void GText::FormatList(const GPtrArray& arguments) {
  GBytes text;
  UnicodeForm(text);
  const int count = arguments.Count();
  GBytesArray forms;
  for (int i = 0; i < count; ++i) {
    GBytes form;
    static_cast<const GText*>(arguments[i])->UnicodeForm(form);
    forms.Append(form);
  }
  int32_t units = text.Length() / 2;
  // Counts "%s" only, apart from the numbered form: "%2 %s" with A and B gives "B A".
  int sequential = 0;
  for (int32_t b = 0; b < units;) {
    if (text.UnitAt(b) != '%' || b + 1 >= units) {
      ++b;
      continue;
    }
    const uint16_t c = text.UnitAt(b + 1);
    int arg = -1;
    if (c >= '1' && c <= '9') {
      if (c - '1' < count) arg = c - '1';
    } else if (c == 's' && sequential < count) {
      arg = sequential++;
    }
    // A placeholder with no matching argument stays in the text as written.
    if (arg < 0) {
      ++b;
      continue;
    }
    const GBytes& with = forms[arg];
    // Four bytes are the two placeholder units; masking the length drops an odd last byte, which
    // would shift every later unit.
    text.ReplaceBytes(2 * b, 4, with.Data(), with.Length() & ~1);
    // Jumping over the inserted text keeps placeholders inside arguments from being expanded: in
    // "%1!" with argument "%2", b goes from 0 to 2, the "!".
    b += with.Length() / 2;
    units = text.Length() / 2;
  }
  TakeUnicode(text);
}

// Counts occurrences, not the arguments needed: "%1 %1 %s" gives 3.
int GText::CountPlaceholders() const {
  GBytes text;
  UnicodeForm(text);
  const int32_t units = text.Length() / 2;
  int n = 0;
  for (int32_t b = 0; b + 1 < units; ++b) {
    if (text.UnitAt(b) != '%') continue;
    const uint16_t c = text.UnitAt(b + 1);
    if ((c >= '1' && c <= '9') || c == 's') ++n;
  }
  return n;
}

void GText::EraseChars(int32_t pos, int32_t count) {
  EnsureUnicode();
  Erase(2 * pos, 2 * count);
}

// A position equal to the length appends. The text becomes UTF-16 even when the position is
// refused.
void GText::InsertChar(int32_t pos, uint16_t unit) {
  EnsureUnicode();
  if (pos < 0 || pos > Length() / 2) return;
  ReplaceBytes(2 * pos, 0, &unit, 2);
}

// Not const, since the text is converted in place; the index returned then fits the units later
// calls work on.
int32_t GText::FindChar(uint16_t unit, int32_t pos) {
  EnsureUnicode();
  return FindUnit(unit, pos);
}

void GText::Mid(GText& out, int32_t pos, int32_t count) {
  EnsureUnicode();
  if (&out == this) {
    GText copy(*this);
    copy.Mid(out, pos, count);
    return;
  }
  // -1 is passed on undoubled, because -2 would no longer mean "up to the end".
  GBytes::Mid(out, 2 * pos, count == -1 ? -1 : 2 * count);
  out.SetEncoding(fEncoding);
}
