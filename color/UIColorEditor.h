// The fill and stroke colour block that several operations' parameter
// editors share: it shows the caller's colour state in the dialog's
// controls, turns control changes into changes of that state, and stores the
// two colours with the operation's parameters as named elements of the
// repository document.
//
// The editor reaches the dialog, the current selection, the spot colour
// picker and the repository document through the two interfaces below, so
// that it runs over whatever dialog controller and document session the
// plug-in provides.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "platform/hostapi/PDFEdit.h"

class XAColor;
class XAParamStore;

// The dialog operations the editor uses, by control id.
class UIColorEditorDialog {
 public:
  virtual ~UIColorEditorDialog() = default;
  virtual void SetControlText(int32_t id, const char* text) = 0;
  virtual void ClearControlText(int32_t id) = 0;
  // The value with 2 + precision decimals (-2: none).
  virtual void SetControlReal(int32_t id, double value, int32_t precision) = 0;
  // The control's text as a number; NaN when it is none.
  virtual double GetControlReal(int32_t id) = 0;
  virtual void CheckControl(int32_t id) = 0;
  virtual void UncheckControl(int32_t id) = 0;
  virtual bool IsControlChecked(int32_t id) = 0;
  virtual void EnableControl(int32_t id, bool enable) = 0;
  virtual void ShowControl(int32_t id, bool show) = 0;
  virtual void SetControlColor(int32_t id, const XAColor& color) = 0;
};

// The current selection, the colour repository's spot colour picker and the
// hidden repository document.
class UIColorEditorServices {
 public:
  virtual ~UIColorEditorServices() = default;
  // The number of selected objects when the selection is not empty and
  // holds page elements only; -1 otherwise.
  virtual int32_t CountSelectedPageElements() = 0;
  // The fill (or stroke) colour of selected element i; false when it has
  // no fill (or stroke).
  virtual bool GetSelectedElementColor(int32_t i, bool stroke, XAColor& out) = 0;
  // Runs the picker; true with the chosen colour and name on OK.
  virtual bool PickSpotColor(XAColor& color, GBytes& name, int32_t mask) = 0;
  // The name itself when no element of the repository has it, else
  // name + "_" + n with the first unused n from 1.
  virtual GBytes MakeUniqueName(const GBytes& name) = 0;
  // Stores a copy of the element under the name, replacing one there.
  virtual void StoreElement(const GBytes& name, PDEElement element) = 0;
  // A copy of the named element for the caller to release; null when none.
  virtual PDEElement FindElement(const GBytes& name) = 0;
};

// The services the editors use; none gives no selection, no pick and no
// repository (SaveColors and LoadColors then store and find nothing).
void SetColorEditorServices(UIColorEditorServices* services);
UIColorEditorServices* GetColorEditorServices();

// Modes of the colour state.
enum : int32_t {
  kColorModeNone = 1,
  kColorModeFill = 2,
  kColorModeStroke = 3,
  kColorModeFillAndStroke = 4,
};
// Sources of a colour.
enum : int32_t {
  kColorKindRepository = 2,
  kColorKindSelectionFill = 3,
  kColorKindSelectionStroke = 4,
  kColorKindGray = 5,
  kColorKindRGB = 6,
  kColorKindCMYK = 7,
};
// Control offsets of the fill block; the stroke block adds 100.
enum : int32_t {
  kColorUseBox = 100,
  kColorSwatch = 101,
  kColorRepositoryRadio = 102,
  kColorLoadButton = 103,
  kColorSelectionRadio = 104,
  kColorSelectionFillOption = 105,
  kColorSelectionStrokeOption = 106,
  kColorDeviceRadio = 107,
  kColorGrayRadio = 108,
  kColorRGBRadio = 109,
  kColorCMYKRadio = 110,
  kColorLabel1 = 111,
  kColorField1 = 112,
  kColorLabel2 = 113,
  kColorField2 = 114,
  kColorLabel3 = 115,
  kColorField3 = 116,
  kColorLabel4 = 117,
  kColorField4 = 118,
  kColorPercent2 = 119,
  kColorPercent3 = 120,
  kColorPercent4 = 121,
  kColorStrokeBlock = 100,
};

class UIColorEditor {
 public:
  UIColorEditor(int32_t baseId, uint8_t selectionFlag) : fBaseId(baseId), fSelectionFlag(selectionFlag) {}

  int32_t ControlId(int32_t offset) const { return fBaseId + offset; }

  void UpdateControls(UIColorEditorDialog& dialog, bool fillPresent, const XAColor& fill, bool strokePresent,
                      const XAColor& stroke, int32_t mode, int32_t& fillKind, int32_t& strokeKind);
  void HandleControl(UIColorEditorDialog& dialog, int32_t id, bool& fillPresent, XAColor& fill, bool& strokePresent,
                     XAColor& stroke, int32_t& mode, int32_t& fillKind, int32_t& strokeKind);
  void GetSelectionColors(bool& commonFill, bool& commonStroke);
  void SaveColors(XAParamStore& store, int32_t& key, const GBytes& baseName, bool saveFill, bool saveStroke,
                  const XAColor& fill, const XAColor& stroke);
  void LoadColors(XAParamStore& store, int32_t& key, bool& fillPresent, bool& strokePresent, XAColor& fill,
                  XAColor& stroke);

 private:
  void UpdateBlock(UIColorEditorDialog& dialog, int32_t block, bool active, bool present, const XAColor& color,
                   int32_t& kind, bool commonFill, bool commonStroke);
  void HandleBlock(UIColorEditorDialog& dialog, int32_t offset, bool stroke, bool& present, XAColor& color,
                   int32_t& mode, int32_t& kind);
  void SaveColor(XAParamStore& store, int32_t key, const GBytes& baseName, bool stroke, const XAColor& color);
  bool LoadColor(XAParamStore& store, int32_t key, bool stroke, XAColor& color);

  int32_t fBaseId;
  uint8_t fSelectionFlag;
};
