/*
 * Hands out memory by 32-bit address in three layers: system blocks are cut into page runs, runs
 * become pool regions, and regions are cut into tagged blocks. Alloc goes through PoolAlloc, which
 * calls NewRegion only when the pool's tree has no block large enough; NewRegion calls TakePages,
 * which adds a system block when no free run fits. The free list, the tree cells and the tags live
 * inside the memory itself and are reached through At. Links are addresses, 0 being the end, so
 * they stay valid when fBlocks grows.
 */
#include "fonts/GFPSMemory.h"

#include <algorithm>
#include <cstring>

#include "foundation/base/GBlockPool.h"
#include "foundation/base/GException.h"

namespace {
// Words of a run header.
constexpr uint32_t kRunCount = 0, kRunPool = 4, kRunPrev = 8, kRunNext = 12;
// Words of a tree cell.
constexpr uint32_t kLeft = 0, kRight = 4, kSize = 8, kAddress = 12;
constexpr uint32_t kCell = 16;
// Tags and overhead of a block: 2 bytes at either end.
constexpr uint32_t kBlockOverhead = 4;
// A block this much larger than asked for is split.
constexpr uint32_t kMinRest = 12;
// Region tags and run header around the region's one first free block.
constexpr uint32_t kRegionOverhead = 20;
// The highest address a system block may reach (bit 31 marks executable
// names in name references).
constexpr uint64_t kAddressLimit = 0x7FFFF000u;
}  // namespace

GFPSMemory::GFPSMemory() {
  fBlocks.reserve(2);
  AddSystemBlock(kFirstBlockBytes);
}

GFPSMemory::~GFPSMemory() {
  for (const SystemBlock& block : fBlocks) GetBlockPool()->Free(block.bytes, block.size);
}

// Finds the last block starting at or below the address, then tests the offset: the first block
// covers 0x2000 to 0x5FFF, so 0x6000, in its guard page, gives null. Blocks never move, so the
// pointer holds until the destructor.
uint8_t* GFPSMemory::At(uint32_t address) const {
  auto it = std::upper_bound(fBlocks.begin(), fBlocks.end(), address,
                             [](uint32_t a, const SystemBlock& b) { return a < b.address; });
  if (it == fBlocks.begin()) return nullptr;
  --it;
  return address - it->address < it->size ? it->bytes + (address - it->address) : nullptr;
}

uint16_t GFPSMemory::Read16(uint32_t address) const {
  uint16_t v;
  std::memcpy(&v, At(address), sizeof v);
  return v;
}

uint32_t GFPSMemory::Read32(uint32_t address) const {
  uint32_t v;
  std::memcpy(&v, At(address), sizeof v);
  return v;
}

void GFPSMemory::Write16(uint32_t address, uint16_t value) { std::memcpy(At(address), &value, sizeof value); }
void GFPSMemory::Write32(uint32_t address, uint32_t value) { std::memcpy(At(address), &value, sizeof value); }

void GFPSMemory::AddSystemBlock(uint32_t bytes) {
  if (fNextAddress + uint64_t{bytes} > kAddressLimit) throw GMemoryException();
  // Room is made before the bytes are taken: a push_back that threw afterwards would leave them
  // without an owner.
  if (fBlocks.size() == fBlocks.capacity()) fBlocks.reserve(fBlocks.capacity() * 2);
  auto* memory = static_cast<uint8_t*>(GetBlockPool()->Alloc(bytes));
  // Addresses only rise, which keeps fBlocks in the order the binary search in At needs.
  fBlocks.push_back({memory, fNextAddress, bytes});
  const uint32_t run = fNextAddress;
  fNextAddress += bytes + kPage;  // a guard page: blocks never touch
  GiveBackPages(run, bytes / kPage);
}

