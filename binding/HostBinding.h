// The binding to the host: the handles the host hands over at load time and
// the host function tables imported by the handshake, with their versions.
// Written during loading only, read everywhere afterwards.
#pragma once

#include "platform/hostapi/HostTables.h"
#include "platform/hostapi/HostTypes.h"
#include "platform/win/Windows.h"

struct HostTableBinding {
  HFT table = nullptr;
  ASVersion version = 0;
};

struct HostBindingState {
  HWND hostMainWindow = nullptr;
  HINSTANCE pluginModule = nullptr;
  ASExtension extension = nullptr;
  HostTableBinding core;
  HostTableBinding acroSupport;
  HostTableBinding cos;
  HostTableBinding pdModel;
  HostTableBinding pdfEditWrite;
  HostTableBinding pdfEditRead;
  HostTableBinding pdSysFont;
  HostTableBinding pagePDEContent;
  HostTableBinding acroViewV6;  // the separate binding asked at 0x60000; may stay null
  HostTableBinding acroView;
  HostTableBinding pdsWrite;
  HostTableBinding win;
  HostTableBinding asExtra;  // optional
};

extern HostBindingState gHostBinding;

// Fallback versions tried, in order, when the host cannot report a table's
// version.
inline constexpr ASVersion kHostTableFallbackVersions[] = {0x50001, 0x50000, 0x40005, 0x40000,
                                                           0x20003, 0x20002, 0x20001};

// The plug-in's only export.
extern "C" __attribute__((visibility("default"))) ASBool PlugInMain(ASInt32 appHandshakeVersion,
                                                                    ASInt32* handshakeVersion,
                                                                    PIHandshakeProc* setupProc,
                                                                    void* hostWindowsData);
ASBool PluginHandshake(ASUns32 handshakeVersion, void* handshakeData);
// Binds one table; true when the out version is not 0. The out table and
// version are written in every case (null and 0 on failure).
bool ImportHostTable(const char* name, ASVersion minimum, ASVersion* outVersion, HFT* outTable);
// The restore routine passed with every push of a host exception frame.
void RestoreHostExceptionFrame(void* savedContext);
// The library entry procedure.
BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// Each plug-in defines its handshake-data callback: its extension name and its
// four life-cycle callbacks.
ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data);

// The entry at a selector of a bound table, as the procedure type it has.
template <class Proc>
inline Proc HostEntry(HFT table, ASUns32 selector) {
  return reinterpret_cast<Proc>(table[selector]);
}
