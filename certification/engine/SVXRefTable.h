// The readers of a saved file's cross-reference data: classic tables,
// cross-reference streams and trailers. Offsets stated in the file count
// from the header offset; lookups answer absolute file offsets.
//
// Every count and width the file states is checked before it is used: a
// section longer than the bytes left in the file (or entries than the
// stream's data holds), a negative number, or a field width above 4 bytes
// fails the read, which leaves the reader empty.
#pragma once

#include <cstdint>
#include <vector>

#include "certification/engine/SVTokenScanner.h"

struct SVXRefEntry {
  int32_t offset = -1;  // from the header; the index inside an object stream
  int32_t generation = -1;
  bool inUse = false;
  int32_t objectStream = -1;  // the object stream that holds the object, or -1
};

struct SVXRefSection {
  int32_t first = 0;
  std::vector<SVXRefEntry> entries;
};

// The sections read, newest first in lookup order.
class SVXRefSections {
 public:
  // The absolute offset of an object in use with that generation, or -1
  // (also for an object inside an object stream, which has none).
  int64_t Lookup(int32_t number, int32_t generation, int64_t headerOffset) const;
  // The first entry in use for the object with that generation, or none.
  const SVXRefEntry* Find(int32_t number, int32_t generation) const;
  bool IsEmpty() const { return fSections.empty(); }
  // Appends the other's sections after these (searched after them).
  void Append(const SVXRefSections& other);

 protected:
  std::vector<SVXRefSection> fSections;
};

class SVXRefTable : public SVTokenScanner, public SVXRefSections {
 public:
  SVXRefTable(const SVHostFile& file, int64_t position);
  bool Read(int64_t position);
  // From the table's start to its "trailer" keyword; 0 after a failed read.
  int64_t TrailerDistance() const { return fTrailerDistance; }
  int64_t Lookup(int32_t number, int32_t generation) { return SVXRefSections::Lookup(number, generation, HeaderOffset()); }

 private:
  int64_t fTrailerDistance = 0;
};

// Read from the file's bytes: the stream object at the position, its
// dictionary's /W, /Index, /Size and /Prev, and its data decoded through the
// host's stream filters. Entries of type 2 name the object stream that holds
// the object and its index there.
class SVXRefStream : public SVTokenScanner, public SVXRefSections {
 public:
  SVXRefStream(const SVHostFile& file, int64_t position);
  // Reads the sections of the stream at the position, replacing those read
  // before.
  bool Read(int64_t position);
  // Header offset + Prev, or -1 before a successful read.
  int64_t PreviousOffset();
  // The position after the stream object's "endobj", -1 before a read.
  int64_t EndPosition() const { return fEnd; }
  int64_t Lookup(int32_t number, int32_t generation) { return SVXRefSections::Lookup(number, generation, HeaderOffset()); }

 private:
  int64_t fPrev = -1;
  int64_t fEnd = -1;
};

class SVTrailerReader : public SVTokenScanner {
 public:
  SVTrailerReader(const SVHostFile& file, int64_t position);
  bool Read(int64_t position);
  // From "trailer" to the end of "%%EOF" and one line-end byte after it.
  int64_t TrailerLength() const { return fLength; }
  // Header offset + Prev, or -1 without "/Prev".
  int64_t PreviousOffset();
  // Header offset + the trailer's /XRefStm (the cross-reference stream of a
  // hybrid file), or -1 without one.
  int64_t XRefStreamOffset();

 private:
  int64_t fLength = 0;
  int64_t fPrev = -1;
  int64_t fXRefStm = -1;
};

// A token's leading decimal number (a sign allowed), false when it has none
// or it does not fit 32 bits.
bool ParseTokenNumber(const std::string& token, int64_t& value);
