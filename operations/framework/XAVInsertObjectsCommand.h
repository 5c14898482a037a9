// Puts copies of the elements of a content into a form's or a page's
// content at an index: the command with which Remove Marked Content replaces
// a marked-content container by what it held. Undo takes as many elements
// out at the index again; redo inserts fresh copies. Run on a form it finds
// the form again by its location, run on a page by the page's index.
#pragma once

#include <cstdint>

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVChangeSteps.h"
#include "pdfmodel/elements/XAElement.h"

class XAContainer;

class XAVInsertObjectsCommand : public XAVTarget, public XAVObjectChange {
 public:
  // The content stays the caller's (retained here). The target is the
  // container of the given index in the form's element map, or the form's
  // own content for index 0. With resetMarks the form's elements lose
  // their insertion mark (flag 4) first, so that only the new ones carry it.
  XAVInsertObjectsCommand(PDEContent content, int32_t insertIndex, int32_t containerIndex, bool resetMarks);
  XAVInsertObjectsCommand(const XAVInsertObjectsCommand& other);
  XAVInsertObjectsCommand& operator=(const XAVInsertObjectsCommand&) = delete;
  ~XAVInsertObjectsCommand() override;
  XAVOperation* Clone() const override { return new XAVInsertObjectsCommand(*this); }

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return 0x10000; }

  void VisitForm(XAElement& form) override { ExecuteOnElement(*this, *this, form); }
  void UndoForm(XAElement& form) override { RestoreOldValue(form); }
  void RedoForm(XAElement& form) override { ReapplyNewValue(form); }
  void VisitPage(XANode& page) override;
  void UndoPage(XANode& page) override { RestoreOldValue(page); }
  void RedoPage(XANode& page) override { ReapplyNewValue(page); }
  void UndoChange() override;
  void RedoChange() override;

  void SaveOldValue(XANode&) override {}
  // True when the copies went in.
  bool ApplyNewValue(XANode& form) override;
  void WriteReportEntry(XANode&, XARecordDatabase*) override {}
  void RestoreOldValue(XANode& form) override;
  void ReapplyNewValue(XANode& form) override { ApplyNewValue(form); }

 private:
  XAContainer* TargetOf(XANode& form) const;

  PDEContent fContent;
  int32_t fInsertIndex;
  int32_t fContainerIndex;
  bool fResetMarks;
  bool fOnPage = false;
};
