// The flattened records exchanged with the certification plug-in through its
// private table. A record travels as one block: a header of little-endian
// 32-bit words and pointer-sized slots, in the order of the record's fields,
// then the texts the pointers point at (UTF-16 with a 16-bit terminator,
// back to back). A pointer is the absolute address of its text inside the
// same block; a null pointer stands for an absent file.
//
// Every load checks that each pointer the peer wrote, and the whole text at
// it, lies inside the block before anything is read; a block that fails the
// check is refused and leaves the record as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"

// The only record version.
inline constexpr int32_t kEngineRecordVersion = 1;

// Certification states written by the engine.
enum : int32_t {
  kEngineNotCertified = 3000001,
  kEngineCertifiedNoState = 3000002,
  kEngineNotPreflightedSinceEdit = 3000003,
  kEnginePreflightedWithErrors = 3000004,
  kEnginePreflightedWithoutErrors = 3000005,
};
// Profile states written by the engine.
enum : int32_t {
  kEngineProfileNotCompared = 4000001,
  kEngineProfileMissing = 4000002,
  kEngineProfileDifferent = 4000003,
  kEngineProfileSame = 4000004,
};

struct EngineProductRecord {
  GText productName;
  GText shortName;
  GText versionText;
  int32_t versionNumber = 0;

  int32_t Size(int32_t version) const;
  bool Store(int32_t version, void* block) const;
  bool Load(int32_t version, const void* block, size_t size);
};

struct PersonalInfoRecord {
  enum { kTextCount = 11 };
  // name, company, street address, city, state or province, country, phone,
  // fax, e-mail, message, postal code
  GText texts[kTextCount];

  int32_t Size(int32_t version) const;
  bool Store(int32_t version, void* block) const;
  // size is the byte count of the block.
  bool Load(int32_t version, const void* block, size_t size);
};

struct EngineStatusRecord {
  int32_t document = 0;
  int32_t certificationState = 0;
  int32_t profileState = 0;
  int32_t profileReference = 0;
  GFile file;

  int32_t Size(int32_t version) const;
  bool Store(int32_t version, void* block) const;
  bool Load(int32_t version, const void* block, size_t size);
};

struct EngineRunRecord {
  int32_t document = 0;
  GFile file;
  int32_t profileReference = -1;
  GText text;
  PersonalInfoRecord firstInfo;
  bool firstPresent = false;
  PersonalInfoRecord secondInfo;
  bool secondPresent = false;
  bool flag = false;

  int32_t Size(int32_t version) const;
  bool Store(int32_t version, void* block) const;
  bool Load(int32_t version, const void* block, size_t size);
};

struct EngineFlagsRecord {
  int32_t document = 0;
  bool flags[4] = {true, true, false, false};

  int32_t Size(int32_t version) const;
  bool Store(int32_t version, void* block) const;
  bool Load(int32_t version, const void* block, size_t size);
};

struct DocumentNumberRecord {
  int32_t document = 0;

  int32_t Size(int32_t version) const;
  bool Store(int32_t version, void* block) const;
};

// The record of the document-version entries: the document word (the same
// view position as in the other records, never a pointer), major and minor.
struct EngineNotifyRecord {
  int32_t document = -1;
  int32_t major = 1, minor = 3;

  int32_t Size(int32_t version) const;
  bool Store(int32_t version, void* block) const;
  bool Load(int32_t version, const void* block, size_t size);
};

// One element of the list a file-list record is made of.
struct FileListElement {
  GFile file;
  uint8_t flag = 0;
  GText text;
};

// The file-list record has the size and store operations of the other
// records, over the element list.
namespace FileListRecord {
// Size 0 for an empty list, -1 for another version.
int32_t Size(const std::vector<FileListElement>& list, int32_t version);
bool Store(const std::vector<FileListElement>& list, int32_t version, void* block);
}  // namespace FileListRecord

// Header slot sizes of the layouts.
inline constexpr size_t kRecordWordSize = 4;
inline constexpr size_t kRecordPointerSize = sizeof(void*);
