/*
 * Exercises the shell, COM, version and library calls against files made under the test's root.
 * What would act on the desktop is observed instead: open requests are read back from a recorded
 * list and a log file, and deleted files are looked up in a Trash folder. VersionBlock builds the
 * bytes that the version test hides inside an unrelated file, and the library test registers its
 * own functions before loading them by name. Settings such as the log's environment variable
 * belong to the process, so they are undone within the test.
 */
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/win/Windows.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/VersionBlockWriter.h"

namespace {

using ShellTest = WinRootTest;

TEST_F(ShellTest, OpenIsRecordedAndPasswordsMaskedInTheLog) {
  // Drops requests recorded by earlier calls, so that the count of two below holds.
  StandInClearShellRequests();
  const std::string log = Path("shell.log");
  setenv("DV_WIN_SHELL_LOG", log.c_str(), 1);
  Write(Path("doc.pdf"), "%PDF-");
  // ShellExecute returns a number dressed as a handle. Values above 32 mean success; 2 is a
  // missing file and 31 a verb with nothing to handle it.
  auto result = [](HINSTANCE h) { return reinterpret_cast<intptr_t>(h); };
  EXPECT_EQ(result(ShellExecuteA(nullptr, "open", Path("doc.pdf").c_str(), nullptr, nullptr, SW_SHOWNORMAL)), 42);
  EXPECT_EQ(result(ShellExecuteA(nullptr, "open", "https://example.org/goto.php?user=ann&pass=s3cret&action=1",
                                 nullptr, nullptr, SW_SHOWNORMAL)),
            42);
  EXPECT_EQ(result(ShellExecuteA(nullptr, "open", Path("missing.pdf").c_str(), nullptr, nullptr, 1)), 2);
  EXPECT_EQ(result(ShellExecuteA(nullptr, "print", Path("doc.pdf").c_str(), nullptr, nullptr, 1)), 31);
  unsetenv("DV_WIN_SHELL_LOG");
  const auto requests = StandInShellRequests();
  // The two calls that failed left neither a request nor a line in the log.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].file, Path("doc.pdf"));
  // Each line holds the verb, the file and a third field, empty here, parted by tabs. Only the
  // value of "pass" is masked; the parameters around it stay readable.
  EXPECT_EQ(Read(log), "open\t" + Path("doc.pdf") + "\t\n" +
                           "open\thttps://example.org/goto.php?user=ann&pass=***&action=1\t\n");
}

TEST_F(ShellTest, RecycleBinIsTheTrashFolder) {
  Write(Path("gone.txt"), "bytes");
  std::string from = Path("gone.txt");
  // pFrom is a list of names closed by an extra null. This adds the one that ends the list, next
  // to the string's own terminator.
  from.push_back('\0');
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  // op keeps a pointer into from, so from must stay alive and unchanged through all the calls
  // below.
  op.pFrom = from.c_str();
  op.fFlags = 0x65C;
  ASSERT_EQ(SHFileOperationA(&op), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("gone.txt")));
  EXPECT_EQ(Read(Path("Trash/files/gone.txt")), "bytes");
  const std::string info = Read(Path("Trash/info/gone.txt.trashinfo"));
  const std::string head = "[Trash Info]\nPath=" + Path("gone.txt") + "\nDeletionDate=";
  ASSERT_EQ(info.substr(0, head.size()), head);
  EXPECT_EQ(info.size(), head.size() + 20);  // YYYY-MM-DDThh:mm:ss and LF
  // The same name again gets a name of its own.
  Write(Path("gone.txt"), "second");
  ASSERT_EQ(SHFileOperationA(&op), 0);
  EXPECT_EQ(Read(Path("Trash/files/gone.txt.2")), "second");
  // The call before has already moved the file away, so the same request finds nothing.
  EXPECT_EQ(SHFileOperationA(&op), static_cast<int>(ERROR_FILE_NOT_FOUND));
  // Without undo the file is removed for good.
  Write(Path("gone.txt"), "third");
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
  ASSERT_EQ(SHFileOperationA(&op), 0);
  // "gone.txt.3" would be the next name in the trash, so its absence shows that the file did not
  // pass through there.
  EXPECT_FALSE(std::filesystem::exists(Path("Trash/files/gone.txt.3")));
  EXPECT_FALSE(std::filesystem::exists(Path("gone.txt")));
}

