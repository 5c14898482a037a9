// The ICC profile service: which profile set colour management uses. The
// system services layer installs the Windows service (GWinICCProfileService.h)
// at its first start and removes it at its last stop.
#pragma once

class GICCProfileSet;

class GICCProfileService {
 public:
  GICCProfileService() = default;
  GICCProfileService(const GICCProfileService&) = delete;
  GICCProfileService& operator=(const GICCProfileService&) = delete;

  // The profile set to use; never null.
  virtual GICCProfileSet* GetSystemProfileSet() = 0;
  virtual ~GICCProfileService();
  // Lets go of the set that GetSystemProfileSet made, if any.
  virtual void ReleaseSystemProfileSet() = 0;

  // The installed service, or null.
  static GICCProfileService* Get();
  // Deletes the installed service and installs the given one (may be null).
  static void Install(GICCProfileService* service);
};
