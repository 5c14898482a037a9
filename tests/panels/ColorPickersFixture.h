// The colour pickers' fixture: a document with spot colours, the colour
// repository and colour libraries files in a preferences folder of the test
// root, and the user's part in each kind of picker dialog.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "binding/PDFEditCalls.h"
#include "operations/selections/XAVColorSpaceSelections.h"
#include "panels/ColorPickerDialog.h"
#include "panels/EditSpotColorDialog.h"
#include "panels/RepositoryColorDialogs.h"
#include "panels/RepositoryColors.h"
#include "panels/SpotColorPicker.h"
#include "pdfmodel/elements/XAElement.h"
#include "plugin/services/GModuleRegistry.h"
#include "plugin/services/PluginFolders.h"
#include "foundation/system/GFolderTable.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "tests/panels/LabColor.h"
#include "tests/support/AlertToolkit.h"
#include "ui/toolkit/ColorField.h"
#include "platform/win/WinDialogs.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace action_test {

// The user's part in each kind of dialog; a dialog without one is cancelled.
struct Plays {
  std::function<int32_t(SpotColorPicker&)> picker;
  std::function<int32_t(ColorPickerDialog&)> colorPicker;
  std::vector<std::function<int32_t(EditSpotColorDialog&)>> edits;  // in the order they come
  size_t editsPlayed = 0;
  std::function<int32_t(LoadColorDialog&)> load;
  std::function<int32_t(UIModalDialog&)> name;  // "Save Color into Repository"
};

inline int32_t Drive(UIModalDialog& dialog, void* data) {
  int32_t answer = 0;
  if (AlertToolkit::PlayAlert(dialog, answer)) return answer;
  auto* plays = static_cast<Plays*>(data);
  if (auto* d = dynamic_cast<SpotColorPicker*>(&dialog); d && plays->picker) return plays->picker(*d);
  if (auto* d = dynamic_cast<ColorPickerDialog*>(&dialog); d && plays->colorPicker) return plays->colorPicker(*d);
  if (auto* d = dynamic_cast<EditSpotColorDialog*>(&dialog); d && plays->editsPlayed < plays->edits.size())
    return plays->edits[plays->editsPlayed++](*d);
  if (auto* d = dynamic_cast<LoadColorDialog*>(&dialog); d && plays->load) return plays->load(*d);
  if (dialog.GetDefinitionId() == kSaveColorDefinition && plays->name) return plays->name(dialog);
  return dialog.GetCancelButton();
}

inline const char* kFunctionCMYK = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0.1 0.2 0.3 0.4] /N 1 >>";
inline const char* kFunctionRGB = "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0.5 0] /N 1 >>";

