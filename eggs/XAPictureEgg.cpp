/*
 * Draws the Mandelbrot set as an indexed image filling the page and lets keys and mouse change it.
 * Compute turns the view and the iteration limit into one byte per pixel, and MakeImage joins
 * those samples with the palette. ShowPicture then swaps the result for the image on the page. A
 * new view or limit has to go through Recompute, while a palette change needs only Recolour, which
 * reuses the samples.
 */
#include "eggs/XAPictureEgg.h"

#include <algorithm>
#include <memory>
#include <new>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/HostCalls.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XAEditCommand.h"
#include "tools/ShapeTools.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIKeyboard.h"

namespace {
constexpr int32_t kPictureWord = 1;
// In the order left, right, bottom, top, which is also the order of fView and of Compute's
// argument.
constexpr double kStartView[4] = {-2.0, 1.2, -1.2, 1.2};
constexpr int32_t kShapeCursor = 3001;
constexpr int32_t kPopOperator = 5;
// The least width and height, in page points, of a zoom rectangle.
constexpr double kSmallestZoom = 10;

GPluginModule gPictureMakerModule(
    [] { SetEasterEggMaker(kPictureWord, []() -> XAEasterEgg* { return new (std::nothrow) XAPictureEgg(); }); },
    [] { SetEasterEggMaker(kPictureWord, nullptr); });

// The picture's edits: no undo entry and no progress shown.
void RunPictureEdit(XAVActionSequence& sequence) {
  SetNextEditMode(3);
  RunEditWithoutUndo(&sequence, nullptr);
}

// Rotates the palette by one entry: towards the start (entry i takes the
// colour of entry i + 1) or towards the end.
void RotatePalette(std::vector<uint8_t>& palette, bool towardsStart) {
  // An entry is three bytes, so the turn is by 3; any other step would mix the colour channels of
  // neighbouring entries.
  if (towardsStart) std::rotate(palette.begin(), palette.begin() + 3, palette.end());
  else std::rotate(palette.begin(), palette.end() - 3, palette.end());
}
}  // namespace

// Counts the steps until a point leaves the circle of radius 2, or stops at limit for one that
// stays inside. In the start view the top left pixel (-2, 1.2) is outside at once, as 4 + 1.44 >
// 4, and gets 1. The point (1.2, 1.2) moves to (1.2, 4.08) first and gets 2.
std::vector<uint8_t> XAPictureEgg::Compute(const double view[4], int32_t limit) {
  const double left = view[0], right = view[1], bottom = view[2], top = view[3];
  std::vector<uint8_t> samples(static_cast<size_t>(kColumns) * kRows);
  for (int32_t row = 0; row < kRows; ++row) {
    // Row 0 is the top edge, as image samples run downwards. The last row and column stop one step
    // short of the bottom and right edges.
    const double y = top - row * (top - bottom) / kRows;
    for (int32_t column = 0; column < kColumns; ++column) {
      const double x = left + (right - left) * column / kColumns;
      double re = x, im = y;
      int32_t count = 1;
      while (count < limit) {
        const double re2 = re * re, im2 = im * im;
        if (re2 + im2 > 4) break;
        // im is set first because it needs the old re; re then uses the squares saved above.
        im = 2 * re * im + y;
        re = re2 - im2 + x;
        ++count;
      }
      // Counts wrap round the 256 palette entries: 256 gives 0 and 300 gives 44.
      samples[static_cast<size_t>(row) * kColumns + column] = static_cast<uint8_t>(count % 256);
    }
  }
  return samples;
}

