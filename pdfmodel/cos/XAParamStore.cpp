/*
 * Stores typed values in a Cos dictionary under numeric or named keys and reads them back. A
 * getter turns the key into an atom, looks the value up and passes it to a Read method that checks
 * its type; a setter puts the result of a Make method into the dictionary. fStringMode chooses
 * between native Cos types and strings, so numbers and booleans must be read in the mode they were
 * written in. New objects are made in fDoc, so a store constructed without a dictionary needs
 * SetDict before it is used.
 */
#include "pdfmodel/cos/XAParamStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {

char DigitChar(int d) {
  if (d < 10) return static_cast<char>('0' + d);
  if (d < 36) return static_cast<char>('A' + d - 10);
  return static_cast<char>('a' + d - 36);
}
int DigitValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return c - 61;
}

}  // namespace

// Writes the key in base 62 with the lowest digit first: 100 is 1 * 62 + 38 and becomes c1. The
// loop tests at its end so that 0 still gets one digit.
void ParamKeyName(int32_t key, GBytes& out) {
  out.SetLength(0);
  int32_t k = key;
  do {
    // The remainder takes the sign of the key; a negative one is written as
    // the byte that many codes below the digit 0.
    const int r = k % 62;
    out.AppendByte(static_cast<uint8_t>(r < 0 ? '0' + r : DigitChar(r)));
    k /= 62;
  } while (k != 0);
}

// Starts at the last byte, the highest digit, so c1 gives 1 * 62 + 38 = 100 again.
int32_t ParseParamKey(const GBytes& name) {
  uint32_t value = 0;  // wraps like the stored 32-bit keys, never undefined
  for (int32_t i = name.Length() - 1; i >= 0; --i)
    value = value * 62u + static_cast<uint32_t>(DigitValue(name[i]));
  return static_cast<int32_t>(value);
}

namespace {
// The atoms of the small keys, which every record read and write asks for,
// each made at its first use while the Cos utilities are started. The stop
// forgets them: the next host makes its atoms anew.
class ParamKeyAtoms : public GModule {
 public:
  static constexpr int32_t kKept = 4096;
  // Ties this object to the start and stop of the Cos utilities, where Init and Exit fill and
  // empty the table.
  ParamKeyAtoms() { RegisterCosUtilitiesModule(this); }
  void Init() override {
    atoms.assign(kKept, kUnknown);
    SetStarted(true);
  }
  void Exit() override {
    atoms.clear();
    SetStarted(false);
  }
  static constexpr int32_t kUnknown = -1;
  std::vector<int32_t> atoms;
};
ParamKeyAtoms gParamKeyAtoms;

ASAtom MakeParamKeyAtom(int32_t key) {
  GBytes name;
  ParamKeyName(key, name);
  return ASAtomFromString(name.CStr());
}
}  // namespace

ASAtom ParamKeyToAtom(int32_t key) {
  // The table's size is 0 before Init and after Exit, so the range test then sends the key to a
  // fresh lookup instead of past the end.
  if (key < 0 || key >= static_cast<int32_t>(gParamKeyAtoms.atoms.size())) return MakeParamKeyAtom(key);
  int32_t& kept = gParamKeyAtoms.atoms[static_cast<size_t>(key)];
  if (kept == ParamKeyAtoms::kUnknown) kept = MakeParamKeyAtom(key);
  return static_cast<ASAtom>(kept);
}

int32_t ParamKeyFromAtom(ASAtom atom) { return ParseParamKey(GBytes(ASAtomGetString(atom))); }

// ---- XAParamStore ----------------------------------------------------------

XAParamStore::XAParamStore(CosObj dict, bool integerKeys, bool stringMode)
    : fDict(dict), fIntegerKeys(integerKeys), fStringMode(stringMode) {
  // The makers need a document to create objects in; it's taken from the dictionary, so the two
  // stay together.
  fDoc = CosObjGetDoc(dict);
}
XAParamStore::XAParamStore(bool integerKeys, bool stringMode)
    : fDict(CosNewNull()), fIntegerKeys(integerKeys), fStringMode(stringMode) {}

void XAParamStore::SetDict(CosObj dict) {
  fDict = dict;
  fDoc = CosObjGetDoc(dict);
}

