/*
 * Checks clipboard calls and the global memory blocks that carry their data. Block packs bytes
 * into a handle for SetClipboardData, and Data copies them back out while the clipboard is open.
 * Two tests fork a child that repeats a call from a second process and reports through its exit
 * status.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/win/Windows.h"
#include "tests/platform/win/WinTestRoot.h"

namespace {

using ClipboardTest = WinRootTest;

HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  std::memcpy(GlobalLock(h), bytes, size);
  GlobalUnlock(h);
  return h;
}

// Needs the clipboard open. The string takes the block's full size, so terminators count in
// comparisons; the handle stays the clipboard's and is not freed here.
std::string Data(UINT format) {
  HANDLE h = GetClipboardData(format);
  if (!h) return "<none>";
  const std::string bytes(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return bytes;
}

TEST_F(ClipboardTest, FormatsArePlacedAndReadBack) {
  UINT order[] = {CF_UNICODETEXT, CF_TEXT};
  EXPECT_EQ(GetPriorityClipboardFormat(order, 2), 0);  // empty
  EXPECT_EQ(SetClipboardData(CF_TEXT, Block("x", 2)), nullptr);  // not open
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_TEXT, Block("ab\0", 3)), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(GetPriorityClipboardFormat(order, 2), static_cast<int>(CF_TEXT));
  // With data present but no listed format, the result is -1, distinct from 0 for an empty
  // clipboard.
  UINT other[] = {8};
  EXPECT_EQ(GetPriorityClipboardFormat(other, 1), -1);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Six bytes are three UTF-16 units: 'a', 'b' and the terminator.
  SetClipboardData(CF_UNICODETEXT, Block("a\0b\0\0\0", 6));
  SetClipboardData(CF_TEXT, Block("ab\0", 3));
  CloseClipboard();
  EXPECT_EQ(GetPriorityClipboardFormat(order, 2), static_cast<int>(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(Data(CF_UNICODETEXT), std::string("a\0b\0\0\0", 6));
  EXPECT_EQ(Data(CF_TEXT), std::string("ab\0", 3));
  CloseClipboard();
  // The clipboard lives in the root: another process sees it.
  const pid_t child = fork();
  if (child == 0) {
    bool ok = OpenClipboard(nullptr) && Data(CF_TEXT) == std::string("ab\0", 3);
    CloseClipboard();
    // _exit keeps the child from running the test runner's remaining code and exit handlers.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ClipboardTest, OnlyOneProgramHasItOpen) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  const pid_t child = fork();
  // The parent still holds the clipboard open here, so a refused open is the child's success,
  // status 0.
  if (child == 0) _exit(OpenClipboard(nullptr) ? 1 : 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  CloseClipboard();
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());
}

TEST_F(ClipboardTest, GlobalBlocksLockAndFree) {
  HGLOBAL h = GlobalAlloc(GHND, 10);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 10u);
  auto* p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(p[9], 0);
  EXPECT_EQ(GlobalLock(h), p);
  // Two locks were taken: the first unlock leaves a count of 1 and returns TRUE, the second
  // reaches 0 and returns FALSE.
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

}  // namespace
