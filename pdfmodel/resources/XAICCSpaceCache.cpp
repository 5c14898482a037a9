/*
 * Keeps ICC-based colours in one process-wide list, so that a profile file already seen gives back
 * the colour made earlier. Get compares profile data and appends on a miss, while Add appends
 * under a name that IndexOf searches for. Entries are only appended until Exit destroys them all,
 * so indexes and returned pointers hold until then.
 */
#include "pdfmodel/resources/XAICCSpaceCache.h"

#include "color/GICCProfile.h"
#include "color/XAColor.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileStream.h"
#include "pdfmodel/cos/XAEngine.h"

namespace {

// Each entry is allocated on its own and the array holds just pointers, so growth does not move a
// colour that Get or GetAt has handed out.
struct Entry {
  GBytes name;
  XAColor color;
};

// The entries, owned, in the order they were added; absent while stopped.
GPtrArray* gEntries = nullptr;

struct CacheModuleRegistration {
  CacheModuleRegistration() { RegisterEngineModule(&XAICCSpaceCacheModule::Instance()); }
} gCacheModuleRegistration;

Entry* At(int32_t i) { return static_cast<Entry*>((*gEntries)[i]); }

GPtrArray& Entries() {
  if (gEntries == nullptr) gEntries = new GPtrArray();
  return *gEntries;
}

}  // namespace

XAColor* XAICCSpaceCache::Get(const GFile& profileFile) {
  if (!XAICCSpaceCacheModule::Instance().Touch()) return nullptr;
  GPtrArray& entries = Entries();
  GFileInputStream stream(profileFile, -1, 0);
  GICCProfile profile(&stream);
  // A file that is no profile gets no space.
  if (!profile.IsProfile()) return nullptr;
  // Entries made by Add are candidates too, as the profile is compared and not the name.
  for (int32_t i = entries.Count() - 1; i >= 0; --i) {
    GICCProfile cached;
    At(i)->color.GetICCProfile(cached);
    if (SameICCProfile(profile, cached)) return &At(i)->color;
  }
  auto* entry = new Entry();
  entry->color.MakeICCBased(profileFile, 0, 0, 0, 0);
  // An invalid colour is never stored, so a later call with the same file tries again.
  if (!entry->color.IsValid()) {
    delete entry;
    return nullptr;
  }
  entries.Append(entry);
  return &entry->color;
}

void LoadICCColorFromFile(const GFile& file, XAColor& color) {
  XAColor* cached = file.Exists() ? XAICCSpaceCache::Get(file) : nullptr;
  color.Reset(cached);
}

int32_t XAICCSpaceCache::IndexOf(const GBytes& name) {
  XAICCSpaceCacheModule::Instance().Touch();
  GPtrArray& entries = Entries();
  for (int32_t i = entries.Count() - 1; i >= 0; --i)
    if (At(i)->name == name) return i;
  return -1;
}

// Appends without a search, so a name can occur twice; IndexOf scans from the end and finds the
// newer entry.
void XAICCSpaceCache::Add(const XAColor& color) {
  XAICCSpaceCacheModule::Instance().Touch();
  GPtrArray& entries = Entries();
  GText name;
  color.GetProfileName(name);
  auto* entry = new Entry();
  entry->name.Assign(name.Data(), name.Length());
  entry->color.Assign(color);
  entries.Append(entry);
}

XAColor* XAICCSpaceCache::GetAt(int32_t index) {
  XAICCSpaceCacheModule::Instance().Touch();
  GPtrArray& entries = Entries();
  // The -1 of IndexOf can be passed straight in and gives null.
  return index >= 0 && index < entries.Count() ? &At(index)->color : nullptr;
}

int32_t XAICCSpaceCache::Count() { return gEntries ? gEntries->Count() : 0; }

XAICCSpaceCacheModule& XAICCSpaceCacheModule::Instance() {
  // Built on first use, so it exists when the static registration object above asks for it.
  static XAICCSpaceCacheModule module;
  return module;
}

void XAICCSpaceCacheModule::Init() {
  SetStarted(true);
  // An array that already exists is kept with its entries.
  Entries();
}

void XAICCSpaceCacheModule::Exit() {
  SetStarted(false);
  if (gEntries == nullptr) return;
  for (int32_t i = gEntries->Count() - 1; i >= 0; --i) delete At(i);
  delete gEntries;
  // Lets Count answer 0 and Entries make a new array after a restart.
  gEntries = nullptr;
}
