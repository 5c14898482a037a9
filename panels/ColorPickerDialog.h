// The colour picker: a modal dialog in which the user chooses a colour from
// the colour repository, from the spot colours of the current document or
// from one of the installed colour libraries, with a preview, the name of
// its colour space and its values. In the document source new and edited
// spot colours live only in the picker's list for the run; in the
// repository source a stored colour can be removed.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "ui/toolkit/UIDialog.h"

class ColorPickerDialog;

// The values of the selected colour in one process model, shown while that
// model is the colour's device family.
class ColorValuesPane : public UIPane {
 public:
  enum Model : int32_t { kCMYK = 70930, kRGB = 70940, kLab = 70950, kGray = 70960 };
  ColorValuesPane(ColorPickerDialog& dialog, UIViewObject* parentView, Model model);

  // Whether the selected colour's device family is one of the pane's.
  bool IsShownFor();
  bool AcceptsUserValue(int32_t) override { return IsShownFor(); }

 protected:
  // Fills the values each time the pane is shown.
  void UpdateControls() override;

 private:
  bool HasFamily(int32_t family) const;
  int32_t ValueCount() const;

  ColorPickerDialog& fDialog;
  Model fModel;
};

class ColorPickerDialog : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 70900,
    kOK = 70901,
    kCancel = 70902,
    kSourcePopup = 70904,
    kList = 70907,
    kPreview = 70909,
    kSpaceText = 70910,
    kNewButton = 70911,
    kEditButton = 70912,
    kRemoveButton = 70913,
    kLicenseText = 70914,
    kDoubleClick = 70727,
  };
  // The sources by popup item; libraries follow the separator.
  enum : int32_t { kRepositorySource = 0, kDocumentSource = 1, kSeparatorItem = 2, kFirstLibrary = 3 };

  // allKinds 0: a spot colour is wanted; the window is titled "Spot Color
  // Picker", the repository lists only its Separation colours and offers
  // no removal.
  explicit ColorPickerDialog(uint8_t allKinds);
  ~ColorPickerDialog() override;

  // Titles the window, fills the source popup and the list of the first
  // source, and makes the value panes; after the window was built.
  void Prepare();
  bool HasSelection() const;
  // The selected row's colour; false (out unchanged) without a row or when
  // the row's colour cannot be had any more.
  bool GetSelectedColor(XAColor& out) const;
  // The selected row's colour, DeviceCMYK (0, 0, 0, 0) without one.
  XAColor GetCurrentColor() const;
  // The popup item of the source shown.
  int32_t GetSource() const { return fSource; }

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnControl(int32_t id) override;
  void OnMessage(int32_t message, void* data) override;

 private:
  void FillColorList();
  // Shows the value pane of the selected colour and the controls.
  void Reactivate() { Show(0); }
  void Select(int32_t index);
  void NewSpotColor();
  void EditSpotColor();
  void RemoveFromRepository();

  // The colour of a row, found once (a repository colour is copied out of
  // the repository document each time it is found).
  bool FindRowColor(int32_t row, XAColor& out) const;

  uint8_t fAllKinds;
  mutable int32_t fCachedRow = -1;
  mutable XAColor fCachedColor{-1.0};
  // Kept apart from the popup, so that the choice outlives the window.
  int32_t fSource = kRepositorySource;
};

// Runs the picker (allKinds as above). Confirmed with a row selected, the
// colour becomes that row's colour and the answer is true; otherwise the
// colour is left as it was.
bool PickColor(uint8_t allKinds, XAColor& color);

// Forgets the libraries read and everything else the picker keeps; at
// unload.
void ReleaseColorPickerState();
