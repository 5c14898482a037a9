// The prepress pane's transparency tab: a pane of three pages over the
// selected graphic objects. "Alpha" shows and changes their common constant
// fill and stroke alpha, "Blending" their common list of blend modes,
// "Remove" takes transparency away from the selection or the page. Every
// change is one undoable edit.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"
#include "pdfmodel/resources/XABlendMode.h"

class XASelection;

// The selection when it is not empty and every object is a graphic object
// (text run, sub-path, image, form or shading); null otherwise.
XASelection* InspectorGraphicObjects();

class InspectorTransparencyPane : public InspectorPane {
 public:
  enum : int32_t { kDefinition = 79900, kTabs = 79901 };
  InspectorTransparencyPane(UIPanel& pane, UIViewObject* paneView);
  // Tab 6 of the prepress pane with the Select Objects or a text tool.
  bool IsEnabled(int32_t tab) override;

 protected:
  std::vector<UIPanel*> BuildChildren() override;
};

class InspectorAlphaPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 79905, kStrokeLabel = 79910, kStrokeSlider = 79911, kStrokeField = 79912, kFillLabel = 79913,
    kFillSlider = 79914, kFillField = 79915,
  };
  InspectorAlphaPage(UIPanel& pane, UIViewObject* paneView) : InspectorPage(pane, paneView, kDefinition) {}
  bool IsEnabled(int32_t tab) override { return tab == 1; }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  void ShowValues();
  double fFillAlpha = 1.0, fStrokeAlpha = 1.0;
  bool fFillApplies = false, fStrokeApplies = false;
};

class InspectorBlendingPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 79940, kSelectedLabel = 79946, kSelected = 79947, kAdd = 79948, kRemove = 79949,
    kAvailable = 79950, kReplace = 79951, kAvailableLabel = 79952,
  };
  InspectorBlendingPage(UIPanel& pane, UIViewObject* paneView) : InspectorPage(pane, paneView, kDefinition) {}
  bool IsEnabled(int32_t tab) override { return tab == 2; }

 protected:
  void OnViewCreated() override;
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  void UpdateButtons();
  bool fAgree = false;
  XABlendModeList fModes;
};

class InspectorRemoveTransparencyPage : public InspectorPage {
 public:
  enum : int32_t { kDefinition = 79980, kFromPage = 79983, kFromSelection = 79984 };
  InspectorRemoveTransparencyPage(UIPanel& pane, UIViewObject* paneView)
      : InspectorPage(pane, paneView, kDefinition) {}
  bool IsEnabled(int32_t tab) override { return tab == 3; }

 protected:
  void OnControl(int32_t message) override;
};

void RegisterTransparencyPageLayouts();
