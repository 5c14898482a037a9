// The Object panel's "Image" tab: a pane of tabs for the selected images,
// of which the read-only attributes page is built: size in pixels,
// effective resolution, filters and compression, bits per channel, the kind
// of image, the channels, and the colour space with its details (CIE
// points, ICC profile, spot colour with its CMYK equivalent, the spot
// colours of a DeviceN space stepped through one by one).
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "foundation/base/GArray.h"
#include "panels/inspector/InspectorPanels.h"

class XAImage;

class InspectorImagePane : public InspectorPane {
 public:
  enum : int32_t { kDefinition = 79400, kTabs = 79402 };
  InspectorImagePane(UIPanel& panel, UIViewObject* panelView);
  // Tab 4 with the Select Objects tool.
  bool IsEnabled(int32_t tab) override;

 protected:
  std::vector<UIPanel*> BuildChildren() override;
};

class InspectorImageAttributesPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71500, kSize = 71503, kResolution = 71508, kFilters = 71528, kCompression = 71526,
    kBits = 71513, kType = 71515, kChannels = 71517, kIndexed = 71519, kBaseSpace = 71521, kPoints = 71569,
    kDetail = 71581, kAlternate = 71585, kEquivalent = 71530, kCursor = 71590, kCurrent = 71591, kCount = 71593,
    kPrevious = 71594, kNext = 71595,
  };
  InspectorImageAttributesPage(UIPanel& pane, UIViewObject* paneView);
  bool IsEnabled(int32_t tab) override;
  // The n-th colourant (1-based, those named "None" not counted) of a
  // DeviceN colour: its name, and its CMYK equivalent or alternate space.
  void ShowSpotColorantDetails(const XAColor& color, int32_t n);

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  void ClearAll();
  void ShowColorSpace(const XAColor& color, int32_t baseFamily);
  int32_t fCurrent = 1, fSpotCount = 0;
  XAColor fSpotColor;
};

// An image's width and height in samples and its effective resolution in
// dots per inch along the page's axes, from its matrix and its box on the
// page; a resolution whose box has no extent that way is not a number.
void GetImageResolution(const XAImage& image, int32_t size[2], double& horizontal, double& vertical);

// The filters of an image as the pages show them: last filter first, joined
// by "+", "None" without filters; and its compressed size, per mille of the
// original size (capped at 999999), as "%1 % of Original Size".
GText ImageFilterText(const GArray<int32_t>& filters);
GText ImageCompressionText(uint32_t ratio);

void RegisterImagePageLayouts();
