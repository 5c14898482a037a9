// The file-type table: the built-in entries, look-up by key and by
// extension (letter case ignored, as file names are compared), extensions
// met for the first time with the registry's description.
#include <cstring>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileType.h"
#include "platform/win/Windows.h"
#include "tests/foundation/system/FileTestSupport.h"

namespace {

class GFileTypeTest : public FileTest {
 protected:
  // The base fixture comes up first and goes down last, so its setup is in place throughout.
  // TearDown undoes the rest in reverse order.
  void SetUp() override {
    FileTest::SetUp();
    InitLocalization();
  }
  void TearDown() override {
    // The service and the table are global. Clearing them after each test keeps one test's entries
    // and descriptions out of the next one's counts.
    SetFileTypeDescriptionService(nullptr);
    FreeFileTypes();
    FreeLocalization();
    FileTest::TearDown();
  }
  static std::string Code(const GBytes& b) {
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
  }
  // Returns void because the ASSERT macros leave the function with a plain return. A failure
  // therefore ends this helper but not the test that called it.
  static void SetClassesText(const char* path, const char* text) {
    HKEY key = nullptr;
    // Opens the key if it exists and creates it if not.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    // The null name sets the key's default value. The size is in bytes and includes the closing
    // zero, so "XyzFile" is stored as 8.
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             static_cast<DWORD>(std::strlen(text) + 1)),
              0);
    RegCloseKey(key);
  }
};

TEST_F(GFileTypeTest, RegistersTheBuiltInTable) {
  // The table starts empty, which also shows that the test before this one cleaned up.
  EXPECT_EQ(GetDefaultFileType(), nullptr);
  RegisterFileTypes();
  ASSERT_EQ(CountFileTypes(), 19);
  ASSERT_NE(GetDefaultFileType(), nullptr);
  EXPECT_EQ(GetDefaultFileType()->Key(), 1);
  struct Case {
    int32_t key;
    const char* name;
    const char* extension;
    const char* creator;
    const char* type;
  };
  const Case cases[] = {
      {1, "PDF Files", "pdf", "CARO", "PDF "},
      {7, "ICC Profile", "icm", "sync", "prof"},
      {8, "ICC Profile", "pf", "KCMM", "prof"},
      {12, "Joboptions", "joboptions", "DSTL", "JOpt"},
      {10, "Executable files", "exe", "????", "APPL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Find gives null for an unknown key, so the assertion below must come before the pointer is
    // used.
    const GFileType* t = GFileType::Find(c.key);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(S(t->NameRef()), c.name);
    EXPECT_EQ(S(t->ExtensionRef()), c.extension);
    EXPECT_EQ(Code(t->CreatorRef()), c.creator);
    EXPECT_EQ(Code(t->TypeRef()), c.type);
  }
  // Keys do not follow the order of registration: key 10 sits at index 18, the last of 19 entries.
  EXPECT_EQ(GFileType::Find(10), GetFileTypeAt(18));  // the last one registered
  // Keys 11 and 13 are gaps in the numbering, and Find does not make entries for them.
  EXPECT_EQ(GFileType::Find(11), nullptr);
  EXPECT_EQ(GFileType::Find(13), nullptr);
  EXPECT_EQ(GFileType::FindByExtension(GText("icm"))->Key(), 7);
}

TEST_F(GFileTypeTest, FindsExtensionsRegardlessOfLetterCase) {
  RegisterFileTypes();
  const std::pair<const char*, int32_t> cases[] = {{"PDF", 1}, {"Pdf", 1}, {"ICM", 7}, {"JobOptions", 12}};
  for (const auto& [extension, key] : cases) {
    EXPECT_EQ(GFileType::FindByExtension(GText(extension))->Key(), key) << extension;
  }
  // The count matters because an unknown extension is registered on look-up. A search that minded
  // letter case would add entries here.
  EXPECT_EQ(CountFileTypes(), 19);  // nothing new was registered
  // Files whose names differ only in case are the same file and of the same type.
  GFile upper;
  GFile lower;
  upper.SetPortablePath(GText("/C/x/A.PDF"));
  lower.SetPortablePath(GText("/C/x/a.pdf"));
  ASSERT_TRUE(upper.Equals(lower));
  EXPECT_EQ(upper.Hash(), lower.Hash());
  // Each handle gets its own object, so the second call cannot overwrite what the first one
  // answered.
  GFileType a;
  GFileType b;
  EXPECT_EQ(upper.GetFileType(a).Key(), lower.GetFileType(b).Key());
}

TEST_F(GFileTypeTest, RegistersNewExtensionsWithTheirDescription) {
  RegisterFileTypes();
  // The description takes two steps: the extension's key names a class, and the class's key holds
  // the text. ".abc" names a class without a key, so its chain breaks at the second step.
  SetClassesText(".xyz", "XyzFile");
  SetClassesText("XyzFile", "Xyz Drawing");
  SetClassesText(".abc", "NoSuchClass");
  SetFileTypeDescriptionService(new GWinFileTypeDescriptionService);
  // This first look-up adds the entry, with key 0 and the general creator and type codes checked
  // below.
  GFileType* xyz = GFileType::FindByExtension(GText("xyz"));
  ASSERT_NE(xyz, nullptr);
  EXPECT_EQ(S(xyz->NameRef()), "Xyz Drawing");
  EXPECT_EQ(xyz->Key(), 0);
  EXPECT_EQ(Code(xyz->CreatorRef()), "????");
  EXPECT_EQ(Code(xyz->TypeRef()), "TEXT");
  EXPECT_EQ(GFileType::FindByExtension(GText("XYZ")), xyz);  // the same entry again
  // A broken chain and an extension absent from the registry both still give an entry, only with
  // an empty name.
  EXPECT_TRUE(GFileType::FindByExtension(GText("abc"))->NameRef().IsEmpty());
  EXPECT_TRUE(GFileType::FindByExtension(GText("none"))->NameRef().IsEmpty());
  // 19 built-in entries plus xyz, abc and none. "XYZ" added nothing, as it found the xyz entry.
  EXPECT_EQ(CountFileTypes(), 22);
}

TEST_F(GFileTypeTest, CopiesAreIndependent) {
  GFileType original(GText("Name"), GText("ext"), GBytes("ABCD"), GBytes("EFGH"), 42);
  GFileType copy(original);
  // Replacing every field of the original after the copy would show through if the two shared
  // storage.
  original = GFileType(GText("Other"), GText("oth"), GBytes("1234"), GBytes("5678"), 7);
  EXPECT_EQ(S(copy.NameRef()), "Name");
  EXPECT_EQ(S(copy.ExtensionRef()), "ext");
  EXPECT_EQ(Code(copy.CreatorRef()), "ABCD");
  EXPECT_EQ(Code(copy.TypeRef()), "EFGH");
  EXPECT_EQ(copy.Key(), 42);
}

}  // namespace
