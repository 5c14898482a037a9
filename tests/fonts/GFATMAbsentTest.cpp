// The binding over the stand-in's own font manager probe, which finds none.
#include <gtest/gtest.h>

#include "fonts/GFATM.h"
#include "fonts/GFATM16.h"
#include "platform/atm/ATMLibrary.h"
#include "platform/win/WinDescriptors.h"

TEST(GFATMAbsentTest, TheStandInHasNoFontManager) {
  ATMStandInRegister();
  EXPECT_FALSE(GFATMStart());
  EXPECT_FALSE(GFATMIsStarted());
  EXPECT_EQ(GFATMStop(), kATMNotStarted);
  EXPECT_TRUE(GFATMInfo::Get());
  EXPECT_FALSE(GFATMInfo::IsPresent());
  GFATMInfo::Release();
}

TEST(GFATMAbsentTest, NoSixteenBitSubsystemHere) {
  // No KERNEL32 thunks, no descriptors: every step finds nothing.
  EXPECT_FALSE(GFBindFlatThunks());
  EXPECT_EQ(GFFindModule16("KERNEL"), 0);
  EXPECT_EQ(GFKernel16Ordinal(0x10F, 15), 0u);
  GFKernel16 kernel;
  EXPECT_FALSE(GFBindKernel16(kernel));
  GFCallbackBlock block;
  EXPECT_FALSE(GFATMPrepareCallbackBlock(kernel, 0x01000010, block));
  EXPECT_EQ(GFATMReleaseCallbackBlock(kernel, block), kATMNotStarted);
}

TEST(GFATMAbsentTest, ProcessMemoryIsReadWhereMappedOnly) {
  // What the 16-bit path's reads rest on: no fault on an unmapped address.
  const char text[] = "NE module";
  char out[sizeof text] = {};
  SIZE_T read = 0;
  EXPECT_TRUE(ReadProcessMemory(GetCurrentProcess(), text, out, sizeof text, &read));
  EXPECT_EQ(read, sizeof text);
  EXPECT_STREQ(out, text);
  EXPECT_FALSE(ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(uintptr_t{16}), out, 4, &read));
  EXPECT_EQ(GetLastError(), ERROR_PARTIAL_COPY);
  LDT_ENTRY entry{};
  EXPECT_FALSE(GetThreadSelectorEntry(GetCurrentThread(), 0x10F, &entry));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}
