// The host's "AcroSupport" table: tables and table servers, files, streams,
// memory, fixed-point matrices, error texts.
#pragma once

#include "platform/hostapi/HostTypes.h"

inline constexpr const char kAcroSupportHFTName[] = "AcroSupport";

enum AcroSupportSelector : ASUns32 {
  kAcroSupportSel_HFTGetVersion = 1,
  kAcroSupportSel_HFTIsValid = 2,
  kAcroSupportSel_HFTServerNew = 3,
  kAcroSupportSel_HFTServerDestroy = 4,
  kAcroSupportSel_HFTNew = 5,
  kAcroSupportSel_HFTDestroy = 6,
  kAcroSupportSel_HFTReplaceEntry = 7,
  kAcroSupportSel_HFTGetReplacedEntry = 8,
  kAcroSupportSel_ASGetErrorString = 9,
  kAcroSupportSel_Count = 128
};

// The provider of a served table: answers the table for the requested version
// or null to refuse it.
using HFTServerProvideHFTProc = HFT (*)(HFTServer server, ASVersion version, void* clientData);
using HFTServerDestroyProc = void (*)(HFTServer server, void* clientData);

// Flag of HFTReplaceEntry: the replaced entry stays reachable.
inline constexpr ASUns32 kHFTEntryReplaceable = 0x1;

using HFTGetVersionProc = ASVersion (*)(HFT table);
using HFTIsValidProc = ASBool (*)(HFT table);
using HFTServerNewProc = HFTServer (*)(const char* name, ASCallback provider, ASCallback destroy,
                                       void* clientData);
using HFTServerDestroyEntryProc = void (*)(HFTServer server);
using HFTNewProc = HFT (*)(HFTServer server, ASUns32 numEntries);
using HFTDestroyProc = void (*)(HFT table);
using HFTReplaceEntryProc = void (*)(HFT table, ASUns32 selector, ASCallback callback, ASUns32 flags);
using HFTGetReplacedEntryProc = HFTEntry (*)(HFT table, ASUns32 selector, ASCallback replacing);
using ASGetErrorStringProc = const char* (*)(ASInt32 errorCode, char* buffer, ASUns32 bufferSize);
