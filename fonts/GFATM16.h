// The 16-bit path of the font manager binding, for the Windows 9x family:
// the flat thunks of KERNEL32, the 16-bit KERNEL module found by its
// selector, its entry points by ordinal, and the callback block through
// which the 16-bit font manager calls back.
//
// What the path reads and calls on such a system goes through
// GF16BitServices. The system's services use the thread's descriptor table,
// the process's memory and the bound QT_Thunk; on a system without the 16-bit
// subsystem (this one reports the NT family) they find no descriptor and run
// no 16-bit code, so every step takes its "not available" path.
#pragma once

#include <cstdint>

class GF16BitServices {
 public:
  virtual ~GF16BitServices() = default;
  // The linear base and the last valid offset of a selector's segment
  // (granularity applied); false when the thread has no such descriptor.
  virtual bool SelectorEntry(uint16_t selector, uint32_t& base, uint32_t& limit) = 0;
  // The process's memory at a linear address; false where it cannot be read
  // or written.
  virtual bool Read(uint32_t address, void* out, uint32_t n) = 0;
  virtual bool Write(uint32_t address, const void* bytes, uint32_t n) = 0;
  // Calls 16-bit code at a 16:16 address with the argument words pushed in
  // order (QT_Thunk); answers DX:AX.
  virtual uint32_t Call16(uint32_t target, const uint16_t* words, int count) = 0;
  // A 16:16 alias of flat memory for a call (SMapLS) and its release.
  virtual uint32_t MapFlat(const void* flat, uint32_t n) = 0;
  virtual void UnmapFlat(uint32_t alias) = 0;
};

// The services in use: the system's unless another was installed.
GF16BitServices& GFGet16BitServices();
// Installs services (null: the system's again); the caller keeps ownership.
void GFSet16BitServices(GF16BitServices* services);

// Binds the 27 flat-thunk services of KERNEL32, once per process; false when
// KERNEL32 or any of them is missing (and a later call tries again).
bool GFBindFlatThunks();
bool GFFlatThunksBound();

// The selector of the loaded 16-bit module of that name (selector 271 first,
// then 47, 55, ... up to 4095), or 0.
uint16_t GFFindModule16(const char* name);
// The 16:16 address of an entry of a loaded 16-bit module by ordinal, or 0
// when the ordinal is not there or the module cannot be read.
uint32_t GFKernel16Ordinal(uint16_t module, uint16_t ordinal);

// The 16-bit KERNEL's entry points, in the order they are resolved.
struct GFKernel16 {
  uint16_t module = 0;
  uint32_t allocDStoCSAlias = 0, freeSelector = 0, getModuleHandle = 0, getProcAddress = 0;
  uint32_t globalAlloc = 0, globalFree = 0, globalLock = 0, globalReAlloc = 0;
};
// Finds KERNEL and its eight entries; false when any is missing.
bool GFBindKernel16(GFKernel16& kernel);

// The callback block of the 16-bit font manager: 612 bytes in 16-bit global
// memory, a header and from offset 32 the routine it calls back.
struct GFCallbackBlock {
  static constexpr uint32_t kBytes = 612;
  static constexpr uint32_t kRoutine = 32;
  bool made = false;
  uint16_t handle = 0;        // the global memory handle
  uint16_t dataSelector = 0;  // from GlobalLock
  uint16_t codeSelector = 0;  // its code alias
};
// Makes the block (nothing when it exists): the memory, its code alias, the
// header, the far return found in the font manager's ATMIsUp (at atmIsUp, a
// 16:16 address), and the template copied in. False when a step fails.
bool GFATMPrepareCallbackBlock(const GFKernel16& kernel, uint32_t atmIsUp, GFCallbackBlock& block);
// Releases the block: kATMNotStarted when it was never made, kATMBusy while
// its buffer handle (offset 22) is in use, else kATMSuccess.
int32_t GFATMReleaseCallbackBlock(const GFKernel16& kernel, GFCallbackBlock& block);
