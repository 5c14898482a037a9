/*
 * Sets the pointer shape through Win32 and remembers the resource id of the plug-in cursor asked
 * for last, so that GetShownCursor answers from that record, not from the system.
 */
#include "ui/toolkit/UICursor.h"

#include <atomic>

#include "binding/HostBinding.h"
#include "platform/win/WinWindows.h"
#include "ui/toolkit/UIBitmap.h"

namespace {
std::atomic<int32_t> gShownCursor{0};
HCURSOR gBeforeWait = nullptr;

void ShowSystemCursor(LPCSTR name) {
  gShownCursor = 0;
  SetCursor(LoadCursorA(nullptr, name));
}
}  // namespace

void SetResourceCursor(int32_t id) {
  gShownCursor = id;
  SetCursor(LoadCursorA(gHostBinding.pluginModule, MAKEINTRESOURCEA(id)));
}

void SetArrowCursor() { ShowSystemCursor(IDC_ARROW); }
void SetTextCursor() { ShowSystemCursor(IDC_IBEAM); }
void SetLinkCursor() { SetResourceCursor(1001); }

// The wait cursor leaves gShownCursor as it was, so GetShownCursor keeps answering the earlier id.
void BeginWaitCursor() { gBeforeWait = SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }
void EndWaitCursor() { SetCursor(gBeforeWait); }

int32_t GetShownCursor() { return gShownCursor; }

bool HasResourceBitmap(int32_t id) { return LoadResourceBitmap(id) != nullptr; }
