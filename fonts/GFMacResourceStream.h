// Plain views of Mac font resources: an iterator over the resources of one
// type, and the font program of a Mac PostScript Type 1 font, kept in "POST"
// resources 501, 502, ..., read as one stream.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/GBytes.h"
#include "foundation/system/GForkSpec.h"
#include "foundation/system/GStream.h"
#include "fonts/GMacResourceFile.h"

class GFMacResourceIterator {
 public:
  // Font exceptions of a damaged map (GSimpleException) pass to the caller.
  GFMacResourceIterator(const GStream& stream, uint32_t type);
  bool Next();
  const GMacResourceRecord& Record() const { return fRecord; }

 private:
  GMacResourceFile fFile;
  GMacResourceType fEntry;
  GMacResourceRecord fRecord;
  int32_t fNext = 0;
};

class GFPostResourceStream : public GStream {
 public:
  enum Mode { kFinished = 0, kResources = 1, kContinuation = 2 };
  GFPostResourceStream(const GForkSpec& continuation, const GMacResourceFile& file);
  ~GFPostResourceStream() override;
  GStream* Clone() const override;
  int32_t Read(GBytes& out, int32_t count) override;
  void Rewind() override;

 private:
  GFPostResourceStream(const GFPostResourceStream& other);
  void FillFromResources(int32_t count);

  std::unique_ptr<GStream> fContinuation;
  GMacResourceFile fFile;
  GBytes fPending;
  int16_t fNextId = 501;
  int fMode = kResources;
};
