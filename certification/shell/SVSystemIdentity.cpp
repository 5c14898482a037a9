#include "certification/shell/SVSystemIdentity.h"

#include <cstdio>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "platform/win/Windows.h"

namespace {
// The system calls take buffers of this size.
constexpr DWORD kNameBufferSize = 255;

GText SystemText(const char* bytes) { return GText(bytes, GetSystemEncoding()); }

GText LogonName() {
  char name[kNameBufferSize] = {};
  DWORD size = sizeof name;
  return GetUserNameA(name, &size) ? SystemText(name) : GText();
}

GText NetworkName() {
  char name[kNameBufferSize] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? SystemText(name) : GText();
}

GText FirstAdapterAddress() {
  ULONG size = 0;
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size < sizeof(IP_ADAPTER_INFO)) return GText();
  std::vector<IP_ADAPTER_INFO> adapters(size / sizeof(IP_ADAPTER_INFO) + 1);
  size = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
  if (GetAdaptersInfo(adapters.data(), &size) != ERROR_SUCCESS) return GText();
  // Only a six-byte address fits the 17-character form.
  const IP_ADAPTER_INFO& first = adapters[0];
  if (first.AddressLength != 6) return GText();
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", first.Address[0], first.Address[1],
                first.Address[2], first.Address[3], first.Address[4], first.Address[5]);
  return GText(text);
}
}  // namespace

void SVSystemIdentity::Assign(const SVSystemIdentity& other) {
  logonName = other.logonName;
  networkName = other.networkName;
  macAddress = other.macAddress;
}

void LoadSystemIdentity(SVSystemIdentity& out) {
  out.logonName = LogonName();
  out.networkName = NetworkName();
  out.macAddress = FirstAdapterAddress();
}
