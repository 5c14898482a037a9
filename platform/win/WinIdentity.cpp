/*
 * Answers the user, host and adapter queries from the password database, gethostname and the
 * interface list of getifaddrs. The helpers gather each fact into a string or vector, where empty
 * stands for failure, and the public calls turn that into Windows error codes. A null or short
 * buffer gets the needed size back, so a caller asks once for the size and again for the data.
 * Nothing is kept between calls.
 */
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace {
// The name the process's user logs on with; empty when the system has no
// entry for the user.
std::string UserName() {
  std::vector<char> scratch(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The look-up returns 0 even for a user without an entry and then leaves found null, so both are
  // tested. The name lies in scratch, and the return copies it out before scratch is destroyed.
  if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) != 0 || !found || !found->pw_name)
    return {};
  return found->pw_name;
}

std::string HostName() {
  char name[256] = {};
  // The array's last byte is never offered, so it stays zero and ends a name that was cut without
  // a terminator.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

struct Adapter {
  std::string name;
  std::vector<BYTE> address;
  DWORD index;
};

// Every interface with a physical address that is not a loopback.
std::vector<Adapter> Adapters() {
  std::vector<Adapter> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK)) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    // The length limit matters to GetAdaptersInfo, which copies the address into an 8-byte field
    // without checking again.
    if (link->sll_hatype == ARPHRD_LOOPBACK || link->sll_halen == 0 || link->sll_halen > MAX_ADAPTER_ADDRESS_LENGTH)
      continue;
    out.push_back({a->ifa_name ? a->ifa_name : "", std::vector<BYTE>(link->sll_addr, link->sll_addr + link->sll_halen),
                   static_cast<DWORD>(link->sll_ifindex)});
  }
  freeifaddrs(list);
  std::sort(out.begin(), out.end(), [](const Adapter& a, const Adapter& b) { return a.index < b.index; });
  return out;
}
}  // namespace

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string name = UserName();
  if (name.empty()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed);
  *size = needed;
  return TRUE;
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string name = HostName();
  if (name.empty()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // For the host name "alpha", needed is 6: a short buffer gets 6 back, while success reports 5.
  const DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed);
  *size = needed - 1;
  return TRUE;
}

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* adapters, ULONG* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  const std::vector<Adapter> found = Adapters();
  if (found.empty()) return ERROR_NO_DATA;
  const ULONG needed = static_cast<ULONG>(found.size() * sizeof(IP_ADAPTER_INFO));
  if (!adapters || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  for (size_t i = 0; i < found.size(); ++i) {
    IP_ADAPTER_INFO& info = adapters[i];
    std::memset(&info, 0, sizeof info);
    // The links point into the caller's own array, so the chain holds only while that buffer stays
    // where it is.
    info.Next = i + 1 < found.size() ? &adapters[i + 1] : nullptr;
    std::strncpy(info.AdapterName, found[i].name.c_str(), sizeof info.AdapterName - 1);
    info.AddressLength = static_cast<UINT>(found[i].address.size());
    std::memcpy(info.Address, found[i].address.data(), found[i].address.size());
    info.Index = found[i].index;
  }
  return ERROR_SUCCESS;
}
