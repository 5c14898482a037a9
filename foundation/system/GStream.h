// Byte streams. Every reader of the system reads through GStream: Read
// replaces a byte string's contents with up to count next bytes and answers
// how many it placed, or -1 when it could place none (end of data or an
// error of the source). Streams never throw of their own; an exception of an
// inner stream passes through. GOutputStream is the base of byte sinks.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"

class GStream {
 public:
  GStream() = default;
  GStream(const GStream&) = delete;
  GStream& operator=(const GStream&) = delete;
  virtual ~GStream();

  // A new stream of the same kind over the same data at the same position;
  // null when the class cannot clone.
  virtual GStream* Clone() const = 0;
  virtual int32_t Read(GBytes& out, int32_t count) = 0;
  // Moves forward by up to count bytes and answers the distance moved. The
  // base reads the bytes (so -1 at the end); 0 for a count not positive.
  virtual int32_t Skip(int32_t count);
  virtual void Rewind() = 0;
};

// Read-ahead over an inner stream with two alternating buffers, so that a
// reader can step back across one buffer boundary.
class GBufferedStream : public GStream {
 public:
  // Borrows the inner stream.
  GBufferedStream(GStream* inner, int32_t blockSize);
  // Takes the inner stream over.
  static GBufferedStream* Owning(GStream* inner, int32_t blockSize);
  ~GBufferedStream() override;

  GStream* Clone() const override { return nullptr; }
  int32_t Read(GBytes& out, int32_t count) override;
  void Rewind() override;
  // Steps back within the current buffer and at most one buffer further;
  // answers the distance.
  int32_t StepBack(int32_t count);

 private:
  void SwapBuffers();
  void SetOn(GBytes* buffer, bool atEnd);
  bool Refill();
  int32_t Available() const { return fEnd - fPos; }
  void Take(GBytes& out, int32_t n);

  int32_t fBlockSize;
  GStream* fInner;
  bool fOwnsInner;
  GBytes fBuffers[2];
  GBytes* fCurrent;
  GBytes* fOther;
  bool fBack;
  int32_t fPos;
  int32_t fStart;
  int32_t fEnd;
};

// Reads a byte string.
class GMemoryStream : public GStream {
 public:
  // Borrows the byte string.
  explicit GMemoryStream(const GBytes* bytes);
  // Takes over a byte string made with new.
  static GMemoryStream* Owning(GBytes* bytes);
  ~GMemoryStream() override;

  GStream* Clone() const override;
  int32_t Read(GBytes& out, int32_t count) override;
  // Moves by min(count, remaining); a negative count moves back.
  int32_t Skip(int32_t count) override;
  void Rewind() override { fPos = 0; }
  int32_t StepBack(int32_t count);
  int32_t GetSize() const { return fBytes ? fBytes->Length() : 0; }

 private:
  const GBytes* fBytes;
  bool fOwns;
  int32_t fPos;
};

// A range of an inner stream: from start, length bytes (-1: to the end).
class GStreamWindow : public GStream {
 public:
  // Takes the inner stream over.
  GStreamWindow(GStream* inner, int32_t start, int32_t length);
  // Over a clone of the source (null inside when the source cannot clone).
  static GStreamWindow* OverClone(const GStream& source, int32_t start, int32_t length);
  ~GStreamWindow() override;

  GStream* Clone() const override;
  int32_t Read(GBytes& out, int32_t count) override;
  void Rewind() override;
  void SetLength(int32_t length) { fLength = length; }

 protected:
  GStream* fInner;
  int32_t fStart;
  int32_t fCurrent;
  int32_t fLength;
};

// The concatenation of a list of streams.
class GStreamSequence : public GStream {
 public:
  // The list holds GStream pointers; with owns set the sequence deletes them.
  GStreamSequence(const GPtrArray& streams, bool owns);
  ~GStreamSequence() override;

  GStream* Clone() const override { return nullptr; }
  int32_t Read(GBytes& out, int32_t count) override;
  int32_t Skip(int32_t count) override;
  void Rewind() override;

 private:
  GStream* At(int32_t i) const { return static_cast<GStream*>(fStreams[i]); }

  GPtrArray fStreams;
  bool fOwns;
  int32_t fIndex;
};

// An inner stream (owned) followed by pad bytes up to a multiple of the
// alignment.
class GPaddedStream : public GStream {
 public:
  GPaddedStream(GStream* inner, uint32_t alignment, uint8_t padByte);
  ~GPaddedStream() override;

  GStream* Clone() const override;
  int32_t Read(GBytes& out, int32_t count) override;
  void Rewind() override;

 private:
  GStream* fInner;
  uint32_t fDelivered;
  uint32_t fAlignment;
  uint8_t fPad;
};

// The base of byte sinks.
class GOutputStream {
 public:
  GOutputStream() = default;
  GOutputStream(const GOutputStream&) = delete;
  GOutputStream& operator=(const GOutputStream&) = delete;
  virtual ~GOutputStream();

  // Writes the bytes; answers a count.
  virtual int32_t Write(const GBytes& bytes) = 0;
  virtual int32_t Skip(int32_t count);
  virtual void Rewind();
  virtual void Flush();
};

// Copies everything from the input to the output in steps of 4096 bytes;
// answers the sum of the output's Write results.
int32_t CopyStream(GStream& input, GOutputStream& output);
