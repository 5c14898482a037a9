// The root operation interface: every check, fix, action, selection,
// gatherer and edit command implements it. An edit walks the page object
// model and each node calls the operation back with the visit of its kind in
// one of three passes (execute, undo, redo). The element kinds forward by
// default to the graphic-element visit and that one to the any-node visit, so
// a class overrides only what it treats specially. Besides the visits the
// interface carries the operation's identity, its stored settings, its
// parameter editor hooks, the walk controls, undo and redo of a recorded
// change, the run boundaries, the enabled flag, the check level and the
// report.
//
// The nodes know only XANodeVisitor (below this layer); the root maps those
// callbacks onto its own visits once, here.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "operations/framework/XAVFormDependence.h"
#include "pdfmodel/elements/XANode.h"

class XAEditContext;
class XARecordDatabase;
class XACosDict;
class XARepositoryDocument;
class XAVPropertyDictionary;
class ReportWriter;
class UIDialog;
// The layout table of a parameter editor, in the toolkit's layout language.
class XAVEditorTable;

// The merge value of a recorded change: through it the undo history folds a
// new edit into the previous one (successive attribute changes of the same
// objects undo as one step).
class XAVMergeValue {
 public:
  virtual ~XAVMergeValue() = default;
  // Whether this value (of the earlier change) matches the other one (of the
  // later change of the same class).
  virtual bool Matches(const XAVMergeValue& other) const = 0;
  // Takes over the settings of the other value.
  virtual void TakeOver(const XAVMergeValue& other) = 0;
};

// Operation kinds.
inline constexpr int32_t kSelectionOperation = 1;
inline constexpr int32_t kActionOperation = 2;
inline constexpr int32_t kCheckOperation = 3;
inline constexpr int32_t kGathererOperation = 4;

// Common keys of the stored settings.
inline constexpr int32_t kTypeCodeKey = 100000;
inline constexpr int32_t kKindKey = 100001;
inline constexpr int32_t kAuxiliaryCodeKey = 100002;
inline constexpr int32_t kEnabledKey = 100003;
inline constexpr int32_t kSeverityKey = 100004;
inline constexpr int32_t kVersionListKey = 100005;

// Text ids.
inline constexpr uint32_t kUnknownActionText = 410330;
inline constexpr uint32_t kShortTypeNameBase = 100000;
inline constexpr uint32_t kReportNameBase = 110000;
inline constexpr uint32_t kProgressTextBase = 120000;

class XAVOperation : public XANodeVisitor {
 public:
  XAVOperation() = default;
  XAVOperation(const XAVOperation& other) : XANodeVisitor(), fEnabled(other.fEnabled), fTypeCode(other.fTypeCode) {}
  XAVOperation& operator=(const XAVOperation&) = delete;
  ~XAVOperation() override = default;

  // A new copy of the same class and settings; null where a class is never
  // copied.
  virtual XAVOperation* Clone() const { return nullptr; }
  // Handed a list of elements before a collector walks them one by one.
  virtual void BeginElementList(XAElementCollector&) {}

  // Execute pass.
  virtual void VisitDocument(XANode& node) { VisitItem(node); }
  virtual void VisitPage(XANode& node) { VisitItem(node); }
  // The session's selection; its own walk does not call it.
  virtual void VisitSelection(XAVisitable&) {}
  virtual void VisitAnnotation(XANode& node) { VisitItem(node); }
  virtual void VisitPlace(XAElement& e) { VisitGraphicObject(e); }
  virtual void VisitGenericElement(XAElement&) {}
  virtual void VisitLayer(XAElement&) {}
  virtual void VisitMarkedContent(XAElement& e) { VisitGraphicObject(e); }
  virtual void VisitGroup(XAElement& e) { VisitGraphicObject(e); }
  virtual void VisitXObject(XAElement& e) { VisitGraphicObject(e); }
  // A text run.
  virtual void VisitText(XAElement& e) { VisitGraphicObject(e); }
  // A whole text.
  virtual void VisitTextElement(XAElement& e) { VisitGraphicObject(e); }
  virtual void VisitShading(XAElement& e) { VisitGraphicObject(e); }
  virtual void VisitSubPath(XAElement& e) { VisitGraphicObject(e); }
  virtual void VisitPath(XAElement& e) { VisitGraphicObject(e); }
  virtual void VisitImage(XAElement& e) { VisitGraphicObject(e); }
  virtual void VisitForm(XAElement& e) { VisitGraphicObject(e); }
  virtual void VisitGraphicObject(XAElement& e);
  virtual void VisitClip(XANode& node) { VisitItem(node); }
  virtual void VisitContent(XANode& node) { VisitItem(node); }
  virtual void VisitItem(XANode&) {}
  virtual void VisitPageEnd(XANode&) {}
  virtual void VisitFormEnd(XAElement&) {}
  virtual void VisitElementList(XAElementCollector&) {}

