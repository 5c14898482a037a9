// Files read and written through the C runtime's buffered files: GStdFile,
// the read stream GFileStream over it, and GFileInputStream, the seekable
// input over a file that the colour library reads profiles through.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/base/GBytes.h"
#include "foundation/base/GOwnedPtr.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GStream.h"

// Open flags of GStdFile.
enum : uint32_t {
  kFileRead = 1,
  kFileWrite = 2,
  kFileOpenAlways = 4,    // create when missing, else keep the contents
  kFileCreateAlways = 8,  // truncate
  kFileIgnored = 16,
};

class GStdFile {
 public:
  GStdFile(const GFile& file, bool deleteOnClose);
  GStdFile(const GStdFile&) = delete;
  GStdFile& operator=(const GStdFile&) = delete;
  // Closes the file and deletes it when asked to at construction.
  ~GStdFile();

  // Whether a file is open afterwards; a failed open keeps a previous file.
  bool Open(uint32_t flags);
  // Reads up to count bytes at the logical position; true when any arrived.
  bool Read(GBytes& out, int32_t count);
  // Writes all bytes at the logical position; true when all were written.
  bool Write(const GBytes& bytes);
  int32_t GetSize();
  int32_t Tell();
  bool Flush();
  bool CloseFile();
  bool IsOpen() const { return fFile != nullptr; }

  void SetPosition(int32_t position) { fPosition = position; }
  int32_t Position() const { return fPosition; }
  const GFile& File() const { return fFileName; }

 private:
  FILE* OpenMode(const char* mode) const;

  GFile fFileName;
  FILE* fFile;
  int32_t fPosition;
  int32_t fActual;
  int32_t fSize;
  int32_t fLastOp;  // 0 none, 1 read, 2 write
  bool fDeferredWrite;
  uint32_t fDeferredFlags;
  bool fDeleteOnClose;
};

class GFileStream : public GStream {
 public:
  // Opens the file for reading; a failed open makes every read answer -1.
  explicit GFileStream(const GFile& file);
  ~GFileStream() override;

  GStream* Clone() const override;
  int32_t Read(GBytes& out, int32_t count) override;
  int32_t Skip(int32_t count) override;
  void Rewind() override { fPosition = 0; }
  int32_t GetSize() const;

 private:
  explicit GFileStream(const GSharedPtr<GStdFile>& file, int32_t position);

  GSharedPtr<GStdFile> fFile;
  int32_t fPosition;
};

// Seekable input. Seek modes: 1 from the start, 2 back from the end, 3
// relative to the current position.
class GInputStream {
 public:
  GInputStream() = default;
  GInputStream(const GInputStream&) = delete;
  GInputStream& operator=(const GInputStream&) = delete;
  virtual ~GInputStream();

  virtual GInputStream* Clone() const = 0;
  virtual void Seek(int32_t offset, int32_t mode) = 0;
  virtual int32_t Tell() const = 0;
  virtual int32_t GetLength() const = 0;
  virtual void SetLength(int32_t length) = 0;
  // Reads count bytes into the buffer, all or nothing; answers the count.
  virtual int32_t ReadBytes(void* buffer, int32_t count) = 0;
  virtual void Idle();
};

class GFileInputStream : public GInputStream {
 public:
  // length -1: the file's size. The flag byte is handed on to clones.
  GFileInputStream(const GFile& file, int32_t length, uint8_t flag);
  ~GFileInputStream() override;

  GInputStream* Clone() const override;
  void Seek(int32_t offset, int32_t mode) override;
  int32_t Tell() const override { return fPosition; }
  int32_t GetLength() const override { return fLength; }
  void SetLength(int32_t length) override;
  int32_t ReadBytes(void* buffer, int32_t count) override;
  uint8_t Flag() const { return fFlag; }

 private:
  uint8_t fFlag;
  GFile fFileName;
  FILE* fFile;
  int32_t fLength;
  int32_t fPosition;
};