// Key 100 is named c1 with integer keys and 100 without, so a dictionary has to be read with the
// setting it was written with.
void XAParamStore::FormatKey(int32_t key, GBytes& out) const {
  if (fIntegerKeys) ParamKeyName(key, out);
  else out.SetInteger(key);
}
ASAtom XAParamStore::KeyAtom(int32_t key) const {
  GBytes name;
  FormatKey(key, name);
  return ASAtomFromString(name.CStr());
}

bool XAParamStore::Has(int32_t key) const {
  CosObj v;
  return GetValue(key, v);
}
void XAParamStore::Remove(int32_t key) {
  const ASAtom atom = KeyAtom(key);
  if (CosDictKnown(fDict, atom)) CosDictRemove(fDict, atom);
}
// out receives the looked-up object even when the result is false. The typed getters ignore the
// result, because a null fails the type tests of the Read methods.
bool XAParamStore::GetValue(int32_t key, CosObj& out) const {
  out = CosDictGet(fDict, KeyAtom(key));
  return CosObjGetType(out) != CosNull;
}
void XAParamStore::SetValue(int32_t key, CosObj value) { CosDictPut(fDict, KeyAtom(key), value); }

// The name is used as it stands, without FormatKey. CStr may give a null pointer, for which an
// empty string is passed.
bool XAParamStore::GetNamed(const GBytes& name, CosObj& out) const {
  GBytes n(name.Data(), name.Length());
  out = CosDictGet(fDict, ASAtomFromString(n.CStr() != nullptr ? n.CStr() : ""));
  return CosObjGetType(out) != CosNull;
}
void XAParamStore::PutNamed(const GBytes& name, CosObj value) {
  GBytes n(name.Data(), name.Length());
  CosDictPut(fDict, ASAtomFromString(n.CStr() != nullptr ? n.CStr() : ""), value);
}
void XAParamStore::RemoveNamed(const GBytes& name) {
  GBytes n(name.Data(), name.Length());
  const ASAtom atom = ASAtomFromString(n.CStr() != nullptr ? n.CStr() : "");
  if (CosDictKnown(fDict, atom)) CosDictRemove(fDict, atom);
}

// ---- readers ---------------------------------------------------------------

bool XAParamStore::ReadString(CosObj value, GBytes& out) const {
  const CosType t = CosObjGetType(value);
  // String mode refuses names because MakeString writes strings there; native mode takes both
  // forms.
  if (t == CosName && !fStringMode) {
    out.AssignCString(ASAtomGetString(CosNameValue(value)));
    return true;
  }
  if (t != CosString) return false;
  ASInt32 n = 0;
  const char* s = CosStringValue(value, &n);
  out.Assign(s, n);
  if (n == 0) out.SetLength(0);
  return true;
}

bool XAParamStore::ReadText(CosObj value, GText& out) const {
  const CosType t = CosObjGetType(value);
  if (t == CosString || (t == CosName && !fStringMode)) {
    CosObjToText(value, out);
    return true;
  }
  // Unlike ReadString, a failed read clears out.
  out.Clear();
  return false;
}

bool XAParamStore::ReadBool(CosObj value, bool& out) const {
  if (fStringMode) {
    GBytes bytes;
    if (CosObjGetType(value) != CosString || !ReadString(value, bytes)) return false;
    // A string other than 1 still counts as a stored value: out is false but the read succeeds.
    out = bytes.Length() == 1 && bytes[0] == '1';
    return true;
  }
  if (CosObjGetType(value) != CosBoolean) return false;
  out = CosBooleanValue(value) != 0;
  return true;
}

bool XAParamStore::ReadInt(CosObj value, int32_t& out) const {
  if (fStringMode) {
    if (CosObjGetType(value) != CosString) return false;
    GText text;
    CosObjToText(value, text);
    out = static_cast<int32_t>(text.ToInteger());
    return true;
  }
  // A real isn't rounded to an integer; it fails the read.
  if (CosObjGetType(value) != CosInteger) return false;
  out = CosIntegerValue(value);
  return true;
}

