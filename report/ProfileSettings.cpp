/*
 * Turns the texts stored under a profile's integer keys into the numbers, flags, names and codes a
 * conversion works with. The integer readers all go through IntegerOf, so they agree on how a text
 * becomes a number. The severity, report kind and level mappings fold unexpected values into a
 * fixed default. No state is kept and the profile stays unchanged, so calls can come in any order.
 */
#include "report/ProfileSettings.h"

#include <climits>
#include <cstdio>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/UTF8Encoding.h"
#include "profiles/JobProfile.h"

namespace {
long IntegerOf(const JobProfile& profile, int32_t key) { return profile.GetValue(key).ToInteger(); }
}  // namespace

bool GetSettingFlag(const JobProfile& profile, int32_t key) { return IntegerOf(profile, key) != 0; }

int32_t GetSettingNumber(const JobProfile& profile, int32_t key) {
  // A number beyond the 32-bit range stays at its end rather than wrapping
  // into an unrelated value.
  const long value = IntegerOf(profile, key);
  // Where long is 32 bits wide neither test can hold; where it is 64 bits, 3000000000 gives
  // 2147483647.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

double GetSettingReal(const JobProfile& profile, int32_t key) { return profile.GetValue(key).ToDouble(); }

GBytes GetSettingName(const JobProfile& profile, int32_t key) {
  GBytes out;
  profile.GetValue(key).ConvertTo(out, GetSystemEncoding());
  return out;
}

int32_t GetSettingSeverity(const JobProfile& profile, int32_t key) {
  switch (IntegerOf(profile, key)) {
    case 0: return 2;
    case 1: return 3;
    default: return 1;
  }
}

int32_t GetSettingReportKind(const JobProfile& profile, int32_t key) { return IntegerOf(profile, key) == 0 ? 1 : 2; }

int32_t GetVersion1Level(const JobProfile& profile, int32_t key) {
  const long level = IntegerOf(profile, key);
  return level == 2 || level == 3 ? static_cast<int32_t>(level) : 1;
}

void GetSettingSize(const JobProfile& profile, int32_t key, double& width, double& height) {
  width = 0;
  height = 0;
  GBytes ascii;
  profile.GetValue(key).ConvertTo(ascii, UTF8Encoding::Instance());
  if (ascii.IsEmpty()) return;
  double w = 0, h = 0;
  // The result counts the numbers stored and is negative when the text ends before one: "595"
  // gives 1, so width becomes 595 and height stays 0.
  const int read = std::sscanf(ascii.CStr(), "%lf %lf", &w, &h);
  if (read >= 1) width = w;
  if (read >= 2) height = h;
}

void PageBoxToRegionBox(int32_t pageBox, int32_t& regionBox) {
  static constexpr int32_t kRegion[] = {1, 2, 4, 5, 3};
  if (pageBox >= 0 && pageBox <= 4) regionBox = kRegion[pageBox];
}
