// The memory of the PostScript layer: 4096-byte pages taken from system
// blocks, runs of pages kept in one free list by address, and pools of
// general blocks whose free blocks sit in a Cartesian tree (addresses in
// order, no child larger than its parent). Blocks carry 16-bit boundary tags.
//
// Everything inside is addressed by 32-bit words, as the layer's records and
// name references hold them: an address is an offset in the memory's own
// address space, where each system block gets a range of its own (a guard
// page apart, so runs of different blocks never touch). Addresses below
// kFirstAddress are never used, so a caller may give them to static tables.
// Nothing is released one by one: the destructor returns every system block.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class GFPSMemory {
 public:
  static constexpr uint32_t kPage = 4096;
  static constexpr uint32_t kFirstBlockBytes = 16384;
  static constexpr uint32_t kFirstAddress = 0x2000;
  static constexpr uint32_t kRunHeader = 16;
  static constexpr uint32_t kSmallBlockLimit = 128;
  // Run kinds, in the low byte of a run's first header word.
  enum : uint32_t { kFreeRun = 0, kNodeRun = 1, kNameRun = 3, kGeneralRun = 11 };
  // Boundary tags.
  enum : uint16_t { kRegionTag = 0x8181, kFreeTag = 0x8811, kUsedTag = 0x1188, kFillerWord = 0xA5A5 };
  enum Pool { kSmallPool = 0, kLargePool = 1 };

  // Takes the first 16 KB system block as the free page list.
  GFPSMemory();
  GFPSMemory(const GFPSMemory&) = delete;
  GFPSMemory& operator=(const GFPSMemory&) = delete;
  ~GFPSMemory();

  // The bytes at an address; null when no system block holds it.
  uint8_t* At(uint32_t address) const;
  uint16_t Read16(uint32_t address) const;
  uint32_t Read32(uint32_t address) const;
  void Write16(uint32_t address, uint16_t value);
  void Write32(uint32_t address, uint32_t value);

  // A run of bytes / 4096 pages (bytes a multiple of 4096), unlinked from the
  // free list; its header's kind is the caller's to set.
  uint32_t TakePages(uint32_t bytes);
  // Gives a run back to the free list, merged with the free runs it touches.
  void GiveBackPages(uint32_t run, uint32_t pages);

  // A block of the pool for size bytes (rounded up to 4): the address of its
  // bytes, between its two tags.
  uint32_t PoolAlloc(Pool pool, uint32_t size);
  // A general block: a 32-bit size header (the rounded size) in front of the
  // caller's bytes, from the small pool up to 128 bytes, else the large one.
  uint32_t Alloc(uint32_t size);

  // Diagnostics: the free runs {address, pages} in list order, the free
  // blocks {address, size} of a pool in address order, the system blocks.
  std::vector<std::pair<uint32_t, uint32_t>> FreeRuns() const;
  std::vector<std::pair<uint32_t, uint32_t>> FreeBlocks(Pool pool) const;
  int32_t SystemBlockCount() const { return static_cast<int32_t>(fBlocks.size()); }

 private:
  struct SystemBlock {
    uint8_t* bytes;
    uint32_t address;
    uint32_t size;
  };
  struct PoolState {
    uint32_t root = 0;     // the tree of free blocks
    uint32_t regions = 0;  // the regions, by address
  };
  // A link word: a word of a tree cell, or a variable of ours.
  struct Slot {
    uint32_t cell;
    uint32_t* local;
  };

  void AddSystemBlock(uint32_t bytes);
  uint32_t NewRegion(PoolState& pool, uint32_t need);
  uint32_t NewNode();
  void FreeNode(uint32_t node);
  void Set(Slot slot, uint32_t value);
  void Split(uint32_t tree, uint32_t address, uint32_t& left, uint32_t& right);
  uint32_t Merge(uint32_t left, uint32_t right);
  void TagFree(uint32_t block, uint32_t size);

  std::vector<SystemBlock> fBlocks;  // by address
  uint32_t fNextAddress = kFirstAddress;
  uint32_t fFreeRuns = 0;   // first free run
  uint32_t fFreeCells = 0;  // first free tree cell
  PoolState fPools[2];
};
