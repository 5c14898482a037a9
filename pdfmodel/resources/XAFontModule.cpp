#include "pdfmodel/resources/XAFontModule.h"

#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "pdfmodel/cos/XAEngine.h"

void XAFontModule::Init() {
  GFCMapKeywordsInit();
  GFCMapRegistry::Install(new GFCMapRegistry);
  GFile folder;
  if (!GetFolderCopy(kCMapFolderKind, folder)) return;
  // Registered and switched on when a CMap is first asked for: most runs
  // never need one, and reading the folder's names is most of a start.
  GFCMapRegistry::Get()->AddFolderOnFirstUse(folder);
}

void XAFontModule::Exit() {
  GFCMapRegistry::Install(nullptr);
  GFCMapKeywordsFree();
}

namespace {
struct TextModuleRegistration {
  TextModuleRegistration() { RegisterEngineModule(&XAFontModule::Instance()); }
} gTextModuleRegistration;
}  // namespace

XAFontModule& XAFontModule::Instance() {
  static XAFontModule module;
  return module;
}
