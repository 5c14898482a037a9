// The Cos repairs of the page write-back: stripping the rendering-intent
// removal markers from content streams, and dropping graphics-state keys that
// only carry their defaults. Both work copy-on-write: a dictionary, stream or
// resource that might be shared with other pages or forms is never changed in
// place; the page (or form copy) gets new objects instead.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/base/GArray.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"

// The marker name the rendering-intent removal writes as an element's intent.
inline constexpr const char kRemovalMarker[] = "KWEL:RI_to_be_removed";

// Removes every "/<marker> ri" (one space before the operator) from content
// bytes; answers how many were removed.
int32_t StripMarkerOperators(std::string& content);

// A new indirect stream with S's decoded data minus the markers, encoded
// again with S's filters. S is not changed. The data passes through
// MarkerFilterReadProc as the host encodes it; it is never held whole.
CosObj ReencodeWithoutMarker(CosObj stream);

// The host read procedure of that stream: up to n marker-free bytes of the
// reader (a GBufferedStream over the decoded source) into the buffer; 0 at
// the end. It reads one marker length ahead, so that a marker split across
// two calls is removed too, and puts the excess back into the reader.
ASInt32 MarkerFilterReadProc(char* buffer, ASInt32 n, void* reader);

// Gives every form XObject reachable from O's resources (nested forms too) a
// marker-free copy. O's resources and XObject dictionaries are replaced by
// new ones holding the copies; a form met twice is filtered once.
void RefilterFormXObjects(CosObj holder);

// Removes the keys from every graphics state of O's resources and of the
// forms they use. Only when a key is removed does anything change, and then
// on new objects: new resources, graphics-state and XObject dictionaries and
// new form streams are put in O, so that pages or forms sharing the old ones
// keep them.
void PruneExtGStateKeys(CosObj holder, const GArray<uint16_t>& keys);

// A shallow copy of a dictionary (values shared) in the same document.
CosObj ShallowCopyDict(CosObj dict, bool indirect);
// A new indirect stream with the same stored bytes and dictionary entries.
CosObj CopyStreamAsIs(CosObj stream);
