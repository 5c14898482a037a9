#include "foundation/base/GBlockPool.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GException.h"
#include "platform/win/Windows.h"

namespace GBlockPoolDetail {
GBlockPool* gPool = nullptr;
}  // namespace GBlockPoolDetail

namespace {
using GBlockPoolDetail::gPool;

// The pool, its size classes and the out-of-memory state live in static
// storage: the pool is never deleted, and making it must not itself need the
// heap it guards.
alignas(GBlockPool) unsigned char gPoolStorage[sizeof(GBlockPool)];
GBlockPool::SizeClass gSizeClassStorage[GBlockPool::kMaxSlabBlock / 4];
void* gReserve = nullptr;
std::new_handler gPreviousHandler = nullptr;
int gReentryBudget = 1;

// Every heap request of the pool: on failure the out-of-memory handler runs
// with the size and either answers retry or throws.
void* HeapAlloc(size_t size) {
  for (;;) {
    if (void* block = std::malloc(size)) return block;
    GBlockPool::OnOutOfMemory(size);
  }
}

// The runtime's operator new calls this without the size.
void PoolNewHandler() { GBlockPool::OnOutOfMemory(0); }

// The runtime's handler is one for the whole process, while the pool lives in
// a plug-in that the host may unload: when the code goes, so does its handler.
struct NewHandlerRelease {
  ~NewHandlerRelease() {
    if (std::get_new_handler() == &PoolNewHandler) std::set_new_handler(gPreviousHandler);
  }
} gNewHandlerRelease;

// A free block of a slab links to the next one by its offset in the slab: a
// 32-bit word fits even the 4-byte blocks.
void SetLink(GBlockPool::Slab* slab, void* block, void* next) {
  const uint32_t offset = static_cast<uint32_t>(static_cast<char*>(next) - slab->base);
  std::memcpy(block, &offset, sizeof offset);
}

void* NextLink(GBlockPool::Slab* slab, void* block) {
  uint32_t offset;
  std::memcpy(&offset, block, sizeof offset);
  return slab->base + offset;
}

GBlockPool::Slab* SlabHolding(GBlockPool::Slab* slab, const void* block) {
  const char* p = static_cast<const char*>(block);
  return p >= slab->base && p < slab->base + GBlockPool::kSlabBytes ? slab : nullptr;
}
}  // namespace

GBlockPool* GBlockPoolDetail::CreatePool() {
  if (!gPool) gPool = new (gPoolStorage) GBlockPool();
  return gPool;
}

GBlockPool::GBlockPool() : fSizeClasses(), fFreeLists(), fCaching(false) {
  for (int size = 4; size <= kMaxSlabBlock; size += 4) {
    SizeClass* sizeClass = &gSizeClassStorage[size / 4 - 1];
    *sizeClass = SizeClass{size, nullptr, nullptr, nullptr};
    fSizeClasses[size] = sizeClass;
  }
  gPool = this;  // the reserve's allocation may already need the handler
  gReserve = HeapAlloc(kReserveBytes);
  fLargeReleases = kLargeReleaseCheckPeriod;
  gPreviousHandler = std::set_new_handler(&PoolNewHandler);
}

void* PoolAlloc(uint32_t size) { return GetBlockPool()->Alloc(size); }
void PoolFree(void* block, uint32_t size) { GetBlockPool()->Free(block, size); }

void* GBlockPool::Alloc(uint32_t size) {
  if (size == 0) size = 1;  // a wrong size of 0 is served as 1, not left to crash
  if (size <= kMaxSlabBlock) return SizeClassAlloc(fSizeClasses[RoundedSize(size)]);
  if (size <= kMaxCachedBlock) {
    const uint32_t rounded = RoundedSize(size);
    if (void* block = fFreeLists[rounded]) {
      fFreeLists[rounded] = *static_cast<void**>(block);
      return block;
    }
    return HeapAlloc(rounded);
  }
  return HeapAlloc(size);
}

void* GBlockPool::SizeClassAlloc(SizeClass* sizeClass) {
  Slab* slab = sizeClass->allocSlab;
  if (!slab || slab->freeCount == 0) {
    slab = sizeClass->firstSlab;
    while (slab && slab->freeCount == 0) slab = slab->next;
    if (!slab) {
      Slab* fresh = static_cast<Slab*>(HeapAlloc(sizeof(Slab)));
      try {
        fresh->base = static_cast<char*>(HeapAlloc(kSlabBytes));
      } catch (...) {
        std::free(fresh);
        throw;
      }
      fresh->blockSize = sizeClass->blockSize;
      fresh->blockCount = kSlabBytes / sizeClass->blockSize;
      fresh->freeCount = fresh->blockCount;
      for (int k = 0; k + 1 < fresh->blockCount; ++k) {
        SetLink(fresh, fresh->base + k * fresh->blockSize, fresh->base + (k + 1) * fresh->blockSize);
      }
      fresh->freeHead = fresh->base;
      fresh->next = sizeClass->firstSlab;
      sizeClass->firstSlab = fresh;
      slab = fresh;
    }
    sizeClass->allocSlab = slab;
  }
  void* block = slab->freeHead;
  --slab->freeCount;
  // The last free block's link is never followed.
  slab->freeHead = slab->freeCount > 0 ? NextLink(slab, block) : nullptr;
  return block;
}

