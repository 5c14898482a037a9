#include "ui/win32/UINativeDialog.h"

namespace {
constexpr char kClassName[] = "KWEL:DIALOG";
}  // namespace

bool UINativeDialog::RegisterWindowClass() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &UINativeDialog::Procedure;
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0;
}

void UINativeDialog::UnregisterWindowClass() { UnregisterClassA(kClassName, nullptr); }

bool UINativeDialog::Create(const char* title, int x, int y, int width, int height) {
  Destroy();
  fWindow = CreateWindowExA(0, kClassName, title, WS_CAPTION, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
  if (!fWindow) return false;
  SetWindowLongPtrA(fWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void UINativeDialog::Destroy() {
  if (!fWindow) return;
  SetWindowLongPtrA(fWindow, GWLP_USERDATA, 0);
  DestroyWindow(fWindow);
  fWindow = nullptr;
  fChildren.clear();
}

HWND UINativeDialog::AddChild(const char* className, const char* text, DWORD style, int id, const RECT& frame,
                              UINativeChildTarget* target) {
  if (!fWindow) return nullptr;
  HWND child = CreateWindowExA(0, className, text, style | WS_CHILD, frame.left, frame.top, frame.right - frame.left,
                               frame.bottom - frame.top, fWindow, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                               nullptr, nullptr);
  if (child) fChildren[child] = target;
  return child;
}

void UINativeDialog::RemoveChild(HWND child) {
  if (fChildren.erase(child) != 0) DestroyWindow(child);
}

UINativeChildTarget* UINativeDialog::TargetOf(HWND child) const {
  const auto it = fChildren.find(child);
  return it == fChildren.end() ? nullptr : it->second;
}

LRESULT UINativeDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<UINativeDialog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self && message == WM_COMMAND) {
    // Only a child of this window names its object; any other sender's
    // handle (or a made-up one) finds nothing.
    if (UINativeChildTarget* target = self->TargetOf(reinterpret_cast<HWND>(lParam))) target->OnNotify(wParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
