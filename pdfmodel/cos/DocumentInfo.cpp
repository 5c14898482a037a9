/*
 * Reads, writes and removes the entries of a document's Info dictionary, and converts between PDF
 * text strings and GText. GetDocumentDict is the common way in: the entry functions ask it for the
 * Info dictionary, and the two setters make one through CreateInfoDict when it finds none. Setters
 * treat a standard key apart, handing its value to the host's PDDocSetInfo, while other keys are
 * written straight into the dictionary. The Trapped functions are a thin layer over the text
 * functions, whereas GetDocInfoEntryValue and SetDocInfoEntryValue move the stored bytes without
 * decoding them.
 */
#include "pdfmodel/cos/DocumentInfo.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GEncoding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/GTextEscapes.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {

// "Trapped" is not among these, so its state is written straight into the dictionary and can be
// stored as a name.
const char* const kStandardKeys[] = {"Author",   "BaseURL",    "CreationDate", "Creator",  "Keywords",
                                     "ModDate",  "PDFVersion", "Producer",     "Subject",  "Title"};

// The pointer returned may point into holder, so holder must outlive its use and stay unchanged
// meanwhile. A key without text gives "", so callers can pass the result to strcmp.
const char* KeyText(const GBytes& key, GBytes& holder) {
  holder.Assign(key.Data(), key.Length());
  return holder.CStr() != nullptr ? holder.CStr() : "";
}

}  // namespace

// The match is exact and minds case: "Title" is standard, "title" is not.
bool IsStandardInfoKey(const char* key) {
  for (const char* k : kStandardKeys)
    if (std::strcmp(k, key) == 0) return true;
  return false;
}

// On false, out is the null object, never an object of the wrong type. An expectedType of -1 takes
// whatever type is found, though for 3 both the catalog and the entry must be dictionaries in any
// case.
bool GetDocumentDict(PDDoc doc, int which, CosObj& out, int expectedType) {
  out = CosNewNull();
  const CosDoc cosDoc = PDDocGetCosDoc(doc);
  CosObj obj;
  switch (which) {
    case 1: obj = CosDocGetInfoDict(cosDoc); break;
    case 2: obj = CosDocGetRoot(cosDoc); break;
    case 3: {
      const CosObj root = CosDocGetRoot(cosDoc);
      if (CosObjGetType(root) != CosDict) return false;
      obj = CosDictGet(root, ASAtomFromString("KWEL:Tarlemo"));
      if (CosObjGetType(obj) != CosDict) return false;
      break;
    }
    default: return false;
  }
  if (expectedType != -1 && CosObjGetType(obj) != expectedType) return false;
  out = obj;
  return true;
}

bool GetDocInfoText(PDDoc doc, const char* key, GText& out) {
  CosObj dict;
  if (!GetDocumentDict(doc, 1, dict, CosDict)) return false;
  const CosObj value = CosDictGet(dict, ASAtomFromString(key));
  const char* bytes = nullptr;
  ASInt32 length = 0;
  switch (CosObjGetType(value)) {
    case CosString: bytes = CosStringValue(value, &length); break;
    case CosName:
      bytes = ASAtomGetString(CosNameValue(value));
      length = static_cast<ASInt32>(std::strlen(bytes));
      break;
    default: return false;
  }
  // One byte more than the limit, for the closing zero. A longer value is cut, not refused: of 600
  // bytes the first 512 are decoded, which for a UTF-16 value are the two mark bytes and 255
  // units.
  uint8_t buffer[kDocInfoMaxValueBytes + 1];
  if (length > kDocInfoMaxValueBytes) length = kDocInfoMaxValueBytes;
  if (length > 0) std::memcpy(buffer, bytes, length);
  buffer[length < 0 ? 0 : length] = 0;
  if (length < 1) out.Clear();
  else DecodePdfTextString(buffer, length, out);
  // An empty standard entry counts as absent, while an empty entry under another key still answers
  // true.
  return !(IsStandardInfoKey(key) && out.IsEmpty());
}

