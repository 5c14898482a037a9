/*
 * Converts a record of paths, dates and checksums to and from a Cos dictionary. The dictionary
 * constructor and Write share the same seven keys, and the helpers come in pairs, one reading a
 * type and one writing it, so a new key or encoding on one side needs the same change on the
 * other. Reading is tolerant: a value of the wrong type leaves its field empty instead of failing
 * the record.
 */
#include "certification/engine/SVOrigDocRecord.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"

namespace {
ASAtom Key(const char* name) { return ASAtomFromString(name); }

CosObj Entry(CosObj dict, const char* key) { return CosDictGet(dict, Key(key)); }

// False leaves out untouched. The length comes from the host and not from a terminator, because
// string bytes may contain zeros.
bool StringBytes(CosObj obj, GBytes& out) {
  if (CosObjGetType(obj) != CosString) return false;
  ASInt32 length = 0;
  const char* bytes = CosStringValue(obj, &length);
  out = GBytes(reinterpret_cast<const uint8_t*>(bytes), length);
  return true;
}

GText SystemText(CosObj obj) {
  GBytes bytes;
  if (!StringBytes(obj, bytes)) return GText();
  return GText(reinterpret_cast<const char*>(bytes.Data()), bytes.Length(), GetSystemEncoding());
}

GDayTime Date(CosObj obj) {
  GDayTime date;
  GBytes bytes;
  if (StringBytes(obj, bytes)) date.FromPDFString(bytes);
  return date;
}

// Only a string of exactly 16 bytes fills the array; one of 15 or 17 gives no checksum, which also
// keeps the memcpy within both buffers.
std::optional<SVChecksum> Checksum(CosObj obj) {
  GBytes bytes;
  if (!StringBytes(obj, bytes) || bytes.Length() != 16) return std::nullopt;
  SVChecksum sum;
  std::memcpy(sum.data(), bytes.Data(), 16);
  return sum;
}

CosObj SystemString(CosDoc doc, const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, GetSystemEncoding());
  return CosNewString(doc, false, reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

CosObj DateString(CosDoc doc, const GDayTime& date) {
  GBytes bytes;
  date.ToPDFString(bytes);
  // strlen ends the text at the first zero byte, so a terminator held in the buffer does not
  // become part of the PDF string.
  return CosNewString(doc, false, bytes.CStr(), static_cast<ASInt32>(std::strlen(bytes.CStr())));
}

CosObj HexString(CosDoc doc, const SVChecksum& sum) {
  const CosObj string = CosNewString(doc, false, reinterpret_cast<const char*>(sum.data()), 16);
  // The flag changes only the written form, to <...>; the value stays the 16 raw bytes that
  // Checksum expects.
  CosStringSetHexFlag(string, true);
  return string;
}
}  // namespace

SVOrigDocRecord::SVOrigDocRecord(const GText& fullPath, const GText& relativePath, const GText& typeDescription,
                                 const GDayTime& created, const GDayTime& modified,
                                 const std::optional<SVChecksum>& dataChecksum,
                                 const std::optional<SVChecksum>& resourceChecksum)
    : fFullPath(fullPath),
      fRelativePath(relativePath),
      fTypeDescription(typeDescription),
      fCreated(created),
      fModified(modified),
      fDataChecksum(dataChecksum),
      fResourceChecksum(resourceChecksum) {}

SVOrigDocRecord::SVOrigDocRecord(CosObj dict) {
  if (CosObjGetType(dict) != CosDict) return;
  fFullPath = SystemText(Entry(dict, "FullPath"));
  fRelativePath = SystemText(Entry(dict, "RelativePath"));
  fTypeDescription = SystemText(Entry(dict, "TypeDescription"));
  fCreated = Date(Entry(dict, "CreationDate"));
  fModified = Date(Entry(dict, "ModificationDate"));
  fDataChecksum = Checksum(Entry(dict, "DataChecksum"));
  fResourceChecksum = Checksum(Entry(dict, "ResourceChecksum"));
}

CosObj SVOrigDocRecord::Write(CosDoc doc) const {
  // Seven is the entry count with both checksums; an absent one gets no key, which the constructor
  // reads back as absent.
  const CosObj dict = CosNewDict(doc, false, 7);
  CosDictPut(dict, Key("FullPath"), SystemString(doc, fFullPath));
  CosDictPut(dict, Key("RelativePath"), SystemString(doc, fRelativePath));
  CosDictPut(dict, Key("TypeDescription"), SystemString(doc, fTypeDescription));
  CosDictPut(dict, Key("CreationDate"), DateString(doc, fCreated));
  CosDictPut(dict, Key("ModificationDate"), DateString(doc, fModified));
  if (fDataChecksum) CosDictPut(dict, Key("DataChecksum"), HexString(doc, *fDataChecksum));
  if (fResourceChecksum) CosDictPut(dict, Key("ResourceChecksum"), HexString(doc, *fResourceChecksum));
  return dict;
}
