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
#include "platform/hostapi/Cos.h"

struct SVXRefEntry {
  int32_t offset = -1;  // from the header
  int32_t generation = -1;
  bool inUse = false;
};

struct SVXRefSection {
  int32_t first = 0;
  std::vector<SVXRefEntry> entries;
};

// The sections read, newest first in lookup order.
class SVXRefSections {
 public:
  // The absolute offset of an object in use with that generation, or -1.
  int64_t Lookup(int32_t number, int32_t generation, int64_t headerOffset) const;
  bool IsEmpty() const { return fSections.empty(); }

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

class SVXRefStream : public SVTokenScanner, public SVXRefSections {
 public:
  SVXRefStream(const SVHostFile& file, int64_t position, CosDoc doc);
  // Adds the sections of the stream at the position (those of streams read
  // before stay, and are searched first).
  bool Read(int64_t position);
  // Header offset + Prev, or -1 before a successful read.
  int64_t PreviousOffset();
  int64_t Lookup(int32_t number, int32_t generation) { return SVXRefSections::Lookup(number, generation, HeaderOffset()); }

 private:
  CosDoc fDoc;
  int64_t fPrev = -1;
};

class SVTrailerReader : public SVTokenScanner {
 public:
  SVTrailerReader(const SVHostFile& file, int64_t position);
  bool Read(int64_t position);
  // From "trailer" to the end of "%%EOF" and one line-end byte after it.
  int64_t TrailerLength() const { return fLength; }
  // Header offset + Prev, or -1 without "/Prev".
  int64_t PreviousOffset();

 private:
  int64_t fLength = 0;
  int64_t fPrev = -1;
};

// A token's leading decimal number (a sign allowed), false when it has none
// or it does not fit 32 bits.
bool ParseTokenNumber(const std::string& token, int64_t& value);
