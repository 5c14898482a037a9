// The colour folder, and the wide form of opening a profile.
#include <string>

#include "platform/icm/IcmHandles.h"
#include "platform/win/WinText.h"

namespace icm {

// The system's colour folder lies under the stand-in's root, so a test moves
// it with the root.
std::string ColorFolderPath() { return StandInFolderPath(StandInFolder::kColor); }

}  // namespace icm

using namespace icm;

namespace {
// The colour folder exists on every system; it is made on first request.
bool ColorFolderReady() {
  if (winimpl::MakeFolders(ColorFolderPath())) return true;
  winimpl::SetLastErrorFromErrno();
  return false;
}
}  // namespace

// The size is in bytes for both forms, the terminating NUL included.
BOOL GetColorDirectoryA(LPCSTR machine, LPSTR buffer, DWORD* size) {
  if (machine) return Fail(ERROR_NOT_SUPPORTED);
  if (!size) return Fail(ERROR_INVALID_PARAMETER);
  if (!ColorFolderReady()) return FALSE;
  const std::string text = winimpl::Utf8ToAnsi(ColorFolderPath());
  DWORD needed = 0;
  winimpl::CopyOut(text, buffer, *size, &needed);
  const bool fits = buffer && *size >= needed;
  *size = needed;
  return fits ? TRUE : Fail(ERROR_INSUFFICIENT_BUFFER);
}

BOOL GetColorDirectoryW(LPCWSTR machine, LPWSTR buffer, DWORD* size) {
  if (machine) return Fail(ERROR_NOT_SUPPORTED);
  if (!size) return Fail(ERROR_INVALID_PARAMETER);
  if (!ColorFolderReady()) return FALSE;
  const std::u16string text = winimpl::Utf8ToUtf16(ColorFolderPath());
  DWORD needed = 0;
  const DWORD units = *size / static_cast<DWORD>(sizeof(WCHAR));
  winimpl::CopyOut(text, buffer, units, &needed);
  const bool fits = buffer && units >= needed;
  *size = needed * static_cast<DWORD>(sizeof(WCHAR));
  return fits ? TRUE : Fail(ERROR_INSUFFICIENT_BUFFER);
}

HPROFILE OpenColorProfileW(PPROFILE profile, DWORD desiredAccess, DWORD, DWORD creationMode) {
  if (!CheckOpen(profile, desiredAccess, creationMode)) return nullptr;
  if (profile->dwType == PROFILE_MEMBUFFER)
    return OpenProfileMemory(static_cast<const uint8_t*>(profile->pProfileData),
                             profile->cbDataSize);
  const auto* text = static_cast<const char16_t*>(profile->pProfileData);
  size_t length = 0;
  while (length < profile->cbDataSize / sizeof(char16_t) && text[length]) ++length;
  return OpenProfileFile(winimpl::Utf16ToUtf8(text, length));
}
