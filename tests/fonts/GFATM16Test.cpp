// The 16-bit path of the font manager binding against a fake Windows 9x
// system: a descriptor table with its segments, a 16-bit KERNEL module with
// its entry table, a 16-bit font manager, and the flat thunks of KERNEL32.
#include "fonts/GFATM16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fonts/GFATM.h"
#include "platform/win/WinStandIn.h"

namespace {
constexpr uint16_t kKernel = 55, kCode1 = 0x201, kCode2 = 0x301, kATMCode = 0x401;
constexpr uint16_t kBlockHandle = 0x500, kBlockData = 0x507, kBlockCode = 0x50F;

void Put16(std::vector<uint8_t>& s, size_t at, uint16_t v) {
  s[at] = static_cast<uint8_t>(v);
  s[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A loaded 16-bit module: the "NE" header with its resident names at 0x40,
// its segment table at 0x100 and its entry table at 0x50.
std::vector<uint8_t> Module(const std::string& name, const std::vector<uint8_t>& entries) {
  std::vector<uint8_t> s(0x120, 0);
  s[0] = 'N';
  s[1] = 'E';
  Put16(s, 4, 0x50);
  Put16(s, 34, 0x100);
  Put16(s, 38, 0x40);
  s[0x40] = static_cast<uint8_t>(name.size());
  std::memcpy(&s[0x41], name.data(), name.size());
  std::copy(entries.begin(), entries.end(), s.begin() + 0x50);
  Put16(s, 0x100 + 8, kCode1 - 1);  // segment 1: a handle, its selector minus 1
  Put16(s, 0x10A + 8, kCode2);      // segment 2
  return s;
}

// KERNEL's entry table: ordinals 15-18 movable in segment 1, 47-50 fixed in
// segment 2, 171-176 movable in segment 1; each entry's offset is its
// ordinal. Ordinals between are unused.
std::vector<uint8_t> KernelEntries() {
  std::vector<uint8_t> e = {14, 0, 4, 0xFF};
  auto movable = [&](int ordinal) {
    for (int b : {1, 0xCD, 0x3F, 1, ordinal & 0xFF, ordinal >> 8}) e.push_back(static_cast<uint8_t>(b));
  };
  for (int o = 15; o <= 18; ++o) movable(o);
  e.insert(e.end(), {28, 0, 4, 2});
  for (int o = 47; o <= 50; ++o) e.insert(e.end(), {1, static_cast<uint8_t>(o), 0});
  e.insert(e.end(), {120, 0, 6, 0xFF});
  for (int o = 171; o <= 176; ++o) movable(o);
  e.push_back(0);
  return e;
}

uint32_t Far(uint16_t selector, uint16_t offset) { return uint32_t{selector} << 16 | offset; }

class Fake9x : public GF16BitServices {
 public:
  std::map<uint16_t, std::vector<uint8_t>> segments;  // linear base: selector << 16
  std::map<uint32_t, std::string> aliases;
  std::set<std::string> missing;  // kernel ordinals or module names that fail
  std::vector<std::string> calls;
  uint16_t isUp = 1;

  Fake9x() {
    segments[0x10F] = Module("USER", {0});
    segments[47] = std::vector<uint8_t>(32, 0);  // too short for a header
    segments[47][0] = 'N';
    segments[47][1] = 'E';
    segments[kKernel] = Module("KERNEL", KernelEntries());
    segments[kATMCode] = std::vector<uint8_t>(0x20, 0x90);
    segments[kATMCode][0x14] = 0xCB;
  }

  bool SelectorEntry(uint16_t selector, uint32_t& base, uint32_t& limit) override {
    auto it = segments.find(selector);
    if (it == segments.end()) return false;
    base = uint32_t{selector} << 16;
    limit = static_cast<uint32_t>(it->second.size() - 1);
    return true;
  }
  uint8_t* Bytes(uint32_t address, uint32_t n) {
    auto it = segments.find(static_cast<uint16_t>(address >> 16));
    const uint32_t offset = address & 0xFFFF;
    return it != segments.end() && offset + n <= it->second.size() ? it->second.data() + offset : nullptr;
  }
  bool Read(uint32_t address, void* out, uint32_t n) override {
    const uint8_t* p = Bytes(address, n);
    return p && std::memcpy(out, p, n);
  }
  bool Write(uint32_t address, const void* bytes, uint32_t n) override {
    uint8_t* p = Bytes(address, n);
    return p && std::memcpy(p, bytes, n);
  }
  uint32_t MapFlat(const void* flat, uint32_t) override {
    const uint32_t alias = Far(0x7000, static_cast<uint16_t>(aliases.size()));
    aliases[alias] = static_cast<const char*>(flat);
    return alias;
  }
  void UnmapFlat(uint32_t alias) override { aliases.erase(alias); }
  uint32_t Call16(uint32_t target, const uint16_t* w, int n) override {
    const uint16_t selector = target >> 16, offset = target & 0xFFFF;
    auto text = [&](int at) { return aliases.at(Far(w[at], w[at + 1])); };
    if (selector == kATMCode) {
      calls.push_back("ATMIsUp");
      return isUp;
    }
    if (selector != kCode1 && selector != kCode2) return 0;
    const std::string name = std::to_string(offset);
    calls.push_back(name + (n ? ":" + std::to_string(w[n - 1]) : ""));
    if (missing.count(name)) return 0;
    switch (offset) {
      case 15: return w[2] == GFCallbackBlock::kBytes ? kBlockHandle : 0;  // GlobalAlloc
      case 18:                                                             // GlobalLock
        segments[kBlockData] = std::vector<uint8_t>(GFCallbackBlock::kBytes, 0xEE);
        return Far(kBlockData, 0);
      case 171: return w[0] == kBlockData ? kBlockCode : 0;  // AllocDStoCSAlias
      case 47: return missing.count(text(0)) ? 0 : text(0) == "ATM32" ? 0x77 : 0;  // GetModuleHandle
      case 50: {  // GetProcAddress: the font manager's names, in its segment
        const std::string entry = text(1);
        return w[0] == 0x77 && !missing.count(entry) ? Far(kATMCode, entry == "ATMIsUp" ? 0x10 : 0) : 0;
      }
      default: return 1;
    }
  }
  uint16_t BlockWord(uint32_t at) { return segments[kBlockData][at] | segments[kBlockData][at + 1] << 8; }
};

// KERNEL32 with its flat thunks, all but the ones a test removes.
std::set<std::string> gMissingThunks;
void Thunk() {}
FARPROC Kernel32(const char* name) {
  return gMissingThunks.count(name) ? nullptr : reinterpret_cast<FARPROC>(&Thunk);
}

class GFATM16Test : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = [] {
      StandInLibrary library;
      library.name = "KERNEL32";
      library.byName = Kernel32;
      library.byOrdinal = nullptr;
      StandInRegisterLibrary(library);
      return LoadLibraryA("KERNEL32") != nullptr;
    }();
    ASSERT_TRUE(registered);
    GFSet16BitServices(&fake);
    OSVERSIONINFOEXA v{};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwMajorVersion = 4;
    v.dwMinorVersion = 10;
    v.dwPlatformId = 1;
    StandInSetWindowsVersion(v);
  }
  void TearDown() override {
    GFATMStop();
    GFSet16BitServices(nullptr);
    StandInResetWindowsVersion();
  }
  Fake9x fake;
};
}  // namespace

