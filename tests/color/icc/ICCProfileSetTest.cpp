// Profile choosers' lists: the system set over the colour folder with the
// plug-in's generic profile of each kind in front, the profile source and the
// once-asked availability of system profiles.
#include "color/GWinICCProfileService.h"

#include "foundation/system/GFoundation.h"
#include "tests/color/icc/IccTestSupport.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {

using namespace icctest;
namespace fs = std::filesystem;

// Sets up a colour folder with an RGB and a CMYK profile, and the plug-in's resource folder with
// one generic profile for each of four kinds.
class ICCProfileSetTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    ASSERT_TRUE(GSystemServicesStart());
    color_ = StandInFolderPath(StandInFolder::kColor);
    fs::create_directories(color_);
    generic_ = host_.parent_path() / "Resources" / "ICC";
    fs::create_directories(generic_);
    for (const char* kind : {"Gray", "RGB", "CMYK", "Lab"}) {
      const std::string name = "Generic Tarlemo " + std::string(kind) + ".icm";
      fs::copy_file(GenericProfile(name.c_str()), generic_ / name);
    }
    // These are copies of the generic profiles under other names. Their descriptions are therefore
    // the same as the generic ones, and only the path tells them apart.
    Write(fs::path(color_) / "screen.icm", ReadFile(GenericProfile("Generic Tarlemo RGB.icm")));
    Write(fs::path(color_) / "press.icm", ReadFile(GenericProfile("Generic Tarlemo CMYK.icm")));
  }
  void TearDown() override {
    unsetenv("DV_ICM_ABSENT");
    // The source is static and would carry over into the next test.
    GICCProfileService::SetSource(0);
    while (GetSystemServicesUseCount() > 0) GSystemServicesStop();
    StartedFoundation::TearDown();
  }
  // The chooser's pattern: the system set for the kind, generic first.
  std::vector<std::pair<std::string, int32_t>> Choices(int32_t kind) {
    // Availability is asked first, and a negative answer ends with an empty list. The source is
    // switched to the system set only while loading and then put back, so a call leaves it as it
    // was.
    GICCProfileService* service = GICCProfileService::Get();
    std::vector<std::pair<std::string, int32_t>> out;
    if (!GICCProfileService::HasSystemProfiles(service)) return out;
    const int32_t kept = GICCProfileService::SetSource(1);
    GICCProfileFileArray list;
    GICCProfileService::GetProfileSet(service)->LoadGeneric(kind, list);
    GICCProfileService::SetSource(kept);
    for (const GICCProfileFile& entry : list) {
      EXPECT_TRUE(entry.IsValid()) << S(entry.GetDescription());
      out.emplace_back(S(entry.GetDescription()), entry.GetColorCode());
    }
    return out;
  }

  std::string color_;
  fs::path generic_;
};

using Choice = std::pair<std::string, int32_t>;

TEST_F(ICCProfileSetTest, GenericProfilesComeFirstWithTheirKindsFamily) {
  const struct {
    int32_t kind;
    std::vector<Choice> expected;
  } cases[] = {
      {0, {{"Generic Tarlemo Gray", 1}}},
      {1, {{"Generic Tarlemo RGB", 2}, {"Generic Tarlemo RGB", 2}}},
      {2, {{"Generic Tarlemo CMYK", 3}, {"Generic Tarlemo CMYK", 3}}},
      {5, {{"Generic Tarlemo Lab", 4}}},
      // Calibrated kinds have no generic profile.
      {3, {}},
      {4, {{"Generic Tarlemo RGB", 2}}},
      {6, {}},
  };
  // RGB and CMYK appear twice, the generic profile and then the folder's. Gray and Lab appear once
  // because the folder has none of them. Kind 4 lists the folder's RGB profile with no generic one
  // in front.
  for (const auto& c : cases) EXPECT_EQ(Choices(c.kind), c.expected) << c.kind;

  // The generic entry is the plug-in's file, the listed one the folder's.
  GICCProfileFileArray list;
  GICCProfileService::SetSource(1);
  GICCProfileService::GetProfileSet(GICCProfileService::Get())->LoadGeneric(1, list);
  // The count has to hold before the two entries are read by index.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(NativeOf(list[0].GetFile()), (generic_ / "Generic Tarlemo RGB.icm").string());
  EXPECT_EQ(NativeOf(list[1].GetFile()), color_ + "/screen.icm");
}

TEST_F(ICCProfileSetTest, WithoutTheGenericFileOnlyTheListedProfilesStay) {
  fs::remove(generic_ / "Generic Tarlemo CMYK.icm");
  // The entry that stays is press.icm, which has the same description. Kind 0 still finds its
  // generic file, so a missing file affects only its own kind.
  EXPECT_EQ(Choices(2), std::vector<Choice>{Choice("Generic Tarlemo CMYK", 3)});
  EXPECT_EQ(Choices(0), std::vector<Choice>{Choice("Generic Tarlemo Gray", 1)});
}

TEST_F(ICCProfileSetTest, TheSourceIsZeroOrOne) {
  EXPECT_EQ(GICCProfileService::SetSource(1), 0);
  // The call returns the source that was set before, here 1, and not the one just stored. Values
  // other than 0 and 1, such as 7 or -3, are stored as 0.
  EXPECT_EQ(GICCProfileService::SetSource(7), 1);
  EXPECT_EQ(GICCProfileService::GetSource(), 0);
  GICCProfileService::SetSource(1);
  EXPECT_EQ(GICCProfileService::SetSource(-3), 1);
  EXPECT_EQ(GICCProfileService::GetSource(), 0);
  // The default source lists through the fallback set.
  GICCProfileService* service = GICCProfileService::Get();
  EXPECT_EQ(GICCProfileService::GetProfileSet(service), GICCProfileFallbackSet::Instance());
  GICCProfileService::SetSource(1);
  EXPECT_EQ(GICCProfileService::GetProfileSet(service), service->GetSystemSet());
  EXPECT_TRUE(GICCProfileService::GetProfileSet(service)->IsAvailable());
}

TEST_F(ICCProfileSetTest, AvailabilityIsAskedOncePerService) {
  EXPECT_FALSE(GICCProfileService::HasSystemProfiles(nullptr));
  // The variable has to be set before the first question, since that answer is the one the service
  // keeps.
  setenv("DV_ICM_ABSENT", "1", 1);
  GICCProfileService* service = GICCProfileService::Get();
  GICCProfileService::SetSource(0);
  EXPECT_FALSE(GICCProfileService::HasSystemProfiles(service));
  EXPECT_EQ(GICCProfileService::GetSource(), 0);
  EXPECT_TRUE(Choices(1).empty());
  // Colour management that comes later does not change the answer.
  unsetenv("DV_ICM_ABSENT");
  // Releasing the system set does not clear the kept answer, so the service still says no although
  // the variable is gone.
  service->ReleaseSystemSet();
  EXPECT_FALSE(GICCProfileService::HasSystemProfiles(service));
  // A new service asks again.
  GSystemServicesStop();
  // The restart makes a new service, so it is fetched again here and the earlier pointer is no
  // longer used.
  ASSERT_TRUE(GSystemServicesStart());
  EXPECT_TRUE(GICCProfileService::HasSystemProfiles(GICCProfileService::Get()));
  EXPECT_EQ(GICCProfileService::Get()->GetAvailability(), kICCAvailabilityYes);
}

}  // namespace
