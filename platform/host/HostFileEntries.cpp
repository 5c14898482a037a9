// "AcroSupport" entries for file systems, path names, files, streams, memory
// and fixed-point matrices; "ASExtra" host texts.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostFiles.h"
#include "platform/host/HostMatrix.h"
#include "platform/hostapi/ASExtra.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/win/WinText.h"

namespace {
// Dereferences the running host unchecked, so the entries below may be called only while a host
// runs.
Host& H() { return *Host::Running(); }
HostFiles& F() { return H().Files(); }

// The copy comes from malloc, the heap behind the Malloc and Free entries, so a plug-in that
// receives it releases it through Free. Running out of memory raises instead of answering null.
char* HostCopy(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (!out) H().Exceptions().RaiseHere(kErrNoMemory);
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Streams over files, memory and procedures.
class FileReadStream : public HostStream {
 public:
  // The stream keeps its own position and hands it to ReadAt. Rewind goes back to where the stream
  // was opened, which need not be the start of the file.
  FileReadStream(ASFile file, ASFilePos start) : file_(file), start_(start), pos_(start) {}
  ASInt32 Read(char* buffer, ASInt32 n) override {
    ASInt32 got = F().File(file_).ReadAt(pos_, buffer, n);
    pos_ += got;
    return got;
  }
  bool Rewind() override { pos_ = start_; return true; }

 private:
  // The handle is kept, not a pointer to the file: each Read looks it up again.
  ASFile file_;
  ASFilePos start_, pos_;
};

// Has no position of its own: its data goes through the same HostFile::Write as the Write entry,
// so both share whatever position the file keeps.
class FileWriteStream : public HostStream {
 public:
  explicit FileWriteStream(ASFile file) : file_(file) {}
  ASInt32 Write(const char* buffer, ASInt32 n) override { return F().File(file_).Write(buffer, n); }

 private:
  ASFile file_;
};

// Borrows the caller's bytes without copying them, so they must stay valid and unchanged in place
// for as long as the stream is read.
class MemoryReadStream : public HostStream {
 public:
  MemoryReadStream(const char* bytes, ASUns32 length) : bytes_(bytes), length_(length) {}
  ASInt32 Read(char* buffer, ASInt32 n) override {
    // The end test must come before the unsigned subtraction below, which would otherwise wrap.
    // With length 10 and position 8, a request for 4 takes 2, and the next call answers 0.
    if (n <= 0 || pos_ >= length_) return 0;
    ASUns32 take = std::min<ASUns32>(static_cast<ASUns32>(n), length_ - pos_);
    std::memcpy(buffer, bytes_ + pos_, take);
    pos_ += take;
    return static_cast<ASInt32>(take);
  }
  bool Rewind() override { pos_ = 0; return true; }

 private:
  const char* bytes_;
  ASUns32 length_;
  ASUns32 pos_ = 0;
};

// Pulls data from a plug-in's procedure. It does not override Rewind, since what the procedure has
// handed over cannot be asked for again here.
class ProcReadStream : public HostStream {
 public:
  ProcReadStream(ASStmProc proc, void* data) : proc_(proc), data_(data) {}
  ASInt32 Read(char* buffer, ASInt32 n) override {
    if (done_ || n <= 0) return 0;
    ASInt32 got = proc_(buffer, n, data_);
    // Zero or a negative count ends the stream for good: done_ keeps the procedure from being
    // called again.
    if (got <= 0) {
      done_ = true;
      return 0;
    }
    // A procedure that claims more than it was asked for is cut to n, so that StmRead's running
    // total never passes the size it wants.
    return std::min(got, n);
  }

 private:
  ASStmProc proc_;
  void* data_;
  bool done_ = false;
};

ASFileSys GetDefaultFileSys() { return F().DefaultFileSys(); }

// Path texts come from the plug-ins in the system code page and go back to
// them in it; the file system itself names files in UTF-8.
std::string FromSystem(const char* text) { return winimpl::AnsiToUtf8(text); }
char* ToSystem(const std::string& text) { return HostCopy(winimpl::Utf8ToAnsi(text)); }

// The type atom decides how spec is read: as a host text object or as a char string in the system
// code page. An unknown type, a bad file system, a null spec or an empty name answers null rather
// than raising.
ASPathName CreatePathName(ASFileSys fs, ASAtom type, const void* spec, const void*) {
  if (!F().IsFileSys(fs) || !spec) return nullptr;
  const char* typeName = H().Atoms().GetString(type);
  if (typeName && std::strcmp(typeName, kASTextPathType) == 0) {
    // A host text holds any name, beyond the system code page.
    std::string text = winimpl::Utf16ToUtf8(F().Text(static_cast<ASText>(const_cast<void*>(spec))).c_str());
    return text.empty() ? nullptr : F().NewPath(text);
  }
  // From here on spec is a char string; the host text case has already returned.
  std::string text = FromSystem(static_cast<const char*>(spec));
  if (text.empty()) return nullptr;
  // No base path is at hand here, so the conversion gets an empty one; PathFromDIPath is the entry
  // that can pass a base.
  if (typeName && std::strcmp(typeName, "DIPath") == 0) text = HostPathFromDIPath(text, {});
  else if (!typeName || (std::strcmp(typeName, "Cstring") != 0 && std::strcmp(typeName, "SysPath") != 0))
    return nullptr;
  return F().NewPath(text);
}
void ReleasePath(ASFileSys, ASPathName path) {
  if (path) F().ReleasePath(path);
}
// Makes a second path with the same text, which is released separately from the first.
ASPathName CopyPath(ASFileSys, ASPathName path) { return F().NewPath(F().Path(path)); }
// A null relativeTo is passed on as an empty base. The result is a HostCopy block that the caller
// frees.
char* DIPathFromPath(ASFileSys, ASPathName path, ASPathName relativeTo) {
  return ToSystem(HostDIPathFromPath(F().Path(path), relativeTo ? F().Path(relativeTo) : std::string()));
}
ASPathName PathFromDIPath(ASFileSys, const char* diPath, ASPathName relativeTo) {
  if (!diPath || !*diPath) return nullptr;
  return F().NewPath(HostPathFromDIPath(FromSystem(diPath), relativeTo ? F().Path(relativeTo) : std::string()));
}
char* DisplayStringFromPath(ASFileSys, ASPathName path, ASUns32) { return ToSystem(F().Path(path)); }
// Goes through UTF-16 and so keeps characters that DisplayStringFromPath, bound to the system code
// page, cannot express. A bad file system raises here, where CreatePathName answers null.
ASText DisplayASTextFromPath(ASFileSys fs, ASPathName path) {
  if (!F().IsFileSys(fs)) H().Exceptions().RaiseHere(kErrBadParameter);
  return F().NewText(winimpl::Utf8ToUtf16(F().Path(path)));
}

// Reports its failures as a returned code, not as a raised error. The handle is cleared first, so
// a caller that ignores the code finds null after an early return.
ASErrorCode OpenFile(ASFileSys fs, ASPathName path, ASUns16 mode, ASFile* file) {
  if (file) *file = nullptr;
  if (!F().IsFileSys(fs) || !path || !file) return kErrBadParameter;
  std::string text;
  // Looking up the path can raise. Caught here, the error never reaches the guard, so no plug-in
  // frame is unlinked for it; other exceptions still go to the guard.
  try {
    text = F().Path(path);
  } catch (const HostError& e) {
    return e.Code();
  }
  return F().Open(text, mode, file);
}
ASErrorCode RemoveFile(ASFileSys, ASPathName path) {
  return std::remove(F().Path(path).c_str()) == 0 ? 0 : kErrFileNotFound;
}
// Creates a new path on each call, which the caller releases.
ASPathName AcquirePathName(ASFile file) { return F().NewPath(F().File(file).Path()); }
ASFileSys GetFileSys(ASFile file) {
  F().File(file);
  return F().DefaultFileSys();
}
ASErrorCode Close(ASFile file) { return F().Close(file); }
ASInt32 Read(ASFile file, char* buffer, ASInt32 n) { return F().File(file).Read(buffer, n); }
ASInt32 Write(ASFile file, const char* buffer, ASInt32 n) { return F().File(file).Write(buffer, n); }
ASFilePos GetPos(ASFile file) { return F().File(file).Pos(); }
void SetPos(ASFile file, ASFilePos pos) { F().File(file).SetPos(pos); }
ASFilePos GetEOF(ASFile file) { return F().File(file).Size(); }
ASErrorCode SetMode(ASFile file, ASUns16 mode) {
  // FindFile can answer null, which lets an unknown handle become an error code as this entry's
  // return type allows.
  HostFile* f = F().FindFile(file);
  return f ? f->SetMode(mode) : kErrBadParameter;
}
void Flush(ASFile file) { F().File(file); }

// Reading starts at the file's position at this moment, which also becomes the point Rewind
// returns to.
ASStm FileStmRdOpen(ASFile file, ASUns32) { return F().AddStream(std::make_unique<FileReadStream>(file, F().File(file).Pos())); }
ASStm FileStmWrOpen(ASFile file, ASUns32) {
  F().File(file);
  return F().AddStream(std::make_unique<FileWriteStream>(file));
}
ASStm MemStmRdOpen(const char* bytes, ASUns32 length) {
  // Null bytes are accepted only with length 0, which gives a stream that is at its end from the
  // start.
  if (!bytes && length) H().Exceptions().RaiseHere(kErrBadParameter);
  return F().AddStream(std::make_unique<MemoryReadStream>(bytes, length));
}
ASStm ProcStmRdOpen(ASStmProc proc, void* data) {
  if (!proc) H().Exceptions().RaiseHere(kErrBadParameter);
  return F().AddStream(std::make_unique<ProcReadStream>(proc, data));
}
ASInt32 StmRead(char* buffer, ASInt32 itemSize, ASInt32 count, ASStm stm) {
  if (itemSize <= 0 || count <= 0) return 0;
  HostStream& s = F().Stream(stm);
  ASInt32 want = itemSize * count, got = 0;
  // One Read may bring less than asked, as a procedure stream often does, so reading goes on until
  // the request is filled or the stream ends.
  while (got < want) {
    ASInt32 n = s.Read(buffer + got, want - got);
    if (n <= 0) break;
    got += n;
  }
  // Counts whole items only. With items of 4 bytes and 3 wanted, a stream that ends after 10 bytes
  // answers 2; the 2 odd bytes are in the buffer and consumed all the same.
  return got / itemSize;
}
ASInt32 StmWrite(const char* buffer, ASInt32 itemSize, ASInt32 count, ASStm stm) {
  if (itemSize <= 0 || count <= 0) return 0;
  return F().Stream(stm).Write(buffer, itemSize * count) / itemSize;
}
void StmClose(ASStm stm) { F().CloseStream(stm); }

// malloc(0) may answer null, which a caller would take for a lack of memory, so at least one byte
// is asked for. A real failure answers null and raises nothing.
void* Malloc(size_t size) { return std::malloc(size ? size : 1); }
// A size of 0 could make realloc free the block; asking for 1 byte keeps it alive and still the
// caller's to free.
void* Realloc(void* block, size_t size) { return std::realloc(block, size ? size : 1); }
void Free(void* block) { std::free(block); }

// first then second: x' = x * first * second (row vectors).
void MatrixConcat(ASFixedMatrix* result, const ASFixedMatrix* m1, const ASFixedMatrix* m2) {
  *result = HostMatrix::Of(*m1).Then(HostMatrix::Of(*m2)).Fixed();
}
void MatrixInvert(ASFixedMatrix* result, const ASFixedMatrix* m) {
  HostMatrix inverse;
  // A matrix without an inverse raises before result is written, so its old content survives.
  if (!HostMatrix::Of(*m).Invert(&inverse)) H().Exceptions().RaiseHere(kErrBadParameter);
  *result = inverse.Fixed();
}
void MatrixTransform(ASFixedPoint* result, const ASFixedMatrix* m, const ASFixedPoint* p) {
  // Both coordinates are computed before result is written, so result may be the same point as p.
  double x, y;
  HostMatrix::Of(*m).Apply(HostReal(p->h), HostReal(p->v), &x, &y);
  *result = ASFixedPoint{HostFixed(x), HostFixed(y)};
}
// Answers the upright box around the four transformed corners, since a rotation or skew tilts the
// rectangle. A matrix that takes (h, v) to (-v, h) turns left 0, bottom 0, right 2, top 1 into
// left -1, bottom 0, right 0, top 2.
void MatrixTransformRect(ASFixedRect* result, const ASFixedMatrix* m, const ASFixedRect* r) {
  ASFixedPoint corners[4] = {{r->left, r->top}, {r->right, r->top}, {r->right, r->bottom}, {r->left, r->bottom}};
  ASFixedRect out;
  for (int i = 0; i < 4; ++i) {
    ASFixedPoint t;
    MatrixTransform(&t, m, &corners[i]);
    // The first corner sets all four sides, as out starts uninitialised. Top is the greatest v and
    // bottom the least.
    if (i == 0 || t.h < out.left) out.left = t.h;
    if (i == 0 || t.h > out.right) out.right = t.h;
    if (i == 0 || t.v > out.top) out.top = t.v;
    if (i == 0 || t.v < out.bottom) out.bottom = t.v;
  }
  *result = out;
}
ASFixed FixedDiv(ASFixed a, ASFixed b) {
  // Division by zero answers the largest or smallest value by the sign of a instead of raising; 0
  // / 0 gives the largest.
  if (b == 0) return a >= 0 ? std::numeric_limits<ASInt32>::max() : std::numeric_limits<ASInt32>::min();
  return HostFixed(HostReal(a) / HostReal(b));
}
// Multiplies as reals: for 1.5 times 2.0 the raw 16.16 values 98304 and 131072 have a product
// beyond 32 bits, while the result 3.0 fits easily.
ASFixed FixedMul(ASFixed a, ASFixed b) { return HostFixed(HostReal(a) * HostReal(b)); }

// A null pointer gives an empty text object, not a null one.
ASText TextFromUnicode(const char16_t* text) {
  std::u16string t;
  if (text) t = text;
  return F().NewText(std::move(t));
}
void TextDestroy(ASText text) { F().DestroyText(text); }
// Hands out characters held by a string object, not a HostCopy block, so the caller must not pass
// them to Free.
const char16_t* TextGetUnicode(ASText text) { return F().Text(text).c_str(); }
}  // namespace

void InstallFileEntries(Host& host) {
  // The cast to void* drops the signature, so the compiler cannot tell whether a function fits its
  // selector: parameters and result must match what plug-ins call there. Each one goes in wrapped
  // by HostGuarded, because the functions above throw freely and rely on the guard to deliver the
  // error to the plug-in.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kAcroSupportHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kAcroSupportSel_ASGetDefaultFileSys, HostGuarded<&GetDefaultFileSys>);
  set(kAcroSupportSel_ASFileSysCreatePathName, HostGuarded<&CreatePathName>);
  set(kAcroSupportSel_ASFileSysReleasePath, HostGuarded<&ReleasePath>);
  set(kAcroSupportSel_ASFileSysCopyPath, HostGuarded<&CopyPath>);
  set(kAcroSupportSel_ASFileSysDIPathFromPath, HostGuarded<&DIPathFromPath>);
  set(kAcroSupportSel_ASFileSysPathFromDIPath, HostGuarded<&PathFromDIPath>);
  set(kAcroSupportSel_ASFileSysDisplayStringFromPath, HostGuarded<&DisplayStringFromPath>);
  set(kAcroSupportSel_ASFileSysOpenFile, HostGuarded<&OpenFile>);
  set(kAcroSupportSel_ASFileSysRemoveFile, HostGuarded<&RemoveFile>);
  set(kAcroSupportSel_ASFileAcquirePathName, HostGuarded<&AcquirePathName>);
  set(kAcroSupportSel_ASFileGetFileSys, HostGuarded<&GetFileSys>);
  set(kAcroSupportSel_ASFileClose, HostGuarded<&Close>);
  set(kAcroSupportSel_ASFileRead, HostGuarded<&Read>);
  set(kAcroSupportSel_ASFileWrite, HostGuarded<&Write>);
  set(kAcroSupportSel_ASFileGetPos, HostGuarded<&GetPos>);
  set(kAcroSupportSel_ASFileSetPos, HostGuarded<&SetPos>);
  set(kAcroSupportSel_ASFileGetEOF, HostGuarded<&GetEOF>);
  set(kAcroSupportSel_ASFileSetMode, HostGuarded<&SetMode>);
  set(kAcroSupportSel_ASFileFlush, HostGuarded<&Flush>);
  set(kAcroSupportSel_ASFileStmRdOpen, HostGuarded<&FileStmRdOpen>);
  set(kAcroSupportSel_ASFileStmWrOpen, HostGuarded<&FileStmWrOpen>);
  set(kAcroSupportSel_ASMemStmRdOpen, HostGuarded<&MemStmRdOpen>);
  set(kAcroSupportSel_ASProcStmRdOpen, HostGuarded<&ProcStmRdOpen>);
  set(kAcroSupportSel_ASStmRead, HostGuarded<&StmRead>);
  set(kAcroSupportSel_ASStmWrite, HostGuarded<&StmWrite>);
  set(kAcroSupportSel_ASStmClose, HostGuarded<&StmClose>);
  set(kAcroSupportSel_ASmalloc, HostGuarded<&Malloc>);
  set(kAcroSupportSel_ASrealloc, HostGuarded<&Realloc>);
  set(kAcroSupportSel_ASfree, HostGuarded<&Free>);
  set(kAcroSupportSel_ASFixedMatrixConcat, HostGuarded<&MatrixConcat>);
  set(kAcroSupportSel_ASFixedMatrixInvert, HostGuarded<&MatrixInvert>);
  set(kAcroSupportSel_ASFixedMatrixTransform, HostGuarded<&MatrixTransform>);
  set(kAcroSupportSel_ASFixedMatrixTransformRect, HostGuarded<&MatrixTransformRect>);
  set(kAcroSupportSel_ASFixedDiv, HostGuarded<&FixedDiv>);
  set(kAcroSupportSel_ASFixedMul, HostGuarded<&FixedMul>);
  // The host text functions belong to a second table with selectors of its own, so they must not
  // go through set.
  auto extra = [&](ASUns32 sel, auto fn) { host.InstallEntry(kASExtraHFTName, sel, reinterpret_cast<void*>(fn)); };
  extra(kASExtraSel_ASTextFromUnicode, HostGuarded<&TextFromUnicode>);
  extra(kASExtraSel_ASTextDestroy, HostGuarded<&TextDestroy>);
  extra(kASExtraSel_ASTextGetUnicode, HostGuarded<&TextGetUnicode>);
  extra(kASExtraSel_ASFileSysDisplayASTextFromPath, HostGuarded<&DisplayASTextFromPath>);
}
