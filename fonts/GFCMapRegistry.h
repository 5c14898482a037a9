// The CMap files known by name; one registry is installed process-wide.
//
// Each name is parsed once and the CMap is shared: the registry holds one
// reference on every CMap it parsed, so "usecmap" lines that name the same
// CMap again, and later lookups, cost no new parse. Holders take their own
// reference and must not change a shared CMap. Adding records or switching
// a folder forgets the parsed CMaps, since the first active record of a name
// may then be another. While a name is being parsed it finds nothing, so a
// CMap that names itself, directly or through others, gets no parent instead
// of parsing itself again: the work one CMap can cause is at most one parse
// of each registered CMap.
//
// A folder can be given to scan on first use: its files are registered when
// the registry is first asked for a CMap or given a record or a folder
// switch, in the order they would have been at once. Most runs never look a
// CMap up, and reading the names of a few hundred CMap files costs more than
// the rest of a start.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/system/GFile.h"

#include "fonts/GFFontRecordTable.h"

class GFCMap;
class GFCMapFileInfo;
class GFUnicodeCMap;

class GFCMapRegistry {
 public:
  GFCMapRegistry() = default;
  virtual ~GFCMapRegistry();

  // Deletes the installed registry and installs the given one (or none).
  static void Install(GFCMapRegistry* registry);
  static GFCMapRegistry* Get();

  // Takes the record, keyed by its normalised CMap name.
  void Add(GFCMapFileInfo* record);
  // The shared CMap of the name, or null (also while it is being parsed).
  GFCMap* Find(const GFNormalizedName& name);
  void SetActiveAt(const GFile& folder, bool active);
  // Scans the folder's files and switches its records on when the registry
  // is first used (see above).
  void AddFolderOnFirstUse(const GFile& folder);
  // The records registered so far (a folder waiting for first use has none).
  const GFFontRecordTable& Table() const { return fTable; }

 private:
  void ForgetParsed();
  void ScanWaitingFolders();

  std::vector<GFile> fWaiting;

  GFFontRecordTable fTable;
  // Null for a name being parsed or whose records do not open.
  GHashTable<GText, GFCMap*> fParsed;
};

// The Unicode CMap of an Adobe character collection ("Adobe-Japan1-UCS2"...),
// shared as the registry's CMaps are, or null.
GFUnicodeCMap* GFCIDOrderingEncodings(const GBytes& registry, const GBytes& ordering, int32_t supplement);
