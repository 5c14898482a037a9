// The system colour management (Image Color Management): profiles, headers,
// transforms between profiles and colour translation, with the Windows names,
// structures and answers the colour code relies on, over Little CMS.
//
// The colour code reaches these calls by name: "MSCMS.DLL", "ICMUI.DLL" and
// "GDI32" are modules that LoadLibraryA/GetModuleHandleA find and whose entries
// GetProcAddress answers (see IcmModules.h). The profile set of the system
// services calls the four "mscms.dll" entries it uses directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/Windows.h"

using HPROFILE = void*;
using PHPROFILE = HPROFILE*;
using HTRANSFORM = void*;
using TAGTYPE = DWORD;
using PTAGTYPE = TAGTYPE*;
using COLORTYPE = DWORD;

// Profile kinds of PROFILE::dwType.
inline constexpr DWORD PROFILE_FILENAME = 1;
inline constexpr DWORD PROFILE_MEMBUFFER = 2;
// Access to a profile.
inline constexpr DWORD PROFILE_READ = 1;
inline constexpr DWORD PROFILE_READWRITE = 2;
// Sharing and creation: FILE_SHARE_READ and OPEN_EXISTING, as for files.

// Rendering intents.
inline constexpr DWORD INTENT_PERCEPTUAL = 0;
inline constexpr DWORD INTENT_RELATIVE_COLORIMETRIC = 1;
inline constexpr DWORD INTENT_SATURATION = 2;
inline constexpr DWORD INTENT_ABSOLUTE_COLORIMETRIC = 3;

// Transform flags: the quality mode in the low bits, options above.
inline constexpr DWORD PROOF_MODE = 0x1;
inline constexpr DWORD NORMAL_MODE = 0x2;
inline constexpr DWORD BEST_MODE = 0x3;
inline constexpr DWORD ENABLE_GAMUT_CHECKING = 0x10000;
inline constexpr DWORD INDEX_DONT_CARE = 0;

// Colour types of TranslateColors.
inline constexpr COLORTYPE COLOR_GRAY = 1;
inline constexpr COLORTYPE COLOR_RGB = 2;
inline constexpr COLORTYPE COLOR_XYZ = 3;
inline constexpr COLORTYPE COLOR_Yxy = 4;
inline constexpr COLORTYPE COLOR_Lab = 5;
inline constexpr COLORTYPE COLOR_3_CHANNEL = 6;
inline constexpr COLORTYPE COLOR_CMYK = 7;
inline constexpr COLORTYPE COLOR_5_CHANNEL = 8;
inline constexpr COLORTYPE COLOR_6_CHANNEL = 9;
inline constexpr COLORTYPE COLOR_7_CHANNEL = 10;
inline constexpr COLORTYPE COLOR_8_CHANNEL = 11;

// Last-error values of colour management, beside the general ones.
inline constexpr DWORD ERROR_INVALID_PROFILE = 2011;
inline constexpr DWORD ERROR_INVALID_COLORSPACE = 2017;
inline constexpr DWORD ERROR_INVALID_TRANSFORM = 2020;
inline constexpr DWORD ERROR_COLORSPACE_MISMATCH = 2021;

// A profile to open: a file name (pProfileData, its length including the
// terminating NUL) or a memory buffer (the bytes and their count).
struct PROFILE {
  DWORD dwType;
  void* pProfileData;
  DWORD cbDataSize;
};
using PPROFILE = PROFILE*;

struct CIEXYZ {
  LONG ciexyzX;
  LONG ciexyzY;
  LONG ciexyzZ;
};

// The 128-byte profile header with each 32-bit field in host byte order (the
// file stores them big-endian); the reserved bytes as stored.
struct PROFILEHEADER {
  DWORD phSize;
  DWORD phCMMType;
  DWORD phVersion;
  DWORD phClass;
  DWORD phDataColorSpace;
  DWORD phConnectionSpace;
  DWORD phDateTime[3];
  DWORD phSignature;
  DWORD phPlatform;
  DWORD phProfileFlags;
  DWORD phManufacturer;
  DWORD phModel;
  DWORD phAttributes[2];
  DWORD phRenderingIntent;
  CIEXYZ phIlluminant;
  DWORD phCreator;
  BYTE phReserved[44];
};
using PPROFILEHEADER = PROFILEHEADER*;
static_assert(sizeof(PROFILEHEADER) == 128);

// One colour of TranslateColors: an 8-byte record. Types up to CMYK hold
// 16-bit channels; the 5- to 8-channel types hold one byte per channel.
union COLOR {
  struct {
    WORD gray;
  } gray;
  struct {
    WORD red, green, blue;
  } rgb;
  struct {
    WORD cyan, magenta, yellow, black;
  } cmyk;
  struct {
    WORD X, Y, Z;
  } XYZ;
  struct {
    WORD Y, x, y;
  } Yxy;
  struct {
    WORD L, a, b;
  } Lab;
  struct {
    WORD ch1, ch2, ch3;
  } gen3ch;
  struct {
    BYTE channel[8];
  } hifi;
  struct {
    DWORD reserved1, reserved2;
  } reserved;
};
using PCOLOR = COLOR*;
static_assert(sizeof(COLOR) == 8);

