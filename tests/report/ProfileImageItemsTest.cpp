// The font type and image items: their sequences and parameters.
#include "operations/actions/XAVChangeImageCompression.h"
#include "operations/actions/XAVResampleImage.h"
#include "tests/report/ProfileConversionFixture.h"

namespace {

using Settings = std::vector<std::pair<int32_t, std::string>>;

// Converts small hand-made settings lists and compares the resulting font type and image
// operations with fixed expectations. One test compares whole sequences as text, giving the code
// and order of the items; the other opens single items by position and reads their stored
// parameters. The positions used there follow from the layouts in the first test, so a change in
// how a builder orders its selections affects both.
class ImageItems : public ConversionTest {
 protected:
  // The sequence is held through a unique_ptr, so the returned reference stays valid when later
  // calls make the vector grow. A test can therefore keep several results side by side.
  XAVActionSequence& Convert(void (*builder)(XAVActionSequence&, const JobProfile&), const Settings& settings) {
    sequences_.push_back(std::make_unique<XAVActionSequence>(0, 0, -1, -1));
    builder(*sequences_.back(), Profile(2, settings));
    return *sequences_.back();
  }
  // EXPECT is used because ASSERT cannot return from a function with a result. The odd starting
  // value makes an unread parameter easy to spot.
  int32_t IntAt(const XAVActionSequence& sequence, int32_t item, int32_t key) {
    int32_t value = -12345;
    EXPECT_TRUE(Properties(sequence, item).GetInt(key, value)) << item << " " << key;
    return value;
  }
  std::vector<std::unique_ptr<XAVActionSequence>> sequences_;
};

TEST_F(ImageItems, Sequences) {
  // Fixes are written with a plus when 2001 is on and a minus otherwise, and 2000 removes them.
  // With 2000 the colour compression case still keeps its selection, while the alternates case
  // leaves nothing at all.
  Run({
      {"font types off", AddFontTypeItems, {}, "1220"},
      {"font types", AddFontTypeItems, {{18000, "1"}, {18004, "1"}, {34008, "5"}, {18008, "1"}, {18106, "1"}},
       "1220 1131@2 1128@2 3128@3"},
      {"alternates fix", AddAlternateImagesFix, {{25008, "1"}, {25206, "1"}, {2001, "1"}}, "3209 3134+"},
      {"alternates fix disabled", AddAlternateImagesFix, {{25008, "1"}, {25206, "1"}, {2000, "1"}}, ""},
      {"single-bit low only", AddImageResolutionItems, {{25004, "1"}, {25005, "300"}}, "1227 1148@2"},
      {"colour with fix", AddImageResolutionItems, {{25002, "1"}, {25200, "1"}, {25102, "1"}},
       "1222 1227 NOT AND 2052- 1151@3"},
      {"16 bits", AddImageResolutionItems, {{33000, "1"}}, "ALL 3240@2"},
      {"position", AddImagePositionItems, {{24000, "1"}, {24003, "1"}, {24101, "2"}, {24005, "1"}},
       "1222 1124@2 1125@3 1126@2"},
      {"colour fix, not compressed", AddImageCompressionFixes, {{26000, "1"}, {26200, "1"}, {26005, "1"}},
       "ALL 1227 1227 OR 3146 3146 OR AND 2092-"},
      {"colour fix disabled", AddImageCompressionFixes, {{26000, "1"}, {26200, "1"}, {26005, "1"}, {2000, "1"}},
       "ALL 1227 1227 OR"},
      // Without a filter key the AND would have one operand: it is left out.
      {"colour fix without a filter key", AddImageCompressionFixes, {{26000, "1"}, {26200, "1"}},
       "ALL 1227 1227 OR 2092-"},
      {"single-bit fix", AddImageCompressionFixes, {{26006, "1"}, {26203, "1"}, {26008, "1"}},
       "ALL 1227 3146 2092-"},
      {"single-bit checks in fixed order", AddImageCompressionChecks,
       {{26006, "1"}, {26012, "1"}, {26009, "1"}, {26007, "1"}, {26101, "1"}}, "ALL 1227 2088@3 2088@3 2088@3"},
      {"colour checks", AddImageCompressionChecks, {{26000, "1"}, {26005, "1"}, {26001, "1"}},
       "ALL 1227 1227 OR 2088@2 2088@2 2088@2"},
  });
}

TEST_F(ImageItems, Parameters) {
  XAVActionSequence& mono =
      Convert(AddImageCompressionChecks, {{26006, "1"}, {26012, "1"}, {26009, "1"}, {26007, "1"}});
  // These three checks share the code 2088, so the sequence text cannot tell them apart. Their key
  // 1 shows the order: 128, 16, then 0.
  EXPECT_EQ(IntAt(mono, 2, 1), 128);
  EXPECT_EQ(IntAt(mono, 3, 1), 16);
  EXPECT_EQ(IntAt(mono, 4, 1), 0);

  XAVActionSequence& color = Convert(AddImageCompressionFixes,
                                     {{26000, "1"}, {26200, "1"}, {26005, "1"}, {26002, "1"}, {26202, "3"}});
  // 647 does not contain the bit 32, so the expected mask is 679.
  EXPECT_EQ(IntAt(color, 4, 1), 32 | 647);
  EXPECT_EQ(IntAt(color, 5, 1), 0);
  // Item 8 is the fix: ALL, two 1227 and OR take 0 to 3, two 3146 and OR take 4 to 6, and AND
  // takes 7.
  auto* change = dynamic_cast<const XAVChangeImageCompression*>(color.At(8));
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->GetColorCompression(), XAVChangeImageCompression::kJPEG);
  EXPECT_EQ(change->GetAsciiFilter(), XAVChangeImageCompression::kNoASCII);

  XAVActionSequence& ccitt = Convert(AddImageCompressionFixes,
                                     {{26006, "1"}, {26203, "1"}, {26204, "1"}, {3201, "1"}, {3009, "1"}});
  // No filter key is set here, so only ALL and 1227 precede the fix.
  auto* mono2 = dynamic_cast<const XAVChangeImageCompression*>(ccitt.At(2));
  ASSERT_NE(mono2, nullptr);
  EXPECT_NE(mono2->GetMonoCompression(), XAVChangeImageCompression::kMonoZIP);
  EXPECT_NE(mono2->GetAsciiFilter(), XAVChangeImageCompression::kNoASCII);

  XAVActionSequence& resample =
      Convert(AddImageResolutionItems, {{25002, "1"}, {25200, "1"}, {25202, "0"}, {25201, "150"}, {25003, "400"}});
  // The selection 1222 1227 NOT AND fills items 0 to 3, which puts the fix at 4 and the check at
  // 5. The check carries the 400 of 25003, not the 150 of 25201.
  auto* fix = dynamic_cast<const XAVResampleImage*>(resample.At(4));
  ASSERT_NE(fix, nullptr);
  XAVPropertyDictionary dict = Properties(resample, 4);
  int32_t method = -1;
  ASSERT_TRUE(dict.GetInt(1, method));
  EXPECT_EQ(method, 1);
  EXPECT_EQ(IntAt(resample, 5, 1), 400);

  XAVActionSequence& alternates = Convert(AddAlternateImagesFix, {{25008, "1"}, {25206, "1"}, {25207, "1"}});
  // Item 0 is the selection 3209, so the fix is item 1.
  EXPECT_EQ(IntAt(alternates, 1, 1), 2);
}

}  // namespace
