// The clipboard service over the stand-in's clipboard in the test's root.
#include "foundation/system/GClipboardService.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "platform/win/Windows.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {

class ClipboardServiceTest : public StartedFoundation {
 protected:
  // The bytes of a format as placed, terminator included.
  static std::string Raw(UINT format) {
    // Copies the whole block by its size instead of stopping at a zero, which is what lets the
    // tests check terminators. A format that is not there gives an empty string, distinct from the
    // text for a clipboard that did not open.
    std::string out;
    if (!OpenClipboard(nullptr)) return "<not open>";
    // The handle stays the clipboard's property: it is locked for the copy, unlocked before
    // closing, and not freed.
    if (HANDLE data = GetClipboardData(format)) {
      out.assign(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return out;
  }
  // The caller must have the clipboard open. SetClipboardData takes over the block, which has to
  // be movable and unlocked by then, so nothing is freed here. No terminator is added; callers put
  // one into the bytes where they want it.
  static void Put(UINT format, const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    SetClipboardData(format, block);
  }
  static std::string Utf16(const std::u16string& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
  }
};

// A lone line feed, a lone carriage return and a pair each count as one line end, so an existing
// pair is not doubled. Reading back returns the Windows line ends, not the original ones.
TEST_F(ClipboardServiceTest, CopiedTextHasWindowsLineEndsInBothFormats) {
  GClipboardService* clipboard = GetClipboardService();
  ASSERT_NE(clipboard, nullptr);
  const struct {
    const char* in;
    const char* lines;
  } cases[] = {
      {"a\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"a\r\nb\n", "a\r\nb\r\n"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    clipboard->SetText(T(c.in));
    GBytes expected;
    T(c.lines).ConvertTo(expected, UnicodeEncoding::Instance());
    const std::string unicode = Raw(CF_UNICODETEXT);
    // The two extra bytes are the 16-bit zero that ends the Unicode text.
    ASSERT_EQ(unicode.size(), static_cast<size_t>(expected.Length()) + 2);
    EXPECT_EQ(unicode.substr(0, unicode.size() - 2),
              std::string(reinterpret_cast<const char*>(expected.Data()), expected.Length()));
    EXPECT_EQ(unicode.substr(unicode.size() - 2), std::string(2, '\0'));
    // CF_TEXT in the system code page (1252), with one zero.
    GBytes ansi;
    T(c.lines).ConvertTo(ansi, GetSystemEncoding());
    EXPECT_EQ(Raw(CF_TEXT),
              std::string(reinterpret_cast<const char*>(ansi.Data()), ansi.Length()) + '\0');
    // The length is that of the CF_TEXT bytes without the terminator: the accented word counts 4,
    // although it has 5 bytes in UTF-8.
    EXPECT_EQ(clipboard->GetTextLength(), ansi.Length());
    EXPECT_EQ(GetClipboardTextLength(), ansi.Length());
    GText back;
    EXPECT_NE(clipboard->GetText(back), 0);
    EXPECT_EQ(S(back), c.lines);
  }
}

TEST_F(ClipboardServiceTest, ReadsUnicodeFirstAndTextInTheSystemEncoding) {
  GClipboardService* clipboard = GetClipboardService();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  Put(CF_TEXT, std::string("caf\xE9", 4) + '\0');
  CloseClipboard();
  GText text;
  EXPECT_NE(clipboard->GetText(text), 0);
  EXPECT_EQ(S(text), "caf\xC3\xA9");

  ASSERT_TRUE(OpenClipboard(nullptr));
  // The clipboard was not emptied this time, so CF_TEXT is still there beside the new format, and
  // the Unicode text has to win.
  Put(CF_UNICODETEXT, Utf16(u"\u65E5\u672C") + std::string(2, '\0'));
  CloseClipboard();
  EXPECT_NE(clipboard->GetText(text), 0);
  EXPECT_EQ(S(text), "\xE6\x97\xA5\xE6\x9C\xAC");
  // The text length counts the CF_TEXT bytes only.
  EXPECT_EQ(clipboard->GetTextLength(), 4);

  // Data without a terminator is read to the end of its block, no further.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  Put(CF_TEXT, "abc");
  CloseClipboard();
  EXPECT_NE(clipboard->GetText(text), 0);
  EXPECT_EQ(S(text), "abc");
  EXPECT_EQ(GetClipboardTextLength(), 3);
}

TEST_F(ClipboardServiceTest, SetBytesPlacesTextOnly) {
  GClipboardService* clipboard = GetClipboardService();
  clipboard->SetText(T("old"));
  EXPECT_NE(clipboard->SetBytes(GBytes("raw\x01", 4)), 0);
  // One zero is added to the four bytes given. The earlier Unicode text must be gone too, since
  // GetText would prefer it and return "old".
  EXPECT_EQ(Raw(CF_TEXT), std::string("raw\x01\0", 5));
  EXPECT_EQ(Raw(CF_UNICODETEXT), "");
}

TEST_F(ClipboardServiceTest, AClipboardHeldElsewhereChangesNothing) {
  GClipboardService* clipboard = GetClipboardService();
  clipboard->SetText(T("kept"));
  // The first pipe tells the parent that the child holds the clipboard, the second tells the child
  // to let go. Without the first, the parent could run its checks before the clipboard is taken.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = OpenClipboard(nullptr) ? 1 : 0;
    (void)!write(ready[1], &c, 1);
    (void)!read(release[0], &c, 1);
    CloseClipboard();
    // Leaves at once, so the child does not run the rest of the test or the fixture's cleanup on
    // the shared folder.
    _exit(0);
  }
  char opened = 0;
  ASSERT_EQ(read(ready[0], &opened, 1), 1);
  ASSERT_EQ(opened, 1);
  // Starts with content to show that a failed read clears the text.
  GText text = T("x");
  EXPECT_EQ(clipboard->GetText(text), 0);
  EXPECT_EQ(text.Length(), 0);
  clipboard->SetText(T("lost"));
  EXPECT_EQ(clipboard->SetBytes(GBytes("lost", 4)), 0);
  EXPECT_EQ(clipboard->GetTextLength(), 0);
  const char go = 1;
  ASSERT_EQ(write(release[1], &go, 1), 1);
  // Waits until the child has closed the clipboard and ended; only then can the last read succeed
  // and show that neither "lost" got in.
  waitpid(child, nullptr, 0);
  EXPECT_NE(clipboard->GetText(text), 0);
  EXPECT_EQ(S(text), "kept");
}

TEST_F(ClipboardServiceTest, OpenInShellAsksTheShellToOpen) {
  StandInClearShellRequests();
  GOpenInShell(T("https://example.org/a b"));
  const auto requests = StandInShellRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].verb, "open");
  EXPECT_EQ(requests[0].file, "https://example.org/a b");
}

}  // namespace
