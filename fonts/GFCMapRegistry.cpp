#include "fonts/GFCMapRegistry.h"

#include <cstring>
#include <memory>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GStream.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFFontRecord.h"

namespace {
GFCMapRegistry* gInstalled = nullptr;
}  // namespace

GFCMapRegistry::~GFCMapRegistry() { fTable.Clear(); }

void GFCMapRegistry::Install(GFCMapRegistry* registry) {
  if (gInstalled == registry) return;
  delete gInstalled;
  gInstalled = registry;
}

GFCMapRegistry* GFCMapRegistry::Get() { return gInstalled; }

void GFCMapRegistry::Add(GFCMapFileInfo* record) { fTable.Add(record, GFNormalizeName(record->GetName())); }

GFCMap* GFCMapRegistry::Find(const GFNormalizedName& name) {
  std::unique_ptr<GStream> stream(fTable.FirstActiveStream(name));
  if (!stream) return nullptr;
  GFCMapReader reader;
  return reader.Parse(stream.get());
}

void GFCMapRegistry::SetActiveAt(const GFile& folder, bool active) { fTable.SetActiveAt(folder, active); }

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
  if (!cmap) return nullptr;
  if (cmap->GetKind() != GFCMap::kUnicode) {
    delete cmap;
    return nullptr;
  }
  return static_cast<GFUnicodeCMap*>(cmap);
}
