// The native side of toolkit windows: a top-level native window of the
// class "KWEL:DIALOG" with native child windows, each tied to the object it
// stands for. A child's notification (WM_COMMAND with the child's handle)
// reaches the object tied to that child of this window only: the handle is
// looked up among the window's own children, never taken for an address,
// and a notification from any other sender is ignored.
#pragma once

#include <map>

#include "platform/win/WinWindows.h"

class UINativeChildTarget {
 public:
  virtual ~UINativeChildTarget() = default;
  // The notification of its native child window (the message's wParam).
  virtual void OnNotify(WPARAM parameter) = 0;
};

class UINativeDialog {
 public:
  UINativeDialog() = default;
  UINativeDialog(const UINativeDialog&) = delete;
  UINativeDialog& operator=(const UINativeDialog&) = delete;
  ~UINativeDialog() { Destroy(); }

  // The window, hidden; false when it cannot be made.
  bool Create(const char* title, int x, int y, int width, int height);
  void Destroy();
  HWND Handle() const { return fWindow; }
  // A child window of a standard or registered class, tied to the target
  // (null: a child that notifies no one).
  HWND AddChild(const char* className, const char* text, DWORD style, int id, const RECT& frame,
                UINativeChildTarget* target);
  void RemoveChild(HWND child);
  UINativeChildTarget* TargetOf(HWND child) const;

  // Registers and unregisters the window class, as the toolkit's start and
  // stop do.
  static bool RegisterWindowClass();
  static void UnregisterWindowClass();

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND fWindow = nullptr;
  std::map<HWND, UINativeChildTarget*> fChildren;
};