// First fit by address, cutting from the front: one page out of the 4-page run at 0x2000 returns
// 0x2000 and leaves 3 pages at 0x3000.
uint32_t GFPSMemory::TakePages(uint32_t bytes) {
  if (bytes == 0 || bytes % kPage != 0 || bytes > kAddressLimit) throw GMemoryException();
  const uint32_t pages = bytes / kPage;
  for (;;) {
    for (uint32_t run = fFreeRuns; run; run = Read32(run + kRunNext)) {
      const uint32_t have = Read32(run + kRunCount) >> 8;
      if (have < pages) continue;
      const uint32_t prev = Read32(run + kRunPrev), next = Read32(run + kRunNext);
      uint32_t replacement = next;
      if (have > pages) {  // the rest stays in the list in the run's place
        replacement = run + bytes;
        Write32(replacement + kRunCount, (have - pages) << 8 | kFreeRun);
        Write32(replacement + kRunPool, 0);
        Write32(replacement + kRunPrev, prev);
        Write32(replacement + kRunNext, next);
        if (next) Write32(next + kRunPrev, replacement);
      } else if (next) {
        Write32(next + kRunPrev, prev);
      }
      if (prev) {
        Write32(prev + kRunNext, replacement);
      } else {
        fFreeRuns = replacement;
      }
      // The kind byte is 0 here, the same as kFreeRun, until the caller writes its own.
      Write32(run + kRunCount, pages << 8);
      Write32(run + kRunPool, 0);
      Write32(run + kRunPrev, 0);
      Write32(run + kRunNext, 0);
      return run;
    }
    // The new block enters the list as a run of just this size, so the next pass finds it.
    AddSystemBlock(bytes);
  }
}

// The list stays sorted, so only the two neighbours can touch the run: page 0x3000 given back
// between free runs at 0x2000 (1 page) and 0x4000 (2 pages) makes one run of 4 pages at 0x2000.
void GFPSMemory::GiveBackPages(uint32_t run, uint32_t pages) {
  uint32_t prev = 0, next = fFreeRuns;
  while (next && next < run) {
    prev = next;
    next = Read32(next + kRunNext);
  }
  // Merge with the run before when it ends here.
  if (prev && prev + (Read32(prev + kRunCount) >> 8) * kPage == run) {
    pages += Read32(prev + kRunCount) >> 8;
    run = prev;
    prev = Read32(run + kRunPrev);
  }
  // And with the run after when this one ends where it starts.
  if (next && run + pages * kPage == next) {
    pages += Read32(next + kRunCount) >> 8;
    next = Read32(next + kRunNext);
  }
  Write32(run + kRunCount, pages << 8 | kFreeRun);
  Write32(run + kRunPool, 0);
  Write32(run + kRunPrev, prev);
  Write32(run + kRunNext, next);
  if (prev) {
    Write32(prev + kRunNext, run);
  } else {
    fFreeRuns = run;
  }
  if (next) Write32(next + kRunPrev, run);
}

uint32_t GFPSMemory::NewNode() {
  if (!fFreeCells) {
    const uint32_t page = TakePages(kPage);
    Write32(page + kRunCount, 1u << 8 | kNodeRun);
    // A page gives 255 cells after its run header; pushed from the top down, they come out lowest
    // address first.
    for (uint32_t cell = page + kPage - kCell; cell >= page + kRunHeader; cell -= kCell) FreeNode(cell);
  }
  const uint32_t node = fFreeCells;
  fFreeCells = Read32(node + kLeft);
  // The left word still holds the free-list link, which would otherwise pass for a child.
  for (uint32_t word = 0; word < kCell; word += 4) Write32(node + word, 0);
  return node;
}

void GFPSMemory::FreeNode(uint32_t node) {
  Write32(node + kLeft, fFreeCells);
  fFreeCells = node;
}

void GFPSMemory::Set(Slot slot, uint32_t value) {
  if (slot.local) {
    *slot.local = value;
  } else {
    Write32(slot.cell, value);
  }
}

