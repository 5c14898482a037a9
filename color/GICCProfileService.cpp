/*
 * Keeps the installed service and the profile source, and from the two picks the profile set that
 * callers list from. The availability answers are worked out on the first question and kept in the
 * service object, so they last until another service is installed.
 */
#include "color/GICCProfileService.h"

#include <new>

#include "color/GICCProfileSet.h"
#include "foundation/system/GFile.h"
#include "color/GWinICCProfileService.h"
#include "foundation/system/GFoundation.h"

namespace {
GICCProfileService* gService = nullptr;
int32_t gSource = 0;

// The system services install the Windows service whenever they start and
// empty the slot when they stop; an object that cannot be allocated is
// installed as null.
[[maybe_unused]] const bool gInstallerAdded = (AddServiceInstaller(
                                  [] { GICCProfileService::Install(new (std::nothrow) GWinICCProfileService); },
                                  [] { GICCProfileService::Install(nullptr); }),
                              true);
}  // namespace

// The fallback set goes with whichever service is deleted; pointers to it end here, and the next
// request for it makes a new one.
GICCProfileService::~GICCProfileService() { GICCProfileFallbackSet::Release(); }

GICCProfileService* GICCProfileService::Get() { return gService; }

void GICCProfileService::Install(GICCProfileService* service) {
  GICCProfileService* old = gService;
  // The slot is switched before the old service is deleted, so code run by its destructor already
  // finds the new one.
  gService = service;
  delete old;
}

int32_t GICCProfileService::GetSource() { return gSource; }

int32_t GICCProfileService::SetSource(int32_t source) {
  const int32_t previous = gSource;
  gSource = source == 1 ? 1 : 0;
  return previous;
}

GICCProfileSet* GICCProfileService::GetProfileSet(GICCProfileService* service) {
  if (gSource == 1 && service != nullptr) return service->GetSystemSet();
  return GICCProfileFallbackSet::Instance();
}

bool GICCProfileService::HasSystemProfiles(GICCProfileService* service) {
  if (service == nullptr) return false;
  if (service->fAvailability == kICCAvailabilityUnasked) {
    // The source is set to 1 just for this question, because otherwise GetProfileSet would hand
    // out the fallback set, which reports itself unavailable. The caller's source is put back
    // afterwards.
    const int32_t kept = SetSource(1);
    GICCProfileSet* set = GetProfileSet(service);
    service->fAvailability =
        set != nullptr && set->IsAvailable() ? kICCAvailabilityYes : kICCAvailabilityNone;
    SetSource(kept);
  }
  return service->fAvailability == kICCAvailabilityYes;
}

bool GICCProfileService::HasGenericProfiles() {
  GICCProfileService* service = Get();
  if (service == nullptr) return false;
  if (service->fGenericAvailability == kICCAvailabilityUnasked) {
    bool usable = false;
    if (HasSystemProfiles(service)) {
      GFile file;
      // One generic file among Gray, RGB, CMYK and Lab is enough, and once it is found the
      // remaining kinds are not looked up.
      for (const int32_t kind : {0, 1, 2, 5}) usable = usable || GetGenericProfileFile(kind, file);
    }
    service->fGenericAvailability = usable ? kICCAvailabilityYes : kICCAvailabilityNone;
  }
  return service->fGenericAvailability == kICCAvailabilityYes;
}
