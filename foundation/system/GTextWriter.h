// The one writer of the system's own text formats, and the output stream
// over a file that the writers use. What the writer writes the reader
// (GTextReader) reads back unchanged.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GStream.h"

class GEncoding;
class GStdFile;

class GTextWriter : public GOutputStream {
 public:
  // Over a stream it does not own. In UnicodeEncoding the byte-order mark
  // FF FE is written first.
  GTextWriter(GOutputStream* stream, GEncoding* encoding);
  // The same, deleting the stream with the writer.
  static GTextWriter* Owning(GOutputStream* stream, GEncoding* encoding);
  ~GTextWriter() override;

  // The text converted into the writer's encoding.
  void Write(const GText& text);
  // Carriage return and line feed (the platform's line end).
  void WriteLineEnd();
  // The text escaped (GText::Quote) between double quotes; no line end.
  void WriteQuoted(const GText& text);

  // As a stream: bytes go to the inner stream.
  int32_t Write(const GBytes& bytes) override;
  void Flush() override;

  // Whether any write of the inner stream fell short since construction:
  // callers that must not leave a damaged file check it before they commit.
  bool Failed() const { return fFailed; }
  GEncoding* Encoding() const { return fEncoding; }

 private:
  GTextWriter(GOutputStream* stream, GEncoding* encoding, bool owns);
  void WriteConverted(const GText& text);

  GEncoding* fEncoding = nullptr;
  GOutputStream* fStream;
  bool fOwns;
  bool fCR;
  bool fLF;
  GBytes fCRBytes;
  GBytes fLFBytes;
  GBytes fQuoteBytes;
  bool fFailed = false;
};

// An output stream over a file that it creates (with missing folders) and
// starts empty. Throws GExtendedException 2460, with the text of 2461 naming
// the path, when the file cannot be opened for writing.
class GFileOutputStream : public GOutputStream {
 public:
  explicit GFileOutputStream(const GFile& file);
  // Flushes and closes the file.
  ~GFileOutputStream() override;

  // The byte count when all bytes were written, -1 otherwise.
  int32_t Write(const GBytes& bytes) override;
  int32_t Skip(int32_t count) override;
  void Rewind() override;
  void Flush() override;
  // Flushes and closes now; false when either failed (so the data may not
  // be on disk).
  bool Close();

 private:
  GStdFile* fFile;
};

// Throws GExtendedException 2460 whose text is 2461 with the file's native
// path: a file that cannot be written.
[[noreturn]] void ThrowCannotWrite(const GFile& file);