bool XAParamStore::ReadReal(CosObj value, double& out) const {
  if (fStringMode) {
    if (CosObjGetType(value) != CosString) return false;
    GText text;
    CosObjToText(value, text);
    out = text.ToDouble();
    return true;
  }
  if (!CosIsNumber(value)) return false;
  out = CosNumberValue(value);
  return true;
}

bool XAParamStore::ReadDate(CosObj value, GDayTime& out) const {
  GBytes bytes;
  if (!ReadString(value, bytes)) return false;
  // Parsed into a local so that out keeps its value if the text isn't a date. A result of 0 means
  // failure here.
  GDayTime parsed;
  if (parsed.FromPDFString(bytes) == 0) return false;
  out = parsed;
  return true;
}

bool XAParamStore::ReadIntList(CosObj value, GArray<int32_t>& out) const {
  if (fStringMode || CosObjGetType(value) != CosArray) return false;
  // Cleared once the value is known to be an array. An element of another type ends the read with
  // the earlier ones already in out, so the result decides whether the list counts.
  out.RemoveAll();
  const ASInt32 n = CosArrayLength(value);
  for (ASInt32 i = 0; i < n; ++i) {
    const CosObj e = CosArrayGet(value, i);
    if (CosObjGetType(e) != CosInteger) return false;
    out.Append(CosIntegerValue(e));
  }
  return true;
}

bool XAParamStore::ReadNumbers(CosObj value, double* out, int n, const double* empty) const {
  // Defaults go in first, so a failed read leaves out defined. n may be at most 6, the size of
  // read and of the default tables.
  for (int i = 0; i < n; ++i) out[i] = empty[i];
  if (fStringMode) {
    if (CosObjGetType(value) != CosString) return false;
    GText text;
    CosObjToText(value, text);
    GBytes ascii;
    text.ConvertTo(ascii, ASCIIEncoding::Instance());
    const char* p = ascii.CStr();
    // The numbers the text holds fill the fields in order; fields it has no
    // number for keep their defaults. The text is the stored value either way.
    for (int i = 0; p != nullptr && i < n; ++i) {
      char* end = nullptr;
      const double number = std::strtod(p, &end);
      // No further number. strtod skips leading blanks itself, so 10 20 read as a rectangle gives
      // 10 20 0 0.
      if (end == p) break;
      out[i] = number;
      p = end;
    }
    return true;
  }
  // The native form is all or nothing: a wrong length or one element that isn't a number leaves
  // the defaults, which is why values collect in read first.
  if (CosObjGetType(value) != CosArray || CosArrayLength(value) != n) return false;
  double read[6];
  for (int i = 0; i < n; ++i) {
    const CosObj e = CosArrayGet(value, i);
    if (!CosIsNumber(e)) return false;
    read[i] = CosNumberValue(e);
  }
  for (int i = 0; i < n; ++i) out[i] = read[i];
  return true;
}

static const double kZeros[6] = {0, 0, 0, 0, 0, 0};
// A matrix that can't be read becomes the identity, which leaves coordinates alone; zeros would
// collapse them to a point.
static const double kIdentity[6] = {1, 0, 0, 1, 0, 0};

bool XAParamStore::ReadRect(CosObj v, double out[4]) const { return ReadNumbers(v, out, 4, kZeros); }
bool XAParamStore::ReadPoint(CosObj v, double out[2]) const { return ReadNumbers(v, out, 2, kZeros); }
bool XAParamStore::ReadMatrix(CosObj v, double out[6]) const { return ReadNumbers(v, out, 6, kIdentity); }
bool XAParamStore::ReadSize(CosObj v, double out[2]) const { return ReadNumbers(v, out, 2, kZeros); }

// ---- makers ----------------------------------------------------------------

static CosObj MakeStringObj(CosDoc doc, const GBytes& bytes) {
  const char* data = reinterpret_cast<const char*>(bytes.Data());
  return CosNewString(doc, 0, data != nullptr ? data : "", bytes.Length());
}

