// A file read through the host's file system: a document's open file (not
// owned) or a path opened for reading (owned, closed with the object). Host
// errors of the reads are caught: a failed read answers 0 bytes.
#pragma once

#include <cstdint>

#include "foundation/system/GFile.h"
#include "platform/hostapi/AcroSupport.h"

class SVHostFile {
 public:
  explicit SVHostFile(ASFile file) : fFile(file) {}
  // Opens the path for reading; IsOpen tells whether it could be.
  explicit SVHostFile(const GFile& path);
  virtual ~SVHostFile();
  SVHostFile(const SVHostFile&) = delete;
  SVHostFile& operator=(const SVHostFile&) = delete;

  bool IsOpen() const { return fFile != nullptr; }
  ASFile GetFile() const { return fFile; }
  // The file's size, -1 on a host error.
  int64_t GetSize() const;
  bool SetPosition(int64_t position) const;
  // Up to n bytes at the current position; 0 at the end or on an error.
  int32_t Read(void* buffer, int32_t n) const;
  // The installed digest service's digests of the file; false without a
  // file or a service.
  bool DataDigest(uint8_t out[16]) const;
  bool ResourceDigest(uint8_t out[16]) const;

 private:
  ASFile fFile = nullptr;
  bool fOwned = false;
};

// A new empty file in the system temporary folder for a session document:
// "<prefix>_NNNNN.tmp", the number from a process-wide counter raised until
// the name is free; an empty GFile when none could be made.
GFile TemporarySessionFile(const char* prefix);

// The MD4 data digest of a file's bytes, read in 1 MiB blocks; the digest
// service the workflow's original-document records use.
class SVFileDigestService {
 public:
  virtual ~SVFileDigestService() = default;
  // False without a file, else the digest of its bytes.
  virtual bool DigestHostFile(ASFile file, uint8_t out[16]);
  // A file's resource part: none on this platform (16 zero bytes, false).
  virtual bool DigestResourcePart(ASFile file, uint8_t out[16]);

  static void Install(SVFileDigestService* service);
  static SVFileDigestService* Get();
};
