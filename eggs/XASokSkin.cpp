/*
 * Keeps one process-wide skin whose temporary file and open document share a lifetime:
 * construction extracts the clipboard document's embedded resource into the file and opens it.
 */
#include "eggs/XASokSkin.h"

#include "eggs/EggResources.h"
#include "foundation/system/GFolderTable.h"
#include "session/ClipboardDocument.h"

namespace {
std::unique_ptr<XASokSkin> gSkin;
}  // namespace

XASokSkin& XASokSkin::Get() {
  if (!gSkin) gSkin.reset(new XASokSkin());
  return *gSkin;
}

void XASokSkin::Destroy() { gSkin.reset(); }

XASokSkin::XASokSkin() : fFile(GetFolder(kTempFolderKind)) {
  fFile.SetFileName(GText("Sokskin.tmp"));
  PDDoc clipboard = GetClipboardRepository().GetDocument();
  if (clipboard) ExtractEggResource(kEggResourceType, kSokobanSkinResource, fFile, PDDocGetCosDoc(clipboard));
  // Read only: the skin is the plug-in's, never written back.
  fDocument = std::make_unique<XARepositoryDocument>(fFile, true, false);
}

XASokSkin::~XASokSkin() {
  // The document is closed before its file is deleted, because Windows can refuse to delete a file
  // still open.
  fDocument.reset();
  if (fFile.Exists()) fFile.Delete();
}

PDEElement XASokSkin::CopyOf(const char* name) { return fDocument->FindElement(GBytes(name)); }
