// A small rasteriser of editing-layer content over cairo, for the off-screen
// questions drawing code asks: was anything painted in this small area, and
// which colour is at this point. Paths are filled with their fill rule and
// stroked with width, caps, joins and dash; text paints its glyph areas (the
// character quads); images their unit square (with their samples when they
// are 8-bit gray or RGB, a mid grey otherwise); shadings the area of their
// clip; forms are drawn inside their box; clips are respected. Colours are
// device colours taken from the graphics state; transparency is not drawn.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>

#include "platform/host/HostElements.h"

struct WinBitmapBits;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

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

 private:
  void Draw(const HostPDEObj& elem, const HostMatrix& base, int depth);
  void DrawContentAt(PDEId content, const HostMatrix& base, int depth);
  void ApplyClip(PDEId clip, const HostMatrix& base, int depth);
  // Sets the colour to paint in: the element's, or while an uncoloured
  // Type 3 glyph is drawn, the colour of its text.
  void Paint(const PDEColorSpec& spec);

  int width_, height_;
  HostMatrix toDevice_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  const PDEColorSpec* glyphColor_ = nullptr;
};
