/*
 * Moves text between the program and the Windows clipboard and passes paths or addresses to the
 * shell. Each clipboard operation opens the clipboard, works on global memory blocks and closes it
 * before returning. Writing goes through one helper that allocates, fills and hands over a block;
 * reading locks the clipboard's own block and limits the scan to its size.
 */
#include "foundation/system/GClipboardService.h"

#include <cstring>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GTextBytes.h"
#include "platform/win/Windows.h"

namespace {

// Places the bytes with a terminating zero of the format's width; the
// clipboard owns the block afterwards.
void Place(UINT format, const uint8_t* data, size_t length, size_t zeroWidth) {
  // SetClipboardData needs a movable block, which has to be locked to get an address for writing.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, length + zeroWidth);
  if (block == nullptr) return;
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  if (p == nullptr) {
    GlobalFree(block);
    return;
  }
  if (length) std::memcpy(p, data, length);
  std::memset(p + length, 0, zeroWidth);
  GlobalUnlock(block);
  // On success the system owns the block and it must not be freed here; after a failure it is
  // still ours.
  if (SetClipboardData(format, block) == nullptr) GlobalFree(block);
}

// The limit is tested before the unit is read, so a block without a terminator is not overrun.
size_t UnitLength(const char16_t* s, size_t maxUnits) {
  size_t n = 0;
  while (n < maxUnits && s[n] != 0) ++n;
  return n;
}

}  // namespace

GClipboardService::~GClipboardService() = default;

int32_t GWinClipboardService::GetTextLength() { return GetClipboardTextLength(); }

int32_t GWinClipboardService::GetText(GText& out) {
  out.Clear();
  if (!OpenClipboard(nullptr)) return 0;
  UINT formats[2] = {CF_UNICODETEXT, CF_TEXT};
  const int format = GetPriorityClipboardFormat(formats, 2);
  // The result is 0 for an empty clipboard and -1 when neither format is present, so both skip the
  // reading.
  if (format > 0) {
    HANDLE data = GetClipboardData(static_cast<UINT>(format));
    const size_t size = data ? GlobalSize(data) : 0;
    const void* p = data ? GlobalLock(data) : nullptr;
    if (p != nullptr) {
      // The lengths stop at the terminator, and never past the block.
      if (format == static_cast<int>(CF_TEXT)) {
        const auto* s = static_cast<const char*>(p);
        const size_t n = strnlen(s, size);
        out.AssignRange(s, static_cast<int32_t>(n), GetSystemEncoding());
      } else {
        // GlobalSize counts bytes, hence half as many units at most, and the unit count is doubled
        // again for AssignRange.
        const size_t n = UnitLength(static_cast<const char16_t*>(p), size / 2);
        out.AssignRange(p, static_cast<int32_t>(n * 2), UnicodeEncoding::Instance());
      }
      // The block still belongs to the clipboard, so it is unlocked but not freed.
      GlobalUnlock(data);
    }
  }
  return CloseClipboard();
}

void GWinClipboardService::SetText(const GText& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  GBytes units;
  text.ConvertTo(units, UnicodeEncoding::Instance());
  NormalizeLineEndUnits(units);
  Place(CF_UNICODETEXT, units.Data(), static_cast<size_t>(units.Length()), 2);
  GBytes ansi;
  // Converted from the normalised units and not from text, so that both formats carry the same
  // line ends.
  GText(units, UnicodeEncoding::Instance()).ConvertTo(ansi, GetSystemEncoding());
  Place(CF_TEXT, ansi.Data(), static_cast<size_t>(ansi.Length()), 1);
  CloseClipboard();
}

int32_t GWinClipboardService::SetBytes(const GBytes& bytes) {
  if (!OpenClipboard(nullptr)) return 0;
  EmptyClipboard();
  // The bytes go out as they are, without the line end conversion that SetText does.
  Place(CF_TEXT, bytes.Data(), static_cast<size_t>(bytes.Length()), 1);
  return CloseClipboard();
}

int32_t GetClipboardTextLength() {
  if (!OpenClipboard(nullptr)) return 0;
  int32_t length = 0;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    const size_t size = GlobalSize(data);
    if (const void* p = GlobalLock(data)) {
      length = static_cast<int32_t>(strnlen(static_cast<const char*>(p), size));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return length;
}

void GOpenInShell(const GText& target) {
  // ShellExecuteA takes a narrow string, and this local keeps the bytes alive until the call
  // returns.
  GBytes path;
  target.ConvertTo(path, GetSystemEncoding());
  ShellExecuteA(nullptr, "open", path.CStr(), nullptr, nullptr,
                SW_SHOWNORMAL);
}