CosObj XAParamStore::MakeBool(bool value) const {
  if (fStringMode) return MakeStringObj(fDoc, GBytes(value ? "1" : "0"));
  return CosNewBoolean(fDoc, 0, value);
}
CosObj XAParamStore::MakeInt(int32_t value) const {
  if (fStringMode) return MakeStringObj(fDoc, GBytes(value));
  return CosNewInteger(fDoc, 0, value);
}
CosObj XAParamStore::MakeReal(double value) const {
  if (fStringMode) {
    // As in the native form, a value beyond the 16.16 range is kept at its
    // edge and NaN becomes 0, so that no "inf" or "nan" text is stored.
    const double edge = FixedToDouble(INT32_MAX);
    if (std::isnan(value)) value = 0;
    // The edges are about 32767.99998 and -32768, so 40000 is stored as 32767.999985. NaN is dealt
    // with first because clamp would pass it through.
    value = std::clamp(value, -edge - 1.0 / 65536, edge);
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return MakeStringObj(fDoc, GBytes(text));
  }
  return CosNewFixed(fDoc, 0, DoubleToFixed(value));
}
CosObj XAParamStore::MakeString(const GBytes& value, bool asString) const {
  // In native mode the value becomes a name unless asString is set; ReadString accepts either
  // there.
  if (fStringMode || asString) return MakeStringObj(fDoc, value);
  GBytes name(value.Data(), value.Length());
  return CosNewName(fDoc, 0, ASAtomFromString(name.CStr() != nullptr ? name.CStr() : ""));
}
CosObj XAParamStore::MakeText(const GText& value) const {
  GBytes bytes;
  EncodePdfTextString(value, bytes);
  return MakeStringObj(fDoc, bytes);
}
CosObj XAParamStore::MakeDate(const GDayTime& value) const {
  GBytes text;
  value.ToPDFString(text);
  return MakeText(GText(text, ASCIIEncoding::Instance()));
}
CosObj XAParamStore::MakeIntList(const GArray<int32_t>& value) const {
  // The 1 makes the array an indirect object, while its elements and the arrays of MakeNumbers are
  // direct.
  const CosObj array = CosNewArray(fDoc, 1, value.Count());
  for (int i = 0; i < value.Count(); ++i) CosArrayPut(array, i, CosNewInteger(fDoc, 0, value[i]));
  return array;
}
CosObj XAParamStore::MakeNumbers(const double* values, int n, const char* format) const {
  if (fStringMode) {
    char text[256];
    int used = 0;
    // snprintf returns the length it wanted, which can pass the end of text. The test on used
    // stops the loop then, before the remaining size could go below 1; the text is cut but
    // terminated.
    for (int i = 0; i < n && used < static_cast<int>(sizeof text) - 1; ++i) {
      if (i > 0) text[used++] = ' ';
      used += std::snprintf(text + used, sizeof text - used, format, values[i]);
    }
    return MakeText(GText(text));
  }
  const CosObj array = CosNewArray(fDoc, 0, n);
  for (int i = 0; i < n; ++i) CosArrayPut(array, i, CosNewFixed(fDoc, 0, DoubleToFixed(values[i])));
  return array;
}
// In string mode %g keeps six significant digits: 0 0 612 792 is stored as written, 1234567 as
// 1.23457e+06.
CosObj XAParamStore::MakeRect(const double v[4]) const { return MakeNumbers(v, 4, "%g"); }
CosObj XAParamStore::MakePoint(const double v[2]) const { return MakeNumbers(v, 2, "%g"); }
CosObj XAParamStore::MakeMatrix(const double v[6]) const { return MakeNumbers(v, 6, "%g"); }
// %lf writes six decimals, so 612 by 792 is stored as 612.000000 792.000000.
CosObj XAParamStore::MakeSize(const double v[2]) const { return MakeNumbers(v, 2, "%lf"); }

// ---- typed entries ---------------------------------------------------------

