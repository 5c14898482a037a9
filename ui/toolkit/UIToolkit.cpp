#include "ui/toolkit/UIToolkit.h"

#include "foundation/base/GArray.h"
#include "foundation/system/GFoundation.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UIViewObject.h"

namespace {

int32_t gStartCount = 0;
GBytes gResourceFolder;

// The standard controls hold their state in the view object itself.
template <int32_t kCode>
UIViewObject* MakeStandardControl(const int32_t*, int32_t id) {
  return new UIViewObject(kCode, id);
}

template <int32_t... kCodes>
void RegisterStandard() {
  (RegisterControlFactory(kCodes, &MakeStandardControl<kCodes>), ...);
}

// The place of a registered code: where a live iterator of the code array
// stands first, then by a scan from the start; -1 when absent.
int FindClassCode(int32_t classCode) {
  GPtrArray* codes = GetControlFactoryRegistry().classCodes;
  if (!codes) return -1;
  return codes->IndexOf(reinterpret_cast<void*>(static_cast<intptr_t>(classCode)));
}

}  // namespace

bool InitUIToolkit(const char* resourceFolder) {
  if (gStartCount > 0) {
    ++gStartCount;
    return true;
  }
  gResourceFolder = GBytes(resourceFolder ? resourceFolder : "");
  if (!GFoundationStart()) return false;
  ++gStartCount;
  // In the order of the toolkit's class table.
  RegisterStandard<kClassCaption, kClassCheckBox, kClassDialogWindow, kClassEditChoice, kClassEditField,
                   kClassEditText, kClassGroupBox, kClassIconButton, kClassListBox, kClassPopupMenu,
                   kClassProgressBar, kClassRadioButton, kClassScreenColorField, kClassScrollBar, kClassScrollView,
                   kClassSliderButton, kClassSpinValue, kClassTabListBox, kClassTabPages, kClassTextButton,
                   kClassView, kClassWheelButton, kClassWindow>();
  // Without a screen the modal dialogs are played from the platform's dialog
  // stand-in, which the host program scripts.
  InstallStandInModalDriver();
  return true;
}

void TermUIToolkit() {
  if (gStartCount <= 0) {
    gStartCount = 0;
    return;
  }
  if (--gStartCount > 0) return;
  ReleaseControlFactories();
  gResourceFolder = GBytes();
  GFoundationStop();
}

int32_t GetUIToolkitStartCount() { return gStartCount; }
const GBytes& GetUIResourceFolder() { return gResourceFolder; }

void RegisterControlFactory(int32_t classCode, UIControlFactory factory) {
  GControlFactoryRegistry& registry = GetControlFactoryRegistry();
  if (!registry.classCodes) {
    registry.classCodes = new GPtrArray;
    registry.factories = new GPtrArray;
  }
  const int index = FindClassCode(classCode);
  void* entry = reinterpret_cast<void*>(factory);
  if (index >= 0) {
    (*registry.factories)[index] = entry;
    return;
  }
  registry.classCodes->Append(reinterpret_cast<void*>(static_cast<intptr_t>(classCode)));
  registry.factories->Append(entry);
}

UIViewObject* CreateControlByClassCode(int32_t classCode, const int32_t* parameters, int32_t value) {
  const int index = FindClassCode(classCode);
  if (index < 0) return nullptr;
  auto factory = reinterpret_cast<UIControlFactory>((*GetControlFactoryRegistry().factories)[index]);
  return factory ? factory(parameters, value) : nullptr;
}

namespace {
GControlFactoryRegistry gControlFactories;

void FreeArray(GPtrArray*& array) {
  delete array;
  array = nullptr;
}
}  // namespace

GControlFactoryRegistry& GetControlFactoryRegistry() { return gControlFactories; }

void ReleaseControlFactories() {
  FreeArray(gControlFactories.classCodes);
  FreeArray(gControlFactories.factories);
}
