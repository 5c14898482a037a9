/*
 * Moves whole PDF files into and out of Cos streams and keeps the host documents opened on them. A
 * running session starts as a new page-sized document; Embed saves it to its temporary file,
 * closes it, copies the file into a stream of the target and reopens it, so the session can still
 * be written to. A stored entry goes the other way: its stream is extracted to a file, which the
 * host then opens. A host frame's result of 0 is taken as success.
 */
#include "certification/engine/SVSessionDocument.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVHostFile.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
constexpr ASUns16 kSaveWholeCopy = 0x21;
constexpr int32_t kCopyBlock = 4096;

// Page coordinates are 16.16 fixed point: 500 becomes 500 * 65536 = 32768000.
ASFixed Points(int32_t n) { return static_cast<ASFixed>(n) << 16; }

// Opens the file through the host's default file system; null on failure.
ASFile OpenHostFile(const GFile& file, ASUns16 mode) {
  ASFileSys fs = ASGetDefaultFileSys();
  ASPathName name = CreateHostPathName(file);
  if (!name) return nullptr;
  ASFile out = nullptr;
  if (ASFileSysOpenFile(fs, name, mode, &out) != 0) out = nullptr;
  ASFileSysReleasePath(fs, name);
  return out;
}
}  // namespace

SVSessionDocument::SVSessionDocument() : fFile(TemporarySessionFile("ActSes")) {
  RunInHostFrame([&] {
    fDoc = PDDocCreate();
    const ASFixedRect box{Points(0), Points(500), Points(500), Points(0)};
    PDPageRelease(PDDocCreatePage(fDoc, -1, box));
  });
}

SVSessionDocument::~SVSessionDocument() {
  // After an Embed the host has the file open, so the document is closed before the file is
  // deleted.
  if (fDoc) RunInHostFrame([&] { PDDocClose(fDoc); });
  if (!fFile.IsEmpty()) fFile.Delete();
}

CosDoc SVSessionDocument::GetCosDoc() const {
  CosDoc doc = nullptr;
  if (fDoc) RunInHostFrame([&] { doc = PDDocGetCosDoc(fDoc); });
  return doc;
}

CosObj SVSessionDocument::Embed(CosDoc target, bool compress) {
  if (!fDoc || fFile.IsEmpty()) return CosNewNull();
  const ASInt32 saved = RunInHostFrame([&] {
    ASPathName name = CreateHostPathName(fFile);
    PDDocSave(fDoc, kSaveWholeCopy, name, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), name);
  });
  // Closed even when the save failed, and before the file is read back below. fDoc stays null if
  // the reopening fails, and a later Embed then returns the null object.
  RunInHostFrame([&] { PDDocClose(fDoc); });
  fDoc = nullptr;
  CosObj stream = CosNewNull();
  if (saved == 0) {
    CosObj filter = CosNewNull();
    RunInHostFrame([&] {
      if (compress) {
        filter = CosNewName(target, false, ASAtomFromString("FlateDecode"));
      } else {
        // Readers apply the filters in array order, so the stored bytes are ASCII85 text around
        // Flate data.
        filter = CosNewArray(target, false, 2);
        CosArrayInsert(filter, 0, CosNewName(target, false, ASAtomFromString("ASCII85Decode")));
        CosArrayInsert(filter, 1, CosNewName(target, false, ASAtomFromString("FlateDecode")));
      }
    });
    stream = EmbedFileAsStream(fFile, target, filter);
  }
  // Later changes of the session go into the saved copy.
  RunInHostFrame([&] {
    ASPathName name = CreateHostPathName(fFile);
    fDoc = PDDocOpen(name, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), name);
  });
  return stream;
}

SVHistoryDocument::SVHistoryDocument(CosObj entry, const GFile& file) : fFile(file) {
  // fFile is kept even when the extraction fails, so Close can delete whatever was written.
  if (fFile.IsEmpty() || !ExtractStreamToFile(entry, fFile)) return;
  RunInHostFrame([&] {
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName name = CreateHostPathName(fFile);
    fDoc = PDDocOpen(name, fs, nullptr, true);
    ASFileSysReleasePath(fs, name);
  });
}

CosDoc SVHistoryDocument::GetCosDoc() const {
  CosDoc doc = nullptr;
  if (fDoc) RunInHostFrame([&] { doc = PDDocGetCosDoc(fDoc); });
  return doc;
}

void SVHistoryDocument::Close() {
  if (fDoc) RunInHostFrame([&] { PDDocClose(fDoc); });
  fDoc = nullptr;
  if (!fFile.IsEmpty() && fFile.Exists()) fFile.Delete();
  // Cleared so that a second Close, such as the destructor's after an explicit one, does nothing.
  fFile = GFile();
}

CosObj EmbedFileAsStream(const GFile& file, CosDoc target, CosObj filter) {
  CosObj stream = CosNewNull();
  ASFile in = nullptr;
  RunInHostFrame([&] { in = OpenHostFile(file, ASFILE_READ); });
  if (!in) return stream;
  RunInHostFrame([&] {
    ASStm source = ASFileStmRdOpen(in, 0);
    const CosObj attributes = CosNewDict(target, false, 2);
    CosDictPut(attributes, ASAtomFromString("Filter"), filter);
    stream = CosNewStream(target, true, source, 0, true, attributes, CosNewNull(), -1);
    ASStmClose(source);
  });
  // In a frame of its own, so the file is closed even when building the stream raised.
  RunInHostFrame([&] { ASFileClose(in); });
  return stream;
}

bool ExtractStreamToFile(CosObj stream, const GFile& file) {
  if (CosObjGetType(stream) != CosStream) return false;
  // Reached only for a stream; any other object leaves an existing file untouched.
  GFile target = file;
  if (target.Exists()) target.Delete();
  ASFile out = nullptr;
  RunInHostFrame([&] { out = OpenHostFile(file, ASFILE_WRITE | ASFILE_CREATE); });
  if (!out) return false;
  const ASInt32 error = RunInHostFrame([&] {
    ASStm in = CosStreamOpenStm(stream, 2);
    char block[kCopyBlock];
    // The last block may be short: 10000 bytes are copied as 4096, 4096 and 1808, then a read of 0
    // ends the loop.
    for (ASInt32 got; (got = ASStmRead(block, 1, sizeof block, in)) > 0;) ASFileWrite(out, block, got);
    ASStmClose(in);
  });
  RunInHostFrame([&] { ASFileClose(out); });
  return error == 0;
}
