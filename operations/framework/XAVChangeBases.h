// The parts a command-style action or fix is composed of: one per-kind base
// for every element kind the class changes, each sending the visits of its
// kind in the three passes to the shared steps with itself as the change
// part; the merge part of the attribute changes that the undo history folds
// together; and the usual report summary of a changed-objects record.
//
// A class deriving from several per-kind bases overrides the five change
// operations once; the one override serves every kind.
#pragma once

#include "operations/framework/XAVChangeSteps.h"
#include "pdfmodel/elements/XAElement.h"

class XACosDict;
class ReportWriter;

// The common part of the per-kind bases: an action of the "Changes"
// category whose recorded changes find their element through the target.
class XAVCommandChange : public virtual XAVTarget {
 public:
  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 3; }
};

// The element undo and redo steps: the change part restores (reapplies) the
// value, and the element is redrawn when the edit shows its page.
void UndoOnElement(XAVObjectChange& change, XANode& element);
void RedoOnElement(XAVObjectChange& change, XANode& element);

#define XAV_ELEMENT_CHANGE_BASE(Name, Visit, Undo, Redo)                                       \
  class Name : public virtual XAVCommandChange, public XAVObjectChange {                      \
   public:                                                                                     \
    void Visit(XAElement& e) override { ExecuteOnElement(*this, *this, e); }                   \
    void Undo(XAElement& e) override { UndoOnElement(*this, e); }                              \
    void Redo(XAElement& e) override { RedoOnElement(*this, e); }                              \
    void SaveOldValue(XANode&) override {}                                                      \
    bool ApplyNewValue(XANode&) override { return false; }                                       \
    void WriteReportEntry(XANode&, XARecordDatabase*) override {}                              \
    void RestoreOldValue(XANode&) override {}                                                       \
    void ReapplyNewValue(XANode&) override {}                                                      \
  }

XAV_ELEMENT_CHANGE_BASE(XAVTextRunChange, VisitText, UndoText, RedoText);
XAV_ELEMENT_CHANGE_BASE(XAVTextChange, VisitTextElement, UndoTextElement, RedoTextElement);
XAV_ELEMENT_CHANGE_BASE(XAVSubPathChange, VisitSubPath, UndoSubPath, RedoSubPath);
XAV_ELEMENT_CHANGE_BASE(XAVPathChange, VisitPath, UndoPath, RedoPath);
XAV_ELEMENT_CHANGE_BASE(XAVImageChange, VisitImage, UndoImage, RedoImage);
XAV_ELEMENT_CHANGE_BASE(XAVFormChange, VisitForm, UndoForm, RedoForm);
XAV_ELEMENT_CHANGE_BASE(XAVShadingChange, VisitShading, UndoShading, RedoShading);
XAV_ELEMENT_CHANGE_BASE(XAVPlaceChange, VisitPlace, UndoPlace, RedoPlace);
XAV_ELEMENT_CHANGE_BASE(XAVGraphicChange, VisitGraphicObject, UndoGraphicObject, RedoGraphicObject);
XAV_ELEMENT_CHANGE_BASE(XAVLayerChange, VisitLayer, UndoLayer, RedoLayer);

#undef XAV_ELEMENT_CHANGE_BASE

// The element steps on a node that is no graphic element: the page, the
// document or an annotation, changed and redrawn like an element. Their
// recorded changes find the node again by its page index (the document by
// the edit, an annotation by its index among the page's annotations).
#define XAV_NODE_CHANGE_BASE(Name, Visit, Undo, Redo)                                          \
  class Name : public virtual XAVCommandChange, public XAVObjectChange {                      \
   public:                                                                                     \
    void Visit(XANode& n) override { ExecuteOnElement(*this, *this, n); }                      \
    void Undo(XANode& n) override { UndoOnElement(*this, n); }                                 \
    void Redo(XANode& n) override { RedoOnElement(*this, n); }                                 \
    void UndoChange() override;                                                                \
    void RedoChange() override;                                                                \
    void SaveOldValue(XANode&) override {}                                                     \
    bool ApplyNewValue(XANode&) override { return false; }                                     \
    void WriteReportEntry(XANode&, XARecordDatabase*) override {}                              \
    void RestoreOldValue(XANode&) override {}                                                  \
    void ReapplyNewValue(XANode&) override {}                                                  \
                                                                                               \
   protected:                                                                                  \
    XANode* FindNode() const;                                                                  \
  }

