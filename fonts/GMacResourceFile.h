// The resource map of a Mac resource fork (a named stream or a plain file
// that holds one): resources found by type, index and ID. Every read and skip
// must deliver exactly what it asks for; otherwise GSimpleException
// "Unexpected end of data" is thrown, and a header or map whose read failed
// is not retried.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/GBytes.h"

class GStream;

class GMacResourceRecord {
 public:
  void Clear() { *this = GMacResourceRecord(); }
  int16_t GetId() const { return fId; }
  bool operator==(const GMacResourceRecord& o) const {
    return fId == o.fId && fOffset == o.fOffset && fLength == o.fLength && fName == o.fName;
  }
  int16_t fId = 0;
  GBytes fName;
  int64_t fOffset = 0;  // of the data from the start of the fork, past the length word
  uint32_t fLength = 0;
};

struct GMacResourceType {
  uint32_t type = 0;
  int32_t count = 0;
  int64_t references = 0;  // absolute position of the reference list
};

class GMacResourceFile {
 public:
  enum State { kFailed = 0, kUnread = 1, kRead = 2 };
  struct Header {
    int state = kUnread;
    uint32_t dataOffset = 0, mapOffset = 0, dataLength = 0, mapLength = 0;
  };
  struct Map {
    int state = kUnread;
    int64_t typeList = 0, nameList = 0;
    uint16_t types = 0;  // number of types
  };

  // Clones the stream.
  explicit GMacResourceFile(const GStream& stream);
  GMacResourceFile(const GMacResourceFile& other);
  GMacResourceFile& operator=(const GMacResourceFile&) = delete;
  ~GMacResourceFile();

  const Header& GetHeader();
  const Map& GetMap();
  GMacResourceType GetTypeEntry(uint32_t n);
  // The empty entry when the map has no such type.
  GMacResourceType GetResourcesOfType(uint32_t type);
  GMacResourceRecord ReadResource(const GMacResourceType& entry, int32_t i);
  // The empty record when no reference has the ID.
  GMacResourceRecord ReadResourceByID(const GMacResourceType& entry, int16_t id);
  GMacResourceRecord ReadResourceOfType(uint32_t type, int16_t id);
  GStream& Stream() { return *fStream; }

 private:
  void Seek(int64_t position);
  void ReadExactly(int32_t n, GBytes& out);

  std::unique_ptr<GStream> fStream;
  Header fHeader;
  Map fMap;
};
