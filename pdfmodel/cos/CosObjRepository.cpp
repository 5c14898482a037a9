/*
 * Keeps copies of Cos objects in a separate PDF document of its own and hands out integer ids for
 * them. Adding copies an object into that document and files it in a bucket dictionary; the other
 * calls find the bucket by dividing the id by the bucket size. Ids given back by Remove are used
 * again before new ones. The single instance exists between the module's Init and Exit, so
 * Instance returns null outside that time.
 */
#include "pdfmodel/cos/CosObjRepository.h"

#include <cstdio>

#include "binding/CosCalls.h"
#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XAEngine.h"

namespace {

CosObjRepository* gRepository = nullptr;

ASAtom RepositoryKey() { return ASAtomFromString("KWEL:CosObjRepository"); }
ASAtom ObjectKey(int id) {
  char key[32];
  std::snprintf(key, sizeof key, "CosObj%ld", static_cast<long>(id));
  return ASAtomFromString(key);
}

}  // namespace

namespace {
// The repository lives while the PDF engine runs, so that the fixes that put
// document parts aside for undo find it in the plug-in as in tests.
class CosObjRepositoryModule : public GModule {
 public:
  // Registration happens while the static object below is constructed; the repository itself is
  // not created until Init.
  CosObjRepositoryModule() { RegisterEngineModule(this); }
  void Init() override {
    SetStarted(true);
    StartCosObjRepository();
  }
  void Exit() override {
    StopCosObjRepository();
    SetStarted(false);
  }
};
CosObjRepositoryModule gRepositoryModule;
}  // namespace

void StartCosObjRepository() {
  // A second start keeps the existing repository and the ids already given out.
  if (gRepository == nullptr) gRepository = new CosObjRepository;
}
void StopCosObjRepository() {
  delete gRepository;
  gRepository = nullptr;
}
CosObjRepository* CosObjRepository::Instance() { return gRepository; }

CosObjRepository::CosObjRepository() { CreateStorage(); }

CosObjRepository::~CosObjRepository() {
  // The frame keeps an error raised while closing from leaving the destructor.
  if (fDoc != nullptr) RunInHostFrame([&] { PDDocClose(fDoc); });
}

void CosObjRepository::CreateStorage() {
  fDoc = PDDocCreate();
  fCosDoc = PDDocGetCosDoc(fDoc);
  ASFixedRect box;
  // Fixed numbers hold the whole part in the upper 16 bits, so the page measures 500 by 500 units.
  box.left = 0, box.top = 500 << 16, box.right = 500 << 16, box.bottom = 0;
  PDPageRelease(PDDocCreatePage(fDoc, -1, box));
  const CosObj bucket = CosNewDict(fCosDoc, 1, kRepositoryBucketSize);
  // The first bucket hangs from the document's root and later ones from the bucket before them,
  // under the same key, so the whole chain can be reached from the root.
  CosDictPut(CosDocGetRoot(fCosDoc), RepositoryKey(), bucket);
  fBuckets.push_back(bucket);
  GText text("Tarlemo_%1_%2");
  GText shortName, version;
  if (const GProductInfo* info = GProductInfo::Get()) {
    info->GetShortName(shortName);
    info->GetVersionText(version);
  }
  text.Format2(shortName, version);
  SetDocInfoText(fDoc, "Creator", text, true);
  SetDocInfoText(fDoc, "Producer", text, true);
}

CosObj CosObjRepository::BucketOf(int id) const {
  // Ids that are negative or past the last bucket give an empty handle, which Has tests before
  // asking a dictionary.
  if (id < 0 || id / kRepositoryBucketSize >= static_cast<int>(fBuckets.size())) return CosObj{};
  return fBuckets[id / kRepositoryBucketSize];
}

int CosObjRepository::AddFiltered(CosObj obj, CosCopyFilter filter, void* filterData) {
  const bool reused = !fFreeIds.empty();
  const int id = reused ? *fFreeIds.begin() : fNextId;
  // The key is made before the copy, outside its frame: a host whose atom
  // table is full raises to the caller, whose step then ends on the error
  // and is told, rather than going on without what its undo needs.
  const ASAtom key = ObjectKey(id);
  int result = -1;
  RunInHostFrame([&] {
    ASInt32 error = 0;
    const CosObj copy = CopyCosObjToDocFiltered(obj, fCosDoc, CosObjIsIndirect(obj), filter, filterData, &error);
    // Leaving here keeps the id free, because neither the free list nor the counter has changed;
    // the caller gets -1.
    if (error != 0) return;
    CosDictPut(fBuckets[id / kRepositoryBucketSize], key, copy);
    result = id;
    if (reused) {
      fFreeIds.erase(fFreeIds.begin());
      return;
    }
    ++fNextId;
    // The next bucket is made as soon as the current one's last id is used. With a size of 100,
    // storing id 99 moves the counter to 100, and 1 > 0 adds a bucket, so id 100 finds its place.
    if (fNextId / kRepositoryBucketSize > id / kRepositoryBucketSize) {
      const CosObj bucket = CosNewDict(fCosDoc, 1, kRepositoryBucketSize);
      CosDictPut(fBuckets.back(), RepositoryKey(), bucket);
      fBuckets.push_back(bucket);
    }
  });
  return result;
}

int CosObjRepository::Add(CosObj obj, bool unfiltered) {
  if (unfiltered) return AddFiltered(obj, nullptr, nullptr);
  // The list lives on this stack frame, so the filter may use it just while the copy runs.
  GArray<GBytes> skip;
  skip.Append(GBytes("Page"));
  skip.Append(GBytes("Catalog"));
  return AddFiltered(obj, &SkipTypesFilter, &skip);
}

bool CosObjRepository::Has(int id) {
  const CosObj bucket = BucketOf(id);
  return bucket != CosObj{} && CosDictKnown(bucket, ObjectKey(id));
}

CosObj CosObjRepository::Get(int id) {
  if (!Has(id)) return CosNewNull();
  return CosDictGet(BucketOf(id), ObjectKey(id));
}

void CosObjRepository::Remove(int id) {
  // An id that is not stored is ignored; otherwise a repeated removal could free one that has been
  // given out again.
  if (!Has(id)) return;
  CosDictRemove(BucketOf(id), ObjectKey(id));
  fFreeIds.insert(id);
}
