// The Color Retouch panel: for the line-work and continuous-tone layers of
// prepress files, the colour of the first selected layer as the source, a
// replacement colour the user sets (process CMYK, gray, a spot colour or a
// two-colourant DeviceN colour) with its overprint, and the replacement run
// over the layers of the document, of the current page or inside the area
// the area tools marked, as one undoable edit. A second tab shows the
// marked area's position and size.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "panels/inspector/InspectorPanels.h"
#include "ui/toolkit/UnitField.h"

class XALayer;

class InspectorColorRetouchPane : public InspectorPane {
 public:
  enum : int32_t {
    kDefinition = 78100, kSourceSwatch = 78102, kFirstComponent = 78104, kSourceOverprintLabel = 78112,
    kSourceOverprint = 78113, kReplacementSwatch = 78121, kToCMYK = 78122, kToGray = 78124, kOverprintOn = 78131,
    kOverprintOff = 78133, kOverprintUnchanged = 78135, kReplaceInDocument = 78150, kReplaceOnPage = 78151,
    kReplaceInArea = 78152,
  };
  // The replacement-colour pages shown by the owner data.
  enum : int32_t { kNoPage = 0, kCMYKPage = 1, kGrayPage = 2, kSpotPage = 3, kDeviceNPage = 4 };
  InspectorColorRetouchPane(UIPanel& panel, UIViewObject* panelView);
  bool IsEnabled(int32_t tab) override { return tab == 1; }

  const XAColor& ReplacementColor() const { return fReplacement; }
  // The pages' one way to change the replacement: it is shown in its swatch.
  void SetReplacement(const XAColor& color);

 protected:
  std::vector<UIPanel*> BuildChildren() override { return BuildPages(); }
  std::vector<UIPanel*> BuildPages();
  void Refresh() override;
  void OnControl(int32_t message) override;
  void OnOwnerDataChanged(int32_t value) override;

 private:
  void ShowSource();
  void ShowReplacement();
  void ShowReplacementOverprint();
  // Mode 0 the whole document, 1 the current page; with the area flag only
  // inside the session's area.
  void Replace(int32_t mode, bool inArea);

  XAColor fSource{0.0};
  bool fHasSource = false;
  int32_t fSourceOverprint = 0;
  XAColor fReplacement{0.0};
  bool fHasReplacement = false;
  int32_t fReplacementOverprint = 1;
  // The layer read last and its pick point, by which a change of the
  // selection or of the layer's colour is seen.
  const XALayer* fLayer = nullptr;
  int32_t fLayerState[2] = {0, 0};
  bool fRead = false;
};

// The "Position" tab: the marked area's corners and size in the program's
// unit; empty without an area.
class InspectorRetouchPositionPage : public InspectorPage {
 public:
  enum : int32_t { kDefinition = 78200, kLeft = 78222, kWidth = 78223, kRight = 78224, kBottom = 78232,
                   kHeight = 78233, kTop = 78234 };
  InspectorRetouchPositionPage(UIPanel& panel, UIViewObject* panelView);
  bool IsEnabled(int32_t tab) override { return tab == 2; }

 protected:
  void Refresh() override;

 private:
  UnitField fUnits;
};

// The replacement-colour page (the pane's owner data) that shows a colour:
// gray, CMYK and Separation colours their own; a DeviceN colour with one
// colourant above 0 becomes that colourant's spot colour where its space
// defines one (else it stays on the DeviceN page), with two the DeviceN
// page, with any other number it is converted to CMYK; any other family
// no page.
int32_t RetouchPageFor(XAColor& replacement);
// A slider's (0 to 10000) or a field's (0 to 100) value as a component:
// above 1 it is 1, below 0 or not a number 0.
double RetouchComponent(double value, bool fromSlider);

// "%1%" with the fraction as a whole percent.
GText FormatRetouchPercent(double fraction);

void RegisterColorRetouchLayouts();
