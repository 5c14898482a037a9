// The colour-space pages inside the colour page's colour-space pane: one per
// colour family, each naming the space and showing the common colour's
// components as sliders and percent fields; moving a slider or typing a
// value changes that component of the selection's colour as one edit. The
// DeviceN, Indexed and Pattern pages only describe the space.
#pragma once

#include <cstdint>
#include <vector>

#include "panels/inspector/InspectorPanels.h"

class InspectorColorSpacePane;
class XAColor;

// One component: its label, slider, percent field and "%" caption, the
// label's text and the slider's background image.
struct InspectorColorRow {
  int32_t label, slider, field, percent;
  int32_t labelText, image;
};

class InspectorColorSpacePage : public InspectorPage {
 public:
  InspectorColorSpacePage(InspectorColorSpacePane& pane, UIPanel& parent, UIViewObject* parentView,
                          int32_t definitionId, int32_t family, int32_t title, std::vector<InspectorColorRow> rows);
  // Shown while the pane shows the page's family.
  bool IsEnabled(int32_t family) override { return family == fFamily; }

 protected:
  // The title, then every row from the pane's colour.
  void Refresh() override;
  // A row's slider or field: that component of the colour, applied.
  void OnControl(int32_t message) override;
  // The title's text: "Pattern on " before it for an underlying space.
  virtual void GetTitle(GText& out);
  // The rows in use and their values as fractions 0..1 of their range.
  virtual int32_t CountRows() const { return static_cast<int32_t>(fRows.size()); }
  virtual void GetFractions(const XAColor& color, double* out) const;
  // The component a fraction of row i stands for.
  virtual double ToComponent(const XAColor& color, int32_t row, double fraction) const;
  // Values the page shows besides the rows.
  virtual void RefreshExtras() {}
  // Whether the page is still the one the pane shows.
  virtual bool IsCurrent();
  const InspectorColorSpacePane& Pane() const { return fPane; }
  const std::vector<InspectorColorRow>& Rows() const { return fRows; }

 private:
  InspectorColorSpacePane& fPane;
  int32_t fFamily;
  int32_t fTitle;
  std::vector<InspectorColorRow> fRows;
};

// The twelve children of the colour-space pane, in their order.
std::vector<UIPanel*> BuildColorSpacePages(InspectorColorSpacePane& pane, UIViewObject* paneView);
void RegisterColorSpacePageLayouts();
