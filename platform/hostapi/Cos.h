// The host's "Cos" table: Cos documents and objects. A Cos object is two
// 32-bit words (CosObj in HostTypes.h): stable for the life of its document,
// usable as a hash key, equal word by word when it names the same object.
#pragma once

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/HostTypes.h"

inline constexpr const char kCosHFTName[] = "Cos";

// A Cos document: a small integer in a pointer type (fits a 32-bit slot).
using CosDoc = struct _t_CosDoc*;
using CosType = ASInt32;

// Object types (CosObjGetType).
inline constexpr CosType CosNull = 0;
inline constexpr CosType CosInteger = 1;
inline constexpr CosType CosFixed = 2;
inline constexpr CosType CosBoolean = 3;
inline constexpr CosType CosName = 4;
inline constexpr CosType CosString = 5;
inline constexpr CosType CosDict = 6;
inline constexpr CosType CosArray = 7;
inline constexpr CosType CosStream = 8;

// Open modes of CosStreamOpenStm.
inline constexpr ASInt32 cosOpenRaw = 1;       // the stored bytes, no filter applied
inline constexpr ASInt32 cosOpenFiltered = 2;  // the decoded bytes

// Positions 2-34, 63 and 68 are the ones the plug-ins call by number.
enum CosSelector : ASUns32 {
  kCosSel_CosObjEqual = 1,
  kCosSel_CosObjGetType = 2,
  kCosSel_CosObjIsIndirect = 3,
  kCosSel_CosObjEnum = 4,
  kCosSel_CosObjGetDoc = 5,
  kCosSel_CosNewNull = 6,
  kCosSel_CosNewInteger = 7,
  kCosSel_CosNewFixed = 8,
  kCosSel_CosNewBoolean = 9,
  kCosSel_CosNewName = 10,
  kCosSel_CosNewString = 11,
  kCosSel_CosNewArray = 12,
  kCosSel_CosNewDict = 13,
  kCosSel_CosNewStream = 14,
  kCosSel_CosIntegerValue = 15,
  kCosSel_CosFixedValue = 16,
  kCosSel_CosBooleanValue = 17,
  kCosSel_CosStringValue = 18,
  kCosSel_CosNameValue = 19,
  kCosSel_CosObjDestroy = 20,
  kCosSel_CosDictGet = 21,
  kCosSel_CosDictPut = 22,
  kCosSel_CosDictRemove = 23,
  kCosSel_CosDictKnown = 24,
  kCosSel_CosArrayGet = 25,
  kCosSel_CosArrayPut = 26,
  kCosSel_CosArrayInsert = 27,
  kCosSel_CosArrayRemove = 28,
  kCosSel_CosArrayLength = 29,
  kCosSel_CosStreamLength = 30,
  kCosSel_CosStreamDict = 31,
  kCosSel_CosStreamOpenStm = 32,
  kCosSel_CosObjCopy = 33,
  kCosSel_CosDocGetRoot = 34,
  kCosSel_CosDocGetInfoDict = 35,
  kCosSel_CosObjGetID = 36,
  kCosSel_CosObjGetGeneration = 37,
  kCosSel_CosDocGetObjByID = 38,
  kCosSel_CosStringGetHexFlag = 39,
  kCosSel_CosStringSetHexFlag = 40,
  kCosSel_CosDocGetTrailer = 41,
  kCosSel_CosObjCopyFiltered = 42,
  kCosSel_CosDocCryptString = 43,
  kCosSel_CosObjIsCompressed = 63,
  kCosSel_CosObjUncompress = 68,
  kCosSel_Count = 128
};

// Called per entry of a dictionary (key name, value) or element of an array
// (element, null); answering false stops the walk.
using CosObjEnumProc = ASBool (*)(CosObj key, CosObj value, void* clientData);
// The filter of CosObjCopyFiltered: answers false to leave an object out of
// the copy (it is copied as the null object).
using CosObjCopyFilterProc = ASBool (*)(CosObj obj, void* clientData);

