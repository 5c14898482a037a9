// The Windows ICC profile service and the profile set over the system's
// colour folder, bound to the system colour management ("mscms.dll"). The
// library is loaded on the first request for the system set; when it cannot
// be loaded, the fallback set serves every request until the system set is
// released (or the service deleted), after which the load is tried again.
#pragma once

#include "color/GICCProfileService.h"
#include "color/GICCProfileSet.h"
#include "platform/win/Windows.h"

class GICCProfileSystemSet : public GICCProfileSet {
 public:
  explicit GICCProfileSystemSet(HMODULE library);
  // Frees the colour-management library.
  ~GICCProfileSystemSet() override;
  bool IsAvailable() override { return true; }
  // The operating system's colour folder; unset when it has none.
  void GetFolder(GFile& out) override;
  // The profile list becomes the colour folder's profiles whose header names
  // a gray, RGB, CMYK or Lab colour space; the folder is scanned again only
  // when its stamp changed since the last scan.
  void Refresh() override;

  // The set, or null when the library cannot be loaded; the load is tried
  // once until Release.
  static GICCProfileSystemSet* Instance();
  static void Release();

 private:
  HMODULE fLibrary;
};

class GWinICCProfileService : public GICCProfileService {
 public:
  GICCProfileSet* GetSystemSet() override;
  // Releases the system set (the base deletes the fallback set).
  ~GWinICCProfileService() override;
  void ReleaseSystemSet() override;
};

// Whether the colour folder has been read in this process.
bool SystemProfileScanDone();
