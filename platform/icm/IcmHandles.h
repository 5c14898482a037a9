// The objects behind profile and transform handles. Private to platform/icm:
// nothing outside this folder sees Little CMS.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Before Little CMS, whose TRUE, FALSE and INTENT_* are macros.
#include "platform/icm/Icm.h"

#include <lcms2.h>

namespace icm {

// A Little CMS profile, shared by its handle and the transforms made with it
// (a handle may be closed once its transforms are made).
using SharedLcmsProfile = std::shared_ptr<void>;

struct Profile {
  SharedLcmsProfile lcms;
  std::array<uint8_t, 128> header{};  // as stored, big-endian
};

// A transform keeps its chain and makes the Little CMS transform for a pair
// of buffer layouts (COLOR records, byte bitmaps) on that pair's first use,
// so that only the layouts a caller translates pay for their precalculated
// tables.
struct Transform {
  ~Transform();
  cmsColorSpaceSignature input{};
  cmsColorSpaceSignature output{};
  std::vector<SharedLcmsProfile> chain;
  std::vector<cmsUInt32Number> intents;
  cmsUInt32Number flags = 0;
  std::mutex lock;
  std::map<std::pair<cmsUInt32Number, cmsUInt32Number>, cmsHTRANSFORM> made;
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
