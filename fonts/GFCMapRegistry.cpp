/*
 * Looks CMaps up by normalised name, parsing a registered file the first time it is wanted and
 * sharing the result afterwards. Add, Find and SetActiveAt first scan the folders still waiting,
 * and the two that change the records also drop the parsed CMaps. Parsing can come back into Find
 * through a usecmap line, so Find marks a name in fParsed before it starts. GFCIDOrderingEncodings
 * fetches the Unicode CMap of a character collection from the installed registry.
 */
#include "fonts/GFCMapRegistry.h"

#include <cstring>
#include <memory>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GStream.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFFontFolder.h"
#include "fonts/GFFontRecord.h"

namespace {
GFCMapRegistry* gInstalled = nullptr;
}  // namespace

GFCMapRegistry::~GFCMapRegistry() {
  ForgetParsed();
  fTable.Clear();
}

void GFCMapRegistry::ForgetParsed() {
  for (GHashTable<GText, GFCMap*>::Iterator it(fParsed); it.Next();) {
    if (it.Value()) it.Value()->Release();
  }
  fParsed.Clear();
}

void GFCMapRegistry::Install(GFCMapRegistry* registry) {
  // Without this test, installing the current registry again would delete it and keep the dead
  // pointer.
  if (gInstalled == registry) return;
  delete gInstalled;
  gInstalled = registry;
}

GFCMapRegistry* GFCMapRegistry::Get() { return gInstalled; }

void GFCMapRegistry::AddFolderOnFirstUse(const GFile& folder) { fWaiting.push_back(folder); }

void GFCMapRegistry::ScanWaitingFolders() {
  if (fWaiting.empty()) return;
  // Taken first: the scan adds its records through Add, which comes here.
  std::vector<GFile> folders;
  folders.swap(fWaiting);
  for (const GFile& folder : folders) {
    GFAddFontFolder(folder);
    GFRegisterFontLocation(folder, true);
  }
}

void GFCMapRegistry::Add(GFCMapFileInfo* record) {
  ScanWaitingFolders();
  ForgetParsed();
  fTable.Add(record, GFNormalizeName(record->GetName()));
}

GFCMap* GFCMapRegistry::Find(const GFNormalizedName& name) {
  ScanWaitingFolders();
  if (GFCMap* const* parsed = fParsed.FindValue(name)) return *parsed;
  // Names without records are not remembered, so that a CMap full of
  // unknown names cannot fill the table.
  if (!fTable.Records(name)) return nullptr;
  fParsed.Set(name, nullptr);  // being parsed
  GFCMap* cmap = nullptr;
  try {
    std::unique_ptr<GStream> stream(fTable.FirstActiveStream(name));
    if (stream) cmap = GFCMapReader().Parse(stream.get());
  } catch (...) {
    // Takes the mark away, since a null left behind would make later lookups find nothing without
    // a new attempt.
    fParsed.Remove(name);
    throw;
  }
  // Parse hands over a CMap with no references; this one is the registry's own, released by
  // ForgetParsed.
  if (cmap) cmap->AddRef();
  fParsed.Set(name, cmap);
  return cmap;
}

void GFCMapRegistry::SetActiveAt(const GFile& folder, bool active) {
  ScanWaitingFolders();
  ForgetParsed();
  fTable.SetActiveAt(folder, active);
}

GFUnicodeCMap* GFCIDOrderingEncodings(const GBytes& registry, const GBytes& ordering, int32_t) {
  if (registry != GBytes("Adobe", 5)) return nullptr;
  static const struct {
    const char* ordering;
    const char* cmap;
  } kOrderings[] = {{"GB1", "Adobe-GB1-UCS2"},
                    {"Japan1", "Adobe-Japan1-UCS2"},
                    {"CNS1", "Adobe-CNS1-UCS2"},
                    {"Korea1", "Adobe-Korea1-UCS2"}};
  const char* name = nullptr;
  for (const auto& o : kOrderings) {
    if (ordering == GBytes(o.ordering, static_cast<int32_t>(strlen(o.ordering)))) name = o.cmap;
  }
  GFCMapRegistry* installed = GFCMapRegistry::Get();
  if (!name || !installed) return nullptr;
  GFCMap* cmap = installed->Find(GFNormalizeName(GText(name, ASCIIEncoding::Instance())));
  // The kind is tested because the cast below is unchecked and a file of this name may hold a CMap
  // of another kind. The caller gets no reference of its own.
  if (!cmap || cmap->GetKind() != GFCMap::kUnicode) return nullptr;
  return static_cast<GFUnicodeCMap*>(cmap);
}
