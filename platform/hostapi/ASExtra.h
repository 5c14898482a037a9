// The host's "ASExtra" table: host text objects, and paths as host texts.
#pragma once

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/HostTypes.h"

inline constexpr const char kASExtraHFTName[] = "ASExtra";

// A host text: a small integer in a pointer type.
using ASText = struct _t_ASText*;

enum ASExtraSelector : ASUns32 {
  kASExtraSel_ASTextFromUnicode = 1,
  kASExtraSel_ASTextDestroy = 2,
  kASExtraSel_ASTextGetUnicode = 3,
  kASExtraSel_ASFileSysDisplayASTextFromPath = 4,
  kASExtraSel_Count = 32
};

using ASTextFromUnicodeProc = ASText (*)(const char16_t* text);
using ASTextDestroyProc = void (*)(ASText text);
// The text's UTF-16 units, NUL-terminated, owned by the text.
using ASTextGetUnicodeProc = const char16_t* (*)(ASText text);
// The path as the host shows it, as a new host text the caller destroys:
// unlike the system code page of ASFileSysDisplayStringFromPath, it holds any
// name. ASFileSysCreatePathName takes such a text back with the path type
// "ASTextPath".
using ASFileSysDisplayASTextFromPathProc = ASText (*)(ASFileSys fileSys, ASPathName path);
inline constexpr const char kASTextPathType[] = "ASTextPath";
