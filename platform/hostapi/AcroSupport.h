// The host's "AcroSupport" table: tables and table servers, files, streams,
// memory, fixed-point matrices, error texts.
#pragma once

#include "platform/hostapi/HostTypes.h"

// Describes one host table as a binary contract: each selector number names a slot, and a matching
// function-pointer type gives the signature of the procedure in it. Nothing ties a number to its
// type at compile time, so the two must be changed together. The usual path through the entries
// runs from a file system to a path, from the path to an open file, and from the file to a stream.
// Objects travel between these calls as opaque handles, while fixed-point values and rectangles
// travel through pointers to the structs below.
inline constexpr const char kAcroSupportHFTName[] = "AcroSupport";

// Callers can reach a slot by bare number, so an existing value must keep its meaning. The numbers
// follow no grouping at the end: 40 to 45 return to paths, streams, files and memory, and 44 has
// no name.
enum AcroSupportSelector : ASUns32 {
  kAcroSupportSel_HFTGetVersion = 1,
  kAcroSupportSel_HFTIsValid = 2,
  kAcroSupportSel_HFTServerNew = 3,
  // The signature of this entry is HFTServerDestroyEntryProc. The similarly named
  // HFTServerDestroyProc is the callback a server's owner supplies, which also receives the client
  // data.
  kAcroSupportSel_HFTServerDestroy = 4,
  kAcroSupportSel_HFTNew = 5,
  kAcroSupportSel_HFTDestroy = 6,
  kAcroSupportSel_HFTReplaceEntry = 7,
  // Takes the replacing callback besides the selector, so the answer is relative to one particular
  // replacement of the slot.
  kAcroSupportSel_HFTGetReplacedEntry = 8,
  kAcroSupportSel_ASGetErrorString = 9,
  // Files, paths and streams; 41 and 45 are called by number.
  kAcroSupportSel_ASGetDefaultFileSys = 10,
  kAcroSupportSel_ASFileSysCreatePathName = 11,
  kAcroSupportSel_ASFileSysReleasePath = 12,
  kAcroSupportSel_ASFileSysDIPathFromPath = 13,
  // Takes a relativeTo path like its counterpart at 13, so a relative string has to be resolved
  // against the same base it was made from.
  kAcroSupportSel_ASFileSysPathFromDIPath = 14,
  kAcroSupportSel_ASFileSysDisplayStringFromPath = 15,
  kAcroSupportSel_ASFileSysOpenFile = 16,
  kAcroSupportSel_ASFileSysRemoveFile = 17,
  kAcroSupportSel_ASFileAcquirePathName = 18,
  // ASFileSysReleasePath needs the file system as well as the path; for a path obtained from an
  // open file, this entry supplies it.
  kAcroSupportSel_ASFileGetFileSys = 19,
  kAcroSupportSel_ASFileClose = 20,
  kAcroSupportSel_ASFileRead = 21,
  kAcroSupportSel_ASFileWrite = 22,
  kAcroSupportSel_ASFileGetPos = 23,
  kAcroSupportSel_ASFileSetPos = 24,
  kAcroSupportSel_ASFileGetEOF = 25,
  // The second argument is a set of flags here but a buffer size in ASFileStmRdOpen, although both
  // are ASUns32 and the compiler will not notice a mix-up.
  kAcroSupportSel_ASFileSetMode = 26,
  kAcroSupportSel_ASFileStmRdOpen = 27,
  kAcroSupportSel_ASFileStmWrOpen = 28,
  kAcroSupportSel_ASProcStmRdOpen = 29,
  // The amount is given as item size times count, with the stream last: items of 4 bytes and a
  // count of 256 ask for 1024 bytes.
  kAcroSupportSel_ASStmRead = 30,
  kAcroSupportSel_ASStmWrite = 31,
  kAcroSupportSel_ASmalloc = 32,
  kAcroSupportSel_ASfree = 33,
  kAcroSupportSel_ASFixedMatrixConcat = 34,
  kAcroSupportSel_ASFixedMatrixInvert = 35,
  kAcroSupportSel_ASFixedMatrixTransform = 36,
  kAcroSupportSel_ASFixedMatrixTransformRect = 37,
  kAcroSupportSel_ASFixedDiv = 38,
  kAcroSupportSel_ASFixedMul = 39,
  kAcroSupportSel_ASFileSysCopyPath = 40,
  kAcroSupportSel_ASMemStmRdOpen = 41,
  kAcroSupportSel_ASFileFlush = 42,
  kAcroSupportSel_ASrealloc = 43,
  kAcroSupportSel_ASStmClose = 45,
  // An upper bound, not the number of names: the highest selector is 45, so 46 to 127 are unnamed.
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

// Files, paths and streams: small integers in pointer types (32-bit slots).
using ASFileSys = struct _t_ASFileSys*;
using ASPathName = struct _t_ASPathName*;
using ASFile = struct _t_ASFile*;
using ASStm = struct _t_ASStm*;
using ASFilePos = ASInt32;
using ASErrorCode = ASInt32;

// Open modes of ASFileSysOpenFile (bits).
inline constexpr ASUns16 ASFILE_READ = 0x1;
inline constexpr ASUns16 ASFILE_WRITE = 0x2;
// Each open mode is its own bit, so they combine with "or": write and create together give 0x6,
// and adding read gives 0x7.
inline constexpr ASUns16 ASFILE_CREATE = 0x4;
// Modes of ASFileSetMode.
inline constexpr ASUns16 kASFileModeRead = 1;
// Equals the read and write open bits together (0x1 | 0x2). ASFILE_WRITE alone is 2, which matches
// neither mode value, so the two sets are not interchangeable.
inline constexpr ASUns16 kASFileModeWrite = 3;

// Errors of the file entries.
inline constexpr ASInt32 kErrFileOpen = 0x40020001;
// The codes count up from 0x40020001; none is zero, and all stay positive in a signed 32-bit
// integer.
inline constexpr ASInt32 kErrFileRead = 0x40020002;
inline constexpr ASInt32 kErrFileWrite = 0x40020003;
inline constexpr ASInt32 kErrFileNotFound = 0x40020004;
inline constexpr ASInt32 kErrFileReadOnly = 0x40020005;
inline constexpr ASInt32 kErrBadPath = 0x40020006;
inline constexpr ASInt32 kErrStreamClosed = 0x40020007;

// Fixed-point geometry: a rectangle is left, top, right, bottom; a point maps
// through a matrix as x' = a*x + c*y + h, y' = b*x + d*y + v.
struct ASFixedPoint {
  ASFixed h = 0, v = 0;
};
struct ASFixedRect {
  ASFixed left = 0, top = 0, right = 0, bottom = 0;
};
// The defaults are all zero, which is not the identity: such a matrix sends every point to (0, 0)
// and has no inverse. The identity needs a and d set to fixedOne. With those and h = 0x20000, a
// point at x = 0x10000 maps to 0x30000, that is 1.0 + 2.0 = 3.0.
struct ASFixedMatrix {
  ASFixed a = 0, b = 0, c = 0, d = 0, h = 0, v = 0;
};
// 1.0 with 16 fraction bits, so 1.5 is 0x18000. A plain integer product carries the scale twice,
// hence the ASFixedMul entry: 0x18000 times 0x20000 (1.5 times 2.0) has to be divided by 0x10000
// to give 0x30000, or 3.0. Sums need no such correction.
inline constexpr ASFixed fixedOne = 0x10000;

// The bytes of a procedure read stream: up to n into the buffer, 0 at the end.
using ASStmProc = ASInt32 (*)(char* buffer, ASInt32 n, void* clientData);

using ASGetDefaultFileSysProc = ASFileSys (*)();
using ASFileSysCreatePathNameProc = ASPathName (*)(ASFileSys fileSys, ASAtom pathSpecType,
                                                   const void* pathSpec, const void* mustBeZero);
using ASFileSysReleasePathProc = void (*)(ASFileSys fileSys, ASPathName path);
using ASFileSysDIPathFromPathProc = char* (*)(ASFileSys fileSys, ASPathName path, ASPathName relativeTo);
using ASFileSysPathFromDIPathProc = ASPathName (*)(ASFileSys fileSys, const char* diPath,
                                                   ASPathName relativeTo);
using ASFileSysDisplayStringFromPathProc = char* (*)(ASFileSys fileSys, ASPathName path, ASUns32 flags);
using ASFileSysCopyPathProc = ASPathName (*)(ASFileSys fileSys, ASPathName path);
using ASFileSysOpenFileProc = ASErrorCode (*)(ASFileSys fileSys, ASPathName path, ASUns16 mode,
                                              ASFile* file);
using ASFileSysRemoveFileProc = ASErrorCode (*)(ASFileSys fileSys, ASPathName path);
using ASFileAcquirePathNameProc = ASPathName (*)(ASFile file);
using ASFileGetFileSysProc = ASFileSys (*)(ASFile file);
using ASFileCloseProc = ASErrorCode (*)(ASFile file);
using ASFileReadProc = ASInt32 (*)(ASFile file, char* buffer, ASInt32 n);
using ASFileWriteProc = ASInt32 (*)(ASFile file, const char* buffer, ASInt32 n);
using ASFileGetPosProc = ASFilePos (*)(ASFile file);
using ASFileSetPosProc = void (*)(ASFile file, ASFilePos pos);
using ASFileGetEOFProc = ASFilePos (*)(ASFile file);
using ASFileSetModeProc = ASErrorCode (*)(ASFile file, ASUns16 mode);
using ASFileFlushProc = void (*)(ASFile file);
using ASFileStmRdOpenProc = ASStm (*)(ASFile file, ASUns32 bufSize);
using ASFileStmWrOpenProc = ASStm (*)(ASFile file, ASUns32 flags);
using ASMemStmRdOpenProc = ASStm (*)(const char* bytes, ASUns32 length);
using ASProcStmRdOpenProc = ASStm (*)(ASStmProc readProc, void* clientData);
using ASStmReadProc = ASInt32 (*)(char* buffer, ASInt32 itemSize, ASInt32 count, ASStm stm);
using ASStmWriteProc = ASInt32 (*)(const char* buffer, ASInt32 itemSize, ASInt32 count, ASStm stm);
using ASStmCloseProc = void (*)(ASStm stm);
using ASmallocProc = void* (*)(size_t size);
using ASreallocProc = void* (*)(void* block, size_t size);
using ASfreeProc = void (*)(void* block);
using ASFixedMatrixConcatProc = void (*)(ASFixedMatrix* result, const ASFixedMatrix* first,
                                         const ASFixedMatrix* second);
using ASFixedMatrixInvertProc = void (*)(ASFixedMatrix* result, const ASFixedMatrix* m);
using ASFixedMatrixTransformProc = void (*)(ASFixedPoint* result, const ASFixedMatrix* m,
                                            const ASFixedPoint* p);
using ASFixedMatrixTransformRectProc = void (*)(ASFixedRect* result, const ASFixedMatrix* m,
                                                const ASFixedRect* r);
using ASFixedDivProc = ASFixed (*)(ASFixed a, ASFixed b);
using ASFixedMulProc = ASFixed (*)(ASFixed a, ASFixed b);
