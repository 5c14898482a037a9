// A stream over a host stream (a stream of the host's "AcroSupport" table):
// lets the foundation's readers take data the host hands out.
#pragma once

#include "foundation/system/GStream.h"
#include "platform/hostapi/AcroSupport.h"

class GHostInputStream : public GStream {
 public:
  // Takes the host stream over: the destructor closes it.
  explicit GHostInputStream(ASStm stream);
  ~GHostInputStream() override;

  // A host stream cannot be cloned.
  GStream* Clone() const override { return nullptr; }
  // Up to count bytes into out; -1 at the end, with out left empty.
  int32_t Read(GBytes& out, int32_t count) override;
  // A host stream reads forward only.
  void Rewind() override {}

 private:
  ASStm fStream;
};