// Structures of entries the system binds but does not call; never made here.
struct tagLOGCOLORSPACEA;
struct tagLOGCOLORSPACEW;
struct tagNAMED_PROFILE_INFO;
struct tagENUMTYPEA;
struct tagENUMTYPEW;
struct _tagCOLORMATCHSETUPA;
struct _tagCOLORMATCHSETUPW;
using COLOR_NAME = char[32];
using PCOLOR_NAME = COLOR_NAME*;
using BMFORMAT = int;
using PBMCALLBACKFN = BOOL (*)(DWORD, DWORD, intptr_t);

// Bitmap formats of TranslateBitmapBits with one byte per channel, pixels
// packed: gray; R, G, B; C, M, Y, K; L* (0-255 for 0-100), a* and b* (0-255
// for -128 to 127).
inline constexpr BMFORMAT BM_RGBTRIPLETS = 0x0002;
inline constexpr BMFORMAT BM_CMYKQUADS = 0x0020;
inline constexpr BMFORMAT BM_LabTRIPLETS = 0x0203;
inline constexpr BMFORMAT BM_GRAY = 0x0208;

// --- "MSCMS.DLL" -----------------------------------------------------------

// Opens a profile for reading (PROFILE_READ, OPEN_EXISTING). A file name
// without a folder is looked up in the colour folder. Null, with the last
// error set, when the data is not a usable ICC profile.
HPROFILE OpenColorProfileA(PPROFILE profile, DWORD desiredAccess, DWORD shareMode,
                           DWORD creationMode);
HPROFILE OpenColorProfileW(PPROFILE profile, DWORD desiredAccess, DWORD shareMode,
                           DWORD creationMode);
BOOL CloseColorProfile(HPROFILE profile);
BOOL GetColorProfileFromHandle(HPROFILE profile, BYTE* buffer, DWORD* size);
BOOL IsColorProfileValid(HPROFILE profile, BOOL* valid);
BOOL CreateProfileFromLogColorSpaceA(tagLOGCOLORSPACEA* colorSpace, BYTE** profile);
BOOL CreateProfileFromLogColorSpaceW(tagLOGCOLORSPACEW* colorSpace, BYTE** profile);
BOOL GetCountColorProfileElements(HPROFILE profile, DWORD* count);
BOOL GetColorProfileHeader(HPROFILE profile, PPROFILEHEADER header);
BOOL GetColorProfileElementTag(HPROFILE profile, DWORD index, PTAGTYPE tag);
BOOL IsColorProfileTagPresent(HPROFILE profile, TAGTYPE tag, BOOL* present);
BOOL GetColorProfileElement(HPROFILE profile, TAGTYPE tag, DWORD offset, DWORD* size, void* element,
                            BOOL* reference);
BOOL SetColorProfileHeader(HPROFILE profile, PPROFILEHEADER header);
BOOL SetColorProfileElementSize(HPROFILE profile, TAGTYPE tag, DWORD size);
BOOL SetColorProfileElement(HPROFILE profile, TAGTYPE tag, DWORD offset, DWORD* size,
                            void* element);
BOOL SetColorProfileElementReference(HPROFILE profile, TAGTYPE newTag, TAGTYPE refTag);
BOOL GetPS2ColorSpaceArray(HPROFILE profile, DWORD intent, DWORD csaType, BYTE* buffer, DWORD* size,
                           BOOL* binary);
BOOL GetPS2ColorRenderingIntent(HPROFILE profile, DWORD intent, BYTE* buffer, DWORD* size);
BOOL GetPS2ColorRenderingDictionary(HPROFILE profile, DWORD intent, BYTE* buffer, DWORD* size,
                                    BOOL* binary);
BOOL GetNamedProfileInfo(HPROFILE profile, tagNAMED_PROFILE_INFO* info);
BOOL ConvertColorNameToIndex(HPROFILE profile, PCOLOR_NAME names, DWORD* indices, DWORD count);
BOOL ConvertIndexToColorName(HPROFILE profile, DWORD* indices, PCOLOR_NAME names, DWORD count);
BOOL CreateDeviceLinkProfile(PHPROFILE profiles, DWORD profileCount, DWORD* intents,
                             DWORD intentCount, DWORD flags, BYTE** profileData,
                             DWORD preferredCmm);
HTRANSFORM CreateColorTransformA(tagLOGCOLORSPACEA* colorSpace, HPROFILE destination,
                                 HPROFILE target, DWORD flags);
HTRANSFORM CreateColorTransformW(tagLOGCOLORSPACEW* colorSpace, HPROFILE destination,
                                 HPROFILE target, DWORD flags);
