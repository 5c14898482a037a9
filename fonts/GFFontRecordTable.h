// Name-keyed tables of font records under normalised names, and the two
// process-wide tables of the font database: the paths scanned so far and the
// records of scanned files that are no fonts.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GText.h"

class GFFileInfo;
class GFile;
class GStream;

// A name in UnicodeEncoding without spaces, hyphens, low lines and commas.
using GFNormalizedName = GText;
GFNormalizedName GFNormalizeName(const GText& name);
GFNormalizedName GFNormalizeName(const GBytes& name);

class GFFontRecordTable {
 public:
  GFFontRecordTable() = default;
  GFFontRecordTable(const GFFontRecordTable&) = delete;
  GFFontRecordTable& operator=(const GFFontRecordTable&) = delete;
  ~GFFontRecordTable() { Clear(); }

  // Takes the record; deletes it when an equal one is listed under the name.
  // Answers whether it was kept.
  bool Add(GFFileInfo* record, const GFNormalizedName& name);
  // The stream of the first active record of the name that opens; null when
  // none. Owned by the caller.
  GStream* FirstActiveStream(const GFNormalizedName& name) const;
  void Clear();
  void SetActiveAt(const GFile& folder, bool active);

  int32_t KeyCount() const { return fTable.Count(); }
  // The records of a name, or null.
  const GPtrArray* Records(const GFNormalizedName& name) const;

 private:
  GHashTable<GText, GPtrArray*> fTable;
};

// Paths scanned so far (made by the first font database start, freed by the
// last stop; null in between).
GHashTable<GText, uint8_t>* GFScannedFileTable();
// Records of scanned files that are no fonts.
GFFontRecordTable& GFUnknownFileTable();

int32_t GFStartFontDatabase();
int32_t GFStopFontDatabase();
