// The Windows ICC profile service and the profile set bound to the system
// colour management ("mscms.dll"). The library is loaded on the first request
// for the system set; when it cannot be loaded, the generic set serves every
// request from then on (the load is tried once until the system set is
// released again or the service is deleted).
#pragma once

#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "platform/win/Windows.h"

class GSystemProfileSet : public GICCProfileSet {
 public:
  explicit GSystemProfileSet(HMODULE library);
  // Frees the colour-management library and clears the "tried" flag, so
  // that the next request loads it again.
  ~GSystemProfileSet() override;
  bool IsAvailable() override { return true; }
  // The operating system's colour folder; unset when it has none.
  void GetProfileFolder(GFile& out) override;
  // Once per process: the shared list becomes the colour folder's files
  // whose header names a gray, RGB, CMYK or Lab colour space.
  void Scan() override;

 private:
  HMODULE fLibrary;
};

class GWinICCProfileService : public GICCProfileService {
 public:
  GICCProfileSet* GetSystemProfileSet() override;
  // Releases the system set, frees the generic set and lets the next
  // service try the library again.
  ~GWinICCProfileService() override;
  void ReleaseSystemProfileSet() override;
};

// Whether the scan has run in this process (for tests and diagnostics).
bool SystemProfileScanDone();