XAV_NODE_CHANGE_BASE(XAVPageNodeChange, VisitPage, UndoPage, RedoPage);
XAV_NODE_CHANGE_BASE(XAVDocumentNodeChange, VisitDocument, UndoDocument, RedoDocument);

// An annotation also keeps its index among the page's annotations (position
// path entry 0).
class XAVAnnotationChange : public virtual XAVCommandChange, public XAVObjectChange {
 public:
  void VisitAnnotation(XANode& n) override { ExecuteOnElement(*this, *this, n); }
  void UndoAnnotation(XANode& n) override { UndoOnElement(*this, n); }
  void RedoAnnotation(XANode& n) override { RedoOnElement(*this, n); }
  void UndoChange() override;
  void RedoChange() override;
  void CaptureNode(XANode& node) override;
  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode&) override { return false; }
  void WriteReportEntry(XANode&, XARecordDatabase*) override {}
  void RestoreOldValue(XANode&) override {}
  void ReapplyNewValue(XANode&) override {}

 protected:
  XANode* FindNode() const;
};

#undef XAV_NODE_CHANGE_BASE

// Pages: the page-level steps; undo and redo find the page by its index and
// restore or reapply without redraw (the edit redraws whole pages).
class XAVPageChange : public virtual XAVCommandChange, public XAVObjectChange {
 public:
  void VisitPage(XANode& page) override { ExecuteOnPage(*this, *this, page); }
  void UndoPage(XANode& page) override { RestoreOldValue(page); }
  void RedoPage(XANode& page) override { ReapplyNewValue(page); }
  void UndoChange() override { UndoOnPage(*this); }
  void RedoChange() override { RedoOnPage(*this); }
  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode&) override { return false; }
  void WriteReportEntry(XANode&, XARecordDatabase*) override {}
  void RestoreOldValue(XANode&) override {}
  void ReapplyNewValue(XANode&) override {}
};

// The document: the document-level steps.
class XAVDocumentLevelChange : public virtual XAVCommandChange, public XAVDocumentChange {
 public:
  void VisitDocument(XANode& document) override { ExecuteOnDocument(*this, *this, document); }
  void UndoDocument(XANode& document) override { RestoreOldValue(document); }
  void RedoDocument(XANode& document) override { ReapplyNewValue(document); }
  void UndoChange() override { UndoOnDocument(*this); }
  void RedoChange() override { RedoOnDocument(*this); }
  void RestoreOldValue(XANode&) override {}
  void ReapplyNewValue(XANode&) override {}
  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode&) override { return false; }
  void WriteReportEntry(XANode&, XARecordDatabase*) override {}
};

// Kind indexes of the merging classes.
inline constexpr int32_t kMergeSignatureRestore = 0;
inline constexpr int32_t kMergeChangeTransparency = 2;
inline constexpr int32_t kMergeSpotToCMYK = 3;
inline constexpr int32_t kMergeMovePathnode = 4;
inline constexpr int32_t kMergeChangeFillAndStroke = 5;
inline constexpr int32_t kMergeChangeFillType = 6;
inline constexpr int32_t kMergeChangeFont = 7;
inline constexpr int32_t kMergeChangeColor = 8;
inline constexpr int32_t kMergeChangeMatrix = 9;
inline constexpr int32_t kMergeChangeLineWeight = 10;

// The merge part: an earlier change matches a later one when the later one
// answers the earlier one's kind query with yes, and takes the later one's
// new values (never its old ones) through the value transfer of its kind.
class XAVMergeableChange : public XAVMergeValue {
 public:
  // The class's own kind index.
  virtual int32_t GetMergeKind() const = 0;
  bool IsSameChangeAs(const XAVMergeableChange& other) const { return other.AnswersKind(GetMergeKind(), *this); }
  void TakeNewValuesOf(const XAVMergeableChange& other) { other.GiveNewValuesTo(GetMergeKind(), *this); }
  // The kind query: false unless the index is this class's kind and the
  // asking change matches this one.
  virtual bool AnswersKind(int32_t kind, const XAVMergeableChange& asking) const = 0;
  // The value transfer: copies this change's new values into the target
  // when the index is this class's kind.
  virtual void GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const = 0;

  bool Matches(const XAVMergeValue& other) const override;
  void TakeOver(const XAVMergeValue& other) override;
};

// The usual summary of a changed-objects record: the count of key 8 in
// place of "%1" of the text, as one "Fixed" line; a preflight run-and-report
// clears the writer's "xchgError" mark.
bool ReportChangeCount(XACosDict& record, ReportWriter& writer, uint32_t textId);
