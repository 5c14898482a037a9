// The profile and transform operations over the bound ICM table. Kept apart
// from the binding so that starting the colour code needs no host.
#include <cstring>

#include "binding/HostFrame.h"
#include "color/XAColorSystem.h"
#include "platform/hostapi/HostError.h"

namespace {

// Opens a profile from a PROFILE record; a null handle raises out of memory.
HPROFILE OpenProfile(PROFILE& profile) {
  HPROFILE handle = IcmApi.OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (handle == nullptr) ASRaise(kErrNoMemory);
  return handle;
}

// One side of a transform: a path to open or a handle of the caller.
struct Side {
  // The path is used when it is set; otherwise the handle is used. A side with neither counts as a
  // path that cannot be opened, so no transform is made.
  const char* path;
  HPROFILE handle;
};

// Works inside a host frame so that a raise from opening a profile or creating the transform comes
// back as an error code and the clean-up below still runs. Failure is answered with null, not
// raised. Only handles opened here go into opened; a caller's handle stays open and stays the
// caller's.
HTRANSFORM CreateTransform(Side source, Side destination) {
  if (!IcmAvailable) return nullptr;
  HPROFILE opened[2] = {nullptr, nullptr};
  HTRANSFORM transform = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    Side* sides[2] = {&source, &destination};
    HPROFILE profiles[2];
    for (int i = 0; i < 2; ++i) {
      if (sides[i]->path != nullptr || sides[i]->handle == nullptr) {
        opened[i] = IcmOpenProfileFile(sides[i]->path);
        profiles[i] = opened[i];
      } else {
        profiles[i] = sides[i]->handle;
      }
    }
    // Each profile supplies its own intent, in the same order as the profiles: source first, then
    // destination.
    DWORD intents[2];
    for (int i = 0; i < 2; ++i) {
      PROFILEHEADER header{};
      IcmApi.GetColorProfileHeader(profiles[i], &header);
      intents[i] = header.phRenderingIntent;
    }
    transform = IcmApi.CreateMultiProfileTransform(profiles, 2, intents, 2,
                                                   BEST_MODE | ENABLE_GAMUT_CHECKING, INDEX_DONT_CARE);
    if (transform == nullptr) ASRaise(kErrNoMemory);
  });
  if (error != 0 && transform != nullptr) {
    IcmApi.DeleteColorTransform(transform);
    transform = nullptr;
  }
  // Runs on success as well as on failure, so the transform is returned with the profiles opened
  // for it already closed.
  for (HPROFILE profile : opened)
    if (profile != nullptr) IcmApi.CloseColorProfile(profile);
  return transform;
}

}  // namespace

// Raises on failure and does not check IcmAvailable, so callers check that first and call from
// within a host frame. The error is raised again only after the inner frame has ended and any
// handle is closed.
HPROFILE IcmOpenProfileFile(const char* path) {
  HPROFILE handle = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    if (path == nullptr) ASRaise(kErrNoMemory);
    // The size counts the terminating zero: the path "a.icc" gives 6.
    PROFILE profile{PROFILE_FILENAME, const_cast<char*>(path),
                    static_cast<DWORD>(std::strlen(path) + 1)};
    handle = OpenProfile(profile);
  });
  if (error != 0) {
    if (handle != nullptr) IcmApi.CloseColorProfile(handle);
    ASRaise(error);
  }
  return handle;
}

// Unlike the file version, answers null on failure instead of raising.
HPROFILE IcmOpenProfileMemory(const void* bytes, uint32_t size) {
  if (!IcmAvailable) return nullptr;
  HPROFILE handle = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    PROFILE profile{PROFILE_MEMBUFFER, const_cast<void*>(bytes), size};
    handle = OpenProfile(profile);
  });
  return error != 0 ? nullptr : handle;
}

HTRANSFORM IcmCreateTransform(const char* source, const char* destination) {
  return CreateTransform({source, nullptr}, {destination, nullptr});
}
HTRANSFORM IcmCreateTransform(const char* source, HPROFILE destination) {
  return CreateTransform({source, nullptr}, {nullptr, destination});
}
HTRANSFORM IcmCreateTransform(HPROFILE source, const char* destination) {
  return CreateTransform({nullptr, source}, {destination, nullptr});
}
HTRANSFORM IcmCreateTransform(HPROFILE source, HPROFILE destination) {
  return CreateTransform({nullptr, source}, {nullptr, destination});
}

// Signatures hold four characters with the first in the highest byte, so "GRAY" is 0x47524159. The
// trailing space of "RGB " is part of the match, and a signature outside the table raises.
COLORTYPE IcmColorType(uint32_t signature) {
  static const struct {
    char text[5];
    COLORTYPE type;
  } kTypes[] = {
      {"GRAY", COLOR_GRAY},      {"RGB ", COLOR_RGB},       {"XYZ ", COLOR_XYZ},
      {"Yxy ", COLOR_Yxy},       {"Lab ", COLOR_Lab},       {"3CLR", COLOR_3_CHANNEL},
      {"CMYK", COLOR_CMYK},      {"5CLR", COLOR_5_CHANNEL}, {"6CLR", COLOR_6_CHANNEL},
      {"7CLR", COLOR_7_CHANNEL}, {"8CLR", COLOR_8_CHANNEL},
  };
  for (const auto& t : kTypes) {
    const uint32_t value = (uint32_t(uint8_t(t.text[0])) << 24) | (uint32_t(uint8_t(t.text[1])) << 16) |
                           (uint32_t(uint8_t(t.text[2])) << 8) | uint32_t(uint8_t(t.text[3]));
    if (value == signature) return t.type;
  }
  ASRaise(kErrNoColorConverter);
}
