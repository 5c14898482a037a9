// The identity calls against what the system says through other routes:
// the password database, gethostname and the kernel's /sys/class/net.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace {
// The line comes back without its newline. A file that cannot be opened, or is empty, gives an
// empty string rather than an error.
std::string ReadLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

struct SysAdapter {
  std::string name, address;
  DWORD index;
};

// Interfaces with a physical address that are not loopbacks (type 772), by
// index; addresses as the kernel prints them.
std::vector<SysAdapter> SysAdapters() {
  std::vector<SysAdapter> out;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
    const auto dir = entry.path();
    // An attribute that cannot be read arrives as "", which atoi turns into 0, so the next line
    // skips the interface.
    const int length = std::atoi(ReadLine(dir / "addr_len").c_str());
    // The address field of IP_ADAPTER_INFO holds 8 bytes, so interfaces with longer addresses are
    // not expected in the list.
    if (ReadLine(dir / "type") == "772" || length <= 0 || length > 8) continue;
    out.push_back({dir.filename().string(), ReadLine(dir / "address"),
                   static_cast<DWORD>(std::stoul(ReadLine(dir / "ifindex")))});
  }
  // Directory iteration has no set order, and the adapter test compares position by position.
  std::sort(out.begin(), out.end(), [](const SysAdapter& a, const SysAdapter& b) { return a.index < b.index; });
  return out;
}

std::string Colons(const BYTE* bytes, UINT length) {
  std::string out;
  // Room for a colon, two hex digits and the terminator. The bytes 0x00, 0x1B become "00" and
  // ":1b", joined as "00:1b".
  char part[4];
  for (UINT i = 0; i < length; ++i) {
    std::snprintf(part, sizeof part, i ? ":%02x" : "%02x", bytes[i]);
    out += part;
  }
  return out;
}

TEST(WinIdentity, UserNameIsThePasswordEntryOfTheProcessUser) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  const std::string expected = entry->pw_name;
  // Exactly large enough, one too small, and no buffer at all.
  const struct { DWORD size; bool ok; } cases[] = {
      {static_cast<DWORD>(expected.size() + 1), true}, {static_cast<DWORD>(expected.size()), false}, {0, false}};
  // For a user called "ann" the sizes are 4, 3 and 0, and each call must leave 4 in size: the
  // length with its terminator.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[300] = "untouched";
    DWORD size = c.size;
    // Clears the code left by an earlier call, so the check below can only be met by this one.
    SetLastError(0);
    EXPECT_EQ(GetUserNameA(c.size ? buffer : nullptr, &size), c.ok ? TRUE : FALSE);
    EXPECT_EQ(size, expected.size() + 1);
    if (c.ok) {
      EXPECT_EQ(std::string(buffer), expected);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
      EXPECT_STREQ(buffer, "untouched");
    }
  }
  EXPECT_EQ(GetUserNameA(nullptr, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WinIdentity, ComputerNameIsTheHostName) {
  char host[256] = {};
  // The last byte stays zero because gethostname may leave a shortened name without a terminator.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const std::string expected = host;
  ASSERT_FALSE(expected.empty());
  // Success answers the length without the terminator, failure the size needed with it. For "box",
  // 4 becomes 3, 3 fails and becomes 4, and 255 becomes 3.
  const struct { DWORD size; bool ok; DWORD after; } cases[] = {
      {static_cast<DWORD>(expected.size() + 1), true, static_cast<DWORD>(expected.size())},
      {static_cast<DWORD>(expected.size()), false, static_cast<DWORD>(expected.size() + 1)},
      {255, true, static_cast<DWORD>(expected.size())}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[300] = "untouched";
    DWORD size = c.size;
    EXPECT_EQ(GetComputerNameA(buffer, &size), c.ok ? TRUE : FALSE);
    EXPECT_EQ(size, c.after);
    if (c.ok)
      EXPECT_EQ(std::string(buffer), expected);
    else {
      EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
      EXPECT_STREQ(buffer, "untouched");
    }
  }
}

TEST(WinIdentity, AdaptersAreTheKernelsInterfacesWithPhysicalAddresses) {
  const std::vector<SysAdapter> expected = SysAdapters();
  ULONG size = 0;
  // With no buffer and size 0 the call only reports the bytes needed, one record for each adapter.
  const DWORD first = GetAdaptersInfo(nullptr, &size);
  EXPECT_EQ(GetAdaptersInfo(nullptr, nullptr), ERROR_INVALID_PARAMETER);
  if (expected.empty()) {
    EXPECT_EQ(first, ERROR_NO_DATA);
    return;
  }
  ASSERT_EQ(first, ERROR_BUFFER_OVERFLOW);
  ASSERT_EQ(size, expected.size() * sizeof(IP_ADAPTER_INFO));
  std::vector<IP_ADAPTER_INFO> buffer(expected.size());
  // One byte short must fail and put the full size back into small.
  ULONG small = size - 1;
  EXPECT_EQ(GetAdaptersInfo(buffer.data(), &small), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(small, size);
  ASSERT_EQ(GetAdaptersInfo(buffer.data(), &size), ERROR_SUCCESS);
  size_t n = 0;
  for (const IP_ADAPTER_INFO* a = buffer.data(); a; a = a->Next, ++n) {
    // Stops before expected is indexed past its end if the list is too long; the count after the
    // loop catches one that is too short.
    ASSERT_LT(n, expected.size());
    SCOPED_TRACE(expected[n].name);
    EXPECT_EQ(std::string(a->AdapterName), expected[n].name);
    EXPECT_EQ(a->Index, expected[n].index);
    EXPECT_EQ(Colons(a->Address, a->AddressLength), expected[n].address);
  }
  EXPECT_EQ(n, expected.size());
}
}  // namespace