  // Undo pass.
  void UndoDocument(XANode& node) override { UndoItem(node); }
  void UndoPage(XANode& node) override { UndoItem(node); }
  virtual void UndoSelection(XAVisitable&) {}
  void UndoAnnotation(XANode& node) override { UndoItem(node); }
  void UndoPlace(XAElement& e) override { UndoGraphicObject(e); }
  virtual void UndoGenericElement(XAElement&) {}
  void UndoLayer(XAElement&) override {}
  void UndoMarkedContent(XAElement& e) override { UndoGraphicObject(e); }
  void UndoGroup(XAElement& e) override { UndoGraphicObject(e); }
  void UndoXObject(XAElement& e) override { UndoGraphicObject(e); }
  virtual void UndoText(XAElement& e) { UndoGraphicObject(e); }
  virtual void UndoTextElement(XAElement& e) { UndoGraphicObject(e); }
  void UndoShading(XAElement& e) override { UndoGraphicObject(e); }
  void UndoSubPath(XAElement& e) override { UndoGraphicObject(e); }
  void UndoPath(XAElement& e) override { UndoGraphicObject(e); }
  void UndoImage(XAElement& e) override { UndoGraphicObject(e); }
  void UndoForm(XAElement& e) override { UndoGraphicObject(e); }
  virtual void UndoGraphicObject(XAElement& e);
  void UndoClip(XANode& node) override { UndoItem(node); }
  void UndoContent(XANode& node) override { UndoItem(node); }
  virtual void UndoItem(XANode&) {}
  // UndoElementList is the node visitor's own (nothing by default).

  // Redo pass.
  void RedoDocument(XANode& node) override { RedoItem(node); }
  void RedoPage(XANode& node) override { RedoItem(node); }
  virtual void RedoSelection(XAVisitable&) {}
  void RedoAnnotation(XANode& node) override { RedoItem(node); }
  void RedoPlace(XAElement& e) override { RedoGraphicObject(e); }
  virtual void RedoGenericElement(XAElement&) {}
  void RedoLayer(XAElement&) override {}
  void RedoMarkedContent(XAElement& e) override { RedoGraphicObject(e); }
  void RedoGroup(XAElement& e) override { RedoGraphicObject(e); }
  void RedoXObject(XAElement& e) override { RedoGraphicObject(e); }
  virtual void RedoText(XAElement& e) { RedoGraphicObject(e); }
  virtual void RedoTextElement(XAElement& e) { RedoGraphicObject(e); }
  void RedoShading(XAElement& e) override { RedoGraphicObject(e); }
  void RedoSubPath(XAElement& e) override { RedoGraphicObject(e); }
  void RedoPath(XAElement& e) override { RedoGraphicObject(e); }
  void RedoImage(XAElement& e) override { RedoGraphicObject(e); }
  void RedoForm(XAElement& e) override { RedoGraphicObject(e); }
  virtual void RedoGraphicObject(XAElement& e);
  void RedoClip(XANode& node) override { RedoItem(node); }
  void RedoContent(XANode& node) override { RedoItem(node); }
  virtual void RedoItem(XANode&) {}

  // Identity.
  virtual int32_t GetTypeCode() const { return fTypeCode; }
  virtual void SetTypeCode(int32_t code) { fTypeCode = code; }
  // "Unknown Action" unless the class has a name.
  virtual void GetName(GText& out) const;
  virtual void GetDescription(GText& out) const { GetName(out); }
  // (language, description) for every known language, in their order; the
  // current language is left as it was.
  virtual void GetDescriptions(GArray<GTextPair>& out) const;
  // 1 selection, 2 action, 3 check, 4 gatherer; 0 for none of them.
  virtual int32_t GetKind() const { return 0; }
  // Whether its visits only read the document (selections, checks,
  // gatherers); the others may change what they visit.
  bool OnlyReads() const {
    const int32_t kind = GetKind();
    return kind == kSelectionOperation || kind == kCheckOperation || kind == kGathererOperation;
  }
  // Whether its visits may change the elements they visit (beyond their
  // selected flags).
  virtual bool ChangesElements() const { return !OnlyReads(); }
  // The operation's category in the list of types the Action List editor
  // offers for new entries (3 action, 4 check, ...); 1 for a variant that is
  // reached through another type's editor; 0 never listed.
  virtual int32_t GetListCategory() const { return 0; }
  // The newest version of the class's stored parameters.
  virtual int32_t GetClassVersion() const { return 1; }
  // The version written into the class's report records.
  virtual int32_t GetReportVersion() const { return 1; }

