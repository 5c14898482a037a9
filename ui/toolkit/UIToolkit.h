// The start and stop of the UI toolkit and its control-factory registry:
// the class code of every control type with the factory that makes it.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "platform/win/Windows.h"

class GPtrArray;
class GText;

class UIViewObject;

// Makes a control from its layout parameters (tag list) and its id; null
// when it cannot.
using UIControlFactory = UIViewObject* (*)(const int32_t* parameters, int32_t value);

// The class codes of the toolkit's own control types.
enum : int32_t {
  kClassCaption = 0x7FFFFFD0,
  kClassCheckBox = 0x7FFFFFD1,
  kClassColorField = 0x7FFFFFD2,
  kClassDialogWindow = 0x7FFFFFD4,
  kClassEditChoice = 0x7FFFFFD5,
  kClassEditField = 0x7FFFFFD6,
  kClassEditText = 0x7FFFFFD7,
  kClassGroupBox = 0x7FFFFFD8,
  kClassIconButton = 0x7FFFFFD9,
  kClassListBox = 0x7FFFFFDA,
  kClassPopupMenu = 0x7FFFFFDC,
  kClassRadioButton = 0x7FFFFFDD,
  kClassScreenColorField = 0x7FFFFFDE,
  kClassScrollBar = 0x7FFFFFDF,
  kClassScrollView = 0x7FFFFFE1,
  kClassSliderButton = 0x7FFFFFE2,
  kClassSpinValue = 0x7FFFFFE3,
  kClassTabListBox = 0x7FFFFFE4,
  kClassTabPages = 0x7FFFFFE5,
  kClassTextButton = 0x7FFFFFE6,
  kClassView = 0x7FFFFFE7,
  kClassWheelButton = 0x7FFFFFE8,
  kClassWindow = 0x7FFFFFE9,
  kClassProgressBar = 0x7FFFFFEE,
};

// Counted: the first start keeps the resource folder, starts the
// foundation and registers the standard control factories; false when the
// foundation does not start (nothing is counted then). Later starts answer
// true.
bool InitUIToolkit(const char* resourceFolder);
// Counted: the stop that brings the count to 0 releases the factory
// registry first and stops the foundation last.
void TermUIToolkit();
int32_t GetUIToolkitStartCount();
// The resource folder the first start was given.
const GBytes& GetUIResourceFolder();

// The toolkit's platform services. The plug-in module's instance, from
// which cursors and bitmaps load; the host's main window, which owns the
// toolkit's windows and file dialogs (both as the host handed them over).
HINSTANCE GetPluginInstance();
HWND GetHostFrameWindow();
// Whether the system's ANSI code page is the Japanese 932, and whether a
// text style's flags ask for the Japanese variant (bit 0x80) there.
bool IsJapaneseCodePage();
bool IsJapaneseTextStyle(int32_t flags);
// What a window's frame adds to its client area. For a size (forSize):
// the width and height the frame adds; else the client area's offset from
// the window's top-left, negated. The sizing frame's metrics apply with
// the thick-frame style bit, the dialog frame's otherwise; a tool window
// (extended style bit 0x80) has the small caption.
void GetWindowFrameExtent(int32_t& dx, int32_t& dy, uint32_t style, uint32_t extendedStyle, bool hasMenu,
                          bool forSize);

// Asks the system shell to open the path or address (in the system code
// page); nothing is answered.
void OpenWithShell(const GText& path);

// Registers the factory of a class code, replacing the one it had; the
// first registration creates the registry.
void RegisterControlFactory(int32_t classCode, UIControlFactory factory);

// The control-factory registry of the UI toolkit: the class codes and, at the
// same index, their factories. Both null until the first registration, which
// creates the two arrays together. Only the toolkit's RegisterControlFactory
// and CreateControlByClassCode reach the arrays; everyone else goes through
// those calls.
struct GControlFactoryRegistry {
  GPtrArray* classCodes = nullptr;
  GPtrArray* factories = nullptr;
};
GControlFactoryRegistry& GetControlFactoryRegistry();
// Frees both arrays (their live iterators are finished) and clears both
// pointers; neither the controls nor the factory functions are touched.
void ReleaseFactoryRegistry();

bool HasControlFactory(int32_t classCode);
// What the code's factory makes of the parameters and value; null for a
// code that is not registered.
UIViewObject* CreateControlByClassCode(int32_t classCode, const int32_t* parameters, int32_t value);