// A transform through the profiles in order. The intents are one per profile,
// or one for all. The profiles may be closed once the transform is made.
HTRANSFORM CreateMultiProfileTransform(PHPROFILE profiles, DWORD profileCount, DWORD* intents,
                                       DWORD intentCount, DWORD flags, DWORD preferredCmm);
BOOL DeleteColorTransform(HTRANSFORM transform);
// Translates height rows of width pixels in the byte formats above (any
// other format fails with ERROR_INVALID_PARAMETER, one the transform's first
// or last colour space does not take with ERROR_COLORSPACE_MISMATCH). Rows
// lie stride bytes apart; a stride of 0 is the row's bytes rounded up to a
// multiple of four. The progress callback is not called.
BOOL TranslateBitmapBits(HTRANSFORM transform, void* source, BMFORMAT sourceFormat, DWORD width,
                         DWORD height, DWORD sourceStride, void* destination,
                         BMFORMAT destinationFormat, DWORD destinationStride,
                         PBMCALLBACKFN callback, intptr_t callbackData);
BOOL CheckBitmapBits(HTRANSFORM transform, void* source, BMFORMAT sourceFormat, DWORD width,
                     DWORD height, DWORD stride, BYTE* result, PBMCALLBACKFN callback,
                     intptr_t callbackData);
// Translates count colours. The colour types must match the transform's first
// and last colour spaces (a channel-count type matches any space with that
// many channels).
BOOL TranslateColors(HTRANSFORM transform, PCOLOR input, DWORD count, COLORTYPE inputType,
                     PCOLOR output, COLORTYPE outputType);
BOOL CheckColors(HTRANSFORM transform, PCOLOR input, DWORD count, COLORTYPE inputType,
                 BYTE* result);
DWORD GetCMMInfo(HTRANSFORM transform, DWORD info);
BOOL RegisterCMMA(LPCSTR machine, DWORD cmmId, LPCSTR cmmFile);
BOOL RegisterCMMW(LPCWSTR machine, DWORD cmmId, LPCWSTR cmmFile);
BOOL UnregisterCMMA(LPCSTR machine, DWORD cmmId);
BOOL UnregisterCMMW(LPCWSTR machine, DWORD cmmId);
BOOL SelectCMM(DWORD cmmId);
// The colour folder's native path. With a null buffer or one too small, the
// size needed (terminating NUL included) goes to *size and the answer is
// FALSE with ERROR_INSUFFICIENT_BUFFER. Only the local machine (null name).
BOOL GetColorDirectoryA(LPCSTR machine, LPSTR buffer, DWORD* size);
BOOL GetColorDirectoryW(LPCWSTR machine, LPWSTR buffer, DWORD* size);
BOOL InstallColorProfileA(LPCSTR machine, LPCSTR profileName);
BOOL InstallColorProfileW(LPCWSTR machine, LPCWSTR profileName);
BOOL UninstallColorProfileA(LPCSTR machine, LPCSTR profileName, BOOL deleteFile);
BOOL UninstallColorProfileW(LPCWSTR machine, LPCWSTR profileName, BOOL deleteFile);
BOOL EnumColorProfilesA(LPCSTR machine, tagENUMTYPEA* filter, BYTE* buffer, DWORD* size,
                        DWORD* profileCount);
BOOL EnumColorProfilesW(LPCWSTR machine, tagENUMTYPEW* filter, BYTE* buffer, DWORD* size,
                        DWORD* profileCount);
BOOL SetStandardColorSpaceProfileA(LPCSTR machine, DWORD profileId, LPCSTR profileName);
BOOL SetStandardColorSpaceProfileW(LPCWSTR machine, DWORD profileId, LPCWSTR profileName);
BOOL GetStandardColorSpaceProfileA(LPCSTR machine, DWORD profileId, LPSTR buffer, DWORD* size);
BOOL GetStandardColorSpaceProfileW(LPCWSTR machine, DWORD profileId, LPWSTR buffer, DWORD* size);
BOOL AssociateColorProfileWithDeviceA(LPCSTR machine, LPCSTR profileName, LPCSTR deviceName);
BOOL AssociateColorProfileWithDeviceW(LPCWSTR machine, LPCWSTR profileName, LPCWSTR deviceName);
BOOL DisassociateColorProfileFromDeviceA(LPCSTR machine, LPCSTR profileName, LPCSTR deviceName);
BOOL DisassociateColorProfileFromDeviceW(LPCWSTR machine, LPCWSTR profileName, LPCWSTR deviceName);

// --- "ICMUI.DLL" -----------------------------------------------------------
BOOL SetupColorMatchingA(_tagCOLORMATCHSETUPA* setup);
BOOL SetupColorMatchingW(_tagCOLORMATCHSETUPW* setup);

// --- "GDI32" ---------------------------------------------------------------
BOOL ColorCorrectPalette(void* deviceContext, void* palette, DWORD firstEntry, DWORD count);

// Any program built with these calls has the three libraries installed: they
// are known to the library calls before its main function runs.
#include "platform/icm/IcmModules.h"
inline const bool gIcmLibrariesInstalled = IcmRegisterLibraries();
