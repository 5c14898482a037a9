// The host's rasteriser of editing-layer content over cairo, for the
// off-screen questions drawing code asks (was anything painted in this small
// area, which colour is at this point) and for drawing into the bitmaps of
// device contexts. Paths are filled with their fill rule and stroked with
// width, caps, joins and dash; text paints its glyphs' outlines through the
// font programs (HostFontOutlines), in every render mode, clips included;
// images paint their samples (HostImageRaster) in their colour space,
// masked by colour keys, stencil masks and soft masks; shadings paint their
// colours (HostShading), patterns tile their cells or spread their shading;
// forms inherit the graphics state they are drawn in, and transparency
// groups are composited whole; constant alpha and blend modes become cairo
// operators; optional content that is off is not drawn. Colours are sRGB
// through HostColorSpace. What cannot be drawn from its data (an image of
// an unknown filter, a font without a program) still paints its area, so
// that hit tests see it, and is noted in Problems().
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/HostElements.h"

struct WinBitmapBits;
class HostColorSpace;
class HostFontOutlines;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

class HostRasterizer {
 public:
  // A transparent ARGB bitmap of width x height pixels; toDevice maps the
  // content's space (for a page: its default user space) to pixels, y down.
  HostRasterizer(int width, int height, const HostMatrix& toDevice);
  ~HostRasterizer();
  HostRasterizer(const HostRasterizer&) = delete;
  HostRasterizer& operator=(const HostRasterizer&) = delete;

  // The matrix that shows a page's box (left, bottom, right, top) at a
  // scale in pixels per unit, turned by rotate degrees (a multiple of 90)
  // clockwise, its top-left corner at pixel (0, 0).
  static HostMatrix PageMatrix(const double box[4], int rotate, double scale);

  // Everything transparent again.
  void Clear();
  // Draws every element of a content object, or one element.
  void DrawContent(PDEId content);
  void DrawElement(PDEId elem);
  // Parses and draws a page's content (the page's Cos document is cosDoc).
  void DrawPage(ASUns32 cosDoc, QPDFObjectHandle page);
  // Draws a content through another matrix, limited to the pixel
  // rectangle rect = {left, top, right, bottom} when one is given.
  void DrawContent(PDEId content, const HostMatrix& toDevice, const int* rect);

  // The bitmap as a window the drawing entries take, and the bitmap of such
  // a window: null for a handle that is no live bitmap.
  void* Window() { return this; }
  static HostRasterizer* FromWindow(void* window);

  // Whether any pixel of the rectangle [left, right) x [top, bottom) in
  // pixels was painted; parts outside the bitmap count as unpainted.
  bool AnyPixelSet(int left, int top, int right, int bottom) const;
  // The colour at a pixel as 0xAARRGGBB (not premultiplied); 0 outside.
  uint32_t ColorAt(int x, int y) const;

  // The bitmap of a memory device context, as the background to draw on,
  // and back: a monochrome bitmap takes black wherever the drawing left a
  // colour other than white.
  void LoadBitmap(const WinBitmapBits& bits);
  void StoreBitmap(WinBitmapBits& bits) const;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // What could not be drawn as its data says, once each, since the bitmap
  // was made.
  const std::vector<std::string>& Problems() const { return problems_; }

  // What drawing inherits: the matrix into device space, the graphics
  // state of the forms around, and the transparency in force.
  struct Scope;
  struct Paint;

 private:
  void Draw(const HostPDEObj& elem, const Scope& scope);
  void DrawContentAt(PDEId content, const Scope& scope);
  // An element other than text, in the state it paints in.
  void DrawPainted(HostPDEObj& elem, const Paint& paint, const Scope& scope);
  void DrawText(const HostPDEObj& text, const Scope& scope);
  // A run of a Type 3 font: each glyph's procedure drawn through the font
  // matrix to the character's place (m: the text's space to device).
  void DrawType3Run(const HostPDEObj& text, size_t run, const HostMatrix& m, const Paint& paint, const Scope& scope);
  void DrawImage(HostPDEObj& image, const Scope& scope, const Paint& paint);
  void DrawShading(const HostPDEObj& shading, const Scope& scope, const Paint& paint);
  void DrawForm(HostPDEObj& form, const Scope& scope, const Paint& paint);
  void ApplyClip(PDEId clip, const Scope& scope);
  // Draws through `draw(paint, scope)`; under the paint's soft mask, aside
  // and then through the mask with the paint's blend mode.
  template <class DrawFn>
  void WithSoftMask(const Paint& paint, ASUns32 cosDoc, const Scope& scope, DrawFn&& draw);
  // The outlines of a text element's characters (of one run, or of the
  // runs that clip) as cairo's path, in the element's space; a character
  // whose font has no program adds its box. `snap` puts each glyph's
  // origin on a pixel corner.
  void AddTextPath(const HostPDEObj& text, int onlyRun, bool clipping, bool snap);
  // Paints with a colour: fills, strokes or masks through `draw`, under
  // the alpha and blend mode given.
  template <class DrawFn>
  void PaintWith(const HostPaint& color, double alpha, int blend, const Scope& scope, DrawFn&& draw);
  // The sRGB colour of a colour (false: it paints nothing), and a pattern's
  // source in device space (null when it cannot be drawn).
  bool ColorOf(const HostPaint& color, double rgb[3]);
  cairo_pattern_t* PatternSource(const HostPaint& color, const Scope& scope);
  // A tiling pattern's cell drawn at the device's resolution, repeated;
  // `rgb` paints an uncoloured pattern's cell.
  cairo_pattern_t* TilingPattern(const HostPDEObj& pattern, const HostMatrix& toDevice, const double* rgb,
                                 const Scope& scope);
  // The alpha a soft mask dictionary gives, as an A8 surface the size of
  // what is being drawn on: its group drawn through `space` (where the
  // state was set) over its backdrop, as luminosity or alpha.
  cairo_surface_t* SoftMask(QPDFObjectHandle mask, ASUns32 cosDoc, const HostMatrix& space, const Scope& scope);
  std::shared_ptr<const HostColorSpace> SpaceOf(PDEId space);
  HostFontOutlines* FontOf(PDEId font);
  void Problem(const std::string& what);

  int width_, height_;
  HostMatrix toDevice_;
  cairo_surface_t* surface_;
  cairo_t* cr_;  // where drawing goes: the bitmap, or a pattern's cell
  // An uncoloured pattern's cell paints in the pattern's colour, and the
  // glyphs of a Type 3 font that declare their box paint shapes only.
  bool forced_ = false;
  double forcedRgb_[3] = {0, 0, 0};
  std::unordered_map<PDEId, std::shared_ptr<const HostColorSpace>> spaces_;
  std::unordered_map<PDEId, std::shared_ptr<HostFontOutlines>> fonts_;
  std::vector<std::string> problems_;
  size_t drawn_ = 0;  // elements drawn by the drawing under way
};
