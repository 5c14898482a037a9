/*
 * Starts and stops the toolkit and turns class codes into controls through a registry of
 * factories. The first InitUIToolkit brings up the foundation, the native dialog class, fonts,
 * idle relay and definition store, then registers the factories, the English texts and three
 * built-in dialog layouts; the last TermUIToolkit takes this down again. The layout builder asks
 * HasControlFactory about a definition's root class and calls CreateControlByClassCode for its
 * objects, which finds the code's place and runs the factory at the same index. The start count,
 * the resource folder and the registry are globals shared by these functions.
 */
#include "ui/toolkit/UIToolkit.h"

#include <iterator>
#include <string>

#include "foundation/base/GArray.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFoundation.h"
#include "binding/HostBinding.h"
#include "foundation/system/GPathText.h"
#include "platform/win/Windows.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/Caption.h"
#include "ui/toolkit/ContainerViews.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/EditText.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UINativePeers.h"
#include "ui/toolkit/ValueControls.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/Window.h"
#include "ui/toolkit/BobReader.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIIdleRelay.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/win32/UINativeDialog.h"
#include "ui/win32/UITextStyles.h"

namespace {

// Starts not yet matched by a stop; 0 means the toolkit is not running.
int32_t gStartCount = 0;
GBytes gResourceFolder;

// The layout-offset objects change the builder's offset and make no view.
UIViewObject* PushOffset(const int32_t* entries, int32_t) {
  // UIViewObject::SetFrame adds the current offset to the x and y of frames read after this, until
  // PopOffset takes it off again.
  PushLayoutOffset(entries);
  return nullptr;
}
UIViewObject* PopOffset(const int32_t*, int32_t) {
  PopLayoutOffset();
  return nullptr;
}

// Layout entries with tag 2 name these ids: 13, 200 and 14 title the three windows below, and 11
// and 12 label their buttons. %1 and %2 mark the places of inserted values.
constexpr GStringTableEntry kToolkitTexts[] = {
    {1, "Framework DEBUG Alert\n\n%1\n\n"},
    {11, "OK"},
    {12, "Cancel"},
    {13, "Caution"},
    {14, "Warning"},
    {15, "Yes"},
    {16, "No"},
    {200, "Color Picker"},
    {1100, "Don't show this message again"},
    {1101, "BOB Parser Error"},
    {1102, "Error in BOB file \"%1\", on line %2."},
    {2021, "All Files"},
    {2022, "Supported Files"},
    {2421, "Select \"%1\""},
    {2422, "untitled folder"},
    {2423, "Accept all types"},
};

// The toolkit's own windows, in the words of a layout definition.
constexpr int32_t kEnglish = 0x656E5553;
constexpr int32_t kModal = 3;
// An object is its class code and id, for the root also a language word, then entries of tag,
// value count and values. A closing 0 means no children; a closing 1 opens a child list that ends
// with its own 0. So 30, 4, 100, 100, 290, 110 is a frame at (100, 100), 290 wide and 110 high,
// and the last 0 ends the window's child list. A wrong count shifts all the words after it.
constexpr int32_t kDebugAlertDefinition[] = {
    kClassDialogWindow, 1, kEnglish,
    30, 4, 100, 100, 290, 110,  2, 1, 13,  48, 1, kModal,  20, 1, 4,  21, 1, 4,  22, 1, 3,  1,
    kClassIconButton, 2,  30, 4, 12, 10, 32, 32,  8, 1, 1001,  0,
    kClassCaption, 3,  30, 4, 62, 6, 220, 70,  2, 1, 1,  0,
    kClassTextButton, 4,  30, 4, 222, 80, 60, 22,  2, 1, 11,  0,
    0};
// Tags 20 and 21 hold the ids of the buttons with texts 11 (OK) and 12 (Cancel), here 1016 and
// 1015, so renumbering a button means changing its entry too. Tag 34 with bit 1 is read as
// switched off, which starts both colour fields disabled.
constexpr int32_t kColorPickerDefinition[] = {
    kClassDialogWindow, 1010, kEnglish,
    30, 4, 100, 100, 193, 143,  2, 1, 200,  48, 1, kModal,  20, 1, 1016,  21, 1, 1015,  1,
    kClassScreenColorField, 1013,  30, 4, 9, 9, 60, 41,  34, 1, 1,  0,
    kClassScreenColorField, 1014,  30, 4, 9, 53, 60, 41,  34, 1, 1,  0,
    kClassWheelButton, 1011,  30, 4, 75, 9, 86, 86,  8, 1, 1011,  0,
    kClassSliderButton, 1012,  30, 4, 165, 9, 17, 86,  8, 1, 1012,  0,
    kClassTextButton, 1015,  30, 4, 35, 110, 68, 22,  2, 1, 12,  0,
    kClassTextButton, 1016,  30, 4, 114, 110, 68, 22,  2, 1, 11,  0,
    0};
// Caption 2, button 4 and check box 11 carry no tag 2 entry, so the layout gives them no text.
constexpr int32_t kAlertDefinition[] = {
    kClassDialogWindow, 1100, kEnglish,
    30, 4, 100, 100, 320, 190,  2, 1, 14,  48, 1, kModal,  20, 1, 5,  21, 1, 3,  1,
    kClassIconButton, 1,  30, 4, 10, 10, 32, 32,  8, 1, 1001,  0,
    kClassCaption, 2,  30, 4, 56, 10, 251, 100,  0,
    kClassTextButton, 3,  30, 4, 118, 133, 90, 20,  2, 1, 12,  0,
    kClassTextButton, 4,  30, 4, 10, 133, 80, 20,  0,
    kClassTextButton, 5,  30, 4, 217, 133, 90, 20,  2, 1, 11,  0,
    kClassGroupBox, 10,  30, 4, 0, 164, 320, 2,  24, 1, 2,  25, 1, 1,  0,
    kClassCheckBox, 11,  30, 4, 10, 172, 16, 16,  0,
    kClassCaption, 12,  30, 4, 30, 172, 260, 16,  2, 1, 1100,  0,
    0};

// The place of a registered code: where a live iterator of the code array
// stands first, then by a scan from the start; -1 when absent.
int FindClassCode(int32_t classCode) {
  // Null before the first registration and after ReleaseFactoryRegistry; both count as an
  // unregistered code.
  GPtrArray* codes = GetControlFactoryRegistry().classCodes;
  if (!codes) return -1;
  // The array holds the code itself in a pointer-sized slot, not an address, so it must not be
  // dereferenced.
  return codes->IndexOf(reinterpret_cast<void*>(static_cast<intptr_t>(classCode)));
}

}  // namespace

