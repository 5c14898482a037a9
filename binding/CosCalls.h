// Calls into the host's "Cos" table, through the table bound at the
// handshake: the plug-ins call CosObjGetType(obj) and so on by name.
#pragma once

#include "binding/HostBinding.h"

// Like the other calls here, this indexes the bound table without a null check, so it can run only
// once the handshake has bound the Cos table.
inline ASBool CosObjEqual(CosObj a, CosObj b) {
  return HostEntry<CosObjEqualProc>(gHostBinding.cos.table, kCosSel_CosObjEqual)(a, b);
}
inline CosType CosObjGetType(CosObj obj) {
  return HostEntry<CosObjGetTypeProc>(gHostBinding.cos.table, kCosSel_CosObjGetType)(obj);
}
inline ASBool CosObjIsIndirect(CosObj obj) {
  return HostEntry<CosObjIsIndirectProc>(gHostBinding.cos.table, kCosSel_CosObjIsIndirect)(obj);
}
// CosObjEnumEntryProc is the type of the table entry, while CosObjEnumProc is the caller's
// callback. The callback gets clientData back with each item and ends the walk early by returning
// false.
inline ASBool CosObjEnum(CosObj obj, CosObjEnumProc proc, void* clientData) {
  return HostEntry<CosObjEnumEntryProc>(gHostBinding.cos.table, kCosSel_CosObjEnum)(obj, proc, clientData);
}
inline CosDoc CosObjGetDoc(CosObj obj) {
  return HostEntry<CosObjGetDocProc>(gHostBinding.cos.table, kCosSel_CosObjGetDoc)(obj);
}
// Takes no document, because a null object belongs to none.
inline CosObj CosNewNull() {
  return HostEntry<CosNewNullProc>(gHostBinding.cos.table, kCosSel_CosNewNull)();
}
// With indirect true the object gets its own number in doc and can be referred to from several
// places; with false it is a plain value to be put into one container.
inline CosObj CosNewInteger(CosDoc doc, ASBool indirect, ASInt32 value) {
  return HostEntry<CosNewIntegerProc>(gHostBinding.cos.table, kCosSel_CosNewInteger)(doc, indirect, value);
}
// An ASFixed holds 16 fraction bits, so 1.5 is passed as 0x00018000.
inline CosObj CosNewFixed(CosDoc doc, ASBool indirect, ASFixed value) {
  return HostEntry<CosNewFixedProc>(gHostBinding.cos.table, kCosSel_CosNewFixed)(doc, indirect, value);
}
inline CosObj CosNewBoolean(CosDoc doc, ASBool indirect, ASBool value) {
  return HostEntry<CosNewBooleanProc>(gHostBinding.cos.table, kCosSel_CosNewBoolean)(doc, indirect, value);
}
// The atom holds the name without the slash of PDF syntax: the atom of "Type" makes /Type.
inline CosObj CosNewName(CosDoc doc, ASBool indirect, ASAtom name) {
  return HostEntry<CosNewNameProc>(gHostBinding.cos.table, kCosSel_CosNewName)(doc, indirect, name);
}
// The length is passed apart from the bytes because a PDF string may contain zero bytes.
inline CosObj CosNewString(CosDoc doc, ASBool indirect, const char* bytes, ASInt32 length) {
  return HostEntry<CosNewStringProc>(gHostBinding.cos.table, kCosSel_CosNewString)(doc, indirect, bytes, length);
}
// The capacity is a hint for the first allocation, not a limit: the new array is empty and grows
// as elements are added.
inline CosObj CosNewArray(CosDoc doc, ASBool indirect, ASInt32 capacity) {
  return HostEntry<CosNewArrayProc>(gHostBinding.cos.table, kCosSel_CosNewArray)(doc, indirect, capacity);
}
inline CosObj CosNewDict(CosDoc doc, ASBool indirect, ASInt32 capacity) {
  return HostEntry<CosNewDictProc>(gHostBinding.cos.table, kCosSel_CosNewDict)(doc, indirect, capacity);
}
// Pass encode as true when the source holds plain data that must still go through the filters
// named in attributes, and false when its bytes are already encoded.
inline CosObj CosNewStream(CosDoc doc, ASBool indirect, ASStm source, ASInt32 start, ASBool encode, CosObj attributes, CosObj encodeParms, ASInt32 length) {
  return HostEntry<CosNewStreamProc>(gHostBinding.cos.table, kCosSel_CosNewStream)(doc, indirect, source, start, encode, attributes, encodeParms, length);
}
inline ASInt32 CosIntegerValue(CosObj obj) {
  return HostEntry<CosIntegerValueProc>(gHostBinding.cos.table, kCosSel_CosIntegerValue)(obj);
}
// The result is scaled by 65536, so it cannot be mixed with CosIntegerValue results as it is: a 2
// there corresponds to 0x00020000 here.
inline ASFixed CosFixedValue(CosObj obj) {
  return HostEntry<CosFixedValueProc>(gHostBinding.cos.table, kCosSel_CosFixedValue)(obj);
}
inline ASBool CosBooleanValue(CosObj obj) {
  return HostEntry<CosBooleanValueProc>(gHostBinding.cos.table, kCosSel_CosBooleanValue)(obj);
}
// Use the length written here rather than strlen, since the bytes may include zeros. The buffer is
// the host's: do not free it, and copy the bytes before asking for another string.
inline const char* CosStringValue(CosObj obj, ASInt32* length) {
  return HostEntry<CosStringValueProc>(gHostBinding.cos.table, kCosSel_CosStringValue)(obj, length);
}
inline ASAtom CosNameValue(CosObj obj) {
  return HostEntry<CosNameValueProc>(gHostBinding.cos.table, kCosSel_CosNameValue)(obj);
}
inline void CosObjDestroy(CosObj obj) {
  HostEntry<CosObjDestroyProc>(gHostBinding.cos.table, kCosSel_CosObjDestroy)(obj);
}
// A missing key gives the null object rather than an error, so check the type of the result before
// reading a value from it.
inline CosObj CosDictGet(CosObj dict, ASAtom key) {
  return HostEntry<CosDictGetProc>(gHostBinding.cos.table, kCosSel_CosDictGet)(dict, key);
}
// Replaces the value when the key is already there. A direct array or dictionary may sit in only
// one container; make it indirect to share it.
inline void CosDictPut(CosObj dict, ASAtom key, CosObj value) {
  HostEntry<CosDictPutProc>(gHostBinding.cos.table, kCosSel_CosDictPut)(dict, key, value);
}
inline void CosDictRemove(CosObj dict, ASAtom key) {
  HostEntry<CosDictRemoveProc>(gHostBinding.cos.table, kCosSel_CosDictRemove)(dict, key);
}
inline ASBool CosDictKnown(CosObj dict, ASAtom key) {
  return HostEntry<CosDictKnownProc>(gHostBinding.cos.table, kCosSel_CosDictKnown)(dict, key);
}
inline CosObj CosArrayGet(CosObj array, ASInt32 index) {
  return HostEntry<CosArrayGetProc>(gHostBinding.cos.table, kCosSel_CosArrayGet)(array, index);
}
inline void CosArrayPut(CosObj array, ASInt32 index, CosObj value) {
  HostEntry<CosArrayPutProc>(gHostBinding.cos.table, kCosSel_CosArrayPut)(array, index, value);
}
// Elements from index onward move up by one, where CosArrayPut overwrites the element in place.
inline void CosArrayInsert(CosObj array, ASInt32 index, CosObj value) {
  HostEntry<CosArrayInsertProc>(gHostBinding.cos.table, kCosSel_CosArrayInsert)(array, index, value);
}
// Later elements move down by one: after removing index 1 of four, the old element 2 is at 1.
// Loops that remove several elements should therefore run from the end.
inline void CosArrayRemove(CosObj array, ASInt32 index) {
  HostEntry<CosArrayRemoveProc>(gHostBinding.cos.table, kCosSel_CosArrayRemove)(array, index);
}
inline ASInt32 CosArrayLength(CosObj array) {
  return HostEntry<CosArrayLengthProc>(gHostBinding.cos.table, kCosSel_CosArrayLength)(array);
}
// Counts the bytes as stored, with the filters still applied, so decoded data can be longer.
inline ASInt32 CosStreamLength(CosObj stream) {
  return HostEntry<CosStreamLengthProc>(gHostBinding.cos.table, kCosSel_CosStreamLength)(stream);
}
inline CosObj CosStreamDict(CosObj stream) {
  return HostEntry<CosStreamDictProc>(gHostBinding.cos.table, kCosSel_CosStreamDict)(stream);
}
// The mode chooses between the stored bytes and the decoded ones. The caller must close the
// returned stream with ASStmClose, or hand it to a GHostInputStream, which does so.
inline ASStm CosStreamOpenStm(CosObj stream, ASInt32 mode) {
  return HostEntry<CosStreamOpenStmProc>(gHostBinding.cos.table, kCosSel_CosStreamOpenStm)(stream, mode);
}
// Object numbers of one document mean nothing in another, so an object has to be copied before it
// is put into a container of the target.
inline CosObj CosObjCopy(CosObj obj, CosDoc target, ASBool copyIndirect) {
  return HostEntry<CosObjCopyProc>(gHostBinding.cos.table, kCosSel_CosObjCopy)(obj, target, copyIndirect);
}
inline CosObj CosDocGetRoot(CosDoc doc) {
  return HostEntry<CosDocGetRootProc>(gHostBinding.cos.table, kCosSel_CosDocGetRoot)(doc);
}
inline CosObj CosDocGetInfoDict(CosDoc doc) {
  return HostEntry<CosDocGetInfoDictProc>(gHostBinding.cos.table, kCosSel_CosDocGetInfoDict)(doc);
}
// The number identifies an indirect object only within its own document; keep the CosDoc with it
// for a later CosDocGetObjByID.
inline ASInt32 CosObjGetID(CosObj obj) {
  return HostEntry<CosObjGetIDProc>(gHostBinding.cos.table, kCosSel_CosObjGetID)(obj);
}
inline ASInt32 CosObjGetGeneration(CosObj obj) {
  return HostEntry<CosObjGetGenerationProc>(gHostBinding.cos.table, kCosSel_CosObjGetGeneration)(obj);
}
inline CosObj CosDocGetObjByID(CosDoc doc, ASInt32 id) {
  return HostEntry<CosDocGetObjByIDProc>(gHostBinding.cos.table, kCosSel_CosDocGetObjByID)(doc, id);
}
inline ASBool CosStringGetHexFlag(CosObj obj) {
  return HostEntry<CosStringGetHexFlagProc>(gHostBinding.cos.table, kCosSel_CosStringGetHexFlag)(obj);
}
// The flag affects only how the string is written, as hexadecimal digits or as literal text; its
// bytes stay the same.
inline void CosStringSetHexFlag(CosObj obj, ASBool hex) {
  HostEntry<CosStringSetHexFlagProc>(gHostBinding.cos.table, kCosSel_CosStringSetHexFlag)(obj, hex);
}
inline CosObj CosDocGetTrailer(CosDoc doc) {
  return HostEntry<CosDocGetTrailerProc>(gHostBinding.cos.table, kCosSel_CosDocGetTrailer)(doc);
}
inline CosObj CosObjCopyFiltered(CosObj obj, CosDoc target, ASBool copyIndirect, CosObjCopyFilterProc filter, void* clientData) {
  return HostEntry<CosObjCopyFilteredProc>(gHostBinding.cos.table, kCosSel_CosObjCopyFiltered)(obj, target, copyIndirect, filter, clientData);
}
// The object number and generation are passed because PDF's standard encryption can derive a
// separate key for each object from them. The input may hold zero bytes, and outSize is the room
// in out.
inline ASInt32 CosDocCryptString(CosDoc doc, ASInt32 number, ASInt32 generation, ASBool encrypt, const char* bytes,
                                 ASInt32 length, char* out, ASInt32 outSize) {
  return HostEntry<CosDocCryptStringProc>(gHostBinding.cos.table, kCosSel_CosDocCryptString)(
      doc, number, generation, encrypt, bytes, length, out, outSize);
}
// Compressed here means kept inside an object stream, as PDF 1.5 allows, and has nothing to do
// with a stream's own filters.
inline ASBool CosObjIsCompressed(CosObj obj) {
  return HostEntry<CosObjIsCompressedProc>(gHostBinding.cos.table, kCosSel_CosObjIsCompressed)(obj);
}
inline void CosObjUncompress(CosObj obj) {
  HostEntry<CosObjUncompressProc>(gHostBinding.cos.table, kCosSel_CosObjUncompress)(obj);
}
