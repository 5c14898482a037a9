// A native window with native child windows, each tied to the object it
// stands for: made plain, a window of the class "KWEL:DIALOG"; the toolkit's
// top-level windows are such windows of their own layer. A child's notification
// (WM_COMMAND with the child's handle) reaches the object tied to that
// child of this window only: the handle is looked up among the window's own
// children, never taken for an address, and a notification from any other
// sender is ignored.
#pragma once

#include <map>

#include "ui/win32/UINativeWindow.h"

class UINativeDialog : public UINativeWindowClient {
 public:
  UINativeDialog() = default;
  UINativeDialog(const UINativeDialog&) = delete;
  UINativeDialog& operator=(const UINativeDialog&) = delete;
  ~UINativeDialog() override { Destroy(); }

  // The window, hidden; false when it cannot be made.
  bool Create(const char* title, int x, int y, int width, int height);
  void Destroy();
  HWND Handle() const { return fHandles.native; }
  // A child window of a standard or registered class, tied to the target
  // (null: a child that notifies no one).
  HWND AddChild(const char* className, const char* text, DWORD style, int id, const RECT& frame,
                UINativeChildTarget* target);
  // Ties a child window made elsewhere to the target; false when it is no
  // child of this window.
  bool AdoptChild(HWND child, UINativeChildTarget* target);
  void RemoveChild(HWND child);
  // Unties every child window tied to the target, which is going away, so
  // that no later message reaches it; the windows stay.
  void ForgetTarget(const UINativeChildTarget* target);
  UINativeChildTarget* TargetOf(HWND child) const;
  // The first child window that the test accepts with the target it is
  // tied to; null for none.
  template <class Test>
  HWND FindChild(Test test) const {
    for (const auto& [child, target] : fChildren)
      if (target && test(child, target)) return child;
    return nullptr;
  }

  // Registers and unregisters the toolkit's window classes, as the
  // toolkit's start and stop do.
  static bool RegisterWindowClass() { return RegisterWindowClasses(); }
  static void UnregisterWindowClass() { UnregisterWindowClasses(); }

  UINativeWindowHandles& NativeHandles() override { return fHandles; }
  uint32_t GetWindowAttributes() const override { return fAttributes; }
  void GetWindowFrame(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override;
  // Only a child window tied to a target, and still a child of this
  // window, is asked; any other sender is nobody's.
  UINativeChildTarget* NativeChildTarget(HWND child) override {
    return child && fHandles.native && GetParent(child) == fHandles.native ? TargetOf(child) : nullptr;
  }

 private:
  UINativeWindowHandles fHandles;
  // A modal layer, for the class and style; its loop is run by its owner.
  uint32_t fAttributes = 0x38620000 | kWindowModal;
  int32_t fX = 0, fY = 0, fWidth = 0, fHeight = 0;
  std::map<HWND, UINativeChildTarget*> fChildren;
};