TEST_F(ShellTest, ShortcutsAreLinkFilesResolvedThroughCom) {
  std::filesystem::create_directories(Path("T"));
  Write(Path("T/t.txt"), "");
  // Both links lead to the same folder and differ in their ending: only ".lnk" makes a shortcut,
  // while "X.LINK" is not reported as one.
  ASSERT_EQ(symlink(Path("T").c_str(), Path("x.lnk").c_str()), 0);
  ASSERT_EQ(symlink(Path("T").c_str(), Path("X.LINK").c_str()), 0);
  SHFILEINFOA info;
  ASSERT_NE(SHGetFileInfoA(Path("x.lnk").c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES), 0u);
  EXPECT_TRUE(info.dwAttributes & SFGAO_LINK);
  EXPECT_FALSE(info.dwAttributes & SFGAO_FOLDER);
  ASSERT_NE(SHGetFileInfoA(Path("X.LINK").c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES), 0u);
  EXPECT_FALSE(info.dwAttributes & SFGAO_LINK);
  EXPECT_EQ(GetFileAttributesA(Path("x.lnk").c_str()), FILE_ATTRIBUTE_ARCHIVE);  // a file, as on Windows
  void* object = nullptr;
  // Objects cannot be created before COM is initialised on the thread.
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &object),
            CO_E_NOTINITIALIZED);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // A repeated initialisation answers S_FALSE but still counts. The CoUninitialize after it takes
  // back only this one, so COM stays ready for the creation below.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &object), S_OK);
  auto* link = static_cast<IShellLinkA*>(object);
  IPersistFile* file = nullptr;
  // QueryInterface hands out a second reference, so file and link are each released, and both
  // before the last CoUninitialize.
  ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
  const std::string lnk = Path("x.lnk");
  // Load wants UTF-16. Widening char by char is right as long as the path is plain ASCII.
  const std::u16string wide(lnk.begin(), lnk.end());
  ASSERT_EQ(file->Load(wide.c_str(), STGM_READ), S_OK);
  EXPECT_EQ(link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH), S_OK);
  char target[MAX_PATH];
  ASSERT_EQ(link->GetPath(target, MAX_PATH, nullptr, 0), S_OK);
  EXPECT_EQ(std::string(target), Path("T"));
  std::filesystem::remove_all(Path("T"));
  // With the folder gone the link leads nowhere, so resolving the loaded shortcut now fails.
  EXPECT_EQ(link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH), E_FAIL);
  file->Release();
  link->Release();
  CoUninitialize();
}


// Builds a version resource as nested nodes. The fixed part is 13 values of 4 bytes, the 52 given
// to the root node. The string table's name "040904B0" joins the language 0x0409 and code page
// 0x04B0 that the translation list repeats.
std::string VersionBlock(uint32_t fileMS, uint32_t fileLS, const std::string& fileVersion, int translations) {
  BlockWriter w;
  w.Node("VS_VERSION_INFO", 52, 0, [&] {
    const uint32_t fixed[13] = {0xFEEF04BD, 0x10000, fileMS, fileLS, fileMS, fileLS, 0x3F, 0, 4, 2, 0, 0, 0};
    // Each 32-bit value goes out as two words, the low one first: 0x00060005 becomes 0x0005, then
    // 0x0006.
    for (uint32_t v : fixed) w.Word(static_cast<uint16_t>(v)), w.Word(static_cast<uint16_t>(v >> 16));
    w.Node("StringFileInfo", 0, 1, [&] {
      w.Node("040904B0", 0, 1, [&] {
        w.Text("CompanyName", "Tarlemo");
        w.Text("FileVersion", fileVersion);
      });
    });
    w.Node("VarFileInfo", 0, 1, [&] {
      w.Node("Translation", static_cast<uint16_t>(4 * translations), 0, [&] {
        for (int i = 0; i < translations; ++i) w.Word(0x0409), w.Word(0x04B0);
      });
    });
  });
  return w.out;
}

