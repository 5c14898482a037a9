#include "session/GByteBuffer.h"

#include <cstring>

namespace {
struct CachedBlock {
  uint8_t* data = nullptr;
  int32_t size = 0;  // 0: an empty slot
};
constexpr int kCacheSlots = 5;
CachedBlock gCache[kCacheSlots];

// The largest cached block of at least n bytes, taken out of the cache.
bool TakeCached(int32_t n, CachedBlock& out) {
  int best = -1;
  for (int i = 0; i < kCacheSlots; ++i)
    if (gCache[i].size > 0 && gCache[i].size >= n && (best < 0 || gCache[i].size > gCache[best].size)) best = i;
  if (best < 0) return false;
  out = gCache[best];
  gCache[best] = CachedBlock{};
  return true;
}

// The first empty slot takes the block; with every slot full it replaces
// the smallest block when that one is smaller, else it is freed.
void GiveBack(uint8_t* data, int32_t size) {
  if (!data) return;
  if (size <= 0) {
    delete[] data;
    return;
  }
  int smallest = 0;
  for (int i = 0; i < kCacheSlots; ++i) {
    if (gCache[i].size == 0) {
      gCache[i] = CachedBlock{data, size};
      return;
    }
    if (gCache[i].size < gCache[smallest].size) smallest = i;
  }
  if (gCache[smallest].size < size) {
    delete[] gCache[smallest].data;
    gCache[smallest] = CachedBlock{data, size};
  } else {
    delete[] data;
  }
}
}  // namespace

void GByteBuffer::Free() {
  GiveBack(fData, fCapacity);
  fData = nullptr;
  fCapacity = 0;
}

void GByteBuffer::Resize(int32_t n) {
  if (n < 0) n = 0;
  CachedBlock block;
  if (!TakeCached(n, block)) {
    const int64_t size = n == 0 ? 1 : 2 * static_cast<int64_t>(n);
    block.size = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
    block.data = new uint8_t[static_cast<size_t>(block.size)];
  }
  // A block smaller than the old capacity keeps what fits.
  if (fData && fCapacity > 0) std::memcpy(block.data, fData, static_cast<size_t>(fCapacity < block.size ? fCapacity : block.size));
  GiveBack(fData, fCapacity);
  fData = block.data;
  fCapacity = block.size;
}

void GByteBuffer::FreeCache() {
  for (CachedBlock& slot : gCache) {
    delete[] slot.data;
    slot = CachedBlock{};
  }
}
