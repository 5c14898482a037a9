// What a sub-path element does to its piece of a host path goes through a
// path part, a small strategy object that knows which piece it stands for:
// the whole path when the path has one sub-path (XAWholePathPart), or
// sub-path j of n (XASubPathPart, in its own header). The element swaps its
// part when the path gains or loses sub-paths. Parts never hold the host
// path: each operation is given it.
//
// The base answers harmless defaults; where a default "works as the whole
// path", the base does what the whole part does.
#pragma once

#include <cstdint>

#include "binding/PDFEditCalls.h"
#include "foundation/base/XARect.h"
#include "pdfmodel/cos/CosFeedback.h"
#include "platform/hostapi/AcroView.h"

class PathDataBuffer;
class XASubPath;

class XAPathPart {
 public:
  XAPathPart() = default;
  XAPathPart(const XAPathPart&) = default;
  XAPathPart& operator=(const XAPathPart&) = default;
  virtual ~XAPathPart();

  virtual XAPathPart* Clone() const { return new XAPathPart(*this); }
  // Replaces the element by one standing for this piece alone (the old one
  // is released).
  virtual void Isolate(PDEElement& host);
  // The box of the element's sub-path through the element's matrix, widened
  // by its stroke.
  virtual void GetBounds(const XASubPath& element, ASFixedRect& out);
  // The piece tested as its outline drawn as a hairline; the paint operator
  // and line width are put back afterwards.
  virtual bool HitTest(PDEElement host, bool outlineOnly, const ASFixedRect& rect);
  // The piece tested as painted (or, with outlineOnly, as a hairline
  // outline): the host's test, and the polygon test when the host raises.
  virtual bool HitTestShape(PDEElement host, bool outlineOnly, const ASFixedRect& rect);
  virtual bool IsOpen(PDEElement) { return false; }
  virtual bool IsClosed(PDEElement) { return false; }
  virtual bool IsEmpty(PDEElement host);
  // Moves the piece by T in page space.
  virtual void Transform(PDEElement host, const XAMatrix& t);
  virtual void Open(PDEElement) {}
  virtual void Close(PDEElement) {}
  virtual void Reverse(PDEElement) {}
  virtual void DrawOutline(PDEElement, bool /*mapped*/, AVPageView, const ASFixedMatrix&) {}
  virtual int32_t GetSubPathIndex() const { return 0; }
  virtual int32_t GetSubPathCount() const { return 1; }
  // Move-to, line-to and each curve count 1, a rectangle 4.
  virtual int32_t CountNodes(PDEElement host);
  virtual void NoOp(int32_t) {}
  virtual bool AlwaysFalse(int32_t) { return false; }
  // Keep the part in step with its path; true asks the element to replace
  // the part by the other kind.
  virtual bool OnSubPathInserted(bool /*before*/) { return false; }
  virtual bool OnSubPathRemoved(bool /*before*/) { return false; }
};

// Sub-path 0 of a path with exactly one sub-path.
class XAWholePathPart : public XAPathPart {
 public:
  XAWholePathPart();
  XAPathPart* Clone() const override { return new XAWholePathPart(*this); }
  bool IsOpen(PDEElement host) override;
  bool IsClosed(PDEElement host) override;
  void Open(PDEElement host) override;
  void Close(PDEElement host) override;
  void Reverse(PDEElement host) override;
  void DrawOutline(PDEElement host, bool mapped, AVPageView view, const ASFixedMatrix& matrix) override;
  bool OnSubPathInserted(bool before) override;
};

// How the outline of a sub-path is drawn: the colour and whether the centre
// handle shows. The user's settings live above the page model, so the
// plug-in's preferences install the procedure that answers them; without
// one, a fixed look is used.
struct PathOutlineLook {
  FeedbackColor color;
  bool centre = false;
};
void SetPathOutlineLook(PathOutlineLook (*look)(bool mapped));
PathOutlineLook GetPathOutlineLook(bool mapped);

// Puts a host path's paint operator and graphics state back however the
// test in between ends (a host error while putting back is swallowed).
class PaintRestorer {
 public:
  explicit PaintRestorer(PDEElement host) : fHost(host) {}
  ~PaintRestorer();
  PaintRestorer(const PaintRestorer&) = delete;
  PaintRestorer& operator=(const PaintRestorer&) = delete;

  // Sets the operator; the first call keeps the one it replaces.
  void SetPaintOp(ASInt32 op);
  // The state to put back; widthOnly marks only its line width as set.
  void SaveState(const PDEGraphicState& state, bool widthOnly);
  // The element's own state; false when it has none.
  bool SaveOwnState();
  void Restore();

 private:
  PDEElement fHost;
  ASInt32 fOp = 0;
  bool fOpChanged = false;
  PDEGraphicState fState{};
  bool fStateSaved = false;
  bool fWidthOnly = false;
};

// The graphics state written to a path tested as a hairline outline: the
// host's default state with line width 0.
void SetHairlineState(PDEElement host);
// The nodes of sub-path n of the data, or of the whole path for n = -1.
int32_t CountPathNodes(const PathDataBuffer& data, ASInt32 n);
// The host's rectangle test in a frame, the polygon test when it raises.
bool HostOrPolygonHitTest(PDEElement host, const ASFixedRect& rect);
