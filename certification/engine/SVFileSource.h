// A reader over a saved document's file, or over its first n bytes (the
// file as it was when it had that length): the header offset, the last
// "startxref", the offset of an object as the newest revision that lists it
// says, and the end of every revision.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "certification/engine/SVHostFile.h"
#include "platform/hostapi/Cos.h"

class SVFileSource {
 public:
  // Over an open file it does not own; length -1: the file's size.
  SVFileSource(ASFile file, int64_t length = -1);
  // Opens the path for reading and owns the file.
  SVFileSource(const GFile& path, int64_t length = -1);

  const SVHostFile& File() const { return *fFile; }
  bool IsOpen() const { return fFile->IsOpen(); }
  int64_t Length() const { return fLength; }
  // Computed once; -1 without a header.
  int64_t HeaderOffset();
  // The last occurrence that starts at or after the header offset and ends
  // within the length, or -1.
  int64_t FindLast(const std::string& text);
  // The first token at the position is a positive integer.
  bool IsXRefStreamAt(int64_t position);
  // The absolute offset of the object, or -1 (also for a broken or cyclic
  // chain of revisions).
  int64_t FindObjectOffset(int32_t number, int32_t generation, CosDoc doc);
  int64_t FindObjectOffsetOf(CosObj object);
  // The revision ends, oldest first, read from classic tables.
  int32_t RevisionCount();
  int64_t RevisionEnd(int32_t index);
  // The "startxref" value plus the header offset, or -1.
  int64_t StartXRef();

 private:
  void BuildRevisionEnds();

  std::unique_ptr<SVHostFile> fFile;
  int64_t fLength;
  int64_t fHeaderOffset = -2;
  std::unique_ptr<std::vector<int64_t>> fRevisionEnds;
};
