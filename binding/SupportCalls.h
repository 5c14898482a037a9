// Calls into the host's "AcroSupport" file, stream, memory and matrix
// entries and the "ASExtra" host texts, through the tables bound at the
// handshake ("ASExtra" is optional: test gHostBinding.asExtra.table first).
#pragma once

#include "binding/HostBinding.h"

// Forwards path, file, stream, memory and fixed-point matrix calls to the host, and converts
// between UTF-16 strings and host texts. A path comes from a file system, opens a file, and the
// file can then carry a stream; release them in the reverse order. Memory the host allocates goes
// back through ASfree, not the C runtime. The host-text wrappers do not test their table, so
// HostTakesPathTexts or a table test comes first.
inline ASFileSys ASGetDefaultFileSys() {
  return HostEntry<ASGetDefaultFileSysProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASGetDefaultFileSys)();
}
// pathSpecType decides how the untyped pathSpec is read, so the two must agree: kASTextPathType
// needs a host text, not a char string. Pass null for mustBeZero and release the path with
// ASFileSysReleasePath on the same file system.
inline ASPathName ASFileSysCreatePathName(ASFileSys fileSys, ASAtom pathSpecType, const void* pathSpec, const void* mustBeZero) {
  return HostEntry<ASFileSysCreatePathNameProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSysCreatePathName)(fileSys, pathSpecType, pathSpec, mustBeZero);
}
inline void ASFileSysReleasePath(ASFileSys fileSys, ASPathName path) {
  HostEntry<ASFileSysReleasePathProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSysReleasePath)(fileSys, path);
}
// The device-independent form writes C:\Docs\a.pdf as /C/Docs/a.pdf. The string is the caller's to
// free with ASfree.
inline char* ASFileSysDIPathFromPath(ASFileSys fileSys, ASPathName path, ASPathName relativeTo) {
  return HostEntry<ASFileSysDIPathFromPathProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSysDIPathFromPath)(fileSys, path, relativeTo);
}
inline ASPathName ASFileSysPathFromDIPath(ASFileSys fileSys, const char* diPath, ASPathName relativeTo) {
  return HostEntry<ASFileSysPathFromDIPathProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSysPathFromDIPath)(fileSys, diPath, relativeTo);
}
// Meant for showing to people, so do not build a path from it again. Free the string with ASfree.
inline char* ASFileSysDisplayStringFromPath(ASFileSys fileSys, ASPathName path, ASUns32 flags) {
  return HostEntry<ASFileSysDisplayStringFromPathProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSysDisplayStringFromPath)(fileSys, path, flags);
}
// Success is a zero return; only then use file, and close it with ASFileClose.
inline ASErrorCode ASFileSysOpenFile(ASFileSys fileSys, ASPathName path, ASUns16 mode, ASFile* file) {
  return HostEntry<ASFileSysOpenFileProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSysOpenFile)(fileSys, path, mode, file);
}
inline ASErrorCode ASFileSysRemoveFile(ASFileSys fileSys, ASPathName path) {
  return HostEntry<ASFileSysRemoveFileProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSysRemoveFile)(fileSys, path);
}
// The caller owns this path. Release it through the file system that ASFileGetFileSys reports for
// the same file, which need not be the default one.
inline ASPathName ASFileAcquirePathName(ASFile file) {
  return HostEntry<ASFileAcquirePathNameProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileAcquirePathName)(file);
}
inline ASFileSys ASFileGetFileSys(ASFile file) {
  return HostEntry<ASFileGetFileSysProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileGetFileSys)(file);
}
inline ASErrorCode ASFileClose(ASFile file) {
  return HostEntry<ASFileCloseProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileClose)(file);
}
// Returns the bytes actually read, which can be fewer than n: at position 90 of a 100-byte file,
// asking for 64 gives 10.
inline ASInt32 ASFileRead(ASFile file, char* buffer, ASInt32 n) {
  return HostEntry<ASFileReadProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileRead)(file, buffer, n);
}
inline ASInt32 ASFileWrite(ASFile file, const char* buffer, ASInt32 n) {
  return HostEntry<ASFileWriteProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileWrite)(file, buffer, n);
}
inline ASFilePos ASFileGetPos(ASFile file) {
  return HostEntry<ASFileGetPosProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileGetPos)(file);
}
inline void ASFileSetPos(ASFile file, ASFilePos pos) {
  HostEntry<ASFileSetPosProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSetPos)(file, pos);
}
inline ASFilePos ASFileGetEOF(ASFile file) {
  return HostEntry<ASFileGetEOFProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileGetEOF)(file);
}
inline ASErrorCode ASFileSetMode(ASFile file, ASUns16 mode) {
  return HostEntry<ASFileSetModeProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSetMode)(file, mode);
}
// Closing the stream leaves the file open, so ASFileClose is still needed, after ASStmClose.
inline ASStm ASFileStmRdOpen(ASFile file, ASUns32 bufSize) {
  return HostEntry<ASFileStmRdOpenProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileStmRdOpen)(file, bufSize);
}
inline ASStm ASFileStmWrOpen(ASFile file, ASUns32 flags) {
  return HostEntry<ASFileStmWrOpenProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileStmWrOpen)(file, flags);
}
// The host calls readProc whenever it needs more data, not during this call, so clientData must
// stay alive until ASStmClose.
inline ASStm ASProcStmRdOpen(ASStmProc readProc, void* clientData) {
  return HostEntry<ASProcStmRdOpenProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASProcStmRdOpen)(readProc, clientData);
}
// Arguments follow fread, with the stream last. The result counts items, not bytes: itemSize 4 and
// count 10 ask for 40 bytes and give 10 when all arrive.
inline ASInt32 ASStmRead(char* buffer, ASInt32 itemSize, ASInt32 count, ASStm stm) {
  return HostEntry<ASStmReadProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASStmRead)(buffer, itemSize, count, stm);
}
inline ASInt32 ASStmWrite(const char* buffer, ASInt32 itemSize, ASInt32 count, ASStm stm) {
  return HostEntry<ASStmWriteProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASStmWrite)(buffer, itemSize, count, stm);
}
inline void* ASmalloc(size_t size) {
  return HostEntry<ASmallocProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASmalloc)(size);
}
inline void ASfree(void* block) {
  HostEntry<ASfreeProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASfree)(block);
}
// Matrix products depend on order, so swapping first and second gives a different transformation.
inline void ASFixedMatrixConcat(ASFixedMatrix* result, const ASFixedMatrix* first, const ASFixedMatrix* second) {
  HostEntry<ASFixedMatrixConcatProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFixedMatrixConcat)(result, first, second);
}
inline void ASFixedMatrixInvert(ASFixedMatrix* result, const ASFixedMatrix* m) {
  HostEntry<ASFixedMatrixInvertProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFixedMatrixInvert)(result, m);
}
inline void ASFixedMatrixTransform(ASFixedPoint* result, const ASFixedMatrix* m, const ASFixedPoint* p) {
  HostEntry<ASFixedMatrixTransformProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFixedMatrixTransform)(result, m, p);
}
// The result is an upright rectangle around the transformed corners. After a 45 degree turn it is
// larger than the original, so applying the inverse does not bring the original back.
inline void ASFixedMatrixTransformRect(ASFixedRect* result, const ASFixedMatrix* m, const ASFixedRect* r) {
  HostEntry<ASFixedMatrixTransformRectProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFixedMatrixTransformRect)(result, m, r);
}
// 3.0 / 2.0 is 0x30000 over 0x20000; plain integer division would give 1, while the fixed-point
// answer is 0x18000, or 1.5.
inline ASFixed ASFixedDiv(ASFixed a, ASFixed b) {
  return HostEntry<ASFixedDivProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFixedDiv)(a, b);
}
// Plain multiplication would scale twice: 1.5 * 2.0 as 0x18000 * 0x20000 is 0x300000000, too big
// for 32 bits. The fixed-point answer is 0x30000.
inline ASFixed ASFixedMul(ASFixed a, ASFixed b) {
  return HostEntry<ASFixedMulProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFixedMul)(a, b);
}
inline ASPathName ASFileSysCopyPath(ASFileSys fileSys, ASPathName path) {
  return HostEntry<ASFileSysCopyPathProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileSysCopyPath)(fileSys, path);
}
inline ASStm ASMemStmRdOpen(const char* bytes, ASUns32 length) {
  return HostEntry<ASMemStmRdOpenProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASMemStmRdOpen)(bytes, length);
}
inline void ASFileFlush(ASFile file) {
  HostEntry<ASFileFlushProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASFileFlush)(file);
}
// The block may move, so use only the returned pointer afterwards, but keep the old one until the
// result is known not to be null.
inline void* ASrealloc(void* block, size_t size) {
  return HostEntry<ASreallocProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASrealloc)(block, size);
}
inline void ASStmClose(ASStm stm) {
  HostEntry<ASStmCloseProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASStmClose)(stm);
}
inline const char* ASGetErrorString(ASInt32 errorCode, char* buffer, ASUns32 bufferSize) {
  return HostEntry<ASGetErrorStringProc>(gHostBinding.acroSupport.table, kAcroSupportSel_ASGetErrorString)(errorCode, buffer, bufferSize);
}
// No length is passed, so text must end with a zero unit. Give the result back with ASTextDestroy.
inline ASText ASTextFromUnicode(const char16_t* text) {
  return HostEntry<ASTextFromUnicodeProc>(gHostBinding.asExtra.table, kASExtraSel_ASTextFromUnicode)(text);
}
inline void ASTextDestroy(ASText text) {
  HostEntry<ASTextDestroyProc>(gHostBinding.asExtra.table, kASExtraSel_ASTextDestroy)(text);
}
// The pointer belongs to the text: do not free it, and copy the characters before ASTextDestroy.
inline const char16_t* ASTextGetUnicode(ASText text) {
  return HostEntry<ASTextGetUnicodeProc>(gHostBinding.asExtra.table, kASExtraSel_ASTextGetUnicode)(text);
}
// Whether the host hands out paths as host texts and takes them back (path
// type kASTextPathType): names beyond the system code page.
inline bool HostTakesPathTexts() {
  HFT table = gHostBinding.asExtra.table;
  // The table is tested first because indexing a null one would crash. Both entries are required:
  // one to get a path out as text, the other to build a text for a path going in.
  return table && table[kASExtraSel_ASFileSysDisplayASTextFromPath] && table[kASExtraSel_ASTextFromUnicode];
}
// Null when the host offers no path texts.
inline ASText ASFileSysDisplayASTextFromPath(ASFileSys fileSys, ASPathName path) {
  // Must come before the lookup below, which would otherwise index a missing table. Callers can
  // fall back to ASFileSysDisplayStringFromPath, which uses the "AcroSupport" table.
  if (!HostTakesPathTexts()) return nullptr;
  return HostEntry<ASFileSysDisplayASTextFromPathProc>(gHostBinding.asExtra.table,
                                                       kASExtraSel_ASFileSysDisplayASTextFromPath)(fileSys, path);
}
