// The ICC profile service: which profile set colour management uses and
// whether system profiles are available. The system services install the
// Windows service (GWinICCProfileService.h) at their first start and remove
// it at their last stop.
#pragma once

#include <cstdint>

class GICCProfileSet;

// Availability of system profiles, asked once per service.
enum : int32_t {
  kICCAvailabilityNone = 0,
  kICCAvailabilityUnasked = 1,
  kICCAvailabilityYes = 2,
};

class GICCProfileService {
 public:
  GICCProfileService() = default;
  GICCProfileService(const GICCProfileService&) = delete;
  GICCProfileService& operator=(const GICCProfileService&) = delete;

  // The system profile set, or the fallback set when it cannot be made.
  virtual GICCProfileSet* GetSystemSet() = 0;
  // Deletes the fallback set's instance.
  virtual ~GICCProfileService();
  // Deletes the system set's instance.
  virtual void ReleaseSystemSet() = 0;

  // The installed service, or null.
  static GICCProfileService* Get();
  // Deletes the installed service and installs the given one (may be null).
  static void Install(GICCProfileService* service);
  // The profile source: 0 the default (fallback set), 1 the system set.
  static int32_t GetSource();
  // Stores 0 or 1 (anything else stores 0); answers the previous source.
  static int32_t SetSource(int32_t source);
  // With source 1 the service's system set, else the fallback set.
  static GICCProfileSet* GetProfileSet(GICCProfileService* service);
  // Whether the system set is available; asked once per service.
  static bool HasSystemProfiles(GICCProfileService* service);
  // Whether the generic profile set is usable: the installed service's
  // set of source 1, with the plug-in's generic profiles beside the
  // plug-in. Asked once per service.
  static bool HasGenericProfiles();

  int32_t GetAvailability() const { return fAvailability; }

 private:
  int32_t fAvailability = kICCAvailabilityUnasked;
  int32_t fGenericAvailability = kICCAvailabilityUnasked;
};
