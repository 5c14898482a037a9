// The fill and stroke colour block that several operations' parameter
// editors share: it shows the caller's colour state in the dialog's
// controls, turns control changes into changes of that state, and stores the
// two colours with the operation's parameters as named elements of the
// repository document. The selection offered is the current one, the
// repository colours come from the Inspector's spot colour picker.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"

class UIDialog;
class XAColor;
class XAParamStore;
class XARepositoryDocument;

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

  void UpdateControls(UIDialog& dialog, bool fillPresent, const XAColor& fill, bool strokePresent,
                      const XAColor& stroke, int32_t mode, int32_t& fillKind, int32_t& strokeKind);
  void HandleControl(UIDialog& dialog, int32_t id, bool& fillPresent, XAColor& fill, bool& strokePresent,
                     XAColor& stroke, int32_t& mode, int32_t& fillKind, int32_t& strokeKind);
  void GetSelectionColors(bool& commonFill, bool& commonStroke);
  void SaveColors(XAParamStore& store, XARepositoryDocument& repository, int32_t& key, const GBytes& baseName,
                  bool saveFill, bool saveStroke, const XAColor& fill, const XAColor& stroke);
  void LoadColors(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key, bool& fillPresent,
                  bool& strokePresent, XAColor& fill, XAColor& stroke);

 private:
  void UpdateBlock(UIDialog& dialog, int32_t block, bool active, bool present, const XAColor& color,
                   int32_t& kind, bool commonFill, bool commonStroke);
  void HandleBlock(UIDialog& dialog, int32_t offset, bool stroke, bool& present, XAColor& color,
                   int32_t& mode, int32_t& kind);
  void SaveColor(XAParamStore& store, XARepositoryDocument& repository, int32_t key, const GBytes& baseName,
                 bool stroke, const XAColor& color);
  bool LoadColor(const XAParamStore& store, XARepositoryDocument& repository, int32_t key, bool stroke, XAColor& color);

  int32_t fBaseId;
  uint8_t fSelectionFlag;
};

// Installs the colour block of the operations' editors (an editor without
// the selection's colours), as the plug-in does at start-up; the uninstall
// removes it.
void InstallOperationColorBlock();
void UninstallOperationColorBlock();
