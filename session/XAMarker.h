// A marker of a document session: a small crosshair at a page point, kept in
// the session's marker list. The transform tools mark their reference point
// with one, the Measure tool its two end points. It is no part of the PDF:
// it draws itself through the session's page view and, when it goes or
// moves, invalidates the square it covered so that the host draws the page
// there again.
#pragma once

#include "pdfmodel/cos/CosFeedback.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"

class XADocSession;

class XAMarker {
 public:
  // At a page point, or at a device point of the session's page view.
  XAMarker(XADocSession* session, const ASFixedPoint& point, const FeedbackColor& color);
  XAMarker(XADocSession* session, int32_t x, int32_t y, const FeedbackColor& color);
  XAMarker(const XAMarker&) = default;
  XAMarker& operator=(const XAMarker&) = default;
  // Erases the crosshair.
  virtual ~XAMarker();

  virtual const FeedbackColor& GetColor() const { return fColor; }
  virtual void GetDevicePoint(int32_t& x, int32_t& y) const;
  virtual const ASFixedPoint& GetPoint() const { return fPoint; }
  virtual void SetColor(const FeedbackColor& color);
  virtual void MoveToDevicePoint(int32_t x, int32_t y);
  // Invalidates the old and the new place.
  virtual void SetPoint(const ASFixedPoint& point);
  virtual void SetSession(XADocSession* session) { fSession = session; }
  // Moves by a device distance, converted to page space.
  virtual void MoveByDevice(int32_t dx, int32_t dy);
  // The crosshair centred on a page point in exclusive-or mode.
  virtual void DrawXorAt(const ASFixedPoint& point) const;
  // The crosshair on its own point in normal mode.
  virtual void Draw() const;

 private:
  // The session's page view; null without a session or view.
  AVPageView View() const;
  void InvalidateAround(const ASFixedPoint& point) const;
  void DrawCrosshair(const ASFixedPoint& point, bool xorMode) const;

  XADocSession* fSession;
  FeedbackColor fColor;
  ASFixedPoint fPoint{};
};
