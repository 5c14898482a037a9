// The colour page, the first tab of the Object panel: the fill and stroke
// colours of the selection, the repository's Load and Save, and inside it
// the colour-space pane, which works out the selection's common colour and
// shows the page of its colour space, with the "Change Into" buttons.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "foundation/base/GText.h"
#include "panels/inspector/InspectorPanels.h"

class InspectorColorPage : public InspectorPane {
 public:
  enum : int32_t {
    kDefinition = 71100, kTabs = 71102, kFillField = 71111, kStrokeField = 71114, kLoad = 71115, kSave = 71116,
  };
  // Owner data: 1 fill, 2 stroke.
  InspectorColorPage(UIPanel& panel, UIViewObject* panelView);
  bool IsEnabled(int32_t tab) override { return tab == 1; }

 protected:
  std::vector<UIPanel*> BuildChildren() override;
  // The fill and stroke walk, then the two colour fields.
  void Refresh() override;
  void OnControl(int32_t message) override;
  // The tab, and Load and Save by the flags of the chosen paint.
  void OnOwnerDataChanged(int32_t value) override;

 private:
  bool fSameFill = false, fSameStroke = false, fHasFill = false, fHasStroke = false;
};

class InspectorColorSpacePane : public InspectorPane {
 public:
  enum : int32_t {
    kDefinition = 71120, kToGray = 71131, kToRGB = 71132, kToCMYK = 71133, kToSpot = 71134,
  };
  // The family shown: none painted (-1), mixed or missing paints (-2).
  enum : int32_t { kNothingPainted = -1, kMixed = -2 };
  InspectorColorSpacePane(InspectorColorPage& page, UIViewObject* pageView);
  // Takes the colour page's fill/stroke choice; always shown.
  bool IsEnabled(int32_t choice) override;

  // What the colour-space pages read, valid from one refresh to the next.
  bool IsFillChoice() const { return fChoice == 1; }
  int32_t GetFamily() const { return fFamily; }
  const XAColor& GetColor() const { return fColor; }
  bool IsEditable() const { return fEditable; }
  bool IsSameColor() const { return fSameColor; }
  bool HasShading() const { return fShading; }
  bool IsImages() const { return fImages; }
  bool IsSameImageSpace() const { return fSameImageSpace; }
  int32_t GetImageFamily() const { return fImageFamily; }
  const GText& GetImageProfileName() const { return fImageProfileName; }
  // Applies the colour to the chosen paint of the selection, as one edit.
  void ApplyColor(const XAColor& color) const;

 protected:
  std::vector<UIPanel*> BuildChildren() override;
  // The common colour, the family to show and the "Change Into" buttons.
  void Refresh() override;
  void OnControl(int32_t message) override;
  void OnOwnerDataChanged(int32_t) override {}

 private:
  void FindCommonColor();
  void FindImageSpace();
  void EnableChangeInto();
  int32_t fChoice = 1;
  int32_t fFamily = kNothingPainted;
  bool fEditable = false, fSameSpace = false, fSameColor = false, fShading = false, fShadingPattern = false;
  bool fImages = false, fSameImageSpace = false;
  int32_t fImageFamily = kNothingPainted;
  GText fImageProfileName;
  XAColor fColor;
};

// The colour page's and the colour-space pages' layouts.
void RegisterColorPageLayouts();
