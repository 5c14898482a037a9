// The first two pages of the Object panel's prepress pane: the read-only
// summary of the selected objects' graphics-state attributes (overprint,
// stroke adjustment, transfer, halftone, black generation, undercolour
// removal, smoothness) and the overprint page, which shows the common fill
// and stroke colours and switches overprint and the overprint mode as one
// edit each.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "panels/inspector/InspectorPanels.h"
#include "panels/inspector/InspectorPrepressPages.h"

class XAElement;
class XASelection;

class InspectorSummaryPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71610, kFillOverprint = 71621, kStrokeOverprint = 71622, kStrokeAdjustment = 71623,
    kTransfer = 71624, kHalftone = 71625, kBlackGeneration = 71626, kUndercolorRemoval = 71627, kSmoothness = 71628,
  };
  InspectorSummaryPage(UIPanel& pane, UIViewObject* paneView);
  bool IsEnabled(int32_t tab) override { return tab == 1; }
  // The text of an attribute kind (transfer, halftone, black generation,
  // undercolour removal) as the element queries answer it: the same texts
  // as the transfer function codes of the halftone page.
  static GText KindText(int32_t kind) { return TransferFunctionText(kind); }

 protected:
  void Refresh() override;
};

class InspectorOverprintPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71650, kFillColor = 71654, kFillButton = 71655, kStrokeColor = 71657, kStrokeButton = 71658,
    kStandardMode = 71661, kIllustratorMode = 71662,
  };
  // The buttons' pictures: agreeing, pushed, mixed.
  enum : int32_t { kAgreeingImage = 7801, kPushedImage = 7802, kMixedImage = 7803 };
  InspectorOverprintPage(UIPanel& pane, UIViewObject* paneView);
  bool IsEnabled(int32_t tab) override { return tab == 2; }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;
  // The two mode buttons from the overprinting objects of the selection
  // (null: none, both disabled).
  virtual void RefreshOverprintMode(XASelection* selection);
  virtual void CollectOverprintMode(XASelection& selection);
  // Notes the mode of an element whose fill (or stroke) overprints; sets
  // `overprints` when it does.
  virtual void NoteOverprintMode(const XAElement& element, bool fill, bool& overprints);

 private:
  // Enables a button by `applies`, gives it the agreeing or mixed picture
  // when its agreement changed and checks it when all agree on "on".
  void ShowButton(int32_t id, bool applies, bool same, int32_t overprint, bool& shownAgreeing);

  bool fSameFillColor = false, fSameStrokeColor = false;
  bool fFillApplies = false, fStrokeApplies = false;
  bool fSameFillOverprint = false, fSameStrokeOverprint = false;
  bool fFillButtonAgreeing = true, fStrokeButtonAgreeing = true;
  bool fOverprintSeen = false, fModesAgree = false;
  int32_t fMode = -1;
};

void RegisterPrepressSummaryPageLayouts();
