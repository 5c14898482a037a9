/*
 * Checks the Windows file calls and the C runtime's shared streams on real files in the fixture's
 * folder: attributes, searches, sharing, reading and writing, copying, folders, times and line
 * ends. The tests set up files with Path and Write, make a call, then look at the outcome by
 * another way, such as Read or a search. A last error is compared right after the call that set
 * it, because a later call may replace it. Two tests fork a child, since a file held open must
 * also be closed to other processes.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <set>

#include "platform/win/Windows.h"
#include "tests/platform/win/WinTestRoot.h"

namespace {

using FilesTest = WinRootTest;

// Widens byte by byte, which is right for ASCII only; a path with other characters would need a
// real conversion.
std::u16string W(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

TEST_F(FilesTest, AttributesReadOnlyAndHidden) {
  Write(Path("a.txt"), "x");
  // A freshly written file reports the archive attribute, and a folder the directory attribute
  // alone.
  EXPECT_EQ(GetFileAttributesA(Path("a.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesA(root_.c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA(Path("none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A name starting with a dot is not hidden; the attribute is.
  Write(Path(".hidden"), "");
  EXPECT_EQ(GetFileAttributesA(Path(".hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  // The archive attribute is not passed here, yet the wide call below still reports it beside the
  // two that are.
  ASSERT_TRUE(SetFileAttributesA(Path("a.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesW(W(Path("a.txt")).c_str()),
            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // Read-only holds even for a privileged user: no write open, no delete.
  EXPECT_EQ(CreateFileA(Path("a.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFileA(Path("a.txt").c_str()));
  // FILE_ATTRIBUTE_NORMAL clears both attributes. Without this step the delete below would be
  // refused like the one above.
  ASSERT_TRUE(SetFileAttributesA(Path("a.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA(Path("a.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(DeleteFileA(Path("a.txt").c_str()));
}

TEST_F(FilesTest, FindListsMatchesAndOneEntry) {
  // The five bytes are for the size check further down; the upper-case B.TXT shows that patterns
  // ignore case.
  Write(Path("a.txt"), "12345");
  Write(Path("B.TXT"), "");
  Write(Path("c.pdf"), "");
  ASSERT_TRUE(CreateDirectoryA(Path("sub").c_str(), nullptr));
  // Collects the names in a set, so the order in which the search yields them does not matter. A
  // search that cannot start gives an empty set and leaves its last error for the caller.
  auto list = [&](const std::string& pattern) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(Path(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled in the first entry, so it is stored before the next one is
    // asked for.
    do names.insert(data.cFileName);
    while (FindNextFileA(h, &data));
    // The error tells the end of the list from a real failure, and is read before FindClose can
    // change it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(h);
    return names;
  };
  // The pattern *.* also matches names without a dot, such as sub, and the two dot entries.
  EXPECT_EQ(list("*.*"), (std::set<std::string>{".", "..", "a.txt", "B.TXT", "c.pdf", "sub"}));
  EXPECT_EQ(list("*.txt"), (std::set<std::string>{"a.txt", "B.TXT"}));
  EXPECT_EQ(list("?.pdf"), (std::set<std::string>{"c.pdf"}));
  EXPECT_TRUE(list("*.doc").empty());
  // This is the error left by the *.doc search: the folder exists but nothing matches. A missing
  // folder gives ERROR_PATH_NOT_FOUND instead, as checked at the end.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(W(Path("a.txt")).c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"a.txt");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  // A name without wildcards yields one entry, so the second step must fail.
  EXPECT_FALSE(FindNextFileW(h, &data));
  FindClose(h);
  // The wide structure serves only as a buffer here: the search must fail, and its contents are
  // not read afterwards.
  EXPECT_EQ(FindFirstFileA(Path("missing/*.*").c_str(), reinterpret_cast<WIN32_FIND_DATAA*>(&data)),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, SharingFollowsOpenHandles) {
  const std::string f = Path("m.tmp");
  HANDLE shared = CreateFileA(f.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(shared, INVALID_HANDLE_VALUE);
  // An open without sharing fails while another handle is open.
  EXPECT_EQ(CreateFileA(f.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // The open handle does not share deletion, so the file cannot be removed either.
  EXPECT_FALSE(DeleteFileA(f.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(shared);
  // The same open that failed above works once the first handle is closed, so the refusal came
  // from that handle and not from the file.
  HANDLE alone = CreateFileA(f.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(alone, INVALID_HANDLE_VALUE);
  CloseHandle(alone);
  // A stream of the C runtime holds the file too, also for another process.
  FILE* held = _fsopen(f.c_str(), "w", _SH_DENYNO);
  ASSERT_NE(held, nullptr);
  const pid_t child = fork();
  if (child == 0) {
    HANDLE h = CreateFileA(f.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The child reports through its exit code, because a failed expectation in it would not reach
    // the parent. _exit skips the exit handlers and stream buffers it inherited from the test
    // program.
    _exit(h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
  }
  int status = 0;
  // The wait comes before the stream is closed, so that the file is still held when the child
  // tries it.
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::fclose(held);
  EXPECT_TRUE(DeleteFileA(f.c_str()));
}

TEST_F(FilesTest, AnotherProcessHoldsUntilItEnds) {
  const std::string f = Path("DB_000_Active.tmp");
  // The pipe tells the parent when the child has the file open; without it the parent might try
  // too early and succeed.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    FILE* held = _fsopen(f.c_str(), "w", _SH_DENYNO);
    // A failed open is reported too, because the parent waits in read until a byte comes.
    char c = held ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    // Keeps the process, and with it the open stream, alive until the parent kills it.
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(CreateFileA(f.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  // SIGKILL cannot be caught, so the child closes nothing itself and its hold must end with the
  // process. The wait makes sure it has ended before the file is opened again.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  HANDLE h = CreateFileA(f.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST_F(FilesTest, CreateReadWriteSeek) {
  const std::string f = Path("d.bin");
  HANDLE h = CreateFileA(f.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(GetFileSize(h, nullptr), 11u);
  // The write left the position at 11, the end. From 6 only five bytes remain, so the read of 16
  // succeeds with n = 5.
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");
  // 20 back from the end at 11 would be -9, before the start of the file, so the move is refused.
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  CloseHandle(h);
  // Create-always empties an existing file and says it existed.
  h = CreateFileA(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // Here a successful open sets the last error. The code differs from the ERROR_FILE_EXISTS of a
  // refused CREATE_NEW below.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  EXPECT_EQ(Read(f), "");
  EXPECT_EQ(CreateFileA(f.c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(CreateFileA(Path("no/x").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, CopyAndMoveNeverHalfReplace) {
  Write(Path("src"), "new");
  Write(Path("dst"), "old");
  // The last argument TRUE forbids replacing an existing target.
  EXPECT_FALSE(CopyFileA(Path("src").c_str(), Path("dst").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Read(Path("dst")), "old");
  SetFileAttributesA(Path("dst").c_str(), FILE_ATTRIBUTE_READONLY);
  // Replacing is allowed here, but the read-only target still refuses it and keeps its old
  // content.
  EXPECT_FALSE(CopyFileA(Path("src").c_str(), Path("dst").c_str(), FALSE));
  EXPECT_EQ(Read(Path("dst")), "old");
  SetFileAttributesA(Path("dst").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(CopyFileA(Path("src").c_str(), Path("dst").c_str(), FALSE));
  EXPECT_EQ(Read(Path("dst")), "new");
  EXPECT_EQ(Read(Path("src")), "new");
  Write(Path("m"), "moved");
  // A plain move does not replace a target, and reports ERROR_ALREADY_EXISTS where the copy
  // reported ERROR_FILE_EXISTS.
  EXPECT_FALSE(MoveFileA(Path("m").c_str(), Path("dst").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileExA(Path("m").c_str(), Path("dst").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read(Path("dst")), "moved");
  EXPECT_EQ(GetFileAttributesA(Path("m").c_str()), INVALID_FILE_ATTRIBUTES);
  // Nothing is left beside the target.
  size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(root_)) entries += e.path().filename() != "" ? 1 : 0;
  // Just src and dst remain, since m was moved; a temporary file left by a copy or move would make
  // it three.
  EXPECT_EQ(entries, 2u);
}

TEST_F(FilesTest, FolderCalls) {
  EXPECT_TRUE(CreateDirectoryA(Path("f").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(Path("f").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last part of a path is created, so the missing parent x makes this fail.
  EXPECT_FALSE(CreateDirectoryA(Path("x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  Write(Path("f/a"), "");
  EXPECT_FALSE(RemoveDirectoryA(Path("f").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // DeleteFileA does not remove folders; f goes only through RemoveDirectoryA, and only once the
  // file in it is gone.
  EXPECT_FALSE(DeleteFileA(Path("f").c_str()));
  EXPECT_TRUE(DeleteFileA(Path("f/a").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(Path("f").c_str()));
  EXPECT_EQ(GetDriveTypeA(root_.c_str()), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA(Path("missing/dir").c_str()), DRIVE_NO_ROOT_DIR);
}

TEST_F(FilesTest, FileTimesRoundTrip) {
  const std::string f = Path("t");
  Write(f, "x");
  // The third field is the weekday, which the conversion to a file time ignores; the day is the
  // 29th.
  SYSTEMTIME st{2004, 2, 0, 29, 13, 45, 12, 777};
  FILETIME created, written;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &created));
  st.wYear = 2010;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &written));
  HANDLE h = CreateFileA(f.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A null pointer leaves that time as it is, so this sets the creation time alone. The test is
  // skipped where the file system cannot store it.
  if (!SetFileTime(h, &created, nullptr, nullptr)) GTEST_SKIP() << "no extended attributes here";
  // The null creation time must keep the value just set, which the checks of 2004 below confirm.
  ASSERT_TRUE(SetFileTime(h, nullptr, &written, &written));
  CloseHandle(h);
  WIN32_FIND_DATAA data;
  // The times are read back through a search after the handle is closed, so they come from the
  // file and not from the open handle.
  HANDLE find = FindFirstFileA(f.c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  FindClose(find);
  SYSTEMTIME out;
  FileTimeToSystemTime(&data.ftCreationTime, &out);
  EXPECT_EQ(out.wYear, 2004);
  EXPECT_EQ(out.wMonth, 2);
  EXPECT_EQ(out.wDay, 29);
  EXPECT_EQ(out.wSecond, 12);
  EXPECT_EQ(out.wMilliseconds, 777);
  EXPECT_EQ(out.wDayOfWeek, 0);  // a Sunday
  FileTimeToSystemTime(&data.ftLastWriteTime, &out);
  EXPECT_EQ(out.wYear, 2010);
  EXPECT_EQ(out.wHour, 13);
}

TEST_F(FilesTest, TextModeStreamsTranslateLineEnds) {
  const std::string f = Path("text.txt");
  FILE* out = _fsopen(f.c_str(), "w", _SH_DENYNO);
  ASSERT_NE(out, nullptr);
  std::fputs("one\ntwo\n", out);
  std::fclose(out);
  // Each line feed written in text mode arrives in the file as a carriage return and a line feed.
  EXPECT_EQ(Read(f), "one\r\ntwo\r\n");
  Write(f, "a\r\nb\rc\n");
  FILE* in = _wfopen(W(f).c_str(), u"r");
  ASSERT_NE(in, nullptr);
  char buf[32] = {};
  const size_t n = std::fread(buf, 1, sizeof buf, in);
  std::fclose(in);
  // Only the pair \r\n shrinks to \n. The lone \r after b and the lone \n after c stay, so seven
  // bytes become six; the binary stream below gives all seven.
  EXPECT_EQ(std::string(buf, n), "a\nb\rc\n");
  in = _wfopen(W(f).c_str(), u"rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, in), 7u);
  std::fclose(in);
  // An exclusive stream keeps others out and is not emptied by them.
  FILE* exclusive = _fsopen(f.c_str(), "rb", _SH_DENYRW);
  ASSERT_NE(exclusive, nullptr);
  // Mode "w" empties a file, so the refusal must come before that happens; the last read shows the
  // content intact.
  EXPECT_EQ(_fsopen(f.c_str(), "w", _SH_DENYNO), nullptr);
  std::fclose(exclusive);
  EXPECT_EQ(Read(f), "a\r\nb\rc\n");
}

}  // namespace
