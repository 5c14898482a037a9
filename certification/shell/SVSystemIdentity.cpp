#include "certification/shell/SVSystemIdentity.h"

#include <cstdio>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "platform/win/Windows.h"

namespace {
// The system calls take buffers of this size.
constexpr DWORD kNameBufferSize = 255;

// The answer of a system name query: the bytes it counted, without a
// closing zero byte that it counted as well, in the system code page.
bool NameFromQuery(BOOL (*query)(LPSTR, LPDWORD), GText& out) {
  char name[kNameBufferSize] = {};
  DWORD size = kNameBufferSize;
  if (!query(name, &size) || size > kNameBufferSize) {
    out.Clear();
    return false;
  }
  if (size != 0 && name[size - 1] == 0) --size;
  out.AssignRange(name, static_cast<int32_t>(size), GetSystemEncoding());
  return true;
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

bool GetLoginUserName(GText& out) { return NameFromQuery(&GetUserNameA, out); }
bool GetComputerNetworkName(GText& out) { return NameFromQuery(&GetComputerNameA, out); }

void LoadSystemIdentity(SVSystemIdentity& out) {
  // A failed query leaves its text empty; the other facts are still read.
  GetLoginUserName(out.logonName);
  GetComputerNetworkName(out.networkName);
  out.macAddress = FirstAdapterAddress();
}
