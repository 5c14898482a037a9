// The host's "Core" table: atoms, callbacks, table look-up, exception frames.
#pragma once

#include "platform/hostapi/HostError.h"
#include "platform/hostapi/HostTypes.h"

// Names a host function table and gives its entry positions and signatures. The table holds
// untyped pointers, so a caller indexes it by selector and casts the entry to the matching Proc
// type; the two must change together.
inline constexpr const char kCoreHFTName[] = "Core";

enum CoreSelector : ASUns32 {
  kCoreSel_ASPushExceptionFrame = 1,
  // Must run before the frame's stack storage ends, because the host links the plug-in's own
  // object.
  kCoreSel_ASPopExceptionFrame = 2,
  kCoreSel_ASGetExceptionErrorCode = 3,
  kCoreSel_ASAtomExistsForString = 4,
  kCoreSel_ASAtomFromString = 5,
  kCoreSel_ASAtomGetString = 6,
  kCoreSel_ASCallbackCreate = 7,
  kCoreSel_ASCallbackDestroy = 8,
  kCoreSel_ASExtensionMgrGetHFT = 9,
  kCoreSel_ASRaise = 10,
  // A size, not an entry: indexes run 0 to 31, and 0 and 11 to 31 have no selector here.
  kCoreSel_Count = 32
};

using ASPushExceptionFrameProc = void (*)(ASExceptionFrame* frame, ASRestoreProc restore);
using ASPopExceptionFrameProc = void (*)(ASExceptionFrame* frame);
using ASGetExceptionErrorCodeProc = ASInt32 (*)();
using ASAtomExistsForStringProc = ASBool (*)(const char* name);
using ASAtomFromStringProc = ASAtom (*)(const char* name);
using ASAtomGetStringProc = const char* (*)(ASAtom atom);
using ASCallbackCreateProc = ASCallback (*)(ASExtension extension, void* proc);
using ASCallbackDestroyProc = void (*)(ASCallback callback);
using ASExtensionMgrGetHFTProc = HFT (*)(ASAtom name, ASVersion version);
using ASRaiseProc = void (*)(ASInt32 errorCode);