bool InitUIToolkit(const char* resourceFolder) {
  if (gStartCount > 0) {
    ++gStartCount;
    return true;
  }
  // A null folder is kept as an empty one.
  gResourceFolder = GBytes(resourceFolder ? resourceFolder : "");
  // A failure here leaves the count at 0, so no TermUIToolkit is owed and the next call tries the
  // whole start again.
  if (!GFoundationStart()) return false;
  ++gStartCount;
  UINativeDialog::RegisterWindowClass();
  // A font the system cannot make leaves that style and the later ones
  // without a font; the toolkit still starts, as controls then draw with
  // the context's own font.
  CreateTextStyleFonts();
  InstallIdleRelay(new UIIdleRelay());
  // Comes before the RegisterDefinition calls below.
  CreateDefinitionStore();
  BuildBobKeywordTable();
  // In the order of the toolkit's class table.
  RegisterControlFactory(kClassCaption, &Caption::Create);
  RegisterControlFactory(kClassCheckBox, &CheckBox::Create);
  RegisterControlFactory(kClassDialogWindow, &DialogWindow::Create);
  // Edit choice, edit field and spin value are one class, EditField, with a separate factory
  // function for each code.
  RegisterControlFactory(kClassEditChoice, &EditField::CreateEditChoice);
  RegisterControlFactory(kClassEditField, &EditField::CreateEditField);
  RegisterControlFactory(kClassEditText, &EditText::Create);
  RegisterControlFactory(kClassGroupBox, &GroupBox::Create);
  RegisterControlFactory(kClassIconButton, &IconButton::CreateIconButton);
  RegisterControlFactory(kClassListBox, &ListBox::Create);
  RegisterControlFactory(kClassPopupMenu, &PopupMenu::Create);
  RegisterControlFactory(kClassProgressBar, &ProgressBar::Create);
  RegisterControlFactory(kClassRadioButton, &RadioButton::Create);
  RegisterControlFactory(kClassScreenColorField, &ScreenColorField::Create);
  RegisterControlFactory(kClassScrollBar, &ScrollBar::Create);
  RegisterControlFactory(kClassScrollView, &ScrollView::Create);
  RegisterControlFactory(kClassSliderButton, &SliderButton::Create);
  RegisterControlFactory(kClassSpinValue, &EditField::CreateSpinValue);
  RegisterControlFactory(kClassTabListBox, &TabListBox::Create);
  RegisterControlFactory(kClassTabPages, &TabPages::Create);
  RegisterControlFactory(kClassTextButton, &TextButton::CreateTextButton);
  RegisterControlFactory(kClassView, &View::Create);
  RegisterControlFactory(kClassWheelButton, &WheelButton::Create);
  RegisterControlFactory(kClassWindow, &Window::Create);
  // Registered like controls so that the layout builder can run them through
  // CreateControlByClassCode; it ignores their null result.
  RegisterControlFactory(kClassLayoutOffsetPush, &PushOffset);
  RegisterControlFactory(kClassLayoutOffsetPop, &PopOffset);
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kToolkitTexts,
                      static_cast<int32_t>(std::size(kToolkitTexts)));
  // The three definition arrays have static storage, so their addresses stay valid for the whole
  // run.
  RegisterDefinition(kDebugAlertDefinition, nullptr);
  RegisterDefinition(kColorPickerDefinition, nullptr);
  RegisterDefinition(kAlertDefinition, nullptr);
  // Without a screen the modal dialogs are played from the platform's dialog
  // stand-in, which the host program scripts.
  InstallStandInModalDriver();
  return true;
}

