// The colour-management libraries as the colour code binds them: loaded by
// name, their 56 entries looked up by name in a fixed order, and the switch
// that takes them away.
#include <cstring>

#include "tests/platform/icm/IcmTestSupport.h"

namespace icmtest {
namespace {

// Pins down what a program sees when it binds the colour functions at run time. kEntries lists
// library, name and linked address in binding order, Binding walks that list through the loader,
// and the tests compare the addresses and the count it ends with. The walk stops at the first
// entry not found, so bound is also the index of that entry, and the order of kEntries decides the
// expected numbers. DV_ICM_ABSENT, an environment variable that RootTest clears before each test,
// is the switch that makes libraries or entries disappear.
struct Entry {
  const char* library;
  const char* name;
  // The address this program gets for the function by linking to it; a lookup by name must return
  // the same one.
  FARPROC address;
};

// The name serves twice, as text through # and as a function whose address is taken, so a misspelt
// entry stops the build instead of failing a lookup at run time.
#define ICM_ENTRY(library, name) \
  { library, #name, reinterpret_cast<FARPROC>(&name) }

// The binding order of the colour code.
const Entry kEntries[] = {
    ICM_ENTRY("MSCMS.DLL", OpenColorProfileA),
    ICM_ENTRY("MSCMS.DLL", OpenColorProfileW),
    ICM_ENTRY("MSCMS.DLL", CloseColorProfile),
    ICM_ENTRY("MSCMS.DLL", GetColorProfileFromHandle),
    ICM_ENTRY("MSCMS.DLL", IsColorProfileValid),
    ICM_ENTRY("MSCMS.DLL", CreateProfileFromLogColorSpaceA),
    ICM_ENTRY("MSCMS.DLL", CreateProfileFromLogColorSpaceW),
    ICM_ENTRY("MSCMS.DLL", GetCountColorProfileElements),
    ICM_ENTRY("MSCMS.DLL", GetColorProfileHeader),
    ICM_ENTRY("MSCMS.DLL", GetColorProfileElementTag),
    ICM_ENTRY("MSCMS.DLL", IsColorProfileTagPresent),
    ICM_ENTRY("MSCMS.DLL", GetColorProfileElement),
    ICM_ENTRY("MSCMS.DLL", SetColorProfileHeader),
    ICM_ENTRY("MSCMS.DLL", SetColorProfileElementSize),
    ICM_ENTRY("MSCMS.DLL", SetColorProfileElement),
    ICM_ENTRY("MSCMS.DLL", SetColorProfileElementReference),
    ICM_ENTRY("MSCMS.DLL", GetPS2ColorSpaceArray),
    ICM_ENTRY("MSCMS.DLL", GetPS2ColorRenderingIntent),
    ICM_ENTRY("MSCMS.DLL", GetPS2ColorRenderingDictionary),
    ICM_ENTRY("MSCMS.DLL", GetNamedProfileInfo),
    ICM_ENTRY("MSCMS.DLL", ConvertColorNameToIndex),
    ICM_ENTRY("MSCMS.DLL", ConvertIndexToColorName),
    ICM_ENTRY("MSCMS.DLL", CreateDeviceLinkProfile),
    ICM_ENTRY("MSCMS.DLL", CreateColorTransformA),
    ICM_ENTRY("MSCMS.DLL", CreateColorTransformW),
    ICM_ENTRY("MSCMS.DLL", CreateMultiProfileTransform),
    ICM_ENTRY("MSCMS.DLL", DeleteColorTransform),
    ICM_ENTRY("MSCMS.DLL", TranslateBitmapBits),
    ICM_ENTRY("MSCMS.DLL", CheckBitmapBits),
    ICM_ENTRY("MSCMS.DLL", TranslateColors),
    ICM_ENTRY("MSCMS.DLL", CheckColors),
    ICM_ENTRY("MSCMS.DLL", GetCMMInfo),
    ICM_ENTRY("MSCMS.DLL", RegisterCMMA),
    ICM_ENTRY("MSCMS.DLL", RegisterCMMW),
    ICM_ENTRY("MSCMS.DLL", UnregisterCMMA),
    ICM_ENTRY("MSCMS.DLL", UnregisterCMMW),
    ICM_ENTRY("MSCMS.DLL", SelectCMM),
    ICM_ENTRY("MSCMS.DLL", GetColorDirectoryA),
    ICM_ENTRY("MSCMS.DLL", GetColorDirectoryW),
    ICM_ENTRY("MSCMS.DLL", InstallColorProfileA),
    ICM_ENTRY("MSCMS.DLL", InstallColorProfileW),
    ICM_ENTRY("MSCMS.DLL", UninstallColorProfileA),
    ICM_ENTRY("MSCMS.DLL", UninstallColorProfileW),
    ICM_ENTRY("MSCMS.DLL", EnumColorProfilesA),
    ICM_ENTRY("MSCMS.DLL", EnumColorProfilesW),
    ICM_ENTRY("MSCMS.DLL", SetStandardColorSpaceProfileA),
    ICM_ENTRY("MSCMS.DLL", SetStandardColorSpaceProfileW),
    ICM_ENTRY("MSCMS.DLL", GetStandardColorSpaceProfileA),
    ICM_ENTRY("MSCMS.DLL", GetStandardColorSpaceProfileW),
    ICM_ENTRY("MSCMS.DLL", AssociateColorProfileWithDeviceA),
    ICM_ENTRY("MSCMS.DLL", AssociateColorProfileWithDeviceW),
    ICM_ENTRY("MSCMS.DLL", DisassociateColorProfileFromDeviceA),
    ICM_ENTRY("MSCMS.DLL", DisassociateColorProfileFromDeviceW),
    ICM_ENTRY("ICMUI.DLL", SetupColorMatchingA),
    ICM_ENTRY("ICMUI.DLL", SetupColorMatchingW),
    ICM_ENTRY("GDI32", ColorCorrectPalette),
};
// Binding::found has 56 slots and is filled without a bounds check, so a longer table must stop
// the build here.
static_assert(std::size(kEntries) == 56);

// The binding as the colour code makes it: the two libraries loaded, GDI
// taken from the process, each entry looked up in order; the count found
// before the first missing one.
struct Binding {
  // Null until obtained, which lets the destructor release just what was loaded when the
  // constructor returns early.
  HMODULE mscms = nullptr, icmui = nullptr, gdi = nullptr;
  size_t bound = 0;
  // Filled from the front: slots below bound hold addresses, the rest stay null.
  FARPROC found[56] = {};

  Binding() {
    mscms = LoadLibraryA("MSCMS.DLL");
    if (!mscms) return;
    icmui = LoadLibraryA("ICMUI.DLL");
    if (!icmui) return;
    gdi = GetModuleHandleA("GDI32");
    if (!gdi) return;
    for (const Entry& e : kEntries) {
      // The first letter is enough to tell the libraries of kEntries apart: 'M' for MSCMS.DLL, 'I'
      // for ICMUI.DLL, and GDI32 for what remains.
      HMODULE module = e.library[0] == 'M' ? mscms : e.library[0] == 'I' ? icmui : gdi;
      FARPROC address = GetProcAddress(module, e.name);
      if (!address) break;
      found[bound++] = address;
    }
  }
  // Balances the two LoadLibraryA calls. GetModuleHandleA adds no reference, so gdi must not be
  // freed.
  ~Binding() {
    if (mscms) FreeLibrary(mscms);
    if (icmui) FreeLibrary(icmui);
  }
};

class IcmLibrariesTest : public RootTest {};

TEST_F(IcmLibrariesTest, AllFiftySixEntriesAreFoundByName) {
  Binding binding;
  ASSERT_EQ(binding.bound, 56u);
  for (size_t i = 0; i < 56; ++i)
    EXPECT_EQ(binding.found[i], kEntries[i].address) << kEntries[i].name;
  // Letter case and the ".dll" suffix do not matter to the loader.
  HMODULE lower = LoadLibraryA("mscms.dll");
  // The same handle comes back with one more reference on it, which is why lower needs a
  // FreeLibrary of its own besides the one in ~Binding.
  EXPECT_EQ(lower, binding.mscms);
  EXPECT_NE(GetProcAddress(lower, "GetColorDirectoryA"), nullptr);
  EXPECT_EQ(GetProcAddress(lower, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // This asks by ordinal number instead of by name, and no entry answers to that.
  EXPECT_EQ(GetProcAddress(lower, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_TRUE(FreeLibrary(lower));
}

// A call through a looked-up address is the call itself.
TEST_F(IcmLibrariesTest, CallsThroughLookedUpAddressesWork) {
  HMODULE mscms = LoadLibraryA("MSCMS.DLL");
  ASSERT_NE(mscms, nullptr);
  // Taking the pointer types from the declared functions keeps these casts in step with the header
  // if a signature changes.
  auto open =
      reinterpret_cast<decltype(&OpenColorProfileA)>(GetProcAddress(mscms, "OpenColorProfileA"));
  auto close =
      reinterpret_cast<decltype(&CloseColorProfile)>(GetProcAddress(mscms, "CloseColorProfile"));
  auto header = reinterpret_cast<decltype(&GetColorProfileHeader)>(
      GetProcAddress(mscms, "GetColorProfileHeader"));
  ASSERT_TRUE(open && close && header);
  std::string name = Generic("CMYK").string();
  PROFILE profile{PROFILE_FILENAME, name.data(), static_cast<DWORD>(name.size() + 1)};
  HPROFILE handle = open(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(handle, nullptr);
  PROFILEHEADER h{};
  EXPECT_TRUE(header(handle, &h));
  EXPECT_EQ(h.phDataColorSpace, 0x434D594Bu);  // "CMYK"
  EXPECT_TRUE(close(handle));
  // The entries the system never calls answer as a system without them.
  auto select = reinterpret_cast<decltype(&SelectCMM)>(GetProcAddress(mscms, "SelectCMM"));
  ASSERT_NE(select, nullptr);
  SetLastError(0);
  EXPECT_FALSE(select(0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_TRUE(FreeLibrary(mscms));
}

TEST_F(IcmLibrariesTest, SwitchTakesColourManagementAway) {
  struct Case {
    const char* value;
    bool mscms, icmui, gdi;
    // The index of the first entry that cannot be found. SetStandardColorSpaceProfileW has 46
    // entries before it, ColorCorrectPalette 55 and OpenColorProfileA none, hence 46, 55 and 0. An
    // absent library gives 0 because Binding returns before its loop.
    size_t bound;
  } const cases[] = {
      {"", true, true, true, 56},
      {"0", true, true, true, 56},
      {"1", false, false, true, 0},
      {"ICMUI.DLL", true, false, true, 0},
      {"icmui", true, false, true, 0},
      {"GDI32", true, true, false, 0},
      {"MSCMS.DLL:SetStandardColorSpaceProfileW", true, true, true, 46},
      {"mscms:OpenColorProfileA,GDI32.DLL:ColorCorrectPalette", true, true, true, 0},
      {"GDI32:ColorCorrectPalette", true, true, true, 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("DV_ICM_ABSENT", c.value, 1);
    EXPECT_EQ(IcmLibraryPresent("MSCMS.DLL"), c.mscms);
    EXPECT_EQ(IcmLibraryPresent("ICMUI.DLL"), c.icmui);
    // Cleared so that ERROR_MOD_NOT_FOUND below can come only from this load and not from the
    // previous case.
    SetLastError(0);
    HMODULE mscms = LoadLibraryA("MSCMS.DLL");
    EXPECT_EQ(mscms != nullptr, c.mscms);
    if (mscms) {
      FreeLibrary(mscms);
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    EXPECT_EQ(GetModuleHandleA("GDI32") != nullptr, c.gdi);
    Binding binding;
    EXPECT_EQ(binding.bound, c.bound);
  }
  // With the variable gone, all 56 entries must be back in the same process, so the switch cannot
  // be something read once and remembered.
  unsetenv("DV_ICM_ABSENT");
  Binding binding;
  EXPECT_EQ(binding.bound, 56u);
}

}  // namespace
}  // namespace icmtest