// The vector starts as zeros, so channels that a case does not set stay black. Number 1 runs blue
// from 255 down to 0, and the default runs it upwards. Number 4 repeats sixteen greys, so that
// entries 1 and 17 are both 16.
std::vector<uint8_t> XAPictureEgg::Palette(int32_t number) {
  std::vector<uint8_t> palette(768);
  for (int32_t i = 0; i < 256; ++i) {
    uint8_t* entry = &palette[static_cast<size_t>(i) * 3];
    const auto v = static_cast<uint8_t>(i);
    switch (number) {
      case 1: entry[2] = static_cast<uint8_t>(255 - i); break;
      case 2: entry[0] = entry[1] = entry[2] = v; break;
      case 3: entry[0] = entry[1] = entry[2] = (i % 2) ? 255 : 0; break;
      case 4: entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(16 * (i % 16)); break;
      default: entry[2] = v; break;
    }
  }
  return palette;
}

// The palette is set before the body runs, because Recompute already builds an image from it.
XAPictureEgg::XAPictureEgg() : XAEasterEgg(true), fPalette(Palette(0)) {
  std::copy(std::begin(kStartView), std::end(kStartView), fView);
  Recompute();
}

PDEImage XAPictureEgg::MakeImage() const {
  ASFixedRect box{};
  PDPageGetMediaBox(GetPage(), &box);
  // An image fills the unit square, so the matrix stretches it to the width and height of the
  // media box, with its lower left corner at the origin.
  const ASFixedMatrix matrix{box.right - box.left, 0, 0, box.top - box.bottom, 0, 0};
  PDEImage image = nullptr;
  RunInHostFrame([&] {
    PDEColorSpace base = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceRGB"));
    // 255 is the highest index, not the number of entries; the table must hold 256 * 3 = 768
    // bytes.
    PDEColorSpace indexed = PDEColorSpaceCreateIndexed(base, 255, fPalette.data(), static_cast<ASUns32>(fPalette.size()));
    PDERelease(reinterpret_cast<PDEObject>(base));
    PDEImageAttrs attrs;
    attrs.flags = kPDEImageIsIndexed;
    attrs.width = kColumns;
    attrs.height = kRows;
    attrs.bitsPerComponent = 8;
    // Eight bits per sample make one byte per pixel, so fSamples must hold width times height
    // bytes: 900 * 750 = 675000.
    image = PDEImageCreate(&attrs, sizeof attrs, &matrix, 0, indexed, nullptr, nullptr, nullptr, fSamples.data(),
                           static_cast<ASUns32>(fSamples.size()));
    PDERelease(reinterpret_cast<PDEObject>(indexed));
  });
  return image;
}

void XAPictureEgg::ShowPicture() {
  PDEImage image = MakeImage();
  // Without a new image the picture already on the page stays.
  if (!image) return;
  PDEContent content = PDEContentCreate();
  PDEContentAddElem(content, -1, reinterpret_cast<PDEElement>(image));
  PDERelease(reinterpret_cast<PDEObject>(image));
  // The picture is the page's only image: the one shown goes, the new one
  // comes, in one edit.
  XAVActionSequence sequence(0, 1, -1, -1);
  // The removal has to come before the addition, or the image selection would take in the new
  // picture as well.
  sequence.Append(new XAVKindSelection(kImageKind));
  sequence.Append(new XAVRemoveSelection());
  sequence.Append(new XAVSelectionOperator(kPopOperator));
  sequence.Append(new XAVKindSelection(kPageKind));
  sequence.Append(new XAVAddObjects(content, 1, -3, 1, 1020, 1));
  sequence.Append(new XAVSelectionOperator(kPopOperator));
  // Released before the sequence runs, so the add action must hold the content by itself until
  // then.
  PDERelease(reinterpret_cast<PDEObject>(content));
  RunPictureEdit(sequence);
}

void XAPictureEgg::Recompute() {
  BeginWaitCursor();
  fSamples = Compute(fView, fLimit);
  EndWaitCursor();
  ShowPicture();
}

void XAPictureEgg::Recolour() { ShowPicture(); }

void XAPictureEgg::OnMouseMove(int, int) { SetResourceCursor(kShapeCursor); }

