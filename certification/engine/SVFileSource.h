// A reader over a saved document's file, or over its first n bytes (the
// file as it was when it had that length): the header offset, the last
// "startxref", the offset and the value of an object as the newest revision
// that lists it says, and the end of every revision.
//
// The revisions are read from the file's bytes along the "/Prev" chain,
// whatever each one holds: a classic table, a cross-reference stream, or a
// table with the "/XRefStm" of a hybrid file; objects inside object streams
// are read from the decoded object stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVRawObject.h"
#include "certification/engine/SVXRefTable.h"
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
  // chain of revisions, and for an object inside an object stream).
  int64_t FindObjectOffset(int32_t number, int32_t generation);
  int64_t FindObjectOffsetOf(CosObj object);
  // The object's value as the file holds it, from its own place or from
  // the object stream that holds it (a stream answers its dictionary).
  bool ReadObject(int32_t number, int32_t generation, SVRawValue& out);
  bool ReadObjectOf(CosObj object, SVRawValue& out);
  // The revision ends, oldest first: each ends after the "%%EOF" that
  // follows its cross-reference section (one line-end byte included).
  int32_t RevisionCount();
  int64_t RevisionEnd(int32_t index);
  // The "startxref" value plus the header offset, or -1.
  int64_t StartXRef();

 private:
  struct Revision {
    SVXRefSections sections;
    int64_t end = -1;
  };
  // The revisions from the newest along "/Prev", read once; a broken or
  // cyclic chain keeps those read before the break.
  const std::vector<Revision>& Chain();
  const SVXRefEntry* FindEntry(int32_t number, int32_t generation);
  int64_t EndAfter(int64_t position);
  void BuildRevisionEnds();
  bool ObjectIdOf(CosObj object, int32_t& number, int32_t& generation);

  std::unique_ptr<SVHostFile> fFile;
  int64_t fLength;
  int64_t fHeaderOffset = -2;
  std::unique_ptr<std::vector<Revision>> fChain;
  std::unique_ptr<std::vector<int64_t>> fRevisionEnds;
};
