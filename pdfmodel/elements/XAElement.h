// The nodes of the page object model and the graphic element base over a
// host editing-layer element. Every node answers its kind as a bit mask;
// an element also answers the element kind 0x200.
#pragma once

#include <cstdint>

#include "binding/PDFEditCalls.h"
#include "platform/hostapi/AcroView.h"

class XAColor;

inline constexpr uint32_t kElementKind = 0x200;

class XANode {
 public:
  XANode() = default;
  XANode(const XANode& other) : fFlags(other.fFlags), fLinked(other.fLinked) {}
  XANode& operator=(const XANode&) = delete;
  virtual ~XANode();

  virtual XANode* Clone() const = 0;
  virtual uint32_t GetKind() const = 0;
  // True when the kind mask names this node's kind.
  virtual bool IsKindOf(uint32_t kind) const { return kind == GetKind(); }
  // The node's box as 16.16 left, top, right, bottom.
  virtual void GetFixedBBox(ASFixedRect& out) const = 0;

  // The node linked to this one (not owned), null until one is set.
  XANode* GetLinkedNode() const { return fLinked; }
  void SetLinkedNode(XANode* node) { fLinked = node; }
  // Flag bit 3: the node is drawn with the second highlight pen.
  bool GetFlag3() const { return (fFlags & kFlag3) != 0; }
  void SetFlag3(bool on) { fFlags = on ? (fFlags | kFlag3) : (fFlags & ~kFlag3); }

 protected:
  static constexpr uint32_t kMatrixSuspended = 2;  // request B
  static constexpr uint32_t kMatrixDisabled = 4;   // request A
  static constexpr uint32_t kFlag3 = 8;

  uint32_t fFlags = 0;
  XANode* fLinked = nullptr;
};

class XAElement : public XANode {
 public:
  // Takes its own reference on the host element.
  explicit XAElement(PDEElement host);
  XAElement(const XAElement& other);
  ~XAElement() override;

  XAElement* Clone() const override { return new XAElement(*this); }
  uint32_t GetKind() const override { return kElementKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kElementKind || XANode::IsKindOf(kind); }
  // The host element's box; while the matrix is suspended it is taken with
  // the saved matrix put back.
  void GetFixedBBox(ASFixedRect& out) const override;
  // The box mapped by the matrix, outline and diagonals, in the highlight
  // pen of the node's flag 3.
  virtual void DrawHighlight(AVPageView view, const ASFixedMatrix& matrix) const;
  // While either request holds, the host element's matrix is the identity.
  virtual void SetMatrixEnabled(bool enabled);
  virtual void SetMatrixSuspended(bool suspended);
  // A copy of the host element with valid fill and stroke colours (an
  // invalid colour becomes black); the caller releases it.
  virtual PDEElement MakeHostCopy() const;
  virtual bool HasFill() const { return false; }
  virtual bool HasStroke() const { return false; }
  virtual bool UsesFill() const { return HasFill(); }
  virtual bool UsesStroke() const { return HasStroke(); }
  // The colours of the host graphics state.
  virtual void GetFillColor(XAColor& out) const;
  virtual void GetStrokeColor(XAColor& out) const;
  // The fill colour of the host graphics state (an invalid colour as black),
  // marked as set; with keepTint a Separation fill keeps its tint.
  void SetFillColor(const XAColor& color, bool keepTint);
  virtual bool GetColorAt(XAColor& out, int32_t& flag, const ASFixedPoint& point) const;
  // The host's hit test against the rectangle.
  virtual bool IntersectsRect(const ASFixedRect& rect) const;

  void GetMatrix(ASFixedMatrix& out) const;
  ASInt32 GetLineCap() const;
  ASInt32 GetLineJoin() const;
  double GetLineWidth() const;
  double GetMiterLimit() const;

  PDEElement GetHostElement() const { return fHost; }

 protected:
  PDEGraphicState GetGState() const;
  // Runs a geometric query with the element's real matrix on the host: while
  // the matrix is suspended or disabled, the saved one goes on for the time
  // of the query and the identity back after.
  template <class Body>
  void WithRealMatrix(Body&& body) const {
    const bool suspended = PutRealMatrix();
    try {
      body();
    } catch (...) {
      if (suspended) PutSuspendedMatrix();
      throw;
    }
    if (suspended) PutSuspendedMatrix();
  }
  // The box drawn with both diagonals in the pen of flag 3.
  void DrawBoxHighlight(AVPageView view, const ASFixedRect& box, bool flagged) const;

  PDEElement fHost;

 private:
  void Suspend();
  void Resume();
  bool PutRealMatrix() const;  // true when it did
  void PutSuspendedMatrix() const;
  ASFixedMatrix fSavedMatrix{};
};