TEST_F(ShellTest, VersionResourcesAreReadFromTheFileWithoutRunningIt) {
  // A file of another format that carries the block somewhere inside.
  const std::string file = Path("module.dll");
  // The literal is split because "E" is a hex digit and would be taken into the \x7F escape. Its 9
  // bytes and 3 zeros put the block at offset 12, a multiple of four.
  Write(file, std::string("\x7F" "ELF junk", 9) + std::string(3, '\0') + VersionBlock(0x00060005, 0x00030000, "6.5.3.0", 1) + "tail");
  // Starts at 1 so that the zero checked below must have been written by the call.
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, data.data()));
  void* value = nullptr;
  UINT length = 0;
  // The queries answer pointers into data rather than copies, so data must outlive value.
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00060005u);
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(static_cast<uint16_t*>(value)[0], 0x0409);
  // The table was written as "040904B0"; the lower-case "b0" shows that names are matched without
  // regard to case.
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
  EXPECT_STREQ(static_cast<char*>(value), "6.5.3.0");
  // Seven characters and the terminator.
  EXPECT_EQ(length, 8u);
  ASSERT_TRUE(VerQueryValueW(data.data(), u"\\StringFileInfo\\040904B0\\CompanyName", &value, &length));
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(value)), u"Tarlemo");
  EXPECT_FALSE(VerQueryValueA(data.data(), "\\StringFileInfo\\040904B0\\ProductName", &value, &length));
  // Files without a block, and missing files.
  Write(Path("plain.bin"), std::string(200, 'x'));
  EXPECT_EQ(GetFileVersionInfoSizeA(Path("plain.bin").c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSizeA(Path("none.dll").c_str(), &handle), 0u);
  // A bare name is found in the system folder.
  std::filesystem::create_directories(Path("Windows/System32"));
  std::filesystem::copy_file(file, Path("Windows/System32/sys.dll"));
  EXPECT_EQ(GetFileVersionInfoSizeA("sys.dll", &handle), size);
}

TEST_F(ShellTest, LibrariesServedByStandInsOrAbsent) {
  EXPECT_EQ(LoadLibraryA("ntdll.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetModuleHandleA("ntdll.dll"), nullptr);
  // Static, because the lambdas below must capture nothing to turn into plain function pointers.
  static int calls = 0;
  StandInRegisterLibrary(StandInLibrary{
      "TESTLIB.DLL", [](const char* name) -> FARPROC {
        return std::strcmp(name, "Ping") == 0 ? reinterpret_cast<FARPROC>(+[] { ++calls; }) : nullptr;
      },
      [](unsigned ordinal) -> FARPROC { return ordinal == 7 ? reinterpret_cast<FARPROC>(+[] { calls += 10; }) : nullptr; }});
  // Neither the lower case nor the missing ".dll" keeps the name from matching "TESTLIB.DLL".
  HMODULE m = LoadLibraryA("testlib");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetModuleHandleA("TestLib.dll"), m);
  FARPROC ping = GetProcAddress(m, "Ping");
  ASSERT_NE(ping, nullptr);
  ping();
  // A small number in place of the name pointer asks by ordinal. Ordinal 7 adds 10 to the 1 from
  // Ping, which gives 11.
  GetProcAddress(m, MAKEINTRESOURCEA(7))();
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(8)), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
  // A file loaded as data exposes nothing to run.
  Write(Path("data.dll"), "MZ");
  HMODULE data = LoadLibraryExA(Path("data.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(GetProcAddress(data, "DllGetVersion"), nullptr);
  EXPECT_TRUE(FreeLibrary(data));
}

}  // namespace
