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
  static std::vector<std::string> Names(const GICCProfileFileArray& list) {
    std::vector<std::string> names;
    for (const GICCProfileFile& e : list) {
      GText name;
      e.GetFile().GetFileName(name);
      names.push_back(S(name));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string color_;
};

TEST_F(ICCProfileServiceTest, TheSystemSetListsTheColourFoldersProfilesAgainOnlyWhenTheFolderChanged) {
  AddProfile("Generic Tarlemo RGB.icm", "screen.icm");
  AddProfile("Generic Tarlemo Lab.icm", "lab.icc");
  AddProfile("Generic Tarlemo Gray.icm", "other.icm", "XYZ ");
  Write(fs::path(color_) / "readme.txt", "not a profile");
  GICCProfileService* service = GICCProfileService::Get();
  ASSERT_NE(service, nullptr);
  GICCProfileSet* set = service->GetSystemSet();
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsAvailable());
  EXPECT_EQ(service->GetSystemSet(), set);
  GFile folder;
  set->GetFolder(folder);
  EXPECT_EQ(fs::path(NativeOf(folder)).lexically_normal(), fs::path(color_).lexically_normal());

  GICCProfileFileArray rgb, lab, gray, cmyk;
  set->ListForKind(1, rgb);
  set->ListForKind(5, lab);
  set->ListForKind(0, gray);
  set->ListForKind(2, cmyk);
  EXPECT_EQ(Names(rgb), std::vector<std::string>{"screen.icm"});
  EXPECT_EQ(Names(lab), std::vector<std::string>{"lab.icc"});
  EXPECT_TRUE(gray.IsEmpty());
  EXPECT_TRUE(cmyk.IsEmpty());
  EXPECT_EQ(GICCProfileList().Count(), 2);

  GICCProfileFile found;
  EXPECT_FALSE(set->FindByName(1, T("SCREEN"), found));
  EXPECT_TRUE(found.IsUnloaded());
  EXPECT_TRUE(set->FindByName(1, T("screen"), found));
  EXPECT_EQ(NativeOf(found.GetFile()), color_ + "/screen.icm");
  EXPECT_EQ(found.GetColorCode(), 2);
  EXPECT_TRUE(SystemProfileScanDone());

  // An unchanged folder is not scanned again: a profile damaged in place,
  // with its size and time kept, is still listed as it was read.
  const fs::path labFile = fs::path(color_) / "lab.icc";
  const auto labTime = fs::last_write_time(labFile);
  std::string damaged = ReadFile(labFile);
  damaged.replace(36, 4, "xxxx");
  Write(labFile, damaged);
  fs::last_write_time(labFile, labTime);
  set->ListForKind(5, lab);
  EXPECT_EQ(Names(lab), std::vector<std::string>{"lab.icc"});

  // A profile added, removed or replaced is seen at the next listing.
  AddProfile("Generic Tarlemo CMYK.icm", "press.icm");
  set->ListForKind(2, cmyk);
  EXPECT_EQ(Names(cmyk), std::vector<std::string>{"press.icm"});
  EXPECT_TRUE(set->FindByName(2, T("press"), found));
  set->ListForKind(5, lab);
  EXPECT_TRUE(lab.IsEmpty());  // read again, the damaged header is no profile
  fs::remove(fs::path(color_) / "screen.icm");
  set->ListForKind(1, rgb);
  EXPECT_TRUE(rgb.IsEmpty());
  AddProfile("Generic Tarlemo Gray.icm", "press.icm");  // replaced: now gray
  set->ListForKind(0, gray);
  set->ListForKind(2, cmyk);
  EXPECT_EQ(Names(gray), std::vector<std::string>{"press.icm"});
  EXPECT_TRUE(cmyk.IsEmpty());
}

TEST_F(ICCProfileServiceTest, WithoutColourManagementTheGenericSetServes) {
  setenv("DV_ICM_ABSENT", "1", 1);
  GICCProfileService* service = GICCProfileService::Get();
  GICCProfileSet* set = service->GetSystemSet();
  EXPECT_EQ(set, GICCProfileFallbackSet::Instance());
  EXPECT_FALSE(set->IsAvailable());
  // A failed load is not retried while the service lives.
  unsetenv("DV_ICM_ABSENT");
  EXPECT_EQ(service->GetSystemSet(), GICCProfileFallbackSet::Instance());
}

TEST_F(ICCProfileServiceTest, ReleasingTheSystemSetLoadsTheLibraryAgainLater) {
  GICCProfileService* service = GICCProfileService::Get();
  ASSERT_TRUE(service->GetSystemSet()->IsAvailable());
  service->ReleaseSystemSet();
  setenv("DV_ICM_ABSENT", "1", 1);
  EXPECT_FALSE(service->GetSystemSet()->IsAvailable());
  unsetenv("DV_ICM_ABSENT");
}

class CountingService : public GICCProfileService {
 public:
  explicit CountingService(int* deleted) : deleted_(deleted) {}
  ~CountingService() override { ++*deleted_; }
  GICCProfileSet* GetSystemSet() override { return GICCProfileFallbackSet::Instance(); }
  void ReleaseSystemSet() override {}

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
  ASSERT_TRUE(GICCProfileService::Get()->GetSystemSet()->IsAvailable());
  GSystemServicesStop();
  EXPECT_EQ(GICCProfileService::Get(), nullptr);
  // The next start loads the library again, and finds it missing now.
  setenv("DV_ICM_ABSENT", "1", 1);
  ASSERT_TRUE(GSystemServicesStart());
  EXPECT_FALSE(GICCProfileService::Get()->GetSystemSet()->IsAvailable());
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