class ColorPickersTest : public OperationEditorTest<ActionTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<ActionTest>::SetUp();
    if (HasFatalFailure()) return;
    RegisterControlFactory(kClassColorField, &ColorField::Create);
    GModuleRegistry::Get().StartAll();
    prefs_ = root_ / "prefs";
    std::filesystem::create_directories(prefs_ / "libraries");
    SetFolder(kColorRepositoryKind, FileAt(prefs_ / "Dorvane 4 Color Repository.pdf"));
    SetFolder(kColorLibrariesFolderKind, FileAt(prefs_ / "libraries"));
  }
  void TearDown() override {
    UIModalDialog::SetDriver(nullptr, nullptr);
    GModuleRegistry::Get().StopAll();
    OperationEditorTest<ActionTest>::TearDown();
  }
  static GFile FileAt(const std::filesystem::path& path) {
    GFile file;
    file.SetNativePath(GText(path.c_str()));
    return file;
  }
  // A page that paints with two Separation colours (one with a CMYK, one
  // with an RGB alternate) and a DeviceN of a colorant and Gold.
  void OpenSpotDocument() {
    OpenPdf(OnePage("/CS0 cs 0.5 scn 10 10 50 50 re f /CS1 CS 0.3 SCN 60 60 50 50 re S "
                    "/CS2 cs 0.2 0.4 scn 100 100 20 20 re f",
                    "/ColorSpace << /CS0 [/Separation /Zinc /DeviceCMYK 5 0 R] "
                    "/CS1 [/Separation /apricot /DeviceRGB 6 0 R] /CS2 [/DeviceN [/Zinc /Gold] /DeviceCMYK 7 0 R] >>",
                    {kFunctionCMYK, kFunctionRGB,
                     Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ pop pop 0 0 0 1 }")}));
    input_ = root_ / ("in" + std::to_string(files_ - 1) + ".pdf");
  }
  std::string InputBytes() const {
    std::ifstream in(input_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool RunPicker(XAColor& color, Plays& plays) {
    UIModalDialog::SetDriver(&Drive, &plays);
    const bool picked = SpotColorPicker::Run(color);
    UIModalDialog::SetDriver(nullptr, nullptr);
    return picked;
  }
  bool RunColorPicker(uint8_t allKinds, XAColor& color, Plays& plays) {
    UIModalDialog::SetDriver(&Drive, &plays);
    const bool picked = PickColor(allKinds, color);
    UIModalDialog::SetDriver(nullptr, nullptr);
    return picked;
  }
  static std::vector<std::string> Rows(UIPanel& dialog, int32_t id) {
    std::vector<std::string> out;
    if (auto* list = dynamic_cast<ListBox*>(dialog.GetControl(id)))
      for (int32_t i = 0; i < list->GetItemCount(); ++i) out.push_back(EditorUtf8(list->GetItemText(i)));
    if (auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(id)))
      for (int32_t i = 0; i < popup->GetItemCount(); ++i) out.push_back(EditorUtf8(popup->GetItemText(i)));
    return out;
  }
  static std::string TextOf(UIPanel& dialog, int32_t id) {
    GText text;
    dialog.GetControlText(id, text);
    return EditorUtf8(text);
  }
  static bool Shown(UIPanel& dialog, int32_t id) {
    UIViewObject* control = dialog.GetControl(id);
    return control != nullptr && control->GetVisibleState() != kStateOff;
  }
  // The user's acts, as the toolkit's stand-in driver does them: a value
  // chosen or a text typed in a control (which then reports to the
  // dialog), and a press, which ends the run when it is the default or
  // cancel button and the dialog lets it.
  static void Choose(UIModalDialog& d, int32_t id, int32_t value) {
    d.GetControl(id)->TakeUserValue(value);
    d.Fire(id);
  }
  static void Type(UIModalDialog& d, int32_t id, const char* text) {
    d.GetControl(id)->TypeText(GText(text));
    d.Fire(id);
  }
  static int32_t Press(UIModalDialog& d, int32_t id) {
    d.GetControl(id)->HandleClick();
    if (d.GetEndingButton() != 0) return d.GetEndingButton();
    if (id != d.GetDefaultButton() && id != d.GetCancelButton()) d.Fire(id);
    return 0;
  }
  static bool ChooseRow(UIModalDialog& d, int32_t list, const std::string& name) {
    const std::vector<std::string> rows = Rows(d, list);
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == name) {
        Choose(d, list, static_cast<int32_t>(i));
        return true;
      }
    return false;
  }
  static std::string Name(const XAColor& color) {
    const GBytes name = color.GetSpotName();
    return name.CStr() ? name.CStr() : "";
  }

  // A repository file with colours stored as the repository dialogs store
  // them: the fill of a 100 x 100 rectangle under each name.
  void WriteRepository(const std::vector<std::pair<std::string, XAColor>>& colors) {
    XARepositoryDocument repository(GetFolder(kColorRepositoryKind), false, true);
    for (const auto& [name, color] : colors) {
      PDEPath path = PDEPathCreate();
      PDEGraphicState state;
      PDEDefaultGState(&state, sizeof state);
      color.CopyTo(state.fillColorSpec);
      state.wasSetFlags = kGStateFillFlags;
      PDEElementSetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
      PDEPathSetPaintOp(path, kPDEFill);
      PDEPathAddSegment(path, kPDERect, 0, 0, 100 * fixedOne, 100 * fixedOne, 0, 0);
      repository.StoreElement(GBytes(name.c_str()), reinterpret_cast<PDEElement>(path));
      PDERelease(reinterpret_cast<PDEObject>(path));
    }
    repository.Save();
  }
  static XAColor Separation(const char* name, double c, double m, double y, double k) {
    XAColor color;
    color.MakeSeparation(name, c, m, y, k, 0.5);
    return color;
  }
  void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::filesystem::path prefs_;
  std::filesystem::path input_;
};

}  // namespace action_test
