// The picture egg, the egg of the first trigger word: the Mandelbrot set
// drawn over the whole egg page as an image of 900 by 750 palette indexes.
// A drag zooms into the square dragged (Alt: centred on the press), Ctrl
// and a click go back to the whole set; the arrow keys rotate the palette,
// 1 to 5 choose one, i doubles the iteration limit and Alt and i halve it.
#pragma once

#include <cstdint>
#include <vector>

#include "eggs/XAEasterEgg.h"
#include "platform/hostapi/PDFEdit.h"

class XAPictureEgg : public XAEasterEgg {
 public:
  static constexpr int32_t kColumns = 900, kRows = 750;
  static constexpr int32_t kStartLimit = 256, kSmallestHalvedLimit = 64;

  XAPictureEgg();
  ~XAPictureEgg() override = default;

  void OnMouseMove(int x, int y) override;
  void OnMouseDown(int x, int y, ASInt16 flags, ASInt16 clicks) override;
  bool OnKey(const UIKeyMessage& message) override;

  // The part of the complex plane shown: left, right, bottom, top.
  const double* GetView() const { return fView; }
  int32_t GetLimit() const { return fLimit; }
  // The samples of the view: row by row from the top, each the count of
  // iterations before the point escaped, modulo 256.
  static std::vector<uint8_t> Compute(const double view[4], int32_t limit);
  // The palette of the number (0 to 4; any other gives 0): 256 entries of
  // red, green and blue.
  static std::vector<uint8_t> Palette(int32_t number);

 private:
  // Computes the picture anew and puts it on the page in place of the
  // one there.
  void Recompute();
  // Puts the picture's samples on the page again in the current palette.
  void Recolour();
  // The image of the samples in the palette, filling the page's box.
  PDEImage MakeImage() const;
  // The page's picture replaced by a new image of the samples.
  void ShowPicture();
  // The rectangle dragged from the device point, as a square: left,
  // bottom, right, top in page points.
  void TrackRectangle(int x, int y, double out[4]);

  double fView[4];
  std::vector<uint8_t> fPalette;
  int32_t fLimit = kStartLimit;
  std::vector<uint8_t> fSamples;
};