using CosObjEqualProc = ASBool (*)(CosObj a, CosObj b);
using CosObjGetTypeProc = CosType (*)(CosObj obj);
using CosObjIsIndirectProc = ASBool (*)(CosObj obj);
using CosObjEnumEntryProc = ASBool (*)(CosObj obj, CosObjEnumProc proc, void* clientData);
using CosObjGetDocProc = CosDoc (*)(CosObj obj);
using CosNewNullProc = CosObj (*)();
using CosNewIntegerProc = CosObj (*)(CosDoc doc, ASBool indirect, ASInt32 value);
using CosNewFixedProc = CosObj (*)(CosDoc doc, ASBool indirect, ASFixed value);
using CosNewBooleanProc = CosObj (*)(CosDoc doc, ASBool indirect, ASBool value);
using CosNewNameProc = CosObj (*)(CosDoc doc, ASBool indirect, ASAtom name);
using CosNewStringProc = CosObj (*)(CosDoc doc, ASBool indirect, const char* bytes, ASInt32 length);
using CosNewArrayProc = CosObj (*)(CosDoc doc, ASBool indirect, ASInt32 capacity);
using CosNewDictProc = CosObj (*)(CosDoc doc, ASBool indirect, ASInt32 capacity);
// encode non-zero: the source bytes are decoded and the host encodes them with
// the attributes' "Filter"; 0: the bytes are stored exactly as given.
using CosNewStreamProc = CosObj (*)(CosDoc doc, ASBool indirect, ASStm source, ASInt32 start,
                                    ASBool encode, CosObj attributes, CosObj encodeParms,
                                    ASInt32 length);
using CosIntegerValueProc = ASInt32 (*)(CosObj obj);
using CosFixedValueProc = ASFixed (*)(CosObj obj);
using CosBooleanValueProc = ASBool (*)(CosObj obj);
using CosStringValueProc = const char* (*)(CosObj obj, ASInt32* length);
using CosNameValueProc = ASAtom (*)(CosObj obj);
using CosObjDestroyProc = void (*)(CosObj obj);
using CosDictGetProc = CosObj (*)(CosObj dict, ASAtom key);
using CosDictPutProc = void (*)(CosObj dict, ASAtom key, CosObj value);
using CosDictRemoveProc = void (*)(CosObj dict, ASAtom key);
using CosDictKnownProc = ASBool (*)(CosObj dict, ASAtom key);
using CosArrayGetProc = CosObj (*)(CosObj array, ASInt32 index);
using CosArrayPutProc = void (*)(CosObj array, ASInt32 index, CosObj value);
using CosArrayInsertProc = void (*)(CosObj array, ASInt32 index, CosObj value);
using CosArrayRemoveProc = void (*)(CosObj array, ASInt32 index);
using CosArrayLengthProc = ASInt32 (*)(CosObj array);
using CosStreamLengthProc = ASInt32 (*)(CosObj stream);
using CosStreamDictProc = CosObj (*)(CosObj stream);
using CosStreamOpenStmProc = ASStm (*)(CosObj stream, ASInt32 mode);
using CosObjCopyProc = CosObj (*)(CosObj obj, CosDoc target, ASBool copyIndirect);
using CosObjCopyFilteredProc = CosObj (*)(CosObj obj, CosDoc target, ASBool copyIndirect,
                                          CosObjCopyFilterProc filter, void* clientData);
using CosDocGetRootProc = CosObj (*)(CosDoc doc);
using CosDocGetInfoDictProc = CosObj (*)(CosDoc doc);
using CosDocGetTrailerProc = CosObj (*)(CosDoc doc);
using CosObjGetIDProc = ASInt32 (*)(CosObj obj);
using CosObjGetGenerationProc = ASInt32 (*)(CosObj obj);
using CosDocGetObjByIDProc = CosObj (*)(CosDoc doc, ASInt32 id);
using CosStringGetHexFlagProc = ASBool (*)(CosObj obj);
using CosStringSetHexFlagProc = void (*)(CosObj obj, ASBool hex);
// A string of the indirect object (number, generation) as the document's
// security writes it into the file (encrypt non-zero) or as a reader
// decrypts it from there (0); a document without security, or whose strings
// it leaves plain, answers the bytes unchanged. Answers the result's length
// (the bytes written to out when it holds that many), or -1 for bytes that
// no string of the document can hold encrypted.
using CosDocCryptStringProc = ASInt32 (*)(CosDoc doc, ASInt32 number, ASInt32 generation, ASBool encrypt,
                                          const char* bytes, ASInt32 length, char* out, ASInt32 outSize);
using CosObjIsCompressedProc = ASBool (*)(CosObj obj);
using CosObjUncompressProc = void (*)(CosObj obj);
