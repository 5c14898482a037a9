// Marked content as nodes: a marked-content container (a BDC/EMC sequence
// with a tag and a properties dictionary) is a graphic element that owns a
// content container for the elements inside; a layer is the marked-content
// container tagged "SCTX_TagLayer", which a plain walk visits as one object.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "pdfmodel/elements/XAElement.h"

class XAContent;
class XAImage;

// The marked-content tag of layers.
inline constexpr const char* kLayerTag = "SCTX_TagLayer";

class XAMarkedContent : public XAElement {
 public:
  // Builds the inner content from the host container's content, sharing the
  // factory unit's current element map.
  XAMarkedContent(PDEContainer host, int32_t pageNumber);
  // Without inner content until RebuildContent.
  XAMarkedContent(const XAMarkedContent& other);
  ~XAMarkedContent() override;

  // Containers before their contents unless the visitor asks otherwise.
  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoMarkedContent(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoMarkedContent(*this); }

  XAMarkedContent* Clone() const override { return new XAMarkedContent(*this); }
  uint32_t GetKind() const override { return kMarkedContentKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kMarkedContentKind || XAElement::IsKindOf(kind); }
  // The union of the boxes of the elements inside.
  void GetBBox(ASFixedRect& out) const override;
  // Hides or shows everything inside; the element's own hidden bit stays.
  void SetHidden(bool hidden) override;
  // The container carries no matrix of its own.
  void GetMatrix(ASFixedMatrix&) const override {}
  void GetMatrixDoubles(double[6]) const override {}
  bool ConcatMatrix(const double[6]) override { return false; }
  bool CarryClip(const double[6], XAClipCarry*) override { return false; }
  bool HasGState() const override { return false; }
  // Wraps a copy of the host container without clip and builds the inner
  // content of the copy, outside any element map.
  void DropHostClip() override;
  void RebuildInnerContent() override { RebuildContent(); }

  virtual bool GetPropertiesDict(CosObj& dict, bool& isInline) const;
  virtual void SetPropertiesDict(CosObj dict, bool isInline);
  virtual void SetTag(ASAtom tag);
  virtual ASAtom GetTag() const;
  virtual XAContent* GetContent() const { return fContent; }
  // Builds the inner content again from the host container, in the parent's
  // element map and matrix (the element must have a parent).
  virtual void RebuildContent();

 protected:
  PDEContainer HostContainer() const { return static_cast<PDEContainer>(fHost); }
  // Creates the inner content with a fresh factory and takes ownership.
  void CreateContent();

  XAContent* fContent = nullptr;
};

class XALayer : public XAMarkedContent {
 public:
  XALayer(PDEContainer host, int32_t pageNumber);
  // Starts without a picked colour.
  XALayer(const XALayer& other);
  ~XALayer() override = default;

  // The layer callback always; the inside only for visitors that enter
  // layers.
  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoLayer(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoLayer(*this); }

  XALayer* Clone() const override { return new XALayer(*this); }
  uint32_t GetKind() const override { return kLayerKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kLayerKind || XAMarkedContent::IsKindOf(kind); }
  // The same pick point over the same host element.
  bool SameAs(const XANode& other) const override;

  // The frozen box while hidden, else the host's box.
  void GetBBox(ASFixedRect& out) const override;
  // The area of the last crosshair once a colour is picked, else all zero.
  void GetOuterBBox(ASFixedRect& out) const override;
  // The crosshair at the picked point; its square becomes the marker area.
  void DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const override;
  // Hiding freezes the box; the host element is not touched.
  void SetHidden(bool hidden) override;

  // The colour of the first image or sub-path of the layer at the page
  // point that answers one; the value comes back with the colour.
  virtual bool PickColorAt(ASFixed x, ASFixed y, uint8_t value);
  virtual bool GetPickedColor(XAColor& color, int32_t& overprint, uint8_t& value) const;

  // From the marked-content properties: /Layer /Scitex_CT 1, /Scitex_LW 2,
  // else 0; the integer /Version, else 0.
  int32_t GetScitexLayerKind() const;
  int32_t GetScitexVersion() const;
  // The layer's first element when it is an image.
  XAImage* GetSingleImage() const;
  void GetImageResolution(double& x, double& y) const;
  void GetImageSize(int32_t& width, int32_t& height) const;
  int32_t GetImageBitsPerComponent() const;
  // 1 (gray) without a single image.
  int32_t GetImageColorFamily() const;
  // Distinct gray and CMYK colours, spot colorants and their distinct
  // positive tints of the layer's images masks and sub-paths.
  void CountColors(int32_t& process, int32_t& spots, int32_t& tints);

  ASFixed GetPickX() const { return fPickX; }
  ASFixed GetPickY() const { return fPickY; }
  bool IsPicked() const { return fPicked; }

 protected:
  bool fPicked = false;
  XAColor fPickedColor{0.0};
  int32_t fPickedOverprint = 0;
  uint8_t fPickedValue = 0;
  ASFixed fPickX = 0;
  ASFixed fPickY = 0;
  ASFixedRect fMarkerRect{};
  ASFixedRect fFrozenBox{};
};
