#include "fonts/GFFontSystem.h"

#include <gtest/gtest.h>

#include "foundation/base/StandardEncoding.h"
#include "tests/support/EncodingEnvironment.h"

TEST(GFFontSystemTest, StartsAndStopsTheBuiltInEncodingsByUseCount) {
  EXPECT_EQ(StandardEncoding::Instance(), nullptr);
  ASSERT_TRUE(GFFontSystemStart());
  GEncoding* standard = StandardEncoding::Instance();
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->RefCount(), 1u);
  EXPECT_TRUE(GFFontSystemStart());  // a nested start changes nothing
  EXPECT_EQ(StandardEncoding::Instance(), standard);

  GBytes out;
  EXPECT_EQ(UnicodeEncoding::Instance()->Convert(Bytes({0x27}), standard, out), kConverted);
  EXPECT_EQ(out, Units({0x2019}));

  GFFontSystemStop();
  EXPECT_EQ(StandardEncoding::Instance(), standard);
  standard->AddRef();  // a holder keeps it alive past the last stop
  GFFontSystemStop();
  EXPECT_EQ(StandardEncoding::Instance(), nullptr);
  EXPECT_EQ(standard->RefCount(), 1u);
  standard->Release();
  GFFontSystemStop();  // an extra stop is harmless
  EXPECT_TRUE(GFFontSystemStart());
  EXPECT_NE(StandardEncoding::Instance(), nullptr);
  GFFontSystemStop();
}
