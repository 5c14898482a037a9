// The application entries of "AcroView".
#include "platform/host/Host.h"
#include "platform/hostapi/AcroView.h"

namespace {
Host& H() { return *Host::Running(); }

void AppGetVersion(ASInt16* major, ASInt16* minor) {
  if (major) *major = H().Settings().appMajor;
  if (minor) *minor = H().Settings().appMinor;
}
}  // namespace

void InstallViewAppEntries(Host& host) {
  host.InstallEntry(kAcroViewHFTName, kAcroViewSel_AVAppGetVersion,
                    reinterpret_cast<void*>(&AppGetVersion));
}
