// The "Edit Spot Color" dialog: the name of a Separation colour and the
// four values of its DeviceCMYK alternate, each as a slider and a field.
// The colour is changed in place while the user edits it; a new name must
// not repeat another name of the spot colour list.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "ui/toolkit/UIDialog.h"

class SpotColorList;

class EditSpotColorDialog : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 70750,
    kOK = 70751,
    kCancel = 70752,
    kNameField = 70754,
    kPreview = 70756,
  };
  // The slider and the field of component k (C, M, Y, K).
  static int32_t SliderOf(int32_t k) { return 70761 + 5 * k; }
  static int32_t FieldOf(int32_t k) { return 70762 + 5 * k; }

  EditSpotColorDialog(XAColor& color, const SpotColorList& list);
  bool IsChanged() const { return fChanged; }
  // Trims the typed name (blanks at both ends) and, when it is the starting
  // name or no listed entry has it, renames the colour and answers true;
  // otherwise tells the user and answers false.
  bool ValidateName();
  // Whether the name check passed when the user confirmed.
  bool IsNameAccepted() const { return fNameAccepted; }

 protected:
  void Refresh() override;
  void OnControl(int32_t id) override;
  // The default button and Enter confirm only a name that passes.
  bool CanAccept() override;

 private:
  void ApplyComponent(int32_t control, int32_t k);
  // "OK" while the name holds something other than blanks.
  void EnableOK();

  XAColor& fColor;
  const SpotColorList& fList;
  GBytes fStartName;
  bool fChanged = false;
  bool fNameAccepted = false;
};

// Runs the dialog on the colour (a Separation colour with a DeviceCMYK
// alternate). True when the user confirmed after changing something, even
// back to the starting value; otherwise the caller discards the colour.
bool EditSpotColor(XAColor& color, const SpotColorList& list);
