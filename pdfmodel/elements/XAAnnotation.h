// The node of one annotation of a page. It reads and changes the annotation
// through the host's annotation calls and its Cos dictionary, and sorts it
// by subtype into one bit, so that operations can pick annotation kinds with
// a mask.
#pragma once

#include <cstdint>

#include "binding/PDModelCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/elements/XANode.h"

class XAAnnotationList;
class XAColor;
class XAObjectRef;

// Subtype bits; a valid annotation of a subtype outside the table answers
// kAnnotOtherSubtype, an invalid one 0.
inline constexpr uint32_t kAnnotText = 0x1;
inline constexpr uint32_t kAnnotLink = 0x2;
inline constexpr uint32_t kAnnotPopup = 0x4000;
inline constexpr uint32_t kAnnotWidget = 0x40000;
inline constexpr uint32_t kAnnotOtherSubtype = 0x40000000;

// The annotation flag Hidden of the PDF standard.
inline constexpr int32_t kAnnotFlagHidden = 2;

// What a link's action does: GetExternalLinkKind.
inline constexpr int32_t kLinkGoToR = 1;
inline constexpr int32_t kLinkLaunch = 2;
inline constexpr int32_t kLinkURI = 4;

struct XAAnnotationAtoms {
  ASAtom C, F, M, Rect, T;
  ASAtom subtypes[25];
  ASAtom GoToR, Launch, URI, Next, A, S;
};

class XAAnnotationModule : public GModule {
 public:
  void Init() override;
  void Exit() override { SetStarted(false); }
  static XAAnnotationModule& Instance();
  const XAAnnotationAtoms& Atoms();

 private:
  XAAnnotationAtoms fAtoms{};
};

class XAAnnotation : public XANode {
 public:
  // The annotation at index of the list's host page; the page node gives
  // the page number. No host reference is taken.
  XAAnnotation(const XANode& page, XAAnnotationList* list, int32_t index);
  XAAnnotation(const XAAnnotation& other);
  ~XAAnnotation() override = default;

  XANode* Clone() const override { return new XAAnnotation(*this); }
  uint32_t GetKind() const override { return kAnnotationKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kAnnotationKind || XANode::IsKindOf(kind); }
  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteAnnotation(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoAnnotation(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoAnnotation(*this); }
  // Whether one of the appearance streams is a transparency group.
  bool IsTransparent() const override;
  int32_t GetPageNumber() const override { return fPageNumber; }
  bool SameAs(const XANode& other) const override;
  void GetBBox(ASFixedRect& out) const override { GetRect(out); }

  virtual uint32_t GetSubtypeBit() const { return fSubtypeBit; }
  virtual bool HasSubtypeIn(uint32_t mask) const { return (fSubtypeBit & mask) != 0; }
  virtual void SetList(XAAnnotationList* list) { fList = list; }
  virtual XAAnnotationList* GetList() const { return fList; }
  // The annotation's index on its page, -1 on a host error.
  virtual int32_t GetIndexOnPage() const;
  // Edges included.
  virtual bool IsInside(const ASFixedRect& r) const;
  // Touching edges overlap.
  virtual bool Overlaps(const ASFixedRect& r) const;
  virtual bool GetSubtypeName(GBytes& out) const;

  bool IsValid() const;
  void GetAnnot(PDAnnot& out) const { out = fAnnot; }
  void GetCosObj(CosObj& out) const { out = fCosObj; }
  // Left, top, right, bottom in 16.16; zero and false when invalid.
  bool GetRect(ASFixedRect& out) const;
  // Left, bottom, right, top.
  bool GetRectDoubles(double out[4]) const;
  void SetRect(const ASFixedRect& r);
  bool GetAnnotationFlags(int32_t& out) const;
  void SetFlags(int32_t flags);
  // DeviceGray, DeviceRGB or DeviceCMYK from the annotation's colour;
  // DeviceRGB black when it has none.
  void GetColor(XAColor& out) const;
  int32_t GetExternalLinkKind() const;
  void GetObjectRef(XAObjectRef& out) const;

 private:
  PDAnnot fAnnot{};
  CosObj fCosObj{};
  int32_t fPageNumber = -1;
  uint32_t fSubtypeBit = 0;
  XAAnnotationList* fList = nullptr;
};