  // Stored settings (see XAVPropertyDictionary.cpp): the common keys; a class
  // writes and reads its own keys after them. The repository document may be
  // null.
  virtual void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const;
  // 0 for a dictionary without a version list, the newest listed version the
  // class can read, or -1 when it can read none.
  virtual int32_t GetStoredVersion(const XAVPropertyDictionary& dict) const;
  virtual bool ReadVersionList(const XAVPropertyDictionary& dict, GArray<int32_t>& out) const;
  virtual void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository);

  // Parameter editor: the layout table (null: no editor) and the transfer of
  // the settings to and from its controls.
  virtual void GetEditorTable(const XAVEditorTable** out) const { *out = nullptr; }
  virtual void ToEditor(UIDialog&) const {}
  virtual void FromEditor(UIDialog&, int32_t /*step*/) {}
  // The key under which a class stores the name of a content element it
  // keeps in the repository document.
  virtual int32_t GetRepositoryKey() const { return 0x7FFFFFF0; }
  // The operations that must run with this one (this one among them, at its
  // place), as a new list the caller owns (not its operations); null for
  // none.
  virtual GPtrArray* GetDependencies() { return nullptr; }
  // False with a message (which may hold "%1" for the line) when the
  // parameters are wrong.
  virtual bool Validate(GText& /*message*/) const { return true; }
  // The merge value of a recorded change; null: the change never merges.
  virtual XAVMergeValue* GetMergeValue() { return nullptr; }

  // Walk control.
  virtual uint32_t GetObjectMask() const { return 0; }
  virtual bool EnterLayers() const { return false; }
  virtual bool TakePathWhole(XAElement&) const { return false; }
  virtual bool TakeTextWhole(XAElement&) const { return false; }
  // Asked by nothing; kept with its answers.
  virtual bool GetFlagB() const { return false; }
  virtual bool ContinueWalk() { return true; }
  virtual bool WalkBackwards() const { return false; }
  virtual bool TopDown() const { return true; }
  virtual bool EnterForm(XAElement&) const { return true; }
  virtual bool WantsGenericElements() const { return false; }
  // Only operations that only read and whose visits change nothing but
  // the elements' selected flags and the hits they count into records may
  // answer more than kEveryUse; or operations that change elements, where
  // equal answers and flags give every use the same changes (their uses are
  // then told apart by the changes they hold, XAVFormFindings).
  virtual XAVFormDependence GetFormDependence() const { return XAVFormDependence::kEveryUse; }
  // What else of the operation's own state its visits of a form's elements
  // depend on (a rectangle it tests against, a pass it is in), as words
  // that two uses must share.
  virtual void AddFormContext(std::vector<int64_t>& /*words*/) const {}
  // One use of a form walked (or given what an earlier use gave): an
  // operation that keeps something for the use it is in wraps it.
  virtual void WalkFormUse(XAForm& form);

  // A recorded change: undo and redo, the page to load first (-1 none) and
  // the location of the changed element, one entry per nesting level.
  virtual void UndoChange() {}
  virtual void RedoChange() {}
  virtual int32_t GetChangePage() const { return -1; }
  // Whether the recorded change rewrites elements of its page's content. A
  // change of annotations or of the page dictionary alone answers false, so
  // that the edit keeps the page's content stream and resources as they are.
  virtual bool ChangesPageContent() const { return true; }
  // Whether the recorded change lives in its page's content alone: what it
  // gives the elements (graphics states, colours) is new objects that only
  // the content names, and no object the file holds is changed in place.
  // A page whose objects from before the run come back whole, or that gets
  // the very objects the run wrote, needs no replay of such a change.
  virtual bool ChangesOnlyPageContent() const { return false; }
  virtual int32_t GetTargetIndexA(int32_t /*level*/) const { return -1; }
  virtual int32_t GetTargetIndexB(int32_t /*level*/) const { return -1; }
  virtual int32_t GetTargetIndexC(int32_t /*level*/) const { return -1; }
  virtual int32_t GetTargetDepth() const { return 1; }

  // Run boundaries, enabled flag, check level and report.
  virtual void BeginRun() {}
  virtual void EndRun() {}
  virtual bool IsEnabled() const { return fEnabled; }
  virtual void SetEnabled(bool on) { fEnabled = on; }
  // Turns the records under the type code into result lines; the answers of
  // all operations are combined with AND.
  virtual bool Report(XACosDict& /*record*/, ReportWriter& /*writer*/) { return true; }
  // 1 off, 2 warning, 3 error.
  virtual int32_t GetSeverity() const { return 1; }
  virtual void SetSeverity(int32_t) {}
  // The line text of the operation's records: the report name of its type.
  virtual void GetReportName(XACosDict& record, GText& out) const;

  // Runs the operation once over the selected elements of the edit's page;
  // true when it changed the page. The Edit menu's commands work this way;
  // other operations change nothing.
  virtual bool ExecuteOnSelection(XAEditContext&) { return false; }

  // The nodes' callbacks, mapped onto the visits above once and for all.
  void ExecuteElementList(XAElementCollector& c) final { BeginElementList(c); }
  void ExecuteDocument(XANode& n) final { VisitDocument(n); }
  void ExecutePage(XANode& n) final { VisitPage(n); }
  void ExecuteAnnotation(XANode& n) final { VisitAnnotation(n); }
  void ExecutePlace(XAElement& e) final { VisitPlace(e); }
  void ExecuteUnknownElement(XAElement& e) final { VisitGenericElement(e); }
  void ExecuteLayer(XAElement& e) final { VisitLayer(e); }
  void ExecuteMarkedContent(XAElement& e) final { VisitMarkedContent(e); }
  void ExecuteGroup(XAElement& e) final { VisitGroup(e); }
  void ExecuteXObject(XAElement& e) final { VisitXObject(e); }
  void ExecuteTextRun(XAElement& e) final { VisitText(e); }
  void ExecuteText(XAElement& e) final { VisitTextElement(e); }
  void ExecuteShading(XAElement& e) final { VisitShading(e); }
  void ExecuteSubPath(XAElement& e) final { VisitSubPath(e); }
  void ExecutePath(XAElement& e) final { VisitPath(e); }
  void ExecuteImage(XAElement& e) final { VisitImage(e); }
  void ExecuteForm(XAElement& e) final { VisitForm(e); }
  void ExecuteAnyGraphic(XAElement& e) final { VisitGraphicObject(e); }
  void ExecuteClip(XANode& n) final { VisitClip(n); }
  void ExecuteContent(XANode& n) final { VisitContent(n); }
  void ExecuteAnyItem(XANode& n) final { VisitItem(n); }
  void ExecuteAfterPage(XANode& n) final { VisitPageEnd(n); }
  void ExecuteAfterForm(XAElement& e) final { VisitFormEnd(e); }
  void UndoUnknownElement(XAElement& e) final { UndoGenericElement(e); }
  void UndoTextRun(XAElement& e) final { UndoText(e); }
  void UndoAnyGraphic(XAElement& e) final { UndoGraphicObject(e); }
  void UndoAnyItem(XANode& n) final { UndoItem(n); }
  void UndoTextObject(XAElement& e) final { UndoTextElement(e); }
  void UndoAfterPage(XANode&) final {}
  void RedoElementList(XAElementCollector&) final {}
  void RedoUnknownElement(XAElement& e) final { RedoGenericElement(e); }
  void RedoTextRun(XAElement& e) final { RedoText(e); }
  void RedoAnyGraphic(XAElement& e) final { RedoGraphicObject(e); }
  void RedoAnyItem(XANode& n) final { RedoItem(n); }
  void RedoTextObject(XAElement& e) final { RedoTextElement(e); }
  uint32_t GetObjectKindMask() const final { return GetObjectMask(); }
  bool EntersLayers() const final { return EnterLayers(); }
  bool AcceptsWholePath(XAElement& e) const final { return TakePathWhole(e); }
  bool AcceptsWholeText(XAElement& e) const final { return TakeTextWhole(e); }
  bool Continue() final { return ContinueWalk(); }
  bool WalksBackwards() const final { return WalkBackwards(); }
  bool VisitsContainersFirst() const final { return TopDown(); }
  bool DescendsIntoForm(XAElement& e) const final { return EnterForm(e); }
  bool AcceptsUnknownElements() const final { return WantsGenericElements(); }
  // Walks the form's content, or places what an earlier use of the same
  // form gave (XAVFormFindings).
  void WalkFormContent(XAForm& form) final;

 private:
  bool fEnabled = false;
  int32_t fTypeCode = -1;
};
