// The report record entries that checks, light operations and command-style
// operations write for their hits and changes: the record header and the
// per-object and per-page entries. A record instance counts its hits under
// key 8 and the pages under key 21; in report data mode a separate entry
// carries its own header and reference instead.
#pragma once

#include <cstdint>
#include <functional>

class XACosDict;
class XANode;
class XAObjectRef;

// Record keys.
inline constexpr int32_t kRecordTypeKey = 2;
inline constexpr int32_t kRecordActionIdKey = 6;
inline constexpr int32_t kRecordActionTypeKey = 7;
inline constexpr int32_t kRecordOccurrencesKey = 8;
inline constexpr int32_t kRecordFirstKey = 9;
inline constexpr int32_t kRecordReferenceKey = 11;
inline constexpr int32_t kRecordReferenceValueKey = 16;
inline constexpr int32_t kRecordValueKey = 17;
inline constexpr int32_t kRecordOperatorKey = 18;
inline constexpr int32_t kRecordValue2Key = 20;
inline constexpr int32_t kRecordPageRangeKey = 21;
inline constexpr int32_t kRecordPageKey = 25;
inline constexpr int32_t kRecordKindKey = 28;
inline constexpr int32_t kRecordLogKindKey = 30;

// Values of the header (written as base-62 names).
inline constexpr int32_t kRecordTypeActionDict = 5;
inline constexpr int32_t kActionTypeChange = 12;
inline constexpr int32_t kActionTypeWarning = 13;
inline constexpr int32_t kActionTypeError = 14;
inline constexpr int32_t kActionTypeInform = 15;

// Element kinds of the hit under key 28.
inline constexpr int32_t kRecordGraphicElement = 512;
inline constexpr int32_t kRecordAnnotation = 0x2000000;

struct XAVRecordHeader {
  int32_t typeCode;
  int32_t actionType;
  int32_t reportVersion;
  // Written under key 30 as an integer when not -1 (log records).
  int32_t logKind = -1;
};

// Key 2, key 6, key 7, the version range and, for log records, key 30.
void WriteRecordHeader(XACosDict& record, const XAVRecordHeader& header);

// An entry for an object given by its reference, with its kind under key 28.
void WriteRefEntry(XACosDict& record, const XAVRecordHeader& header, bool separate, int32_t kind,
                   const XAObjectRef& ref);
// The same for an object on the page given, whose reference makeRef fills
// in only when the entry needs it (a further hit of a counting record does
// not).
void WriteRefEntry(XACosDict& record, const XAVRecordHeader& header, bool separate, int32_t kind, int32_t page,
                   const std::function<void(XAObjectRef&)>& makeRef);

// An entry for a page (or a node without a page when the index is negative:
// the hit still counts).
void WritePageIndexEntry(XACosDict& record, const XAVRecordHeader& header, bool separate, int32_t pageIndex);

// Adds the page to the range list under key 21, writing it back only when
// the page is new.
void AddRecordPage(XACosDict& record, int32_t pageIndex);

// The reference of an annotation: its page and its rectangle.
void GetAnnotationRef(const XANode& annotation, XAObjectRef& out);