bool GetDocInfoTextByName(PDDoc doc, GBytes key, GText& out) {
  GBytes holder;
  return GetDocInfoText(doc, KeyText(key, holder), out);
}

namespace {
// A document without an Info dictionary gets a new one (indirect) in its
// trailer, unless an Info entry of another type is in the way.
bool CreateInfoDict(PDDoc doc, CosObj& out) {
  const CosDoc cosDoc = PDDocGetCosDoc(doc);
  const CosObj trailer = CosDocGetTrailer(cosDoc);
  const ASAtom info = ASAtomFromString("Info");
  // Checked before anything is made, so a refusal leaves no unused dictionary behind in the
  // document.
  if (CosObjGetType(trailer) != CosDict || CosDictKnown(trailer, info)) return false;
  out = CosNewDict(cosDoc, true, 4);
  CosDictPut(trailer, info, out);
  return true;
}
}  // namespace

bool SetDocInfoText(PDDoc doc, const char* key, const GText& text, bool asString) {
  GBytes bytes;
  EncodePdfTextString(text, bytes);
  const char* data = reinterpret_cast<const char*>(bytes.Data());
  // For a standard key asString has no effect: the host stores the value, and a host error becomes
  // false here.
  if (IsStandardInfoKey(key)) {
    return RunInHostFrame([&] { PDDocSetInfo(doc, key, data != nullptr ? data : "", bytes.Length()); }) == 0;
  }
  CosObj dict;
  if (!GetDocumentDict(doc, 1, dict, CosDict) && !CreateInfoDict(doc, dict)) return false;
  const ASAtom atom = ASAtomFromString(key);
  const CosDoc cosDoc = PDDocGetCosDoc(doc);
  // An atom is made from a C string, which ends at the first zero byte. "True" fits as a name, but
  // U+4E2D followed by "A" encodes as FE FF 4E 2D 00 41 and would lose its last two bytes. Empty
  // text goes to a string as well.
  const bool fitsName = bytes.FindByte(0, 0) < 0 && !bytes.IsEmpty();
  CosObj value;
  if (asString || !fitsName) {
    value = CosNewString(cosDoc, 0, data != nullptr ? data : "", bytes.Length());
  } else {
    value = CosNewName(cosDoc, 0, ASAtomFromString(bytes.CStr()));
  }
  CosDictRemove(dict, atom);
  CosDictPut(dict, atom, value);
  return true;
}

bool SetDocInfoTextByName(PDDoc doc, GBytes key, const GText& text, bool asString) {
  GBytes holder;
  return SetDocInfoText(doc, KeyText(key, holder), text, asString);
}

void RemoveDocInfoEntry(PDDoc doc, const char* key) {
  CosObj dict;
  if (!GetDocumentDict(doc, 1, dict, CosDict)) return;
  if (IsStandardInfoKey(key)) PDDocSetInfo(doc, key, "", 0);
  // Comes after the host call, so that whatever that call leaves under the key goes too.
  CosDictRemove(dict, ASAtomFromString(key));
}

// Unlike GetDocInfoText this neither cuts at kDocInfoMaxValueBytes nor decodes. When it answers
// false, bytes is left as it was.
bool GetDocInfoEntryValue(PDDoc doc, GBytes key, GBytes& bytes, bool& isName) {
  CosObj dict;
  if (!GetDocumentDict(doc, 1, dict, CosDict)) return false;
  GBytes holder;
  const CosObj value = CosDictGet(dict, ASAtomFromString(KeyText(key, holder)));
  isName = CosObjGetType(value) == CosName;
  if (isName) {
    const char* name = ASAtomGetString(CosNameValue(value));
    bytes.Assign(name, static_cast<int32_t>(std::strlen(name)));
    return true;
  }
  if (CosObjGetType(value) != CosString) return false;
  ASInt32 length = 0;
  const char* data = CosStringValue(value, &length);
  bytes.Assign(data, data != nullptr && length > 0 ? length : 0);
  return true;
}