TEST_F(GFATM16Test, FindsTheKernelModuleAndItsEntriesByOrdinal) {
  EXPECT_EQ(GFFindModule16("KERNEL"), kKernel);  // after 271, and past 47's short segment
  EXPECT_EQ(GFFindModule16("USER"), 0x10F);
  EXPECT_EQ(GFFindModule16("KERNE"), 0);
  EXPECT_EQ(GFFindModule16("GDI"), 0);
  const struct {
    uint16_t ordinal;
    uint32_t address;
  } cases[] = {{15, Far(kCode1, 15)},   {18, Far(kCode1, 18)},  {47, Far(kCode2, 47)}, {50, Far(kCode2, 50)},
               {171, Far(kCode1, 171)}, {176, Far(kCode1, 176)}, {14, 0},              {19, 0},
               {177, 0},                {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(GFKernel16Ordinal(kKernel, c.ordinal), c.address) << c.ordinal;
  EXPECT_EQ(GFKernel16Ordinal(0x10F, 15), 0u);  // an empty entry table
  EXPECT_EQ(GFKernel16Ordinal(0x999, 15), 0u);  // no such selector
  fake.segments[kKernel].resize(0x60);           // an entry table cut by the limit
  EXPECT_EQ(GFKernel16Ordinal(kKernel, 171), 0u);
}

TEST_F(GFATM16Test, BindsThe16BitFontManagerThroughTheCallbackBlock) {
  // The thunks are bound once per process: a missing one fails first.
  gMissingThunks = {"SUnMapLS_IP_EBP_40"};
  EXPECT_FALSE(GFBindFlatThunks());
  EXPECT_FALSE(GFATMStart());
  gMissingThunks.clear();

  ASSERT_TRUE(GFATMStart());
  EXPECT_TRUE(GFATMIsStarted());
  EXPECT_TRUE(GFFlatThunksBound());
  EXPECT_EQ(GFATMEntryCount(), 23);  // the names the 16-bit module has
  EXPECT_EQ(fake.BlockWord(0), kBlockData);
  EXPECT_EQ(fake.BlockWord(2), kBlockCode);
  EXPECT_EQ(fake.BlockWord(4), 18);  // GlobalLock at 4, GlobalReAlloc at 8
  EXPECT_EQ(fake.BlockWord(6), kCode1);
  EXPECT_EQ(fake.BlockWord(8), 16);
  EXPECT_EQ(fake.BlockWord(12) | fake.BlockWord(16) | fake.BlockWord(20) | fake.BlockWord(22), 0);
  EXPECT_EQ(fake.BlockWord(24), 0x14);  // the far return of ATMIsUp
  EXPECT_EQ(fake.BlockWord(26), kATMCode);
  EXPECT_EQ(fake.BlockWord(28), GFCallbackBlock::kRoutine);
  EXPECT_EQ(fake.segments[kBlockData][GFCallbackBlock::kRoutine + 2], 0xCB);

  // Busy while the block's buffer handle is in use.
  fake.segments[kBlockData][22] = 1;
  EXPECT_EQ(GFATMStop(), kATMBusy);
  EXPECT_TRUE(GFATMIsStarted());
  fake.segments[kBlockData][22] = 0;
  fake.calls.clear();
  EXPECT_EQ(GFATMStop(), kATMSuccess);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"176:" + std::to_string(kBlockCode),
                                                  "17:" + std::to_string(kBlockHandle)}));
  EXPECT_FALSE(GFATMIsStarted());
  EXPECT_EQ(GFATMEntryCount(), 0);
  EXPECT_EQ(GFATMStop(), kATMNotStarted);  // the block is gone
}

