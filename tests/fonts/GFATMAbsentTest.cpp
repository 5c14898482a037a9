// The binding over the stand-in's own font manager probe, which finds none.
#include <gtest/gtest.h>

#include "fonts/GFATM.h"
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
