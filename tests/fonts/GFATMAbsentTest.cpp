// The binding over the stand-in's own font manager probe, which finds none.
#include <gtest/gtest.h>

#include "fonts/GFATM.h"
#include "fonts/GFATM16.h"
#include "platform/atm/ATMLibrary.h"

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
