// The area tracker of a document session: an editable outline (a rectangle
// or a polygon) that the area tools lay on the page and that later
// selections, the Inspector and Global Change read as the area. The session
// owns at most one; the editing tools make its kinds. It is no part of the
// PDF: it holds page points, draws itself through the session's page view
// and, when it goes, invalidates what it covered.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"

class XADocSession;

class ShapeTracker {
 public:
  // The kinds by their type tags.
  static constexpr uint32_t kRectTag = 0x52454354;  // 'RECT'
  static constexpr uint32_t kPolygonTag = 0x504F4C59;  // 'POLY'

  explicit ShapeTracker(XADocSession* session) : fSession(session) {}
  ShapeTracker(const ShapeTracker&) = delete;
  ShapeTracker& operator=(const ShapeTracker&) = delete;
  // Invalidates the outline's bounds grown by 3 pixels.
  virtual ~ShapeTracker();

  virtual uint32_t TypeTag() const = 0;
  // The outline with a handle at each point, in normal mode.
  virtual void Draw();
  // Sets cursor 3002 when a point lies under the device position.
  virtual bool SetCursorIfOnPoint(int32_t x, int32_t y);
  // Whether a mouse-down there belongs to the outline; TrackClick handles
  // one that does.
  virtual bool AcceptsClick(int32_t, int32_t) { return false; }
  virtual void TrackClick(int32_t, int32_t, int32_t) {}
  // {left = smallest x, top = largest y, right = largest x, bottom =
  // smallest y}; all zero without points.
  virtual ASFixedRect GetFixedBounds() const;
  // The first point strictly inside the page rectangle of the device square
  // x - 4 .. x + 4, y - 4 .. y + 4; -1 when none.
  virtual int32_t HitPoint(int32_t x, int32_t y) const;
  // Called once when the outline becomes closed.
  virtual void OnClosed() {}
  // Drops what an interaction in progress holds; the outline stays. The
  // session asks it when an area tool becomes current again.
  virtual void Reset() {}

  void AddDevicePoint(int32_t x, int32_t y);
  void Close();
  bool IsClosed() const { return fClosed; }
  // The bounds in points: left, bottom, right, top.
  void GetBounds(double out[4]) const;
  // The points in points with the first repeated at the end (count + 1
  // pairs); empty without points.
  std::vector<double> GetPolygon() const;
  void InvalidateAroundPoint(int32_t i) const;
  // The given page rectangle (or the bounds) in device space, grown by 3.
  void InvalidateBounds(const ASFixedRect* rect = nullptr) const;
  // The segments from point first to point last with handles.
  void DrawRun(int32_t first, int32_t last);

  const std::vector<ASFixedPoint>& Points() const { return fPoints; }
  XADocSession* GetSession() const { return fSession; }

 protected:
  AVPageView View() const;
  std::vector<ASFixedPoint>& MutablePoints() { return fPoints; }

 private:
  void DrawSegments(int32_t first, int32_t last, bool closing);

  XADocSession* fSession;
  std::vector<ASFixedPoint> fPoints;
  bool fClosed = false;
};

// A rectangular area, closed from its making: four corners (left, top),
// (left, bottom), (right, bottom), (right, top) in page space. A click on a
// corner resizes it through the host's rectangle drag.
class RectTracker : public ShapeTracker {
 public:
  // Made from a device rectangle, closed and drawn.
  RectTracker(XADocSession* session, const AVDevRect& rect);
  uint32_t TypeTag() const override { return kRectTag; }
  bool AcceptsClick(int32_t x, int32_t y) override { return HitPoint(x, y) >= 0; }
  void TrackClick(int32_t x, int32_t y, int32_t clicks) override;
  void SetFromDeviceRect(const AVDevRect& rect);
};

// A polygonal area: open while the user adds vertices with clicks, closed by
// a double-click. A click on a vertex drags it (Shift keeps the drag on one
// axis).
class PolygonTracker : public ShapeTracker {
 public:
  // Made from the device point of the first click, and drawn.
  PolygonTracker(XADocSession* session, int32_t x, int32_t y);
  uint32_t TypeTag() const override { return kPolygonTag; }
  bool AcceptsClick(int32_t x, int32_t y) override { return !IsClosed() || HitPoint(x, y) >= 0; }
  void TrackClick(int32_t x, int32_t y, int32_t clicks) override;
  void OnClosed() override { Draw(); }
  // Another area tool chosen: a polygon under construction gets its
  // closing segment.
  void Reset() override { Close(); }
  // XOR: the two segments that meet at vertex i as if it stood at the
  // device point, with a handle at each of the three points.
  virtual void DrawDraggedVertex(int32_t i, int32_t x, int32_t y);
};
