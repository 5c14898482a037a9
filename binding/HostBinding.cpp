/*
 * Connects the plug-in to the host in stages that fill gHostBinding. Loading the library records
 * its module, PlugInMain offers a handshake version and hands back PluginHandshake, and that call
 * imports the host's function tables and leaves the callback for the next stage. The order of the
 * imports matters, because finding a table and asking its version are themselves calls through
 * tables bound earlier.
 */
#include "binding/HostBinding.h"

#include <algorithm>
#include <iterator>

#include "binding/HostCalls.h"

HostBindingState gHostBinding;

namespace {
constexpr ASUns32 kPrivateEditWriteCount = 134;
// The "PDFEditWrite" table used on hosts of major version 6 or less, whose own
// table lacks selector 104.
HFTEntry gPrivateEditWrite[kPrivateEditWriteCount];

// Entries below 104 keep their place and later ones move up by one: selector 105 takes host entry
// 104, and 131 takes 130. Selectors 104, 132 and 133 stay null.
void BuildPrivateEditWrite(HFT host) {
  std::fill(std::begin(gPrivateEditWrite), std::end(gPrivateEditWrite), nullptr);
  for (ASUns32 i = 0; i < 104; ++i) gPrivateEditWrite[i] = host[i];
  for (ASUns32 i = 105; i <= 131; ++i) gPrivateEditWrite[i] = host[i - 1];
  gHostBinding.pdfEditWrite.table = gPrivateEditWrite;
}

void Cap(HostTableBinding& binding, ASVersion cap) { binding.version = std::min(binding.version, cap); }

bool Import(const char* name, ASVersion minimum, HostTableBinding& binding) {
  return ImportHostTable(name, minimum, &binding.version, &binding.table);
}

// The library entry runs when the plug-in file is loaded, as the system
// loader would call it.
struct LibraryAttach {
  LibraryAttach() {
    HMODULE module = nullptr;
    // The address of DllMain identifies the module that contains this code, and the unchanged
    // reference count means there is no handle to release.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&DllMain), &module);
    DllMain(module, DLL_PROCESS_ATTACH, nullptr);
  }
  ~LibraryAttach() { DllMain(gHostBinding.pluginModule, DLL_PROCESS_DETACH, nullptr); }
} gLibraryAttach;
}  // namespace

BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // No work is done per thread, so the system need not call in for thread starts and ends.
    DisableThreadLibraryCalls(module);
    gHostBinding.pluginModule = module;
  }
  return TRUE;
}

extern "C" ASBool PlugInMain(ASInt32 appHandshakeVersion, ASInt32* handshakeVersion,
                             PIHandshakeProc* setupProc, void* hostWindowsData) {
  if (auto* data = static_cast<HostWindowsData*>(hostWindowsData)) {
    gHostBinding.hostMainWindow = data->mainWindow;
    gHostBinding.pluginModule = data->moduleHandle;
  }
  // Offers the lower of the two versions. BindHostTables accepts only kHandshakeVersionV0200, so a
  // host with a lower version is refused there.
  if (handshakeVersion)
    *handshakeVersion =
        static_cast<ASInt32>(std::min(static_cast<ASUns32>(appHandshakeVersion), kHandshakeVersionV0200));
  if (setupProc) *setupProc = &PluginHandshake;
  return true;
}

bool ImportHostTable(const char* name, ASVersion minimum, ASVersion* outVersion, HFT* outTable) {
  const ASAtom atom = ASAtomFromString(name);
  // Results are gathered in locals and stored at the end, because the binding being replaced may
  // be the very table these calls go through.
  HFT table = nullptr;
  ASVersion version = 0;
  HFT unreported = nullptr;  // given at the minimum, but the host could not tell its version

  // HFTGetVersion can be relied on only with an "AcroSupport" table of 0x60000 or later; older
  // hosts go straight to the fallback versions.
  if (gHostBinding.acroSupport.version >= 0x60000) {
    if (HFT asked = ASExtensionMgrGetHFT(atom, minimum)) {
      ASVersion reported = HFTGetVersion(asked);
      if (reported != kHFTVersionUnknown) {
        table = asked;
        version = reported;
      } else {
        unreported = asked;
      }
    }
  }
  if (!table) {
    size_t i = 0;
    for (; i < std::size(kHostTableFallbackVersions); ++i) {
      const ASVersion candidate = kHostTableFallbackVersions[i];
      // The versions run downward, so the first one below the minimum ends the search. With a
      // minimum of 0x50000 only 0x50001 and 0x50000 are tried.
      if (candidate < minimum) break;
      if (HFT given = ASExtensionMgrGetHFT(atom, candidate)) {
        table = given;
        version = candidate;
        break;
      }
    }
    // An index of 0 without a table means the minimum lies above 0x50001, so no fallback was
    // tried. The table given at the minimum is then kept, but recorded as version 0x50001.
    if (!table && i == 0 && unreported) {
      table = unreported;
      version = kHostTableFallbackVersions[0];
    }
  }
  if (version == 0) {
    table = nullptr;
    char text[256];
    wsprintfA(text, "failed on %s version %s%x\n", name, (minimum & kHFTBetaBit) ? "(beta)" : "",
              minimum & ~kHFTBetaBit);
    OutputDebugStringA(text);
  }
  *outTable = table;
  *outVersion = version;
  return version != 0;
}

