// The reader of a Cos stream's decoded data as an input stream: the profile
// reader reads embedded ICC profiles through it, the image and font code
// stream data. Seeking reopens the stream and reads forward, since the
// host's decoded streams only read forward. Also the whole-profile reads of
// an ICC-based space.
#pragma once

#include <cstdint>

#include "foundation/system/GFileStream.h"
#include "platform/hostapi/Cos.h"

class XAStreamReader : public GInputStream {
 public:
  // limit -1 until a caller sets one; every caller passes flag 0.
  XAStreamReader(CosObj stream, int32_t limit, uint8_t flag);
  ~XAStreamReader() override;

  // A reader of the same stream with the same limit and flag, at 0.
  GInputStream* Clone() const override;
  // Whence 1 from the start, 2 back from the limit, 3 from the position;
  // the target is kept within 0 and the limit and reached by reading
  // forward from the start; at the end of the data the reader stops there.
  void Seek(int32_t offset, int32_t whence) override;
  int32_t Tell() const override { return fPosition; }
  int32_t GetLength() const override { return fLimit; }
  void SetLength(int32_t length) override;
  // Never beyond the limit; a short read gives 0 and keeps the position.
  int32_t ReadBytes(void* buffer, int32_t count) override;

  virtual CosObj GetCosStream() const { return fStream; }
  // Reads another Cos stream from its start.
  virtual void Attach(CosObj stream);
  uint8_t Flag() const { return fFlag; }

 private:
  void Open();
  void Close();
  // Reopens and reads forward to the target, or to the end of the data.
  void Reposition(int32_t target);

  uint8_t fFlag;
  CosObj fStream;
  ASStm fHostStream;
  int32_t fLimit;
  int32_t fPosition;
};

// The profile of an ICC-based space (element 1 of its array) in a buffer
// from the host's allocator, which the caller frees with ASfree; null and 0
// when there is no profile. The buffer holds what the stream has of the
// size the profile's header gives, never more.
void* ReadICCProfileData(CosObj iccSpace, int32_t& size);
// The colour-space signature of an ICC-based space's profile (bytes 12 to 15
// when the little-endian word at 8 is 256, else bytes 16 to 19); 0 when the
// profile cannot be read or is too short to hold it.
uint32_t ICCProfileSignature(CosObj iccSpace);