bool SetDocInfoEntryValue(PDDoc doc, GBytes key, const GBytes& bytes, bool isName) {
  GBytes holder;
  const char* keyText = KeyText(key, holder);
  // A standard key goes through the host first, which keeps its own view
  // of the information in step; the entry then gets the very bytes.
  if (IsStandardInfoKey(keyText) && !isName) {
    const char* data = reinterpret_cast<const char*>(bytes.Data());
    if (RunInHostFrame([&] { PDDocSetInfo(doc, keyText, data != nullptr ? data : "", bytes.Length()); }) != 0)
      return false;
  }
  CosObj dict;
  // Looked up only after the host call, so that an Info dictionary which that call may have made
  // is found and used rather than a second one created.
  if (!GetDocumentDict(doc, 1, dict, CosDict) && !CreateInfoDict(doc, dict)) return false;
  const CosDoc cosDoc = PDDocGetCosDoc(doc);
  const ASAtom atom = ASAtomFromString(keyText);
  const CosObj value = isName ? CosNewName(cosDoc, 0, ASAtomFromString(bytes.CStr()))
                              : CosNewString(cosDoc, 0, bytes.Length() > 0 ? reinterpret_cast<const char*>(bytes.Data()) : "",
                                             bytes.Length());
  CosDictRemove(dict, atom);
  CosDictPut(dict, atom, value);
  return true;
}

bool HasInfoDict(PDDoc doc) {
  CosObj dict;
  return GetDocumentDict(doc, 1, dict, CosDict);
}

void RemoveEmptyInfoDict(PDDoc doc) {
  CosObj dict;
  if (!GetDocumentDict(doc, 1, dict, CosDict)) return;
  bool empty = true;
  CosObjEnum(
      dict,
      [](CosObj, CosObj, void* data) -> ASBool {
        *static_cast<bool*>(data) = false;
        // One entry is enough to know, so the enumeration stops here. With no entries the callback
        // does not run and empty stays true.
        return false;
      },
      &empty);
  const CosObj trailer = CosDocGetTrailer(PDDocGetCosDoc(doc));
  if (empty && CosObjGetType(trailer) == CosDict) CosDictRemove(trailer, ASAtomFromString("Info"));
}

void RemoveDocInfoEntryByName(PDDoc doc, GBytes key) {
  GBytes holder;
  RemoveDocInfoEntry(doc, KeyText(key, holder));
}

bool GetTrappedState(PDDoc doc, int& state) {
  GText text;
  const bool read = GetDocInfoTextByName(doc, GBytes("Trapped"), text);
  // State 1 is also what a missing entry or an unknown value gives; only the return value tells a
  // missing entry apart.
  state = 1;
  if (read) {
    const GBytes bytes = PlatformBytes(text);
    const GBytes t(bytes.Data(), bytes.Length());
    if (t == GBytes("True", 4)) state = 2;
    else if (t == GBytes("False", 5)) state = 3;
  }
  return read;
}

bool SetTrappedState(PDDoc doc, const int& state) {
  static const char* const kNames[] = {"Unknown", "True", "False"};
  // Any other state writes nothing: an empty name would replace the
  // document's entry with a value that no reader takes.
  if (state < 1 || state > 3) return false;
  return SetDocInfoTextByName(doc, GBytes("Trapped"), GText(kNames[state - 1]), false);
}

void RemoveTrappedState(PDDoc doc) { RemoveDocInfoEntryByName(doc, GBytes("Trapped")); }

