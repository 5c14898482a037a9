// The start and stop of the colour code and its binding of the system colour
// management (ICM). The ICM libraries are not linked: "MSCMS.DLL",
// "ICMUI.DLL" and the loaded "GDI32" are looked up by name at the first start
// and their entries stored in IcmApi. Until an entry is found, its place
// holds a stand-in that fails as a missing system function does (last error
// ERROR_CALL_NOT_IMPLEMENTED, result 0). IcmAvailable says whether every
// entry was found; the profile and transform makers ask it first.
#pragma once

#include <cstdint>

#include "platform/icm/Icm.h"

// The 56 entries, in binding order, with the module of each: 0 "MSCMS.DLL",
// 1 "ICMUI.DLL", 2 "GDI32".
#define DV_ICM_ENTRIES(X)                                                        \
  X(OpenColorProfileA, 0) X(OpenColorProfileW, 0) X(CloseColorProfile, 0)        \
  X(GetColorProfileFromHandle, 0) X(IsColorProfileValid, 0)                      \
  X(CreateProfileFromLogColorSpaceA, 0) X(CreateProfileFromLogColorSpaceW, 0)    \
  X(GetCountColorProfileElements, 0) X(GetColorProfileHeader, 0)                 \
  X(GetColorProfileElementTag, 0) X(IsColorProfileTagPresent, 0)                 \
  X(GetColorProfileElement, 0) X(SetColorProfileHeader, 0)                       \
  X(SetColorProfileElementSize, 0) X(SetColorProfileElement, 0)                  \
  X(SetColorProfileElementReference, 0) X(GetPS2ColorSpaceArray, 0)             \
  X(GetPS2ColorRenderingIntent, 0) X(GetPS2ColorRenderingDictionary, 0)          \
  X(GetNamedProfileInfo, 0) X(ConvertColorNameToIndex, 0)                        \
  X(ConvertIndexToColorName, 0) X(CreateDeviceLinkProfile, 0)                    \
  X(CreateColorTransformA, 0) X(CreateColorTransformW, 0)                        \
  X(CreateMultiProfileTransform, 0) X(DeleteColorTransform, 0)                   \
  X(TranslateBitmapBits, 0) X(CheckBitmapBits, 0) X(TranslateColors, 0)          \
  X(CheckColors, 0) X(GetCMMInfo, 0) X(RegisterCMMA, 0) X(RegisterCMMW, 0)       \
  X(UnregisterCMMA, 0) X(UnregisterCMMW, 0) X(SelectCMM, 0)                      \
  X(GetColorDirectoryA, 0) X(GetColorDirectoryW, 0) X(InstallColorProfileA, 0)   \
  X(InstallColorProfileW, 0) X(UninstallColorProfileA, 0)                        \
  X(UninstallColorProfileW, 0) X(EnumColorProfilesA, 0) X(EnumColorProfilesW, 0) \
  X(SetStandardColorSpaceProfileA, 0) X(SetStandardColorSpaceProfileW, 0)        \
  X(GetStandardColorSpaceProfileA, 0) X(GetStandardColorSpaceProfileW, 0)        \
  X(AssociateColorProfileWithDeviceA, 0) X(AssociateColorProfileWithDeviceW, 0)  \
  X(DisassociateColorProfileFromDeviceA, 0)                                      \
  X(DisassociateColorProfileFromDeviceW, 0) X(SetupColorMatchingA, 1)            \
  X(SetupColorMatchingW, 1) X(ColorCorrectPalette, 2)

struct IcmApiTable {
#define DV_ICM_MEMBER(name, module) decltype(&::name) name;
  DV_ICM_ENTRIES(DV_ICM_MEMBER)
#undef DV_ICM_MEMBER
};

inline constexpr int32_t kIcmEntryCount = 56;

extern IcmApiTable IcmApi;
extern bool IcmAvailable;

// Whether the entry at a place of the table holds its stand-in.
bool IcmEntryIsUnbound(int32_t index);

// Counted start and stop of the colour code: the first start binds ICM and
// starts the foundation (false, with ICM released again, when the foundation
// would not start); the last stop frees ICM and stops the foundation.
bool XAColorSystemStart();
void XAColorSystemStop();
int32_t GetColorSystemUseCount();

// Counted binding: the first start binds, the last stop releases.
bool IcmStart();
void IcmStop();
void BindIcmApi();
// Frees the modules and puts every stand-in back (IcmAvailable false),
// after calling the release hook: what keeps transforms of the system sets
// it to let them go (the transform cache, so that starting the colour code
// needs no host).
void ReleaseIcmApi();
void SetIcmReleaseHook(void (*hook)());

// Opens a profile file for reading. A null path or a profile that does not
// open raises the out-of-memory host error; nothing stays open then.
HPROFILE IcmOpenProfileFile(const char* path);
// A profile over bytes that stay allocated while it is open; null when ICM
// is not available or the bytes are no profile.
HPROFILE IcmOpenProfileMemory(const void* bytes, uint32_t size);
// A transform from the source to the destination profile, each a file path
// or an open profile (never closed here), with each profile's own rendering
// intent; null when ICM is not available or anything fails on the way.
HTRANSFORM IcmCreateTransform(const char* source, const char* destination);
HTRANSFORM IcmCreateTransform(const char* source, HPROFILE destination);
HTRANSFORM IcmCreateTransform(HPROFILE source, const char* destination);
HTRANSFORM IcmCreateTransform(HPROFILE source, HPROFILE destination);
// The ICM colour type of a profile colour-space signature; any other
// signature raises the no-converter host error.
COLORTYPE IcmColorType(uint32_t signature);
inline uint16_t IcmSampleTo16(uint8_t sample) { return static_cast<uint16_t>(sample << 8); }
inline uint8_t IcmSampleTo8(uint16_t value) { return static_cast<uint8_t>(value >> 8); }
