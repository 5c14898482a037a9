// The Inspector's panel of the EyeDropper tool: each pick of the tool shows
// the object type it came from, a swatch, the colour space in words, the
// component values in the group of the colour's family, and the overprint
// state. The page changes nothing in the document; the picked state lives
// beside it, emptied whenever the page is made, hidden or destroyed.
#pragma once

#include <cstdint>
#include <vector>

#include "panels/inspector/InspectorPanels.h"
#include "tools/ToolReadouts.h"

class GText;
class XAColor;

class InspectorEyeDropperPanel : public InspectorToolPanel {
 public:
  enum : int32_t { kDefinition = 75000, kHeader = 75001 };
  InspectorEyeDropperPanel(UIPanel& p, UIViewObject* w) : InspectorToolPanel(p, w, kDefinition, {14}) {}
  // A negative id empties the header.
  void ShowStatus(int32_t textId);

 protected:
  std::vector<UIPanel*> BuildChildren() override;
};

class InspectorColorValuesPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 75100, kObjectType = 12002, kSwatch = 12011, kColorSpace = 12032, kOverprint = 12042,
    kGrayGroup = 12100, kRGBGroup = 12200, kCMYKGroup = 12300, kLabGroup = 12400, kSpotGroup = 12500,
    kDeviceNGroup = 12600, kPatternGroup = 12700, kICCGroup = 12800,
  };
  InspectorColorValuesPage(InspectorEyeDropperPanel& panel, UIViewObject* panelView);
  ~InspectorColorValuesPage() override;
  static InspectorColorValuesPage* Current();
  // The picked state on the page: the colour (null: nothing picked) with its
  // overprint value and object kind (-1: nothing picked).
  void ShowPickedColor();

 protected:
  void Refresh() override { ShowPickedColor(); }
  void OnControl(int32_t message) override;
  void OnDeactivate() override;

 private:
  // Shows the one group (0: none) and hides the others.
  void ShowGroup(int32_t group);
  void ShowRGB(const XAColor& color);
  void ShowCMYK(const XAColor& color);
  void ShowLab(const XAColor& color);
  void ShowSpot(const XAColor& color);
  void ShowDeviceN(const XAColor& color);
  void ShowICCBased(const XAColor& color);
  // The label and value pairs of the spot and ICC groups from `first`: the
  // labels' text ids and the values, as percentages or not.
  void ShowPairs(int32_t first, std::initializer_list<int32_t> labels, const double* values, bool percent);

  InspectorEyeDropperPanel& fPanel;
};

// The tool's entry: copies the colour into the picked state and shows it;
// nothing while the page does not exist.
void SetEyeDropperColor(const XAColor* color, int32_t overprint, int32_t kind);
// A component in 0..1 as text: x × 255 cut toward zero, or with the flag or
// the "Show as Percentage" preference x × 100 with one decimal and "%".
void FormatColorComponent(double value, bool percent, GText& out);

void RegisterEyeDropperPageLayout();
void FillEyeDropperReadouts(ToolReadouts& readouts);