bool XAParamStore::GetBool(int32_t k, bool& out) const {
  CosObj v;
  GetValue(k, v);
  // The value is set on failure too, so a caller that ignores the result gets false. The integer
  // and real getters do the same with 0.
  if (!ReadBool(v, out)) {
    out = false;
    return false;
  }
  return true;
}
bool XAParamStore::GetInt(int32_t k, int32_t& out) const {
  CosObj v;
  GetValue(k, v);
  if (!ReadInt(v, out)) {
    out = 0;
    return false;
  }
  return true;
}
bool XAParamStore::GetReal(int32_t k, double& out) const {
  CosObj v;
  GetValue(k, v);
  if (!ReadReal(v, out)) {
    out = 0.0;
    return false;
  }
  return true;
}
// On failure out keeps what the caller had in it.
bool XAParamStore::GetString(int32_t k, GBytes& out) const {
  CosObj v;
  GetValue(k, v);
  return ReadString(v, out);
}
bool XAParamStore::GetText(int32_t k, GText& out) const {
  CosObj v;
  GetValue(k, v);
  return ReadText(v, out);
}
bool XAParamStore::GetIntList(int32_t k, GArray<int32_t>& out) const {
  CosObj v;
  GetValue(k, v);
  return ReadIntList(v, out);
}
bool XAParamStore::GetRect(int32_t k, double out[4]) const {
  CosObj v;
  GetValue(k, v);
  return ReadRect(v, out);
}
bool XAParamStore::GetPoint(int32_t k, double out[2]) const {
  CosObj v;
  GetValue(k, v);
  return ReadPoint(v, out);
}
bool XAParamStore::GetMatrix(int32_t k, double out[6]) const {
  CosObj v;
  GetValue(k, v);
  return ReadMatrix(v, out);
}
bool XAParamStore::GetSize(int32_t k, double out[2]) const {
  CosObj v;
  GetValue(k, v);
  return ReadSize(v, out);
}
bool XAParamStore::GetRangeList(int32_t k, GRangeList& out) const {
  CosObj v;
  GetValue(k, v);
  GText text;
  if (!ReadText(v, text)) return false;
  // FromText reports success as 0, the reverse of the date parser.
  return out.FromText(text) == 0;
}

void XAParamStore::SetBool(int32_t k, bool value) { SetValue(k, MakeBool(value)); }
void XAParamStore::SetInt(int32_t k, int32_t value) { SetValue(k, MakeInt(value)); }
void XAParamStore::SetReal(int32_t k, double value) { SetValue(k, MakeReal(value)); }
void XAParamStore::SetString(int32_t k, const GBytes& value, bool asString) { SetValue(k, MakeString(value, asString)); }
void XAParamStore::SetText(int32_t k, const GText& value) { SetValue(k, MakeText(value)); }
void XAParamStore::SetIntList(int32_t k, const GArray<int32_t>& value) {
  // An integer list has no string form, and ReadIntList refuses it as well, so nothing is stored
  // and an existing entry stays.
  if (fStringMode) return;
  SetValue(k, MakeIntList(value));
}
void XAParamStore::SetRect(int32_t k, const double v[4]) { SetValue(k, MakeRect(v)); }
void XAParamStore::SetPoint(int32_t k, const double v[2]) { SetValue(k, MakePoint(v)); }
void XAParamStore::SetMatrix(int32_t k, const double v[6]) { SetValue(k, MakeMatrix(v)); }
void XAParamStore::SetSize(int32_t k, const double v[2]) { SetValue(k, MakeSize(v)); }
void XAParamStore::SetRangeList(int32_t k, const GRangeList& value) {
  GText text;
  value.ToText(text, 0);
  SetValue(k, MakeText(text));
}

bool XAParamStore::GetBoolByName(const GBytes& name, bool& out) const {
  CosObj v;
  GetNamed(name, v);
  if (!ReadBool(v, out)) {
    out = false;
    return false;
  }
  return true;
}
bool XAParamStore::GetDateByName(const GBytes& name, GDayTime& out) const {
  CosObj v;
  GetNamed(name, v);
  return ReadDate(v, out);
}
bool XAParamStore::GetTextByName(const GBytes& name, GText& out) const {
  CosObj v;
  GetNamed(name, v);
  return ReadText(v, out);
}
void XAParamStore::SetBoolByName(const GBytes& name, bool value) { PutNamed(name, MakeBool(value)); }
// The date is stored as PDF date text, which ReadDate parses.
void XAParamStore::SetDateByName(const GBytes& name, const GDayTime& value) { PutNamed(name, MakeDate(value)); }
void XAParamStore::SetTextByName(const GBytes& name, const GText& value) { PutNamed(name, MakeText(value)); }
