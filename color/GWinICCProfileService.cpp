#include "color/GWinICCProfileService.h"

#include <string>
#include <vector>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GOSVersion.h"
#include "platform/icm/Icm.h"
#include "platform/icm/IcmModules.h"

namespace {

GSystemProfileSet* gSystemSet = nullptr;
bool gTried = false;
bool gScanned = false;

constexpr uint32_t Signature(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

bool IsListedColorSpace(uint32_t space) {
  return space == Signature("CMYK") || space == Signature("GRAY") || space == Signature("Lab ") ||
         space == Signature("RGB ");
}

// The header's colour space of a profile file, 0 when it does not open as a
// profile or its header cannot be read.
uint32_t ProfileColorSpace(const GFile& file) {
  GText native;
  file.GetNativePath(native);
  GBytes path;
  native.ConvertTo(path, GetSystemEncoding());
  const char* name = path.CStr();
  PROFILE profile{PROFILE_FILENAME, const_cast<char*>(name),
                  static_cast<DWORD>(std::char_traits<char>::length(name) + 1)};
  HPROFILE handle = OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (handle == nullptr) return 0;
  PROFILEHEADER header{};
  const uint32_t space = GetColorProfileHeader(handle, &header) ? header.phDataColorSpace : 0;
  CloseColorProfile(handle);
  return space;
}

}  // namespace

GSystemProfileSet::GSystemProfileSet(HMODULE library) : fLibrary(library) {}

GSystemProfileSet::~GSystemProfileSet() {
  if (fLibrary != nullptr) FreeLibrary(fLibrary);
  gTried = false;
}

void GSystemProfileSet::GetProfileFolder(GFile& out) {
  DWORD size = 0;
  GetColorDirectoryA(nullptr, nullptr, &size);
  if (size == 0) return;
  std::vector<char> buffer(size + 2, 0);
  DWORD filled = size + 2;
  if (!GetColorDirectoryA(nullptr, buffer.data(), &filled)) return;
  std::string folder(buffer.data());
  // The native path form here is the POSIX one, so the folder ends in its
  // separator.
  if (folder.empty() || folder.back() != GetPathSeparator()) folder += GetPathSeparator();
  out.SetNativePath(GText(folder.c_str(), GetSystemEncoding()));
}

void GSystemProfileSet::Scan() {
  if (gScanned) return;
  gScanned = true;
  GICCProfileList& list = GetSharedProfileList();
  list.clear();
  GFile folder;
  GetProfileFolder(folder);
  if (folder.IsEmpty() || !folder.BeginListing(kListFiles, 0)) return;
  GFile entry;
  while (folder.NextListed(entry)) {
    if (!entry.IsFilePath()) continue;
    const uint32_t space = ProfileColorSpace(entry);
    if (IsListedColorSpace(space)) list.push_back(GICCProfileEntry{entry, space});
  }
  folder.EndListing();
}

GICCProfileSet* GWinICCProfileService::GetSystemProfileSet() {
  if (gSystemSet != nullptr) return gSystemSet;
  if (!gTried) {
    gTried = true;
    IcmRegisterLibraries();
    if (HMODULE library = LoadLibraryA("mscms.dll")) gSystemSet = new GSystemProfileSet(library);
  }
  if (gSystemSet != nullptr) return gSystemSet;
  return GetGenericProfileSet();
}

// The service goes at the system services' last stop: the sets it handed out
// go with it, so that nothing of colour management outlives that stop.
GWinICCProfileService::~GWinICCProfileService() {
  ReleaseSystemProfileSet();
  FreeGenericProfileSet();
  // A later service tries the library again.
  gTried = false;
}

void GWinICCProfileService::ReleaseSystemProfileSet() {
  GSystemProfileSet* set = gSystemSet;
  gSystemSet = nullptr;
  delete set;
}

bool SystemProfileScanDone() { return gScanned; }
