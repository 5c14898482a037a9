// The dialogs of the colour repository, the user's own store of named
// colours: "Load Color from Repository" lists the stored colours (all of
// them, or those of some colour families), shows the selected one and
// removes colours; "Save Color into Repository" asks for the name under
// which a colour is stored. Both work on one repository handle, opened on
// first use and kept until unload.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "ui/toolkit/UIDialog.h"

// Colour family masks: bit (family - 1) set lists the colours of that family.
enum : int32_t {
  kSpotColorsMask = 128,          // Separation
  kDeviceAndICCColorsMask = 223,  // all but Lab, DeviceN, Indexed and Pattern
  kAllColorsMask = 0xFFFF,        // the list is not filtered
};

class LoadColorDialog : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 70800,
    kOK = 70801,
    kCancel = 70802,
    kList = 70803,
    kPreview = 70808,
    kRemoveButton = 70809,
    kDoubleClick = 70833,
  };
  // Takes every stored name, keeps those the mask lists and sorts them by
  // their bytes.
  explicit LoadColorDialog(int32_t mask);

  // The names listed, in the system code page, in the list's order.
  const GBytesArray& GetNames() const { return fNames; }
  // The selected row, -1 for none.
  int32_t GetSelectedIndex() const { return fSelected; }
  // The selected row's colour (DeviceGray 0 before any row was chosen).
  const XAColor& GetColor() const { return fColor; }

  // Clears the preview and disables "Remove" without a selected row;
  // otherwise shows the colour and enables "Remove".
  void UpdateControls() override;
  // A row chosen, "Remove" pressed, a double click in the list.
  virtual void OnCommand(int32_t message);

 protected:
  // Drops the names whose stored colour is of a family the mask leaves out.
  virtual void FilterNames(int32_t mask);
  UIViewObject* CreateWindowView() override;
  void Refresh() override { UpdateControls(); }
  void OnControl(int32_t id) override { OnCommand(id); }
  void OnMessage(int32_t message, void* data) override;

 private:
  // The selected row's stored colour becomes the dialog's.
  void LoadSelectedColor();
  void RemoveSelected();

  int32_t fMask;
  XAColor fColor{0.0};
  int32_t fSelected = -1;
  GBytesArray fNames;
};

// "Save Color into Repository".
enum : int32_t {
  kSaveColorDefinition = 70850,
  kSaveColorOK = 70851,
  kSaveColorCancel = 70852,
  kSaveColorNameField = 70854,
};

// Runs "Load Color from Repository" over the colours the mask lists.
// Confirmed with a row selected, the colour becomes the stored colour, the
// name the row's name and the answer is true; otherwise both stay as they
// were. Colours removed in the dialog stay removed either way.
bool PickRepositoryColor(XAColor& color, GText& name, int32_t mask);
// Asks for a name and stores the colour under it (replacing a colour of
// that name) as the fill of a 100 x 100 rectangle; false when cancelled or
// when the colour could not be written to the file (told to the user).
bool SaveColorToRepository(const XAColor& color);
// Runs "Save Color into Repository"; confirmed (only possible with a name
// that is not empty), the name holds the field's text.
bool AskRepositoryColorName(GText& name);

