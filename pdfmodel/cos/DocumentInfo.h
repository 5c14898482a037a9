// Document information (Info entries, the Trapped state), PDF text strings,
// and the document's Info dictionary, catalog, private catalog dictionary and
// metadata stream.
#pragma once

#include "binding/PDModelCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"

inline constexpr int kDocInfoMaxValueBytes = 512;

bool IsStandardInfoKey(const char* key);

bool GetDocInfoText(PDDoc doc, const char* key, GText& out);
bool GetDocInfoTextByName(PDDoc doc, GBytes key, GText& out);
// True when the value was written. A host error on a standard key answers
// false; a non-standard key asked to hold a name whose encoded text is not a
// plain C string (UTF-16) is written as a string so that nothing is cut.
bool SetDocInfoText(PDDoc doc, const char* key, const GText& text, bool asString);
bool SetDocInfoTextByName(PDDoc doc, GBytes key, const GText& text, bool asString);
// Nothing when the document has no Info dictionary: a removal never makes one.
void RemoveDocInfoEntry(PDDoc doc, const char* key);
void RemoveDocInfoEntryByName(PDDoc doc, GBytes key);
// The entry's value as the file holds it, a string's bytes whole (an empty
// string included) or a name's: false when there is no such string or name.
// Undo puts the very value back with SetDocInfoEntryValue.
bool GetDocInfoEntryValue(PDDoc doc, GBytes key, GBytes& bytes, bool& isName);
bool SetDocInfoEntryValue(PDDoc doc, GBytes key, const GBytes& bytes, bool isName);

// Whether the trailer holds an Info dictionary.
bool HasInfoDict(PDDoc doc);
// Takes the Info dictionary out of the trailer when no entry is left in it:
// undo of a change that made the dictionary in a document that had none
// gives back the document without one.
void RemoveEmptyInfoDict(PDDoc doc);

// 1 Unknown, 2 True, 3 False.
bool GetTrappedState(PDDoc doc, int& state);
// Refuses (false, nothing written) a state outside 1 to 3.
bool SetTrappedState(PDDoc doc, const int& state);
void RemoveTrappedState(PDDoc doc);

void DecodePdfTextString(const uint8_t* bytes, int count, GText& out);
void EncodePdfTextString(const GText& text, GBytes& out);
void CosObjToText(CosObj obj, GText& out);

// which: 1 Info, 2 catalog, 3 the private "KWEL:Tarlemo" dictionary.
bool GetDocumentDict(PDDoc doc, int which, CosObj& out, int expectedType);
bool GetMetadataStream(const CosDoc& doc, CosObj& out);
void GetSecurityHandlerName(PDDoc doc, GBytes& out);