void DecodePdfTextString(const uint8_t* bytes, int count, GText& out) {
  out.Clear();
  if (bytes == nullptr || count < 1) return;
  const bool bigEndian = count > 1 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  const bool littleEndian = count > 1 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  if (bigEndian || littleEndian) {
    // Bytes after the mark, in whole pairs: a count of 7 gives 4, so two units are read and the
    // odd last byte is dropped. A mark alone gives 0 and an empty text.
    const int n = (count / 2) * 2 - 2;
    GBytes units;
    units.SetLength(0);
    for (int i = 0; i < n; i += 2) {
      const uint8_t hi = bigEndian ? bytes[2 + i] : bytes[3 + i];
      const uint8_t lo = bigEndian ? bytes[3 + i] : bytes[2 + i];
      units.AppendUnit(static_cast<uint16_t>((hi << 8) | lo));
    }
    StripEscapeSpan(units);
    out.AssignBytes(units, UnicodeEncoding::Instance());
    return;
  }
  while (count > 0 && bytes[count - 1] == 0) --count;
  // This reading stands unless the language is "jaJA" and the same bytes also convert from
  // Shift-JIS, in which case that reading replaces it.
  out.AssignRange(bytes, count, PDFDocEncoding::Instance());
  GText language;
  GetCurrentLanguage(language);
  if (language == GText("jaJA")) {
    GEncoding* sjis = GetShiftJISEncoding();
    if (sjis != nullptr) {
      GBytes unicode;
      if (UnicodeEncoding::Instance()->Convert(GBytes(bytes, count), sjis, unicode) == 1)
        out.AssignRange(bytes, count, sjis);
    }
  }
}

// PDFDocEncoding is preferred, and UTF-16 is used only when that conversion does not return 1.
// U+4E2D, which PDFDocEncoding lacks, becomes FE FF 4E 2D.
void EncodePdfTextString(const GText& text, GBytes& out) {
  out.SetLength(0);
  if (text.ConvertTo(out, PDFDocEncoding::Instance()) == 1) return;
  GBytes units;
  text.ConvertTo(units, UnicodeEncoding::Instance());
  // Drops whatever the failed conversion may have left, since the mark must come first for
  // DecodePdfTextString to recognise it.
  out.SetLength(0);
  out.AppendByte(0xFE);
  out.AppendByte(0xFF);
  for (int32_t i = 0; i + 1 < units.Length(); i += 2) {
    uint16_t u;
    // Units are read in the machine's own byte order and written high byte first, as the mark FE
    // FF promises.
    std::memcpy(&u, units.Data() + i, 2);
    out.AppendByte(static_cast<uint8_t>(u >> 8));
    out.AppendByte(static_cast<uint8_t>(u & 0xFF));
  }
}

// A name is read as ASCII, not as a PDF text string as in GetDocInfoText, and a string is not cut.
// Other types give an empty text.
void CosObjToText(CosObj obj, GText& out) {
  out.Clear();
  switch (CosObjGetType(obj)) {
    case CosName: out.Assign(ASAtomGetString(CosNameValue(obj)), ASCIIEncoding::Instance()); break;
    case CosString: {
      ASInt32 n = 0;
      const char* s = CosStringValue(obj, &n);
      DecodePdfTextString(reinterpret_cast<const uint8_t*>(s), n, out);
      break;
    }
    default: break;
  }
}

// Here out may hold an object of another type when the answer is false, so it is to be used only
// on true.
bool GetMetadataStream(const CosDoc& doc, CosObj& out) {
  const CosObj root = CosDocGetRoot(doc);
  if (CosObjGetType(root) != CosDict) return false;
  out = CosDictGet(root, ASAtomFromString("Metadata"));
  return CosObjGetType(out) == CosStream;
}

void GetSecurityHandlerName(PDDoc doc, GBytes& out) {
  const ASAtom atom = PDDocGetNewSecurityHandler(doc);
  if (atom == ASAtomNull) {
    out.SetLength(0);
    return;
  }
  const char* text = ASAtomGetString(atom);
  out.Assign(text, static_cast<int32_t>(std::strlen(text)));
}
