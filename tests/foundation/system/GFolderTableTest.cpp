// The registered folders and the getters of the foundation's folders, over
// the stand-in's folders in a temporary root.
#include "foundation/system/GFolderTable.h"

#include "foundation/system/GOSVersion.h"
#include "tests/foundation/system/FileTestSupport.h"

namespace {

// The initializer runs before main, so the environment is registered before the tests start. The
// framework owns the object, and it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EncodingEnvironment);

class FolderTableTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    host_ = root_ / "win" / "Program Files" / "Host" / "Acrobat.exe";
    Write(host_, "MZ");
    // Set before any test registers folders, because the host's path is taken from this variable.
    setenv("DV_WIN_HOST_EXE", host_.c_str(), 1);
    SetModuleInstance(nullptr);  // the plug-in module is the program here
  }
  void TearDown() override {
    // The table, the variable and the missing-folder switch outlive a fixture object, so each is
    // reset here even if a test did not touch it.
    FreeFolderTable();
    unsetenv("DV_WIN_HOST_EXE");
    StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, false);
    FileTest::TearDown();
  }
  fs::path host_;
};

TEST_F(FolderTableTest, StartRegistersTheFoundationsFolders) {
  ASSERT_TRUE(RegisterSpecialFolders());
  const fs::path win = root_ / "win";
  // The module row expects the host's path because SetUp set a null module instance. Resources is
  // expected beside the executable.
  const struct {
    int32_t kind;
    fs::path path;
    bool folder;
  } table[] = {
      {kWindowsFolderKind, win / "Windows", true},
      {kTempFolderKind, win / "Temp", true},
      {kCommonAppDataFolderKind, win / "ProgramData", true},
      {kAppDataFolderKind, win / "User/AppData/Roaming", true},
      {kHostExecutableKind, host_, false},
      {kPluginModuleKind, host_, false},
      {kResourcesFolderKind, host_.parent_path() / "Resources", true},
  };
  for (const auto& row : table) {
    const GFile& f = GetFolder(row.kind);
    EXPECT_EQ(f.IsFolderPath(), row.folder) << row.kind;
    // Normalizing works on the text alone, so it evens out spelling differences and also serves
    // for the Resources folder, which does not exist.
    EXPECT_EQ(fs::path(NativeOf(f)).lexically_normal(), row.path.lexically_normal()) << row.kind;
  }
  GText extension;
  GetFolder(kHostExecutableKind).GetExtension(extension);
  EXPECT_EQ(S(extension), "exe");
  // The Resources folder is named even though it does not exist.
  EXPECT_FALSE(GetFolder(kResourcesFolderKind).Exists());
}

TEST_F(FolderTableTest, MissingFoldersAnswerFalseAndKeepTheOthers) {
  StandInSetShellFolderMissing(CSIDL_COMMON_APPDATA, true);
  // Nothing was written at this path, so registration meets two failures. It must answer false and
  // still fill in the others, such as the temporary folder.
  setenv("DV_WIN_HOST_EXE", (root_ / "gone.exe").c_str(), 1);
  EXPECT_FALSE(RegisterSpecialFolders());
  // No shared application data: the Windows folder serves.
  EXPECT_EQ(NativeOf(GetFolder(kCommonAppDataFolderKind)), NativeOf(GetFolder(kWindowsFolderKind)));
  EXPECT_TRUE(GetFolder(kHostExecutableKind).IsEmpty());
  EXPECT_FALSE(GetFolder(kTempFolderKind).IsEmpty());
  GFile host;
  // Here false does not mean an empty output, unlike the table's entry for the host, which is
  // empty.
  EXPECT_FALSE(GetHostFolder(host));
  EXPECT_EQ(NativeOf(host), (root_ / "gone.exe").string());  // the path stays
}

TEST_F(FolderTableTest, StoredHandlesAreCopies) {
  const GFile& none = GetFolder(12345);
  EXPECT_TRUE(none.IsEmpty());
  // Unregistered kinds give the same empty handle again, not a new one on each call.
  EXPECT_EQ(&GetFolder(12345), &none);
  GFile out = Native(dir_ / "keep.txt");
  // A failed copy leaves the caller's handle as it was.
  EXPECT_FALSE(GetFolderCopy(5, out));
  EXPECT_EQ(NativeOf(out), (dir_ / "keep.txt").string());

  GFile h = Native(dir_ / "a.txt");
  SetFolder(5, h);
  // This reference stays bound to the entry for kind 5, so the second SetFolder shows through it,
  // while renaming the caller's own handle does not.
  const GFile& stored = GetFolder(5);
  h.SetName(T("changed"));
  EXPECT_EQ(NativeOf(stored), (dir_ / "a.txt").string());
  SetFolder(5, Native(dir_ / "b.txt"));
  EXPECT_EQ(NativeOf(stored), (dir_ / "b.txt").string());  // the same handle, replaced
  ASSERT_TRUE(GetFolderCopy(5, out));
  EXPECT_EQ(NativeOf(out), (dir_ / "b.txt").string());
  FreeFolderTable();
  // Asks the table again instead of using the earlier reference, whose entry has been freed.
  EXPECT_TRUE(GetFolder(5).IsEmpty());
}

}  // namespace
