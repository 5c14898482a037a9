/*
 * Keeps the one clipboard document of the process, which is either handed in as a plain document
 * or owned by a repository made on demand. In the second case gClipboard merely repeats the
 * repository's document. Both ways replace what was there through CloseRepository, which decides
 * by gRepository who has to close it.
 */
#include "session/ClipboardDocument.h"

#include <memory>

#include "binding/PDModelCalls.h"
#include "foundation/system/GFolderTable.h"
#include "session/XARepositoryDocument.h"

namespace {
PDDoc gClipboard = nullptr;
std::unique_ptr<XARepositoryDocument> gRepository;
std::unique_ptr<GFile> gRepositoryFile;  // none for a document kept in memory
XAClipboardState gState;

constexpr int32_t kTemporaryFolderKind = -2;
constexpr const char* kClipboardFileName = "Dorvane_ClipBoard.pdf";

void CloseRepository() {
  PDDoc document = gClipboard;
  gClipboard = nullptr;  // gone even when the host refuses the close
  if (gRepository) {
    gRepository.reset();  // closes the document it owns
    // The file goes after the repository, because the document still uses it until then.
    if (gRepositoryFile && gRepositoryFile->Exists()) gRepositoryFile->Delete();
    gRepositoryFile.reset();
    return;
  }
  if (document) PDDocClose(document);
}
}  // namespace

void SetClipboardDocument(PDDoc document) {
  // Setting the held document again must not close it.
  if (document == gClipboard) return;
  CloseRepository();
  gClipboard = document;
}

PDDoc GetClipboardDocument() { return gClipboard; }

XARepositoryDocument& GetClipboardRepository() {
  if (gRepository) return *gRepository;
  // Without a repository, this closes a document that was handed in through SetClipboardDocument.
  CloseRepository();
  GFile file(GetFolder(kTemporaryFolderKind));
  if (file.HasPath()) {
    file.SetFileName(GText(kClipboardFileName));
    if (file.Exists()) file.Delete();
    gRepository = std::make_unique<XARepositoryDocument>(file, false, true);
    gRepositoryFile = std::make_unique<GFile>(file);
  }
  // Also reached when the file was usable but gave no document; clearing gRepositoryFile then
  // keeps CloseRepository from deleting a file for a memory document.
  if (!gRepository || !gRepository->GetDocument()) {
    gRepository = std::make_unique<XARepositoryDocument>();
    gRepository->Reset();
    gRepositoryFile.reset();
  }
  gClipboard = gRepository->GetDocument();
  return *gRepository;
}

XAClipboardState& GetClipboardState() { return gState; }

void ForgetClipboardSession(const void* session) {
  if (gState.copySession == session) gState.copySession = nullptr;
  if (gState.pasteSession == session) gState.pasteSession = nullptr;
}

void FreeClipboardDocument() {
  gState = XAClipboardState();
  CloseRepository();
}