TEST_F(GFATM16Test, EachMissingPieceFailsTheBinding) {
  const struct {
    const char* what;
    void (*set)(Fake9x&);
  } cases[] = {
      {"no KERNEL", [](Fake9x& f) { f.segments.erase(kKernel); }},
      {"no GlobalReAlloc", [](Fake9x& f) { f.segments[kKernel][0x50 + 4 + 6 + 3] = 0; }},
      {"no font manager module", [](Fake9x& f) { f.missing.insert("ATM32"); }},
      {"no ATMIsUp", [](Fake9x& f) { f.missing.insert("ATMIsUp"); }},
      {"ATMIsUp answers 0", [](Fake9x& f) { f.isUp = 0; }},
      {"GlobalAlloc fails", [](Fake9x& f) { f.missing.insert("15"); }},
      {"no code alias", [](Fake9x& f) { f.missing.insert("171"); }},
      {"no far return", [](Fake9x& f) { f.segments[kATMCode][0x14] = 0x90; }},
  };
  for (const auto& c : cases) {
    fake = Fake9x();
    c.set(fake);
    EXPECT_FALSE(GFATMStart()) << c.what;
    EXPECT_FALSE(GFATMIsStarted()) << c.what;
    EXPECT_EQ(GFATMEntryCount(), 0) << c.what;
    // A block made on the way is given back.
    size_t frees = 0;
    for (const auto& call : fake.calls) frees += call.rfind("17:", 0) == 0;
    size_t allocs = 0;
    for (const auto& call : fake.calls) allocs += call.rfind("15:", 0) == 0 && !fake.missing.count("15");
    EXPECT_EQ(frees, allocs) << c.what;
  }
}
