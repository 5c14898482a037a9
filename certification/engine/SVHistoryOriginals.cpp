// The sessions of a certified document that lie in the file it was saved
// from under another name: found through the document's file mapping.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVCertData.h"
#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVHistoryDialog.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVSessionList.h"
#include "certification/engine/SVStampValue.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "session/RemotePaths.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
enum : int32_t {
  kChooseFilePrompt = 104530,
  kOtherFileTitle = 104531,
  kNoSessionInFile = 104532,
  kOpenOtherFile = 104534,
};
constexpr int32_t kStopIcon = 3;
constexpr int32_t kCopyBlock = 4096;
// Earlier files embedded in earlier files are followed this deep: a file
// that (however it was made) holds itself ends the search there.
constexpr int32_t kDeepestEmbedding = 16;

CosObj Entry(CosObj dict, const char* key) {
  return CosObjGetType(dict) == CosDict ? CosDictGet(dict, ASAtomFromString(key)) : CosNewNull();
}

// A path string of the mapping as text in the system encoding.
GText PathText(CosObj string) {
  ASInt32 length = 0;
  const char* bytes = CosStringValue(string, &length);
  return GText(bytes, length, GetSystemEncoding());
}

// A path the document names is opened only when it is local and the user
// agrees.
bool MayOpen(const GFile& file) {
  static const GStringTableEntry kQuestion[] = {
      {kOpenOtherFile, "The earlier sessions of this document lie in the file\n%1\n\nOpen it to take the snapshot?"}};
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kQuestion, 1);
  }
  return UserAllowsStoredPath(file, kOtherFileTitle, kOpenOtherFile);
}

// The stream's decoded data in a new temporary file ("Molvar_NNN.tmp"); an
// empty file handle when it could not be written.
GFile CopyStreamToTemporaryFile(CosObj stream) {
  constexpr int32_t kTemporaryFileType = 9;
  GFile folder, file;
  if (!GetTempFolder(folder) ||
      !folder.CreateUniqueFile(GText("Molvar_XXX.tmp"), GFileType::Find(kTemporaryFileType), true, file))
    return GFile();
  bool written = false;
  RunInHostFrame([&] {
    ASStm in = CosStreamOpenStm(stream, 2);
    ASPathName path = CreateHostPathName(file);
    ASFile out = nullptr;
    if (path && ASFileSysOpenFile(ASGetDefaultFileSys(), path, static_cast<ASUns16>(ASFILE_WRITE | ASFILE_CREATE),
                                  &out) == 0 && out) {
      char block[kCopyBlock];
      written = true;
      for (ASInt32 got; written && (got = ASStmRead(block, 1, kCopyBlock, in)) > 0;)
        written = ASFileWrite(out, block, got) == got;
      ASFileClose(out);
    }
    if (path) ASFileSysReleasePath(ASGetDefaultFileSys(), path);
    ASStmClose(in);
  });
  if (!written) {
    file.Delete();
    return GFile();
  }
  return file;
}

// The embedded earlier files of a certified file's own file mapping, in the
// order of their ids.
std::vector<CosObj> EmbeddedEarlierFiles(PDDoc doc) {
  std::vector<CosObj> streams;
  RunInHostFrame([&] {
    const CosObj certification =
        Entry(GetPrivateDictionary(PDDocGetCosDoc(doc), false), kCertificationDictKey);
    const CosObj mapping = Entry(certification, "FileMapping");
    if (CosObjGetType(mapping) != CosDict) return;
    std::vector<std::string> ids = CollectFileIds(mapping);
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
      const CosObj stream = Entry(Entry(mapping, id.c_str()), "FileStream");
      if (CosObjGetType(stream) == CosStream) streams.push_back(stream);
    }
  });
  return streams;
}

bool SearchEmbedded(CosObj stream, const GFile& target, int32_t index, bool tryFirst, int32_t depth) {
  GFile copy = CopyStreamToTemporaryFile(stream);
  if (copy.IsEmpty()) return false;
  bool found = tryFirst && SVHistoryDialog::ExtractFromFile(copy, index, target);
  if (!found && depth < kDeepestEmbedding) {
    ASPathName path = CreateHostPathName(copy);
    PDDoc doc = nullptr;
    if (path) {
      RunInHostFrame([&] { doc = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true); });
      ASFileSysReleasePath(ASGetDefaultFileSys(), path);
    }
    if (doc) {
      for (const CosObj inner : EmbeddedEarlierFiles(doc))
        if ((found = SearchEmbedded(inner, target, index, true, depth + 1))) break;
      RunInHostFrame([&] { PDDocClose(doc); });
    }
  }
  copy.Delete();
  return found;
}
}  // namespace