void TermUIToolkit() {
  // A stop without a start does nothing and leaves the count at 0.
  if (gStartCount <= 0) {
    gStartCount = 0;
    return;
  }
  // After two starts the first stop leaves 1 and returns here; the second reaches 0 and goes on to
  // release everything.
  if (--gStartCount > 0) return;
  ReleaseFactoryRegistry();
  ReleaseParsedDefinitions();
  ReleaseDefinitionStore();
  ReleaseWindowScales();
  InstallIdleRelay(nullptr);
  DeleteTextStyleFonts();
  UINativeDialog::UnregisterWindowClass();
  // Emptied while the foundation still runs; GetUIResourceFolder answers an empty folder from here
  // until the next start.
  gResourceFolder = GBytes();
  GFoundationStop();
}

void OpenWithShell(const GText& path) {
  // Kept in a local so that the c_str pointer stays valid through the call.
  const std::string bytes = gpath::Ansi(path);
  ShellExecuteA(nullptr, "open", bytes.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

HINSTANCE GetPluginInstance() { return gHostBinding.pluginModule; }
HWND GetHostFrameWindow() { return gHostBinding.hostMainWindow; }
bool IsJapaneseCodePage() { return GetACP() == 932; }
bool IsJapaneseTextStyle(int32_t flags) { return IsJapaneseCodePage() && (flags & 0x80) != 0; }

void GetWindowFrameExtent(int32_t& dx, int32_t& dy, uint32_t style, uint32_t extendedStyle, bool hasMenu,
                          bool forSize) {
  // The window system's metrics of a frame are the same across and down.
  constexpr int kMenuHeight = 15;  // SM_CYMENU
  const int32_t frame = GetSystemMetrics((style & 0x40000) ? SM_CXFRAME : SM_CXDLGFRAME);
  const int32_t caption = GetSystemMetrics((extendedStyle & 0x80) ? SM_CYSMCAPTION : SM_CYCAPTION);
  const int32_t menu = hasMenu ? GetSystemMetrics(kMenuHeight) : 0;
  // With a frame of 4, a caption of 19 and a menu of 20, the size grows by 8 across and 19 + 8 +
  // 20 = 47 down.
  if (forSize) {
    dx = 2 * frame;
    dy = caption + 2 * frame + menu;
  } else {
    // Added to the place wanted for the client area, these give the window's top-left. With the
    // same metrics they are -4 and -43, so a client area at (100, 100) needs its window at (96,
    // 57).
    dx = -frame;
    dy = -(frame + caption + menu);
  }
}

int32_t GetUIToolkitStartCount() { return gStartCount; }
const GBytes& GetUIResourceFolder() { return gResourceFolder; }

void RegisterControlFactory(int32_t classCode, UIControlFactory factory) {
  GControlFactoryRegistry& registry = GetControlFactoryRegistry();
  // The two arrays are created and freed together, so testing one answers for both.
  if (!registry.classCodes) {
    registry.classCodes = new GPtrArray;
    registry.factories = new GPtrArray;
  }
  const int index = FindClassCode(classCode);
  void* entry = reinterpret_cast<void*>(factory);
  // A known code keeps its index and only its factory changes, so the arrays stay aligned.
  if (index >= 0) {
    (*registry.factories)[index] = entry;
    return;
  }
  // Code and factory must be appended as a pair; a lone append would shift every later factory
  // against its code.
  registry.classCodes->Append(reinterpret_cast<void*>(static_cast<intptr_t>(classCode)));
  registry.factories->Append(entry);
}

bool HasControlFactory(int32_t classCode) {
  const int index = FindClassCode(classCode);
  // The index test has to come first, because the factories array may be null when the code was
  // not found. A code registered with a null factory answers false.
  return index >= 0 && (*GetControlFactoryRegistry().factories)[index] != nullptr;
}

UIViewObject* CreateControlByClassCode(int32_t classCode, const int32_t* parameters, int32_t value) {
  const int index = FindClassCode(classCode);
  if (index < 0) return nullptr;
  // Cast back to the very type RegisterControlFactory was given, as calling through another
  // function type would be undefined.
  auto factory = reinterpret_cast<UIControlFactory>((*GetControlFactoryRegistry().factories)[index]);
  if (!factory) return nullptr;
  UIViewObject* made = nullptr;
  {
    // The base constructor can already reach UpdateLiveWindow through MoveBy, when the derived
    // part of the object is not built yet. The inner block ends the hold before GiveNativePeers,
    // which then gets the finished object.
    UINativePeerHold hold;
    made = factory(parameters, value);
  }
  // Made inside a window that has its native window, it has its own at
  // once.
  if (made) GiveNativePeers(*made);
  return made;
}

namespace {
// Defined after its users, which is why the functions above reach it through
// GetControlFactoryRegistry.
GControlFactoryRegistry gControlFactories;

// Takes the pointer by reference so that the registry's own member becomes null. Deleting null
// does nothing, so a second release is harmless.
void FreeArray(GPtrArray*& array) {
  delete array;
  array = nullptr;
}
}  // namespace

GControlFactoryRegistry& GetControlFactoryRegistry() { return gControlFactories; }

void ReleaseFactoryRegistry() {
  FreeArray(gControlFactories.classCodes);
  FreeArray(gControlFactories.factories);
}
