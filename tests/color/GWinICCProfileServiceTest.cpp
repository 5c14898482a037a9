// The ICC profile service that the system services install: the system
// profile set over the colour folder, the generic set when colour management
// is missing, and the start and stop of the colour code.
#include "color/GWinICCProfileService.h"

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>

#include "color/XAColorSystem.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ICCProfileServiceTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    ASSERT_TRUE(GSystemServicesStart());
    color_ = StandInFolderPath(StandInFolder::kColor);
    fs::create_directories(color_);
  }
  void TearDown() override {
    unsetenv("DV_ICM_ABSENT");
    while (GetSystemServicesUseCount() > 0) GSystemServicesStop();
    StartedFoundation::TearDown();
  }
  // A generic profile of the build, copied into the colour folder; a
  // colour space given replaces the header's.
  void AddProfile(const char* generic, const std::string& name, const char* space = nullptr) {
    std::string bytes = ReadFile(fs::path(DV_ICC_DIR) / generic);
    ASSERT_GE(bytes.size(), 128u) << generic;
    if (space) bytes.replace(16, 4, space, 4);
    Write(fs::path(color_) / name, bytes);
  }
  static std::vector<std::string> Names(const GICCProfileList& list) {
    std::vector<std::string> names;
    for (const GICCProfileEntry& e : list) {
      GText name;
      e.file.GetFileName(name);
      names.push_back(S(name));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string color_;
};

TEST_F(ICCProfileServiceTest, TheSystemSetListsTheColourFoldersProfilesOnce) {
  AddProfile("Generic Tarlemo RGB.icm", "screen.icm");
  AddProfile("Generic Tarlemo Lab.icm", "lab.icc");
  AddProfile("Generic Tarlemo Gray.icm", "other.icm", "XYZ ");
  Write(fs::path(color_) / "readme.txt", "not a profile");
  GICCProfileService* service = GICCProfileService::Get();
  ASSERT_NE(service, nullptr);
  GICCProfileSet* set = service->GetSystemProfileSet();
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsAvailable());
  EXPECT_EQ(service->GetSystemProfileSet(), set);
  GFile folder;
  set->GetProfileFolder(folder);
  EXPECT_EQ(fs::path(NativeOf(folder)).lexically_normal(), fs::path(color_).lexically_normal());

  GICCProfileList rgb, lab, gray, cmyk;
  set->ListProfiles(1, rgb);
  set->ListProfiles(5, lab);
  set->ListProfiles(0, gray);
  set->ListProfiles(2, cmyk);
  EXPECT_EQ(Names(rgb), std::vector<std::string>{"screen.icm"});
  EXPECT_EQ(Names(lab), std::vector<std::string>{"lab.icc"});
  EXPECT_TRUE(gray.empty());
  EXPECT_TRUE(cmyk.empty());
  EXPECT_EQ(GetSharedProfileList().size(), 2u);

  // The folder is scanned once per process.
  AddProfile("Generic Tarlemo CMYK.icm", "press.icm");
  cmyk.clear();
  set->ListProfiles(2, cmyk);
  EXPECT_TRUE(cmyk.empty());
  GFile found;
  EXPECT_TRUE(set->FindProfile(T("SCREEN.ICM"), found));
  EXPECT_EQ(NativeOf(found), color_ + "/screen.icm");
  EXPECT_FALSE(set->FindProfile(T("press.icm"), found));
  EXPECT_TRUE(SystemProfileScanDone());
}

TEST_F(ICCProfileServiceTest, WithoutColourManagementTheGenericSetServes) {
  setenv("DV_ICM_ABSENT", "1", 1);
  GICCProfileService* service = GICCProfileService::Get();
  GICCProfileSet* set = service->GetSystemProfileSet();
  EXPECT_EQ(set, GetGenericProfileSet());
  EXPECT_FALSE(set->IsAvailable());
  // A failed load is not retried while the service lives.
  unsetenv("DV_ICM_ABSENT");
  EXPECT_EQ(service->GetSystemProfileSet(), GetGenericProfileSet());
}

TEST_F(ICCProfileServiceTest, ReleasingTheSystemSetLoadsTheLibraryAgainLater) {
  GICCProfileService* service = GICCProfileService::Get();
  ASSERT_TRUE(service->GetSystemProfileSet()->IsAvailable());
  service->ReleaseSystemProfileSet();
  setenv("DV_ICM_ABSENT", "1", 1);
  EXPECT_FALSE(service->GetSystemProfileSet()->IsAvailable());
  unsetenv("DV_ICM_ABSENT");
}

class CountingService : public GICCProfileService {
 public:
  explicit CountingService(int* deleted) : deleted_(deleted) {}
  ~CountingService() override { ++*deleted_; }
  GICCProfileSet* GetSystemProfileSet() override { return GetGenericProfileSet(); }
  void ReleaseSystemProfileSet() override {}

 private:
  int* deleted_;
};

TEST_F(ICCProfileServiceTest, InstallDeletesTheServiceItReplaces) {
  int deleted = 0;
  GICCProfileService::Install(new CountingService(&deleted));
  EXPECT_EQ(deleted, 0);
  GICCProfileService::Install(new CountingService(&deleted));
  EXPECT_EQ(deleted, 1);
  GICCProfileService::Install(nullptr);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(GICCProfileService::Get(), nullptr);
}

TEST_F(ICCProfileServiceTest, TheLastServicesStopLetsColourManagementGo) {
  ASSERT_TRUE(GICCProfileService::Get()->GetSystemProfileSet()->IsAvailable());
  GSystemServicesStop();
  EXPECT_EQ(GICCProfileService::Get(), nullptr);
  // The next start loads the library again, and finds it missing now.
  setenv("DV_ICM_ABSENT", "1", 1);
  ASSERT_TRUE(GSystemServicesStart());
  EXPECT_FALSE(GICCProfileService::Get()->GetSystemProfileSet()->IsAvailable());
}

TEST_F(ICCProfileServiceTest, ColourCodeStartsAndStopsTheFoundationOnce) {
  const int32_t base = GetFoundationUseCount();
  EXPECT_TRUE(XAColorSystemStart());
  EXPECT_TRUE(XAColorSystemStart());
  EXPECT_EQ(GetColorSystemUseCount(), 2);
  EXPECT_EQ(GetFoundationUseCount(), base + 1);
  XAColorSystemStop();
  EXPECT_EQ(GetFoundationUseCount(), base + 1);
  XAColorSystemStop();
  EXPECT_EQ(GetFoundationUseCount(), base);
  XAColorSystemStop();
  EXPECT_EQ(GetColorSystemUseCount(), 0);
  EXPECT_EQ(GetFoundationUseCount(), base);
}

}  // namespace
