// Pages of the prepress pane: the halftone page (read-only: the halftones
// of the selected objects' common halftone dictionary), the OPI page (the
// OPI comments of one selected image or form, whose file name can be
// changed and which can be removed) and the duplicate page (the user's
// varnish colours, and the selection duplicated as a varnish in the
// current one). Changes are undoable edits.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "panels/inspector/InspectorPanels.h"
#include "pdfmodel/cos/XAOPIInfo.h"

// The text of a transfer function code (1 "-", 2 "Default", 3 "Identity",
// 4 "Custom Function" ... 12 "Built in RIP"; other codes "Unknown").
GText TransferFunctionText(int32_t code);

class InspectorHalftonePage : public InspectorPage {
 public:
  enum : int32_t { kDefinition = 71670, kNames = 71672, kFirstLabel = 71673, kFirstValue = 71681, kRows = 7 };
  InspectorHalftonePage(UIPanel& pane, UIViewObject* paneView) : InspectorPage(pane, paneView, kDefinition) {}
  bool IsEnabled(int32_t tab) override { return tab == 3; }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  void ShowDetails();
  void ShowNoInfo();
  // Row 1 to 7: label text id and value.
  void SetRow(int32_t row, int32_t label, const GText& value);
  bool fAgree = false;
};

class InspectorOPIPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71630, kFirstLabel = 71632, kFirstValue = 71640, kFileName = 71641, kSwitch = 71648,
    kChange = 71649, kRemove = 71659,
  };
  InspectorOPIPage(UIPanel& pane, UIViewObject* paneView) : InspectorPage(pane, paneView, kDefinition) {}
  // Tab 4; choosing another tab stops counting edits of the file name.
  bool IsEnabled(int32_t tab) override;

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  // 1 (OPI 1.3), 2 (OPI 2.0) or 0: the version shown.
  int32_t ShownVersion() const;
  void ShowInfo();
  void UpdateButtons();
  // The file name field's text in the system's code page.
  GBytes TypedFileName();
  GBytes& StoredFileName(int32_t version) { return version == 1 ? fInfo.file13 : fInfo.file20; }
  XAOPIInfo fInfo;
  bool fShow13 = true;
  bool fEdited13 = false, fEdited20 = false;
  // A refresh that finds the element shown and its OPI information as they
  // were, with the page still on its tab, keeps the shown version and the
  // typed file name: the palette refreshes after every control message.
  const void* fShownElement = nullptr;
  bool fKeep = false;
  GText fTyped;
  // Edits of the file name count only while set.
  static inline bool sLive = false;
};

class InspectorDuplicatePage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 79700, kList = 79704, kName = 79707, kOverprint = 79708, kNew = 79710, kDelete = 79711,
    kApply = 79712,
  };
  InspectorDuplicatePage(UIPanel& pane, UIViewObject* paneView) : InspectorPage(pane, paneView, kDefinition) {}
  bool IsEnabled(int32_t tab) override;

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;
};

void RegisterPrepressPageLayouts();
