// An image's data as an input stream over the host's data stream, whose
// length is known in advance. Reads go strictly forwards. Clones share the
// host stream; it is closed when the last of them closes or goes away, so
// closing one clone never pulls the stream from under another.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/system/GFileStream.h"
#include "platform/hostapi/AcroSupport.h"

class XAImageDataStream : public GInputStream {
 public:
  XAImageDataStream(ASStm stream, int32_t length, int32_t flag);
  ~XAImageDataStream() override;

  GInputStream* Clone() const override;
  void Seek(int32_t, int32_t) override {}
  int32_t Tell() const override { return fPosition; }
  int32_t GetLength() const override { return fLength; }
  void SetLength(int32_t) override {}
  // Fewer bytes than asked from the host: 0, the position stays.
  int32_t ReadBytes(void* buffer, int32_t count) override;
  void Idle() override { Close(); }
  // Gives up this stream's share; reads answer 0 afterwards.
  void Close();
  int32_t Flag() const { return fFlag; }

 private:
  struct Shared;
  XAImageDataStream(std::shared_ptr<Shared> shared, int32_t length, int32_t flag);

  int32_t fFlag;
  std::shared_ptr<Shared> fShared;
  int32_t fLength;
  int32_t fPosition = 0;
};
