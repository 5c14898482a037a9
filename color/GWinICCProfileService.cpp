/*
 * Offers the profiles of the Windows colour folder as a profile set. A listing calls Refresh,
 * which finds the folder, compares its stamp and, on a change only, rebuilds the process-wide list
 * from the files whose header names a usable colour space. The set exists only while mscms.dll is
 * loaded; without it the service hands out the fallback set.
 */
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

GICCProfileSystemSet* gSystemSet = nullptr;
bool gTried = false;
// Lives outside the set, as the profile list does, so after a release and a new start an unchanged
// folder is not scanned again.
GICCProfileFolderStamp gScanned;

// The header's colour space of a profile file, 0 when it does not open as a
// profile or its header cannot be read.
uint32_t ProfileColorSpace(const GFile& file) {
  GText native;
  file.GetNativePath(native);
  GBytes path;
  native.ConvertTo(path, GetSystemEncoding());
  const char* name = path.CStr();
  // The data size of a file name profile includes the closing null: a path of 10 characters gives
  // 11.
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

GICCProfileSystemSet::GICCProfileSystemSet(HMODULE library) : fLibrary(library) {}

GICCProfileSystemSet::~GICCProfileSystemSet() {
  if (fLibrary != nullptr) FreeLibrary(fLibrary);
}

void GICCProfileSystemSet::GetFolder(GFile& out) {
  DWORD size = 0;
  // This first call has no buffer and serves only to learn the size, so its return value is
  // ignored and the size is tested instead.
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

void GICCProfileSystemSet::Refresh() {
  GFile folder;
  GetFolder(folder);
  if (!gScanned.Changed(folder)) return;
  GICCProfileFileArray& list = GICCProfileList();
  list.RemoveAll();
  // The list is already empty here, so when the folder is unknown or cannot be listed, entries of
  // an earlier scan do not linger.
  if (folder.IsEmpty() || !folder.BeginListing(kListFiles, 0)) return;
  GFile entry;
  while (folder.NextListed(entry)) {
    if (!entry.IsFilePath()) continue;
    // The cheap header check goes first; only a usable file is opened again by the record, which
    // reads its description.
    if (ICCColorCode(ProfileColorSpace(entry)) != kICCCodeUnusable)
      list.Append(GICCProfileFile(entry));
  }
  folder.EndListing();
}

GICCProfileSystemSet* GICCProfileSystemSet::Instance() {
  // One load attempt is made until the next Release; after a failure the flag keeps each listing
  // from trying the library again.
  if (gSystemSet == nullptr && !gTried) {
    gTried = true;
    IcmRegisterLibraries();
    if (HMODULE library = LoadLibraryA("mscms.dll")) gSystemSet = new GICCProfileSystemSet(library);
  }
  return gSystemSet;
}

void GICCProfileSystemSet::Release() {
  GICCProfileSystemSet* set = gSystemSet;
  gSystemSet = nullptr;
  // Clearing the flag lets the next Instance call load the library anew.
  gTried = false;
  delete set;
}

GICCProfileSet* GWinICCProfileService::GetSystemSet() {
  if (GICCProfileSystemSet* set = GICCProfileSystemSet::Instance()) return set;
  return GICCProfileFallbackSet::Instance();
}

// Releases the system set first; the base destructor then releases the fallback set.
GWinICCProfileService::~GWinICCProfileService() { ReleaseSystemSet(); }

void GWinICCProfileService::ReleaseSystemSet() { GICCProfileSystemSet::Release(); }

bool SystemProfileScanDone() { return gScanned.IsTaken(); }
