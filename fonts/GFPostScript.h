// The name layer of the PostScript machinery: interned names that live until
// the layer stops, and the table of PostScript error names by error code.
#pragma once

#include <cstdint>

// Counted start and stop; the first start interns the error names.
void GFPostScriptStart();
void GFPostScriptStop();

// The interned name for the bytes (the same pointer for the same bytes while
// the layer runs); null for names longer than 16355 bytes or while stopped.
const char* GFPSInternName(const void* bytes, int32_t length);
const char* GFPSInternNameText(const char* text);
// The bucket of the name table that a name hashes to (1777 buckets).
int32_t GFPSNameBucket(const uint8_t* bytes, int32_t length);
// The name of an error code; "unknownerror" for empty slots and codes out of
// the table, so that no missing name reaches a message.
const char* GFPSErrorName(int32_t code);
