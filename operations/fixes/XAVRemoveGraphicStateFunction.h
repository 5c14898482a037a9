// The graphic-state removal fixes: each takes one device-dependent function
// (undercolor removal, transfer, halftone, black generation) out of the
// ExtGState of the elements that reach it. Each class comes in three
// variants (all objects, text and line art, images) with their own type code
// and report line; the selection before the fix decides what it changes.
//
// Elements that shared one ExtGState dictionary share one replacement within
// a run. Undo puts the element's whole original dictionary back, so a
// function stored under "UCR2", "TR2" or "BG2" returns under that key, and
// an ExtGState that held both keys of a pair gets both back.
#pragma once

#include "binding/CosCalls.h"
#include "operations/framework/XAVChangeBases.h"

class XAVExtGStateCache;

class XAVRemoveGraphicStateFunction : public XAVGraphicChange {
 public:
  // What tells the four families apart.
  struct Family {
    int32_t codes[3];
    uint32_t nameText;
    uint32_t lineTexts[3];
    bool (XAElement::*has)() const;
    void (XAElement::*remove)(CosObj& old);
    // Whether the start of a run empties the cache too (not only its end).
    bool clearsAtStart;
    // Whether the running edit redraws the whole page (a transfer function
    // changes how everything on it looks).
    bool marksPageChanged;
  };

  // Variant 0 all objects, 1 text and line art, 2 images; any other leaves
  // the type code at -1.
  int32_t GetVariant() const;

  void GetName(GText& out) const override;
  // Only the all-objects variant is offered in the lists of new operations.
  int32_t GetListCategory() const override { return GetVariant() == 0 ? 3 : 1; }
  uint32_t GetObjectMask() const override { return 0x8C800; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode& node) override;
  void WriteReportEntry(XANode& node, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& node) override;
  void ReapplyNewValue(XANode& node) override;

  // The element's ExtGState dictionary before and after the last change
  // (null objects before any change).
  CosObj GetOldState() const { return fOldState; }
  CosObj GetNewState() const { return fNewState; }

 protected:
  XAVRemoveGraphicStateFunction(const Family& family, XAVExtGStateCache& cache, int32_t variant);
  XAVRemoveGraphicStateFunction(const XAVRemoveGraphicStateFunction& other) = default;

 private:
  void NotePageChanged(const XAElement& element) const;

  const Family& fFamily;
  XAVExtGStateCache& fCache;
  CosObj fOldState = {};
  CosObj fNewState = {};
};

class XAVRemoveUndercolorRemoval : public XAVRemoveGraphicStateFunction {
 public:
  explicit XAVRemoveUndercolorRemoval(int32_t variant);
  XAVRemoveUndercolorRemoval(const XAVRemoveUndercolorRemoval& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveUndercolorRemoval(*this); }
};

class XAVRemoveTransferFunction : public XAVRemoveGraphicStateFunction {
 public:
  explicit XAVRemoveTransferFunction(int32_t variant);
  XAVRemoveTransferFunction(const XAVRemoveTransferFunction& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveTransferFunction(*this); }
};

class XAVRemoveObjectHalftone : public XAVRemoveGraphicStateFunction {
 public:
  explicit XAVRemoveObjectHalftone(int32_t variant);
  XAVRemoveObjectHalftone(const XAVRemoveObjectHalftone& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveObjectHalftone(*this); }
};

class XAVRemoveBlackGeneration : public XAVRemoveGraphicStateFunction {
 public:
  explicit XAVRemoveBlackGeneration(int32_t variant);
  XAVRemoveBlackGeneration(const XAVRemoveBlackGeneration& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveBlackGeneration(*this); }
};
