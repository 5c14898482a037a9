// The memory and name layer of the PostScript machinery: general blocks from
// the layer's own pages, interned names that live until the layer stops, and
// the table of PostScript error names by error code.
//
// A name reference is a 32-bit word: the address of the name's record (in
// the layer's memory, GFPSMemory.h) with bit 1 set; bit 31 marks an
// executable name. The 256 one-byte names live in a static table instead.
#pragma once

#include <cstdint>

class GFPSMemory;

constexpr uint32_t kGFPSNameFlag = 0x2;
constexpr uint32_t kGFPSExecutableFlag = 0x80000000u;

// Counted start and stop; the first start builds the memory, the name table
// and the error names, the last stop returns all of it at once.
void GFPostScriptStart();
void GFPostScriptStop();

// The (literal) name reference for the bytes, the same for the same bytes
// while the layer runs; 0 for names longer than 16355 bytes or while stopped.
uint32_t GFPSInternName(const void* bytes, int32_t length);
uint32_t GFPSInternNameText(const char* text);
// The zero-terminated text of a name reference ("" for a reference that
// names nothing, such as 0).
const char* GFPSNameText(uint32_t name);
// The bucket of the name table that a name hashes to (1777 buckets).
int32_t GFPSNameBucket(const uint8_t* bytes, int32_t length);

// A general block of the layer's memory for size bytes, 4-byte aligned, with
// a 32-bit size header in front; null while the layer is stopped. Blocks are
// not freed one by one: they go when the layer stops.
void* GFPSAlloc(uint32_t size);
// The running layer's memory, or null.
GFPSMemory* GFPSGetMemory();

// The name of an error code; "unknownerror" for empty slots and codes out of
// the table, so that no missing name reaches a message.
const char* GFPSErrorName(int32_t code);
