// Basic types shared by the host and the plug-ins: the host function tables'
// handles, values and callbacks.
#pragma once

#include <cstddef>
#include <cstdint>

using ASInt8 = int8_t;
using ASUns8 = uint8_t;
using ASInt16 = int16_t;
using ASUns16 = uint16_t;
using ASInt32 = int32_t;
using ASUns32 = uint32_t;
// Host booleans are 16 bits wide.
using ASBool = ASUns16;
// Signed 16.16 fixed point.
using ASFixed = ASInt32;

// An atom is a 16-bit value; the same text gives the same atom for the life of
// the process. The null atom has all bits set.
using ASAtom = ASUns16;
inline constexpr ASAtom ASAtomNull = 0xFFFF;

// A host function table: an array of entry points, entry n is the n-th pointer.
using HFTEntry = void*;
using HFT = HFTEntry*;
// A table version: major in the high 16 bits, minor in the low 16 bits; bit 31
// of a requested version marks a beta version.
using ASVersion = ASUns32;
inline constexpr ASVersion kHFTVersionUnknown = 0xFFFFFFFFu;
inline constexpr ASVersion kHFTBetaBit = 0x80000000u;

// Opaque host objects.
using ASExtension = struct _t_ASExtension*;
using HFTServer = struct _t_HFTServer*;
// A procedure made into a host callback; called with its own arguments.
using ASCallback = void*;

// A Cos object: two 32-bit words, compared word by word (identity).
struct CosObj {
  ASUns32 a = 0;
  ASUns32 b = 0;
  friend constexpr bool operator==(const CosObj&, const CosObj&) = default;
};

// Plug-in handshake.
inline constexpr ASUns32 kHandshakeVersionV0200 = 0x20000;

// The host's record handed to the plug-in's handshake procedure: four words.
struct HostHandshakeData {
  ASUns32 handshakeVersion;
  ASExtension extension;
  HFT coreHFT;
  ASCallback handshakeCallback;  // filled by the plug-in
};

// The record the plug-in fills in its handshake-data callback.
struct PIHandshakeData {
  ASAtom extensionName;
  ASCallback exportHFTsCallback;
  ASCallback importReplaceAndRegisterCallback;
  ASCallback initCallback;
  ASCallback unloadCallback;
};

// The host's Windows data given to PlugInMain: the main window, the module.
struct HostWindowsData {
  void* mainWindow;
  void* moduleHandle;
};

using PIHandshakeProc = ASBool (*)(ASUns32 handshakeVersion, void* handshakeData);
using PILifecycleProc = ASBool (*)();
using PIHandshakeDataProc = ASBool (*)(ASUns32 handshakeVersion, PIHandshakeData* data);
// extern "C" ASBool PlugInMain(ASInt32 appHandshakeVersion, ASInt32* handshakeVersion,
//                              PIHandshakeProc* setupProc, void* hostWindowsData)
using PIMainProc = ASBool (*)(ASInt32, ASInt32*, PIHandshakeProc*, void*);
inline constexpr const char kPlugInMainName[] = "PlugInMain";