// Walks one path down: nodes below the address are hung on l, the others on r, and the slot used
// moves to that node's child link facing the cut. Nodes are hung only below their former
// ancestors, so the size order holds.
void GFPSMemory::Split(uint32_t tree, uint32_t address, uint32_t& left, uint32_t& right) {
  Slot l{0, &left}, r{0, &right};
  while (tree) {
    if (Read32(tree + kAddress) < address) {
      Set(l, tree);
      l = Slot{tree + kRight, nullptr};
      tree = Read32(tree + kRight);
    } else {
      Set(r, tree);
      r = Slot{tree + kLeft, nullptr};
      tree = Read32(tree + kLeft);
    }
  }
  // The two links still open may hold children that went to the other side.
  Set(l, 0);
  Set(r, 0);
}

// Needs every address in left to be below those in right, as with a node's two children. The
// larger root goes on top and the walk continues in its child facing the other tree.
uint32_t GFPSMemory::Merge(uint32_t left, uint32_t right) {
  uint32_t result = 0;
  Slot slot{0, &result};
  while (left && right) {
    if (Read32(left + kSize) >= Read32(right + kSize)) {
      Set(slot, left);
      slot = Slot{left + kRight, nullptr};
      left = Read32(left + kRight);
    } else {
      Set(slot, right);
      slot = Slot{right + kLeft, nullptr};
      right = Read32(right + kLeft);
    }
  }
  Set(slot, left ? left : right);
  return result;
}

void GFPSMemory::TagFree(uint32_t block, uint32_t size) {
  Write16(block, kFreeTag);
  Write32(block + 2, size);
  Write16(block + size - 2, kFreeTag);
}

uint32_t GFPSMemory::NewRegion(PoolState& pool, uint32_t need) {
  // Rounds need + 20 up to whole pages: need 4076 fits 4096 bytes exactly, need 4080 takes 8192.
  const uint32_t bytes = (need - kBlockOverhead + 4116) / kPage * kPage;
  const uint32_t region = TakePages(bytes);
  Write32(region + kRunCount, (bytes / kPage) << 8 | kGeneralRun);
  Write32(region + kRunPool, 0);  // global memory
  uint32_t prev = 0, next = pool.regions;
  while (next && next < region) {
    prev = next;
    next = Read32(next + kRunNext);
  }
  Write32(region + kRunPrev, prev);
  Write32(region + kRunNext, next);
  if (prev) {
    Write32(prev + kRunNext, region);
  } else {
    pool.regions = region;
  }
  if (next) Write32(next + kRunPrev, region);
  Write16(region + kRunHeader, kRegionTag);
  Write16(region + bytes - 2, kRegionTag);
  // The block starts at offset 18, so its contents, 2 bytes on, are 4-byte aligned. Since need is
  // a multiple of 4, blocks split off later are aligned too.
  const uint32_t block = region + kRunHeader + 2, size = bytes - kRegionOverhead;
  TagFree(block, size);
  const uint32_t node = NewNode();
  Write32(node + kSize, size);
  Write32(node + kAddress, block);
  uint32_t left = 0, right = 0;
  // The new node may become the root because PoolAlloc comes here only when need exceeds the old
  // root's size; Split puts the old nodes on its two sides by address.
  Split(pool.root, block, left, right);
  Write32(node + kLeft, left);
  Write32(node + kRight, right);
  return pool.root = node;
}

