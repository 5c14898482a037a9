// The process-wide allocator of small objects and buffers. Blocks carry no
// header: whoever takes a block gives it back with the size it asked for.
// Blocks of up to 64 bytes come from slabs of equal-sized blocks, released
// blocks of 65..1024 bytes are cached on free lists while physical memory is
// plentiful, and larger blocks go straight to the heap. The pool also owns the
// out-of-memory policy: a 1 MB reserve, event channel 102, and GMemoryException
// when nothing helps. Single-threaded (the host's user-interface thread).
#pragma once

#include <cstddef>
#include <cstdint>

class GBlockPool;
namespace GBlockPoolDetail {
extern GBlockPool* gPool;
GBlockPool* CreatePool();
}  // namespace GBlockPoolDetail

class GBlockPool {
 public:
  static constexpr int kSlabBytes = 16384;
  static constexpr int kMaxSlabBlock = 64;
  static constexpr int kMaxCachedBlock = 1024;
  static constexpr uint32_t kReserveBytes = 1048576;
  // Caching stays on while at least this much physical memory is available.
  static constexpr uint64_t kCachingMinAvailable = 31457280;
  // The memory check runs on every (kLargeReleaseCheckPeriod + 1)th release
  // of a block above 64 bytes, the first one included.
  static constexpr int32_t kLargeReleaseCheckPeriod = 1000000;
  static constexpr int kIdleTrimLimit = 1000;
  static constexpr int kMemoryCheckTrimLimit = 10000;
  // The event channel told that memory ran out.
  static constexpr int32_t kOutOfMemoryChannel = 102;

  struct Slab {
    char* base;       // kSlabBytes from the heap
    void* freeHead;   // first free block; each links to the next by offset
    int blockSize;
    int freeCount;    // the free chain is trusted only this far
    int blockCount;
    Slab* next;
  };

  struct SizeClass {
    int blockSize;
    Slab* firstSlab;    // newest first
    Slab* allocSlab;    // served the last allocation
    Slab* releaseSlab;  // received the last release
  };

  // Size 1 or more; never null (exhaustion throws GMemoryException).
  void* Alloc(uint32_t size);
  // Gives back a block with the size it was taken with; null is ignored.
  void Free(void* block, uint32_t size);
  // Idle trim: gives back up to 1000 cached blocks, compacting the slabs only
  // when the free lists ran empty first.
  void TrimCache();
  // Gives back up to limit cached blocks (-1: all) and, unless the limit was
  // met, the fully free slabs; answers the bytes given back.
  int ReleaseCached(int limit);
  void* SizeClassAlloc(SizeClass* sizeClass);
  int CompactSizeClass(SizeClass* sizeClass);

  // The out-of-memory handler for a failed heap request of size bytes (0 when
  // the size is unknown, as for the runtime's operator new): answers 1 (retry)
  // or throws GMemoryException.
  static int OnOutOfMemory(size_t size);

  // State, for the trims' callers and for diagnostics.
  bool IsCaching() const { return fCaching; }
  int SlabCount(uint32_t size) const;
  int CachedCount(uint32_t size) const;
  static bool HoldsReserve();
  static constexpr uint32_t RoundedSize(uint32_t n) { return (n + 3) & ~3u; }

 private:
  friend GBlockPool* GBlockPoolDetail::CreatePool();
  GBlockPool();
  GBlockPool(const GBlockPool&) = delete;
  GBlockPool& operator=(const GBlockPool&) = delete;

  bool ReleaseCachedBlocks(int limit, int* bytes);
  int CompactAll();
  void CheckMemory();

  SizeClass* fSizeClasses[kMaxSlabBlock + 1];
  void* fFreeLists[kMaxCachedBlock + 1];
  bool fCaching;
  int32_t fLargeReleases;
};

// The pool, made on first use; it lives until the process ends.
inline GBlockPool* GetBlockPool() {
  GBlockPool* pool = GBlockPoolDetail::gPool;
  return pool ? pool : GBlockPoolDetail::CreatePool();
}

void* PoolAlloc(uint32_t size);
void PoolFree(void* block, uint32_t size);
