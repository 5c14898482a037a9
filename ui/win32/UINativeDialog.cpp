/*
 * Makes a native window and keeps a map from child handles to the objects that hear their
 * notifications. The window procedure finds a target through this map, which does not own it, so a
 * target must be untied with ForgetTarget before it dies.
 */
#include "ui/win32/UINativeDialog.h"

bool UINativeDialog::Create(const char* title, int x, int y, int width, int height) {
  Destroy();
  fX = x;
  fY = y;
  fWidth = width;
  fHeight = height;
  // The frame fields must be set by now: NativeWindow::Create reads them back through
  // GetWindowFrame.
  const SIZE size = NativeWindow::Create(*this, title);
  return size.cx != 0 || fHandles.native != nullptr;
}

void UINativeDialog::GetWindowFrame(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
  x = fX;
  y = fY;
  width = fWidth;
  height = fHeight;
}

void UINativeDialog::Destroy() {
  if (!fHandles.native) return;
  // Cleared first, so that messages sent while the windows are being destroyed find no target.
  fChildren.clear();
  NativeWindow::Destroy(*this);
}

HWND UINativeDialog::AddChild(const char* className, const char* text, DWORD style, int id, const RECT& frame,
                              UINativeChildTarget* target) {
  if (!fHandles.native) return nullptr;
  HWND child = CreateWindowExA(0, className, text, style | WS_CHILD, frame.left, frame.top, frame.right - frame.left,
                               frame.bottom - frame.top, fHandles.native,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  // A null target is stored too, since RemoveChild destroys only windows it finds in the map.
  if (child) fChildren[child] = target;
  return child;
}

bool UINativeDialog::AdoptChild(HWND child, UINativeChildTarget* target) {
  if (!fHandles.native || !child || GetParent(child) != fHandles.native) return false;
  fChildren[child] = target;
  return true;
}

void UINativeDialog::RemoveChild(HWND child) {
  if (fChildren.erase(child) != 0) DestroyWindow(child);
}

void UINativeDialog::ForgetTarget(const UINativeChildTarget* target) {
  for (auto it = fChildren.begin(); it != fChildren.end();) it = it->second == target ? fChildren.erase(it) : ++it;
}

UINativeChildTarget* UINativeDialog::TargetOf(HWND child) const {
  const auto it = fChildren.find(child);
  return it == fChildren.end() ? nullptr : it->second;
}