uint32_t GFPSMemory::PoolAlloc(Pool which, uint32_t size) {
  if (size > kAddressLimit) throw GMemoryException();
  PoolState& pool = fPools[which];
  const uint32_t need = ((size + 3) & ~3u) + kBlockOverhead;
  // The root is the largest free block, so it alone tells whether the pool can serve the request.
  if (!pool.root || Read32(pool.root + kSize) < need) NewRegion(pool, need);
  // Descend to the smallest fitting block along the way (left on a tie).
  Slot slot{0, &pool.root};
  uint32_t node = pool.root;
  for (;;) {
    const uint32_t l = Read32(node + kLeft), r = Read32(node + kRight);
    const bool leftFits = l && Read32(l + kSize) >= need, rightFits = r && Read32(r + kSize) >= need;
    uint32_t child = 0;
    if (leftFits && rightFits) {
      child = Read32(r + kSize) < Read32(l + kSize) ? r : l;
    } else if (leftFits || rightFits) {
      child = leftFits ? l : r;
    } else {
      break;
    }
    slot = Slot{node + (child == l ? kLeft : kRight), nullptr};
    node = child;
  }
  const uint32_t block = Read32(node + kAddress), have = Read32(node + kSize);
  // With have 28 and need 20, the 8 bytes left over are filled and the used block stays 28 long.
  if (have - need < kMinRest) {
    // The whole block: the excess becomes filler and the node leaves.
    for (uint32_t a = block + need - 2; a < block + have - 2; a += 2) Write16(a, kFillerWord);
    Set(slot, Merge(Read32(node + kLeft), Read32(node + kRight)));
    FreeNode(node);
    Write16(block, kUsedTag);
    Write16(block + have - 2, kUsedTag);
    return block + 2;
  }
  // The front of the block; the rest keeps the node and sinks below any
  // child now larger than it.
  const uint32_t rest = block + need, restSize = have - need;
  TagFree(rest, restSize);
  Write32(node + kAddress, rest);
  Write32(node + kSize, restSize);
  // Each turn rotates the larger child above the node, which keeps the address order, and slot
  // follows the link that leads to the node.
  for (;;) {
    const uint32_t l = Read32(node + kLeft), r = Read32(node + kRight);
    uint32_t larger = 0;
    if (l && Read32(l + kSize) > restSize) larger = l;
    if (r && Read32(r + kSize) > restSize && (!larger || Read32(r + kSize) > Read32(l + kSize))) larger = r;
    if (!larger) break;
    if (larger == l) {
      Write32(node + kLeft, Read32(l + kRight));
      Write32(l + kRight, node);
      Set(slot, l);
      slot = Slot{l + kRight, nullptr};
    } else {
      Write32(node + kRight, Read32(r + kLeft));
      Write32(r + kLeft, node);
      Set(slot, r);
      slot = Slot{r + kLeft, nullptr};
    }
  }
  Write16(block, kUsedTag);
  Write16(block + need - 2, kUsedTag);
  return block + 2;
}

// The size word counts towards the pool's request: Alloc(10) stores 12, asks for 16 and takes 20
// bytes with the tags. Size 124 still goes to the small pool; 125 rounds to 128 and goes to the
// large one.
uint32_t GFPSMemory::Alloc(uint32_t size) {
  if (size > kAddressLimit) throw GMemoryException();
  const uint32_t rounded = (size + 3) & ~3u;
  const uint32_t block = PoolAlloc(rounded + 4 <= kSmallBlockLimit ? kSmallPool : kLargePool, rounded + 4);
  Write32(block, rounded);
  return block + 4;
}

std::vector<std::pair<uint32_t, uint32_t>> GFPSMemory::FreeRuns() const {
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  for (uint32_t run = fFreeRuns; run; run = Read32(run + kRunNext)) runs.emplace_back(run, Read32(run) >> 8);
  return runs;
}

std::vector<std::pair<uint32_t, uint32_t>> GFPSMemory::FreeBlocks(Pool pool) const {
  std::vector<std::pair<uint32_t, uint32_t>> blocks;
  std::vector<uint32_t> stack;
  uint32_t node = fPools[pool].root;
  // The stack is explicit because the tree is not balanced and may be as deep as it has nodes.
  while (node || !stack.empty()) {  // in order: addresses ascending
    for (; node; node = Read32(node + kLeft)) stack.push_back(node);
    node = stack.back();
    stack.pop_back();
    blocks.emplace_back(Read32(node + kAddress), Read32(node + kSize));
    node = Read32(node + kRight);
  }
  return blocks;
}
