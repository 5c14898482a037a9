// One original document a certified document was made from: its paths, the
// description of its file type, its dates and the digests of its data and
// resource parts, kept in the certification dictionary's "OrigDocs" so that
// the file can later be checked against them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "foundation/base/GDayTime.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/Cos.h"

using SVChecksum = std::array<uint8_t, 16>;

class SVOrigDocRecord {
 public:
  SVOrigDocRecord(const GText& fullPath, const GText& relativePath, const GText& typeDescription,
                  const GDayTime& created, const GDayTime& modified, const std::optional<SVChecksum>& dataChecksum,
                  const std::optional<SVChecksum>& resourceChecksum);
  // Reads the record's dictionary; missing keys give empty texts and dates,
  // and a checksum that is not a string of 16 bytes is absent.
  explicit SVOrigDocRecord(CosObj dict);

  const GText& GetFullPath() const { return fFullPath; }
  const GText& GetRelativePath() const { return fRelativePath; }
  const GText& GetTypeDescription() const { return fTypeDescription; }
  const GDayTime& GetCreationDate() const { return fCreated; }
  const GDayTime& GetModificationDate() const { return fModified; }
  const std::optional<SVChecksum>& GetDataChecksum() const { return fDataChecksum; }
  const std::optional<SVChecksum>& GetResourceChecksum() const { return fResourceChecksum; }
  void SetDataChecksum(const std::optional<SVChecksum>& checksum) { fDataChecksum = checksum; }
  void SetResourceChecksum(const std::optional<SVChecksum>& checksum) { fResourceChecksum = checksum; }

  // A new direct dictionary: the texts in the system encoding, the dates as
  // PDF date strings, each checksum present as a hexadecimal string.
  CosObj Write(CosDoc doc) const;

 private:
  GText fFullPath, fRelativePath, fTypeDescription;
  GDayTime fCreated, fModified;
  std::optional<SVChecksum> fDataChecksum, fResourceChecksum;
};
