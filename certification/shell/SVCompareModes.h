// The compare modes of the PDF Profiles a certified document's profile is
// compared with: for each profile of the local profile database and each
// profile file, whether it is ignored (0), must be matched (1, the mode of
// a profile met for the first time) or matched or bettered (2). The modes
// live in the shared preference store, section "ComparePrefs", one
// dictionary block per record under the keys 0, 1, 2, ...
#pragma once

#include <cstdint>
#include <vector>

#include "certification/engine/SVProfileJudge.h"
#include "foundation/base/GDayTime.h"
#include "foundation/system/GFile.h"

struct DatabaseEntry;

// One profile's mode. The stamp is the file's modification time; for the
// local profile database, which changes with any of its profiles, it is
// fixed at 1 January 2000.
struct SVCompareRecord {
  GFile file;
  int32_t profileId = 0;
  GDayTime stamp;
  int32_t mode = kCompareEqual;
};

class SVCompareModes {
 public:
  // Reads the section, then drops the records whose profile is gone (a
  // database profile no longer there, a profile file missing or changed
  // since) and writes the rest again when any went.
  static void Load();
  // When changed: writes every record; a failure leaves the modes marked
  // changed for the next save.
  static void SaveAtUnload();
  // The same, but a failure reaches the caller.
  static void SaveIfDirty();
  // The mode of the entry's profile; a profile met for the first time gets
  // a record of mode 1.
  static int32_t GetMode(const DatabaseEntry& entry);
  static void SetMode(const DatabaseEntry& entry, int32_t mode);
  // The index of the entry's record (file, profile id and stamp equal),
  // appended when there is none.
  static int32_t FindOrAdd(const DatabaseEntry& entry);
  // Writes the record's block under the index and saves the store file.
  static void WriteRecord(const SVCompareRecord& record, int32_t index);

  static const std::vector<SVCompareRecord>& Records();
  static bool IsDirty();
  // Forgets every record (the plug-in's unload).
  static void Clear();
};