bool XAPictureEgg::OnKey(const UIKeyMessage& message) {
  const bool isChar = message.message == WM_CHAR;
  const auto code = static_cast<uint32_t>(message.wParam);
  // Arrow keys turn the present palette, so repeated presses add up; a digit replaces it and drops
  // any turning.
  if (message.IsLeftArrow() || message.IsRightArrow()) {
    RotatePalette(fPalette, message.IsLeftArrow());
    Recolour();
  } else if (isChar && code >= '1' && code <= '5') {
    // The keys 1 to 5 select palettes 0 to 4.
    fPalette = Palette(static_cast<int32_t>(code - '1'));
    Recolour();
  } else if (isChar && (code == 'i' || code == 'I')) {
    // The limit changes the counts themselves, so the samples are computed anew. Halving stops at
    // kSmallestHalvedLimit.
    fLimit = UIKeyMessage::IsAltKeyDown() ? std::max(fLimit / 2, kSmallestHalvedLimit) : fLimit * 2;
    Recompute();
  } else {
    return false;
  }
  return true;
}

// A drag may run in any direction and give a negative width or height, so the corners are sorted.
// The result is left, bottom, right, top, which differs from the order of fView.
void XAPictureEgg::TrackRectangle(int x, int y, double out[4]) {
  const TrackedShape shape = TrackShapeDrag(GetPageView(), 0, &CreateRectanglePath, x, y, true);
  const double x0 = FixedToDouble(shape.corner.h), y0 = FixedToDouble(shape.corner.v);
  const double x1 = x0 + FixedToDouble(shape.width), y1 = y0 + FixedToDouble(shape.height);
  out[0] = std::min(x0, x1), out[1] = std::min(y0, y1), out[2] = std::max(x0, x1), out[3] = std::max(y0, y1);
}

void XAPictureEgg::OnMouseDown(int x, int y, ASInt16, ASInt16) {
  if (UIKeyMessage::IsControlKeyDown()) {
    std::copy(std::begin(kStartView), std::end(kStartView), fView);
    Recompute();
    return;
  }
  double r[4];
  TrackRectangle(x, y, r);
  double& left = r[0], &bottom = r[1], &right = r[2], &top = r[3];
  // The picture's proportion: 750 rows to 900 columns.
  top = bottom + FixedToDouble(DoubleToFixed((top - bottom) * 5 / 6));
  ASFixedRect box{};
  PDPageGetMediaBox(GetPage(), &box);
  const double boxLeft = FixedToDouble(box.left), boxRight = FixedToDouble(box.right);
  const double boxBottom = FixedToDouble(box.bottom), boxTop = FixedToDouble(box.top);
  left = std::max(left, boxLeft), right = std::min(right, boxRight);
  top = std::min(top, boxTop), bottom = std::max(bottom, boxBottom);
  // Applied after the clamping, so even a click without a drag selects 10 by 10 points and the
  // view never shrinks to a zero span.
  if (right < left + kSmallestZoom) right = left + kSmallestZoom;
  if (top < bottom + kSmallestZoom) top = bottom + kSmallestZoom;
  const double w = boxRight - boxLeft, h = boxTop - boxBottom;
  // The old edges and spans are saved first, as the assignments below overwrite fView while still
  // needing them. On the 1200 by 1000 page in the start view, a rectangle from 300 to 600 across
  // and 500 to 750 up gives -1.2 to -0.4 and 0 to 0.6. The positions are divided by the page size
  // directly, which relies on a media box starting at 0.
  const double spanX = fView[1] - fView[0], spanY = fView[3] - fView[2], oldLeft = fView[0], oldTop = fView[3];
  fView[0] = oldLeft + (left / w) * spanX;
  fView[1] = oldLeft + (right / w) * spanX;
  fView[3] = oldTop - ((h - top) / h) * spanY;
  fView[2] = oldTop - ((h - bottom) / h) * spanY;
  Recompute();
}
