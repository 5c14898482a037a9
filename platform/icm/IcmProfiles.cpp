// Profiles: opening from a file or memory, the header, closing.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/icm/IcmHandles.h"
#include "platform/win/WinText.h"

namespace icm {
namespace {

// A profile larger than this is refused rather than read into memory.
constexpr uint32_t kMaxProfileSize = 256u << 20;

std::mutex& HandleLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_set<const void*>& LiveProfiles() {
  static std::unordered_set<const void*> live;
  return live;
}

uint32_t ReadBig32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The declared size of the profile whose header starts the data, or 0 when
// the data does not start like an ICC profile that fits in it.
uint32_t DeclaredSize(const uint8_t* data, size_t available) {
  if (available < 132) return 0;
  if (std::memcmp(data + 36, "acsp", 4) != 0) return 0;
  const uint32_t size = ReadBig32(data);
  // Header and tag count at least; never beyond what is there.
  if (size < 132 || size > available || size > kMaxProfileSize) return 0;
  return size;
}

// Opens the profile of exactly size bytes, whose header has been checked.
HPROFILE Open(const uint8_t* data, uint32_t size) {
  cmsHPROFILE lcms = cmsOpenProfileFromMem(data, size);
  if (!lcms) {
    Fail(ERROR_INVALID_PROFILE);
    return nullptr;
  }
  auto profile = std::make_unique<Profile>();
  profile->lcms = SharedLcmsProfile(lcms, [](void* p) { cmsCloseProfile(p); });
  std::memcpy(profile->header.data(), data, profile->header.size());
  std::lock_guard<std::mutex> guard(HandleLock());
  LiveProfiles().insert(profile.get());
  return profile.release();
}

// Reads a profile file whole (up to the size its header declares).
bool ReadProfileFile(const std::string& path, std::vector<uint8_t>& out, DWORD& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = ERROR_FILE_NOT_FOUND;
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = ERROR_INVALID_PROFILE;
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = ERROR_ACCESS_DENIED;
    return false;
  }
  uint8_t head[132];
  const size_t got = std::fread(head, 1, sizeof head, file.get());
  const uint32_t size = DeclaredSize(head, got == sizeof head ? kMaxProfileSize : 0);
  if (size == 0 || static_cast<uint64_t>(info.st_size) < size) {
    error = ERROR_INVALID_PROFILE;
    return false;
  }
  out.assign(head, head + sizeof head);
  out.resize(size);
  if (std::fread(out.data() + sizeof head, 1, size - sizeof head, file.get()) !=
      size - sizeof head) {
    error = ERROR_INVALID_PROFILE;
    return false;
  }
  return true;
}

}  // namespace

Profile* FindProfile(HPROFILE handle) {
  std::lock_guard<std::mutex> guard(HandleLock());
  if (!handle || !LiveProfiles().count(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<Profile*>(handle);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool CheckOpen(PPROFILE profile, DWORD desiredAccess, DWORD creationMode) {
  if (!profile || !profile->pProfileData || profile->cbDataSize == 0)
    return Fail(ERROR_INVALID_PARAMETER);
  // Profiles are read here, never changed or created.
  if (desiredAccess != PROFILE_READ) return Fail(ERROR_NOT_SUPPORTED);
  if (profile->dwType == PROFILE_MEMBUFFER) return true;
  if (profile->dwType != PROFILE_FILENAME || creationMode != OPEN_EXISTING)
    return Fail(ERROR_INVALID_PARAMETER);
  return true;
}

HPROFILE OpenProfileMemory(const uint8_t* data, size_t size) {
  const uint32_t declared = DeclaredSize(data, size);
  if (declared == 0) {
    Fail(ERROR_INVALID_PROFILE);
    return nullptr;
  }
  return Open(data, declared);
}

HPROFILE OpenProfileFile(std::string name) {
  if (name.empty()) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A bare file name is one of the colour folder's profiles.
  if (name.find('/') == std::string::npos) name = ColorFolderPath() + "/" + name;
  std::vector<uint8_t> data;
  DWORD error = 0;
  if (!ReadProfileFile(name, data, error)) {
    Fail(error);
    return nullptr;
  }
  return Open(data.data(), data.size());
}

}  // namespace icm

using namespace icm;

HPROFILE OpenColorProfileA(PPROFILE profile, DWORD desiredAccess, DWORD, DWORD creationMode) {
  if (!CheckOpen(profile, desiredAccess, creationMode)) return nullptr;
  if (profile->dwType == PROFILE_MEMBUFFER)
    return OpenProfileMemory(static_cast<const uint8_t*>(profile->pProfileData),
                             profile->cbDataSize);
  // The name ends at its NUL or at the given size, whichever comes first.
  const char* text = static_cast<const char*>(profile->pProfileData);
  return OpenProfileFile(
      winimpl::AnsiToUtf8(std::string(text, strnlen(text, profile->cbDataSize)).c_str()));
}

BOOL CloseColorProfile(HPROFILE handle) {
  Profile* profile = nullptr;
  {
    std::lock_guard<std::mutex> guard(HandleLock());
    if (!handle || LiveProfiles().erase(handle) == 0) return Fail(ERROR_INVALID_HANDLE);
    profile = static_cast<Profile*>(handle);
  }
  delete profile;
  return TRUE;
}

BOOL GetColorProfileHeader(HPROFILE handle, PPROFILEHEADER header) {
  const Profile* profile = FindProfile(handle);
  if (!profile) return FALSE;
  if (!header) return Fail(ERROR_INVALID_PARAMETER);
  // Every 32-bit field comes to host order; the reserved bytes stay as stored.
  const uint8_t* raw = profile->header.data();
  auto* words = reinterpret_cast<DWORD*>(header);
  for (size_t i = 0; i < offsetof(PROFILEHEADER, phReserved) / 4; ++i)
    words[i] = ReadBig32(raw + 4 * i);
  std::memcpy(header->phReserved, raw + offsetof(PROFILEHEADER, phReserved),
              sizeof header->phReserved);
  return TRUE;
}
