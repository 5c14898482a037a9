// A guide of a document session: a line across the page at a position, in a
// colour, horizontal (orientation 1: the position is a y) or vertical
// (orientation 2: an x). The move tool snaps the selection to the guides and
// the Guides tool drags them. It is no part of the PDF: it draws itself
// through the session's page view, across the current page, and when it
// goes, moves or changes it invalidates the band it covered so that the host
// draws the page there again.
#pragma once

#include <cstdint>

#include "pdfmodel/cos/CosFeedback.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"

class XADocSession;

class XAGuideMarker {
 public:
  enum : int32_t { kHorizontal = 1, kVertical = 2 };
  // At a page point, or at a device point of the session's page view.
  XAGuideMarker(XADocSession* session, const ASFixedPoint& point, const FeedbackColor& color, int32_t orientation);
  XAGuideMarker(XADocSession* session, int32_t x, int32_t y, const FeedbackColor& color, int32_t orientation);
  XAGuideMarker(const XAGuideMarker&) = default;
  XAGuideMarker& operator=(const XAGuideMarker&) = default;
  // Erases the line.
  virtual ~XAGuideMarker();

  virtual void CopyFrom(const XAGuideMarker& other) { *this = other; }
  virtual const FeedbackColor& GetColor() const { return fColor; }
  virtual void GetDevicePoint(int32_t& x, int32_t& y) const;
  virtual const ASFixedPoint& GetPoint() const { return fPoint; }
  virtual int32_t GetOrientation() const { return fOrientation; }
  // The y of a horizontal guide, the x of a vertical one.
  ASFixed GetPosition() const { return fOrientation == kHorizontal ? fPoint.v : fPoint.h; }
  // Stores the colour, erases the line and draws it anew.
  virtual void SetColor(const FeedbackColor& color);
  virtual void MoveToDevicePoint(int32_t x, int32_t y);
  // Invalidates the old and the new place.
  virtual void SetPoint(const ASFixedPoint& point);
  // The guide turns about its point: a horizontal guide through the point
  // becomes the vertical one through it, and back.
  virtual void SetOrientation(int32_t orientation);
  virtual void SetSession(XADocSession* session) { fSession = session; }
  // Moves by a device distance, converted to page space.
  virtual void MoveByDevice(int32_t dx, int32_t dy);
  // The line through a page point in exclusive-or mode.
  virtual void DrawXorAt(const ASFixedPoint& point) const;
  // The line through its own point in normal mode.
  virtual void Draw() const;
  // Invalidates the one-pixel band round the line.
  virtual void Invalidate() const;
  // Has the host draw the page under the line again, which draws the guide
  // while the guides are shown and leaves it out while they are not.
  void Redraw() const { Invalidate(); }

 private:
  AVPageView View() const;
  // The device ends of the line through the page point across the current
  // page, a pixel beyond its edges; false when there is no page view.
  bool LineThrough(const ASFixedPoint& point, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
  void DrawLine(const ASFixedPoint& point, bool xorMode) const;

  XADocSession* fSession;
  ASFixedPoint fPoint{};
  FeedbackColor fColor;
  int32_t fOrientation;
};
