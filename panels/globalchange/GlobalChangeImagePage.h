// The "Image" page of Global Change: resamples the colour, grayscale and
// monochrome bitmap images of the scope, one section per image kind.
#pragma once

#include <cstdint>

#include "panels/GlobalChangePalette.h"

// One image kind's settings, kept while the plug-in is loaded.
struct ImageResampleSettings {
  bool enabled = false;
  // 0 average downsampling, 1 subsampling, 2 bicubic downsampling.
  int32_t method = 0;
  // Pixels per inch, at least 1.
  int32_t resolution = 72;
  bool resampleAbove = false;
  int32_t threshold = 100;
};
// Colour, grayscale and monochrome, in that order.
ImageResampleSettings* GetImageResampleSettings();

class GlobalChangeImagePage : public GlobalChangePage {
 public:
  enum : int32_t { kDefinition = 82000 };
  GlobalChangeImagePage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette)
      : GlobalChangePage(category, view, kDefinition, 4, palette) {}
  static void RegisterLayout();

  bool IsComplete() override;
  // While the selection holds images only.
  bool SupportsSelection() override;
  // Per enabled kind: the scope, the image kind's selection (AND the scope),
  // Resample Image.
  void BuildOperations(XAVActionSequence& sequence) override;

 protected:
  void Refresh() override;
  void OnControl(int32_t id) override;
};
