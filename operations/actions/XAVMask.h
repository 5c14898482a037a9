// Make Mask and Release Mask: clipping paths made of a selected path or
// text, and given back to the page as ordinary objects.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/framework/XAVChangeBases.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectionOperator.h"

// The first selected path or text without a clip of its own (in content
// order) becomes the mask: it leaves the content and every other selected
// object is clipped by it. Objects without a clip share one new clip; an
// object whose clip is its own alone gets the mask added to that clip;
// objects sharing a clip get a copy of it with the mask added, the other
// selected objects of the old clip sharing the copy.
//
// Run in an action list, each page's first selected path or text is its
// mask; every change of a clip is recorded and undone on its own.
class XAVMakeMask : public XAVGraphicChange {
 public:
  XAVMakeMask() { SetTypeCode(1117); }
  // Only the old clip and the state go with a copy (the recorded change).
  XAVMakeMask(const XAVMakeMask& other);
  XAVMakeMask& operator=(const XAVMakeMask&) = delete;
  ~XAVMakeMask() override;
  XAVOperation* Clone() const override { return new XAVMakeMask(*this); }
  bool ExecuteOnSelection(XAEditContext& edit) override;

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override { return 0xffc10; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  bool EnterForm(XAElement&) const override { return false; }
  // Every page chooses its own mask.
  void VisitPage(XANode& page) override;

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  void ReleaseHeld();

  // Host clips already copied with the mask added: {old, new}.
  std::vector<std::pair<PDEClip, PDEClip>> fReplaced;
  // The clip made of the mask alone, shared by the objects without a clip;
  // in a recorded change, the clip that redo gives back.
  PDEClip fShared = nullptr;
  PDEElement fMask = nullptr;
  // The changed object's clip before the change (none when it had none).
  PDEClip fOldClip = nullptr;
  int32_t fState = -1;
};

// Removes the clip of every selected object and adds a copy of each distinct
// clipping path or text once, at the end of the page's content, as an
// ordinary object. A selected clipping path or text itself is put back the
// same way and taken out of its clip.
//
// Run in an action list, the copies are collected in a container for each
// page, which an Add Objects step after this one puts on top of the page.
class XAVReleaseMask : public XAVGraphicChange {
 public:
  XAVReleaseMask() { SetTypeCode(1118); }
  // Only the old clip goes with a copy (the recorded change).
  XAVReleaseMask(const XAVReleaseMask& other);
  XAVReleaseMask& operator=(const XAVReleaseMask&) = delete;
  ~XAVReleaseMask() override;
  XAVOperation* Clone() const override { return new XAVReleaseMask(*this); }
  bool ExecuteOnSelection(XAEditContext& edit) override;

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // With bit 0x2 the walk reaches the clipping paths and texts too.
  uint32_t GetObjectMask() const override { return 0xffc12; }
  bool TakePathWhole(XAElement&) const override { return true; }
  // A clipping text is whole only when all its runs are selected.
  bool TakeTextWhole(XAElement& text) const override;
  bool EnterForm(XAElement&) const override { return false; }
  // [this, the pages selected, Add Objects of the page's container, the
  // page selection popped again].
  GPtrArray* GetDependencies() override;
  // Every page collects its own released clipping paths.
  void VisitPage(XANode& page) override;

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  void ReleasePageContainer();
  // Hands the page's container to Add Objects once it holds something.
  void OfferCollected();

  // The container of this page's released clipping paths and its content.
  PDEGroup fPageContainer = nullptr;
  PDEContent fCollected = nullptr;
  // The host elements of clips already released on this page.
  std::vector<PDEElement> fReleased;
  PDEClip fOldClip = nullptr;
  std::unique_ptr<XAVAddObjects> fAddObjects;
  std::unique_ptr<XAVSelectionOperator> fPop;
  std::unique_ptr<XAVKindSelection> fPages;
};