namespace {
ASBool BindHostTables(ASUns32 handshakeVersion, void* handshakeData) {
  auto* data = static_cast<HostHandshakeData*>(handshakeData);
  if (handshakeVersion != kHandshakeVersionV0200 || !data || data->handshakeVersion != kHandshakeVersionV0200)
    return false;
  gHostBinding.extension = data->extension;
  // The core table from the host comes first, since looking up any other table goes through it.
  gHostBinding.core = {data->coreHFT, 0x20000};

  HostTableBinding& support = gHostBinding.acroSupport;
  support = {};
  // Bound ahead of the imports so that ImportHostTable can see whether the host is able to report
  // versions.
  if (HFT table = ASExtensionMgrGetHFT(ASAtomFromString(kAcroSupportHFTName), 0x60000)) {
    support = {table, 0x60000};
    support.version = HFTGetVersion(table);
  }

  if (!Import(kAcroSupportHFTName, 0x40000, gHostBinding.acroSupport) ||
      !Import(kCoreHFTName, 0x40000, gHostBinding.core) ||
      !Import(kCosHFTName, 0x40000, gHostBinding.cos) ||
      !Import(kPDModelHFTName, 0x40000, gHostBinding.pdModel) ||
      !Import(kPDFEditWriteHFTName, 0x50000, gHostBinding.pdfEditWrite) ||
      !Import(kPDFEditReadHFTName, 0x50000, gHostBinding.pdfEditRead) ||
      !Import(kPDSysFontHFTName, 0x40000, gHostBinding.pdSysFont) ||
      !Import(kPagePDEContentHFTName, 0x40000, gHostBinding.pagePDEContent))
    return false;
  // The result is ignored: a host without this version still loads, with acroViewV6 left null.
  Import(kAcroViewHFTName, kAcroViewV6Version, gHostBinding.acroViewV6);
  if (!Import(kAcroViewHFTName, 0x40000, gHostBinding.acroView)) return false;

  ASInt16 major = 0, minor = 0;
  // This call goes through the "AcroView" table, so it must follow that import.
  AVAppGetVersion(&major, &minor);
  if (major <= 6) BuildPrivateEditWrite(gHostBinding.pdfEditWrite.table);

  if (!Import(kPDSWriteHFTName, 0x40000, gHostBinding.pdsWrite) ||
      !Import(kWinHFTName, 0x40000, gHostBinding.win))
    return false;
  Import(kASExtraHFTName, 0x10000, gHostBinding.asExtra);

  data->handshakeCallback = MakeHostCallback(&PluginHandshakeData);

  // Capping has to wait until all imports are done: ImportHostTable tests the "AcroSupport"
  // version against 0x60000, and a cap of 0x40000 would send later imports to the fallback list.
  // Only the recorded version is lowered; the table stays the same.
  for (HostTableBinding* b : {&gHostBinding.core, &gHostBinding.acroSupport, &gHostBinding.win,
                              &gHostBinding.pdSysFont, &gHostBinding.pagePDEContent, &gHostBinding.pdsWrite})
    Cap(*b, 0x40000);
  Cap(gHostBinding.cos, 0x60000);
  Cap(gHostBinding.pdModel, 0x60000);
  for (HostTableBinding* b : {&gHostBinding.acroView, &gHostBinding.asExtra, &gHostBinding.pdfEditWrite,
                              &gHostBinding.pdfEditRead})
    Cap(*b, 0x50000);
  return true;
}
}  // namespace

ASBool PluginHandshake(ASUns32 handshakeVersion, void* handshakeData) {
  // The host calls this directly: an error it raises while the tables are
  // imported refuses the plug-in rather than unwinding into the host.
  try {
    return BindHostTables(handshakeVersion, handshakeData);
  } catch (...) {
    return false;
  }
}

void RestoreHostExceptionFrame(void* savedContext) {
  // The frame resumes at its handler with the value 1: an error was raised.
  if (auto* frame = static_cast<ASExceptionFrame*>(savedContext)) frame->raised = 1;
}
