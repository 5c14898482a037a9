#include "color/XAColorSystem.h"

#include "foundation/system/GFoundation.h"
#include "foundation/system/GLibraryStart.h"
#include "platform/win/WinLibraries.h"
#include "platform/win/WinSystem.h"

namespace {

// The stand-in of an entry not bound: the failure of a missing function.
template <class F>
struct IcmUnboundEntry;
template <class R, class... A>
struct IcmUnboundEntry<R (*)(A...)> {
  static R Call(A...) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return R{};
  }
  // The palette entry fails without a last-error value.
  static R Quiet(A...) { return R{}; }
};

IcmApiTable UnboundTable() {
  IcmApiTable table{};
#define DV_ICM_UNBOUND(name, module) table.name = &IcmUnboundEntry<decltype(&::name)>::Call;
  DV_ICM_ENTRIES(DV_ICM_UNBOUND)
#undef DV_ICM_UNBOUND
  table.ColorCorrectPalette = &IcmUnboundEntry<decltype(&::ColorCorrectPalette)>::Quiet;
  return table;
}

const IcmApiTable kUnbound = UnboundTable();

struct EntryName {
  const char* name;
  int32_t module;
};
const EntryName kEntries[kIcmEntryCount] = {
#define DV_ICM_NAME(name, module) {#name, module},
    DV_ICM_ENTRIES(DV_ICM_NAME)
#undef DV_ICM_NAME
};

// The table's places in binding order.
void** Slots(IcmApiTable& table) { return reinterpret_cast<void**>(&table); }
void* const* Slots(const IcmApiTable& table) { return reinterpret_cast<void* const*>(&table); }
// BindIcmApi fills the table by index, so the struct must be exactly as many pointers as there are
// entries.
static_assert(sizeof(IcmApiTable) == kIcmEntryCount * sizeof(void*));

HMODULE gMscms = nullptr;
HMODULE gIcmui = nullptr;
GLibraryStart gColorStart;
GLibraryStart gIcmStart;
void (*gIcmReleaseHook)() = nullptr;

}  // namespace

IcmApiTable IcmApi = UnboundTable();
bool IcmAvailable = false;

bool IcmEntryIsUnbound(int32_t index) {
  // An index outside the table answers false, the same as a bound entry.
  if (index < 0 || index >= kIcmEntryCount) return false;
  return Slots(IcmApi)[index] == Slots(kUnbound)[index];
}

bool XAColorSystemStart() {
  return gColorStart.Start([] {
    IcmStart();
    if (GLibraryStart::StartFoundation()) return true;
    // The ICM start above was counted, so a failed foundation must give it back or the modules
    // would stay loaded.
    IcmStop();
    return false;
  });
}

void XAColorSystemStop() {
  gColorStart.Stop([] {
    IcmStop();
    GFoundationStop();
  });
}

int32_t GetColorSystemUseCount() { return gColorStart.Count(); }

bool IcmStart() {
  return gIcmStart.Start([] {
    BindIcmApi();
    return true;
  });
}

void IcmStop() { gIcmStart.Stop([] { ReleaseIcmApi(); }); }

void BindIcmApi() {
  IcmAvailable = false;
  if (gMscms == nullptr) gMscms = LoadLibraryA("MSCMS.DLL");
  if (gMscms == nullptr) return;
  if (gIcmui == nullptr) gIcmui = LoadLibraryA("ICMUI.DLL");
  if (gIcmui == nullptr) return;
  // GetModuleHandleA takes no reference on the module, which is why ReleaseIcmApi frees only the
  // other two.
  HMODULE gdi = GetModuleHandleA("GDI32");
  if (gdi == nullptr) return;
  const HMODULE modules[3] = {gMscms, gIcmui, gdi};
  void** slots = Slots(IcmApi);
  for (int32_t i = 0; i < kIcmEntryCount; ++i) {
    FARPROC address = GetProcAddress(modules[kEntries[i].module], kEntries[i].name);
    // A missing entry ends the binding with the earlier ones stored: if entry 10 is absent, 0 to 9
    // are real, the rest keep what they held and IcmAvailable stays false.
    if (address == nullptr) return;
    slots[i] = reinterpret_cast<void*>(address);
  }
  IcmAvailable = true;
}

void SetIcmReleaseHook(void (*hook)()) { gIcmReleaseHook = hook; }

void ReleaseIcmApi() {
  // What is kept of the system goes while the modules that made it are there.
  if (gIcmReleaseHook != nullptr) gIcmReleaseHook();
  if (gMscms != nullptr) FreeLibrary(gMscms);
  if (gIcmui != nullptr) FreeLibrary(gIcmui);
  gMscms = nullptr;
  gIcmui = nullptr;
  // Nothing may call into the freed modules: the stand-ins return.
  IcmApi = kUnbound;
  IcmAvailable = false;
}
