/*
 * Builds a window class from the caller's name, procedure and data size and registers it, with one
 * flag per class making later calls return at once.
 */
#include "ui/win32/UIWindowClass.h"

bool RegisterOwnDrawnClass(bool& registered, const char* name, WNDPROC procedure, int extraBytes, UINT style) {
  if (registered) return true;
  WNDCLASSA windowClass{};
  windowClass.style = style | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.cbWndExtra = extraBytes;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  registered = RegisterClassA(&windowClass) != 0;
  return registered;
}
