/*
 * Checks that the font system counts its starts and stops. The first start builds the shared
 * encodings, CMap registry, font source and scanned-file table; nested starts leave them alone,
 * and the stop that balances the first one clears them. This state belongs to the whole process
 * and the first test expects none of it at its beginning, so a test must balance its own starts.
 */
#include "fonts/GFFontSystem.h"

#include <gtest/gtest.h>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/StandardEncoding.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFFontRecordTable.h"
#include "fonts/GFFontSource.h"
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
  // Code 0x27 is the right single quote in the standard encoding, so U+2019 is expected and not
  // the ASCII apostrophe.
  EXPECT_EQ(UnicodeEncoding::Instance()->Convert(Bytes({0x27}), standard, out), kConverted);
  EXPECT_EQ(out, Units({0x2019}));

  GFFontSystemStop();
  EXPECT_EQ(StandardEncoding::Instance(), standard);
  standard->AddRef();  // a holder keeps it alive past the last stop
  GFFontSystemStop();
  EXPECT_EQ(StandardEncoding::Instance(), nullptr);
  // The one reference left is the holder's own, which the Release below gives up.
  EXPECT_EQ(standard->RefCount(), 1u);
  standard->Release();
  GFFontSystemStop();  // an extra stop is harmless
  // The extra stop must leave no debt: a single start has to build the encodings again.
  EXPECT_TRUE(GFFontSystemStart());
  EXPECT_NE(StandardEncoding::Instance(), nullptr);
  GFFontSystemStop();
}

TEST(GFFontSystemTest, BuildsTheFontStateOnceAndTearsItDown) {
  ASSERT_TRUE(GFFontSystemStart());
  GFCMapRegistry* registry = GFCMapRegistry::Get();
  GFFontSource* source = GFFontSource::Get();
  ASSERT_NE(registry, nullptr);
  ASSERT_NE(source, nullptr);
  EXPECT_NE(GFScannedFileTable(), nullptr);
  EXPECT_FALSE(GetLocalizedText(1300005).IsEmpty());
  ASSERT_TRUE(GFFontSystemStart());
  EXPECT_EQ(GFCMapRegistry::Get(), registry);
  GFFontSystemStop();
  EXPECT_EQ(GFFontSource::Get(), source);
  GFCMapKeywordsFree();  // the PDF font module frees them first; freeing twice is harmless
  GFFontSystemStop();
  EXPECT_EQ(GFCMapRegistry::Get(), nullptr);
  EXPECT_EQ(GFFontSource::Get(), nullptr);
  EXPECT_EQ(GFScannedFileTable(), nullptr);
}