void GBlockPool::Free(void* block, uint32_t size) {
  if (!block) return;
  if (size == 0) size = 1;
  if (size <= kMaxSlabBlock) {
    SizeClass* sizeClass = fSizeClasses[RoundedSize(size)];
    Slab* slab = sizeClass->releaseSlab ? SlabHolding(sizeClass->releaseSlab, block) : nullptr;
    for (Slab* s = sizeClass->firstSlab; !slab && s; s = s->next) {
      sizeClass->releaseSlab = s;
      slab = SlabHolding(s, block);
    }
    if (!slab) return;  // not a block of this class: nothing safe to do with it
    if (slab->freeCount > 0) SetLink(slab, block, slab->freeHead);
    slab->freeHead = block;
    ++slab->freeCount;
    return;
  }
  if (++fLargeReleases > kLargeReleaseCheckPeriod) {
    fLargeReleases = 0;
    CheckMemory();
  }
  if (size <= kMaxCachedBlock && fCaching) {
    const uint32_t rounded = RoundedSize(size);
    *static_cast<void**>(block) = fFreeLists[rounded];
    fFreeLists[rounded] = block;
    return;
  }
  std::free(block);
}

void GBlockPool::CheckMemory() {
  MEMORYSTATUS status;
  GlobalMemoryStatus(&status);
  if (status.dwAvailPhys >= kCachingMinAvailable) {
    fCaching = true;
    return;
  }
  int bytes = 0;
  if (!ReleaseCachedBlocks(kMemoryCheckTrimLimit, &bytes)) CompactAll();
  fCaching = false;
}

// Gives cached blocks back to the heap, largest sizes first, adding their
// rounded sizes to *bytes; answers whether the limit (-1: none) was met.
bool GBlockPool::ReleaseCachedBlocks(int limit, int* bytes) {
  int released = 0;
  for (int size = kMaxCachedBlock; size >= 0; --size) {
    while (void* block = fFreeLists[size]) {
      if (limit >= 0 && released >= limit) return true;
      fFreeLists[size] = *static_cast<void**>(block);
      std::free(block);
      *bytes += size;
      ++released;
    }
  }
  return limit >= 0 && released >= limit;
}

int GBlockPool::CompactAll() {
  int bytes = 0;
  for (int size = 4; size <= kMaxSlabBlock; size += 4) bytes += CompactSizeClass(fSizeClasses[size]);
  return bytes;
}

int GBlockPool::CompactSizeClass(SizeClass* sizeClass) {
  int bytes = 0;
  Slab** link = &sizeClass->firstSlab;
  while (Slab* slab = *link) {
    if (slab->freeCount == slab->blockCount) {
      *link = slab->next;
      std::free(slab->base);
      std::free(slab);
      sizeClass->allocSlab = nullptr;
      sizeClass->releaseSlab = nullptr;
      bytes += kSlabBytes;
    } else {
      link = &slab->next;
    }
  }
  return bytes;
}

void GBlockPool::TrimCache() {
  int bytes = 0;
  if (!ReleaseCachedBlocks(kIdleTrimLimit, &bytes)) CompactAll();
}

int GBlockPool::ReleaseCached(int limit) {
  int bytes = 0;
  if (ReleaseCachedBlocks(limit, &bytes)) return bytes;
  return bytes + CompactAll();
}

int GBlockPool::SlabCount(uint32_t size) const {
  if (size == 0 || size > kMaxSlabBlock) return 0;
  int count = 0;
  for (Slab* s = fSizeClasses[RoundedSize(size)]->firstSlab; s; s = s->next) ++count;
  return count;
}

int GBlockPool::CachedCount(uint32_t size) const {
  if (size <= kMaxSlabBlock || size > kMaxCachedBlock) return 0;
  int count = 0;
  for (void* b = fFreeLists[RoundedSize(size)]; b; b = *static_cast<void**>(b)) ++count;
  return count;
}

bool GBlockPool::HoldsReserve() { return gReserve != nullptr; }

int GBlockPool::OnOutOfMemory(size_t size) {
  // The budget guards against running again from inside itself (a listener
  // of channel 102 that runs out too): that inner run gives up at once.
  struct BudgetRestore {
    ~BudgetRestore() { ++gReentryBudget; }
  } restore;
  if (--gReentryBudget < 0) throw GMemoryException();

  GBlockPool* pool = GetBlockPool();
  if (gReserve) {
    std::free(gReserve);
    gReserve = nullptr;
  }
  uint8_t record = 0;
  GEventChannel::GetOrCreate(kOutOfMemoryChannel)->Broadcast(&record);

  const int released = pool->ReleaseCached(-1);
  // Without the size (operator new), whatever was given back is worth a try.
  bool retry = size == 0 ? released > 0 : static_cast<size_t>(released) >= size;
  if (!retry && gPreviousHandler) {
    // A runtime handler that returns has made room; one that cannot throws.
    try {
      gPreviousHandler();
      retry = true;
    } catch (const std::bad_alloc&) {
      retry = false;
    }
  }
  if (!retry) throw GMemoryException();
  gReserve = HeapAlloc(kReserveBytes);
  return 1;
}
