/*
 * Checks the registry calls from both sides: through key handles, and through the .reg text files
 * under the root's Registry folder, one for each top-level key. Values set through a handle must
 * appear in the file, and a file changed from outside must show when its key is opened again. The
 * size arguments carry the buffer's capacity in and the value's length out, so the tests set them
 * anew before each further call that depends on the capacity.
 */
#include <cstring>

#include "platform/win/Windows.h"
#include "tests/platform/win/WinTestRoot.h"

namespace {

using RegistryTest = WinRootTest;

// A free function cannot reach the fixture's members by itself, so the running test passes itself
// in. The whole file is returned for an exact comparison.
std::string Hive(const WinRootTest& t, const char* name) {
  return WinRootTest::Read(t.root_ + "/Registry/" + name + ".reg");
}

TEST_F(RegistryTest, ValuesAreWrittenInTheEditorsTextForm) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, ".pdf", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // The null name sets the default value, written as "@". The 6 bytes are D, o, c, the quote, the
  // backslash and 0xE9, without a terminator; in the file the quote and backslash are escaped and
  // 0xE9 becomes the UTF-8 pair C3 A9.
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("Doc\"\\\xE9"), 6), ERROR_SUCCESS);
  const DWORD seven = 7;
  ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "Raw", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\x01\xFF"), 2), ERROR_SUCCESS);
  // The literal's own terminator is the fifth byte: a, 0, b, 0, 0. The file holds each as a 16-bit
  // unit with the low byte first, hence ten bytes of hex.
  ASSERT_EQ(RegSetValueExA(key, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0b\0"), 5), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Hive(*this, "HKEY_CLASSES_ROOT"),
            "Windows Registry Editor Version 5.00\n"
            "\n[HKEY_CLASSES_ROOT\\.pdf]\n"
            "@=\"Doc\\\"\\\\\xC3\xA9\"\n"
            "\"Count\"=dword:00000007\n"
            "\"Raw\"=hex:01,ff\n"
            "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\n");
}

TEST_F(RegistryTest, QueryAnswersTheSizeInsteadOfCuttingAValue) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\T", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdef"), 7), ERROR_SUCCESS);
  RegCloseKey(key);
  // The key was created as "Software\\T"; opening it in lower case shows that key names ignore
  // case, as "NAME" does below for value names.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\t", 0, KEY_READ, &key), ERROR_SUCCESS);
  char buf[4] = {'x', 'x', 'x', 'x'};
  DWORD size = sizeof buf, type = 0;
  // "abcdef" needs 7 bytes and the buffer has 4, so the call reports 7 and leaves the buffer as it
  // was.
  EXPECT_EQ(RegQueryValueExA(key, "NAME", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::string(buf, 4), "xxxx");
  char big[16];
  size = sizeof big;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(big), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 7u);
  EXPECT_STREQ(big, "abcdef");
  EXPECT_EQ(RegQueryValueExA(key, "Other", nullptr, &type, reinterpret_cast<BYTE*>(big), &size), ERROR_FILE_NOT_FOUND);
  // Read access does not allow changes.
  EXPECT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // The variable still held the closed handle, so null here shows that a failed open clears it.
  EXPECT_EQ(key, nullptr);
}

TEST_F(RegistryTest, EnumerationInOrderWithMoreDataAndEnd) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\E", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "First", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4);
  RegSetValueExA(key, "Second", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%X%"), 4);
  const DWORD seven = 7;
  RegSetValueExA(key, "Third", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4);
  char name[64];
  BYTE data[64];
  DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
  // The name's size comes back without the terminator, 5 for "First", while the data's size counts
  // it, 4 for "abc".
  ASSERT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "First");
  EXPECT_EQ(nameSize, 5u);
  EXPECT_EQ(dataSize, 4u);
  nameSize = sizeof name, dataSize = sizeof data;
  ASSERT_EQ(RegEnumValueA(key, 2, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(data[0], 7);
  // "Second" needs 7 characters with its terminator. The size answered is 6, so a caller must add
  // one before trying again.
  nameSize = 3, dataSize = sizeof data;
  EXPECT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(nameSize, 6u);
  // Now the name fits but the data does not: "%X%" with its terminator takes 4 bytes.
  nameSize = sizeof name, dataSize = 1;
  EXPECT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 4u);
  nameSize = sizeof name, dataSize = sizeof data;
  // Three values were set, so index 3 is the first one past the end.
  EXPECT_EQ(RegEnumValueA(key, 3, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ProductTypeIsBuiltInAndFilesAreReadAgainWhenChanged) {
  HKEY key = nullptr;
  // The test has not created this key, so the open succeeds only because the key is built in.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  char buf[100];
  DWORD size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "ProductType", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "WinNT");
  RegCloseKey(key);
  // Another program writes the file.
  std::filesystem::create_directories(Path("Registry"));
  Write(Path("Registry/HKEY_LOCAL_MACHINE.reg"),
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ProductOptions]\n"
        "\"ProductType\"=\"SERVERNT\"\n"
        "this line is damaged\n");
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                          KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  // The earlier query replaced size with the length of "WinNT", too small for "SERVERNT".
  size = sizeof buf;
  // The unreadable last line does not keep the values before it from being loaded.
  ASSERT_EQ(RegQueryValueExA(key, "ProductType", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "SERVERNT");
  // Rewriting a damaged file keeps the old one beside it.
  ASSERT_EQ(RegSetValueExA(key, "X", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), ERROR_SUCCESS);
  RegCloseKey(key);
  // The line that could not be parsed survives only in the .bak copy; the rewritten file has
  // dropped it.
  EXPECT_NE(Read(Path("Registry/HKEY_LOCAL_MACHINE.reg.bak")).find("damaged"), std::string::npos);
  EXPECT_EQ(Read(Path("Registry/HKEY_LOCAL_MACHINE.reg")).find("damaged"), std::string::npos);
}

}  // namespace
