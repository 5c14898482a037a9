// The objects behind profile and transform handles. Private to platform/icm:
// nothing outside this folder sees Little CMS.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Before Little CMS, whose TRUE, FALSE and INTENT_* are macros.
#include "platform/icm/Icm.h"

#include <lcms2.h>

namespace icm {

struct Profile {
  cmsHPROFILE lcms = nullptr;
  std::array<uint8_t, 128> header{};  // as stored, big-endian
};

struct Transform {
  cmsHTRANSFORM lcms = nullptr;
  cmsColorSpaceSignature input{};
  cmsColorSpaceSignature output{};
};

// Handle look-up: the object, or null (with the last error set) when the
// handle is not one this module handed out and has not yet closed.
Profile* FindProfile(HPROFILE handle);
Transform* FindTransform(HTRANSFORM handle);

// Sets the last error and answers FALSE, for the failure paths.
BOOL Fail(DWORD error);

// Opening, shared by the ANSI and wide forms: the arguments' check (false
// with the last error set), a profile in memory, a file by its UTF-8 name.
bool CheckOpen(PPROFILE profile, DWORD desiredAccess, DWORD creationMode);
HPROFILE OpenProfileMemory(const uint8_t* data, size_t size);
HPROFILE OpenProfileFile(std::string name);

// The colour folder's native path (IcmColorFolder.cpp).
std::string ColorFolderPath();

}  // namespace icm