bool SVHistoryDialog::SearchEmbeddedFile(CosObj stream, const GFile& target, int32_t index, bool tryFirst) {
  return SearchEmbedded(stream, target, index, tryFirst, 0);
}

CosObj SVHistoryDialog::OtherFileEntry(int32_t row) {
  CosObj entry = CosNewNull();
  RunInHostFrame([&] {
    const CosObj mapping = Entry(fData.GetCertInfo().GetCertificationDictionary(), "FileMapping");
    // The first stored session from the row's on that lists the sessions
    // before it.
    const size_t from = row == 0 ? 0 : static_cast<size_t>(row);
    for (size_t i = from; i < fStored.size(); ++i) {
      auto* session = dynamic_cast<SVHistorySession*>(fStored[i]);
      if (!session || !session->HasMolvarDictionary()) continue;
      const CosObj molvar = session->GetMolvarEntry();
      if (row == 0) {
        const CosObj id = Entry(molvar, "OrigFileID");
        if (CosObjGetType(id) == CosName) entry = Entry(mapping, ASAtomGetString(CosNameValue(id)));
        return;
      }
      const CosObj sessions = Entry(molvar, "Sessions");
      auto* earlier = dynamic_cast<SVHistorySession*>(fStored[static_cast<size_t>(row - 1)]);
      if (CosObjGetType(sessions) != CosArray || CosArrayLength(sessions) < row ||
          CosObjGetType(CosArrayGet(sessions, row - 1)) != CosDict || !earlier || earlier->GetKind() == kSessionTampered)
        return;
      if (!earlier->GetFileId().empty()) entry = Entry(mapping, earlier->GetFileId().c_str());
      return;
    }
  });
  return entry;
}

bool SVHistoryDialog::FindOriginalSession(CosObj entry, const GFile& target, int32_t index) {
  // An embedded copy of the earlier file needs no path.
  CosObj stream = CosNewNull(), relative = CosNewNull(), portable = CosNewNull();
  RunInHostFrame([&] {
    stream = Entry(entry, "FileStream");
    relative = Entry(entry, "RelativeDIPath");
    portable = Entry(entry, "DIPath");
  });
  // The embedded copy first (or, failing that, the copies embedded in it).
  if (CosObjGetType(stream) == CosStream && SearchEmbeddedFile(stream, target, index, true)) return true;
  // The earlier file by its path relative to the document, then by its
  // own path; the user is asked once for each file.
  const GFile document = FileOfDocument(fData.GetCertInfo().GetDocument());
  std::vector<GFile> named;
  if (CosObjGetType(relative) == CosString && document.HasPath()) {
    GFile file;
    file.SetPathText(PathText(relative), document);
    named.push_back(file);
  }
  if (CosObjGetType(portable) == CosString) {
    GFile file;
    file.SetPortableFolderPath(PathText(portable));
    if (named.empty() || !(named.front() == file)) named.push_back(file);
  }
  for (const GFile& file : named)
    if (MayOpen(file) && ExtractFromFile(file, index, target)) return true;
  // Last, the user points to the file; one that is not there is told and
  // asked for again.
  for (;;) {
    GFile chosen;
    if (!ChooseFileToOpen(chosen, GetLocalizedText(kChooseFilePrompt), nullptr, false)) return false;
    if (chosen.HasPath() && chosen.Exists()) return ExtractFromFile(chosen, index, target);
    ShowAlert(kOtherFileTitle, kNoSessionInFile, kStopIcon, kAlertOK, 0, 0, GBytes(), 0);
  }
}

bool SVHistoryDialog::ExtractFromFile(const GFile& file, int32_t index, const GFile& target) {
  ASPathName path = CreateHostPathName(file);
  if (!path) return false;
  PDDoc doc = nullptr;
  RunInHostFrame([&] { doc = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true); });
  ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  if (!doc) return false;
  bool written = false;
  {
    SVCertInfo info(doc);
    SVHeaderPatch patch;
    int64_t length = 0;
    if (index < 0) {
      if (info.CheckCertificationStamp(length, patch)) written = WriteFilePrefix(doc, length, target, patch);
    } else if (SVHistorySession* session = info.SessionAt(index - 1)) {
      uint8_t stamp[16];
      if (session->Verify(patch) && session->GetStamp(stamp))
        written = WriteFilePrefix(doc, GetStampLength(stamp), target, patch);
    }
  }
  RunInHostFrame([&] { PDDocClose(doc); });
  return written;
}
