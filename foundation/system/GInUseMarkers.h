// In-use marker files. A running instance shows that it uses a database of
// the preferences folder by keeping a marker file open there, named
// "<name>_<three digits>_Active.tmp". A marker is in use while its owner
// keeps it open (the open file holds an advisory lock); markers that nobody
// holds any more are deleted when met. On the idle channel (100), at most
// once a second, the folder is scanned, and channel 104 is broadcast when
// the markers of other instances came or went.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/base/GArray.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GTextMap.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GStopwatch.h"

inline constexpr int32_t kNoMarkerId = -3;
inline constexpr int32_t kAnyMarkerId = -1;
inline constexpr int32_t kMarkersChangedChannel = 104;

struct GMarkerEntry {
  int32_t useCount;
  GFile file;
  std::FILE* open;  // kept open while held; null when it did not open
};
using GMarkerTable = GHashTable<int32_t, GMarkerEntry>;

class GInUseMarkers : public GEventListener {
 public:
  // Subscribes to the idle channel and starts the stopwatch.
  GInUseMarkers();
  // Closes and deletes every held marker.
  ~GInUseMarkers() override;

  // The idle scan.
  void OnEvent(int32_t id, const void* record) override;
  virtual void SetFolder(const GFile& folder);
  virtual void RegisterName(int32_t id, const GText& name);
  // Creates the id's marker, or counts one more use of it. True when the
  // folder is missing (nothing to mark) or the new marker opened; false for
  // an unknown id, a further use, or a marker that did not open (the id
  // counts as held all the same).
  virtual bool Acquire(int32_t id);
  // Counts one use less; at the last one closes and deletes the marker and
  // answers whether it was deleted.
  virtual bool Release(int32_t id);
  // Whether a marker of the id (kAnyMarkerId: any) exists: one this process
  // holds (others false), or one another process holds (others true).
  // Markers of others that nobody holds are deleted on the way.
  virtual bool FindMarker(bool others, int32_t id);
  virtual void ReleaseAll();
  // The registered id whose name the marker file carries, or kNoMarkerId.
  virtual int32_t IdOfFile(const GFile& file);
  // Whether this process holds the file as a marker, and its id.
  virtual bool FindHeldMarker(const GFile& file, int32_t& id);

  const GFile& Folder() const { return fFolder; }
  // The markers of other processes found by the last scan.
  int32_t OtherCount() const { return fOthers.Count(); }

 private:
  bool IsMarkerName(const GFile& file) const;
  // Deletes the markers of the folder that nobody holds; the registered
  // markers of other processes go into others when given.
  void Sweep(GArray<GFile>* others);
  void CloseAndDelete(GMarkerEntry& entry);

  GFile fFolder;
  GIntTextMap fNames;
  GMarkerTable fHeld;
  GBytes fUniqueSuffix;
  GBytes fActiveSuffix;
  GArray<GFile> fOthers;
  GStopwatch fStopwatch;
};

// The process's one object.
GInUseMarkers* CreateInUseMarkers();
GInUseMarkers* GetInUseMarkers();
void DestroyInUseMarkers();
