// Report levels and choices read from a profile's settings: the readers'
// rules on the texts a profile may hold, and the values reaching the checks
// and fixes that the dispatcher builds.
#include "operations/checks/XAVCheckAlternateImages.h"
#include "operations/framework/XAVTarget.h"
#include "report/ProfileSettings.h"
#include "tests/report/ProfileRunFixture.h"

namespace profile_run_test {
namespace {

class SettingsLevels : public ProfileRunTest {};

TEST_F(SettingsLevels, TheIntegerAtTheStartOfTheTextDecides) {
  const struct {
    const char* text;  // nullptr: no value
    bool flag;
    int32_t number, level, choice;
  } cases[] = {
      {nullptr, false, 0, 2, 1}, {"12abc", true, 12, 1, 2}, {"-1", true, -1, 1, 2},
      {" 1", true, 1, 3, 2},     {"0", false, 0, 2, 1},     {"1x", true, 1, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(none)");
    Settings settings = {{7, "1"}};
    if (c.text) settings.push_back({500, c.text});
    const JobProfile& profile = Profile(settings);
    EXPECT_EQ(GetSettingFlag(profile, 500), c.flag);
    EXPECT_EQ(GetSettingNumber(profile, 500), c.number);
    EXPECT_EQ(GetSettingSeverity(profile, 500), c.level);
    EXPECT_EQ(GetSettingReportKind(profile, 500), c.choice);
  }
}

TEST_F(SettingsLevels, ChecksTakeTheirLevelAndFixesTheirChoice) {
  // The level of a check: 0 a warning, 1 an error, anything else off.
  const struct {
    const char* report;
    int32_t level;
  } levels[] = {{"0", 2}, {" 1", 3}, {"2", 1}, {"-1", 1}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.report);
    XAVActionSequence sequence(0, 0, -1, -1);
    AddImageResolutionItems(sequence, Profile({{25008, "1"}, {25104, l.report}}));
    ASSERT_EQ(sequence.Count(), 2);
    const auto* check = dynamic_cast<const XAVCheckAlternateImages*>(sequence.At(1));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetSeverity(), l.level);
    EXPECT_EQ(check->IsEnabled(), l.level != 1);
  }
  // The report kind of the font embedding fix: 0 gives 1, any other value 2.
  const struct {
    const char* report;
    int32_t kind;
  } choices[] = {{"0", 1}, {"1", 2}, {"7", 2}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.report);
    XAVActionSequence sequence(0, 0, -1, -1);
    AddFontEmbeddingItems(sequence, Profile({{21001, "1"}, {21201, "1"}, {21101, c.report}}));
    const XAVTarget* fix = nullptr;
    for (int32_t i = 0; i < sequence.Count() && !fix; ++i)
      if (sequence.At(i)->GetKind() == 2) fix = dynamic_cast<const XAVTarget*>(sequence.At(i));
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->GetLogKind(), c.kind);
  }
}

}  // namespace
}  // namespace profile_run_test
