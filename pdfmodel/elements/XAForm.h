// The element of a form XObject placed in a content ("Do" of a form). On
// demand it builds the form's inner elements in page space so that
// operations reach them as if they lay on the page; when the edit ends it
// writes them back into a new form XObject that replaces the old one.
//
// A form's graphics-state parameters belong to its inner elements: the form
// answers every ExtGState read as an element without one and ignores writes.
// While hidden, it is its form matrix that is parked (not the placement),
// and nothing reaches the host until the form is written back.
#pragma once

#include <algorithm>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdfmodel/elements/AtomCosObjCache.h"
#include "pdfmodel/elements/XAElement.h"

class XAContent;
class XAFormBuildSnapshot;
class XAPage;

class XAForm : public XAElement, public AtomCosObjCache {
 public:
  XAForm(PDEForm host, int32_t pageNumber);
  XAForm(const XAForm& other);
  XAForm& operator=(const XAForm&) = delete;
  ~XAForm() override;

  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoForm(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoForm(*this); }

  XAElement* Clone() const override { return new XAForm(*this); }
  uint32_t GetKind() const override { return kFormKind; }
  bool IsKindOf(uint32_t kind) const override {
    return kind == kFormKind || kind == kGraphicObjectKind || XAElement::IsKindOf(kind);
  }
  bool IsTransparent() const override;
  // The host's box mapped through the form matrix.
  void GetBBox(ASFixedRect& out) const override;
  void SetVisible(bool visible) override;
  void SetHidden(bool hidden) override;
  PDEElement CopyHostInBlack() const override;
  void GetRenderingIntent(GText& out, bool hideRemovalMarker) const override;
  bool HasGState() const override { return false; }
  int32_t GetOverprint(bool) const override { return 1; }
  void SetOverprint(bool, bool) override {}
  void GetBlackGeneration(CosObj& out) const override { out = CosObj{}; }
  void RemoveBlackGeneration(CosObj& old) override { old = CosObj{}; }
  void SetBlackGeneration(CosObj) override {}
  int32_t GetBlackGenerationKind() const override { return 1; }
  void GetUndercolorRemoval(CosObj& out) const override { out = CosObj{}; }
  void RemoveUndercolorRemoval(CosObj& old) override { old = CosObj{}; }
  void SetUndercolorRemoval(CosObj) override {}
  int32_t GetUndercolorRemovalKind() const override { return 1; }
  void GetTransfer(CosObj& out) const override { out = CosObj{}; }
  void ResetTransfer(CosObj& old) override { old = CosObj{}; }
  void SetTransfer(CosObj) override {}
  int32_t GetTransferKind() const override { return 1; }
  CosObj GetHalftoneTransferFunction(const GText&) const override { return CosObj{}; }
  void GetHalftone(CosObj& out) const override { out = CosObj{}; }
  void RemoveHalftone(CosObj& old) override { old = CosObj{}; }
  void SetHalftone(CosObj) override {}
  int32_t GetHalftoneKind() const override { return 1; }
  void GetHalftoneName(GText& out) const override;
  void GetHalftoneColorants(GTextArray&) const override {}
  void GetHalftoneInfo(const GText&, XAHalftoneInfo&) const override {}
  XAElement* GetOPIElement() override;
  void DropHostClip() override;
  // The box's outline and diagonals tested against the rectangle.
  bool RoughHitTest(const ASFixedRect& r, int32_t arg) override;

  virtual void SetRenderingIntentGuarded(GText name);

  // The inner content, built on first use with its elements in page space;
  // it also answers the default colour spaces the form's cache lacks.
  XAContent* GetContent() const override;
  // Whether the inner content is built (nothing is built by asking).
  bool HasContent() const { return fContent != nullptr; }
  void DropContent();
  // The inner elements into a new form XObject that replaces this one.
  void WriteBack(XAPage* page);
  bool GetFormMatrix(ASFixedMatrix& out) const;
  bool GetFormMatrixDoubles(double out[6]) const;
  // The matrix that took the inner content into page space when it was
  // built (form matrix × placement then), by which it goes back; the
  // identity before it is built.
  void GetContentMapping(double out[6]) const { std::copy(fMapping, fMapping + 6, out); }
  // The same in the numbers the file gives the form's matrix and placement,
  // where they are what the mapping was made of (the mapping itself where
  // the form moved or changed since).
  void GetExactContentMapping(double out[6]) const;

  PDEForm GetHostForm() const { return static_cast<PDEForm>(GetHostElement()); }
  CosObj GetFormCosObj() const;
  bool IsParked() const { return fParked != nullptr; }
  // Every node of the inner content (built first when needed) in one order
  // that each use of the same form shares: containers, clips, elements, the
  // runs of a text and the sub-paths of a path. Null when the content holds
  // a form of its own or none. Kept while the content stays.
  const std::vector<XANode*>* GetContentNodes() const;
  // The bit stacks of those nodes in their order as runs of equal values
  // (a selection leaves most of a form's nodes alike): read from the nodes
  // only when one of a listed content's stacks changed since they were
  // last known. Empty when no nodes are listed.
  using BitRuns = std::vector<std::pair<int32_t, uint32_t>>;
  const BitRuns& GetContentBitRuns() const;
  // Gives the listed nodes the stacks of the runs (read from a use of the
  // same form). The nodes take them when the content is next reached
  // (GetContent, GetContentNodes): uses answered from earlier findings one
  // item after another set runs on runs, and only the last counts.
  void SetContentBitRuns(const BitRuns& runs);
  // Whether the content's nodes are listed, without reaching them.
  bool ListsContentNodes() const { return ListedNodes() != nullptr; }

  // The changes made to the inner content since it was read from the form
  // object, as the numbers the walks that made them were given by whoever
  // walked (equal numbers: the same walk of the same content, so uses of one
  // form with equal lists hold equal content). A change no number tells
  // makes the list unknown. Both end when the form is written back.
  const std::vector<uint32_t>& GetChangeWalks() const { return fChangeWalks; }
  void AddChangeWalk(uint32_t walk) { fChangeWalks.push_back(walk); }
  bool ChangesUnknown() const { return fChangesUnknown; }
  void SetChangesUnknown() { fChangesUnknown = true; }

 private:
  // Form matrix × placement, as doubles.
  void PageMatrix(double out[6]) const;
  void TransformContent(const double m[6]);
  // Maps the content back into the form's own space by the mapping of its
  // build; the elements that kept what the build gave them get their own
  // matrices and states back exactly.
  void MapContentBack();
  // Deletes the content as it stands, with what was kept of its build.
  void ReleaseContent();
  // GetContentNodes without giving the nodes the stacks set for them.
  const std::vector<XANode*>* ListedNodes() const;
  // Gives the listed nodes the stacks of runs set and not yet taken.
  void PlaceSetBitRuns() const;
  // Whether a written form holds what the old one did: the same data, the
  // same resources, no matrix of its own changed.
  bool WritesAsBefore(CosObj old, CosObj contents, CosObj resources, XAPage* page) const;
  // The written stream's dictionary: the old one's other entries, and its
  // box and matrix where the form keeps them.
  void WriteDictionary(CosObj old, CosObj contents, bool keep) const;
  // The content is the form object's again.
  void ForgetChanges();
  // Puts a new form object in the old one's place, with its state.
  void PlaceForm(CosObj contents, CosObj resources, PDEGraphicState gs);

  mutable XAContent* fContent = nullptr;
  // What the build did to the content: its states completed, its matrices
  // mapped into page space by fMapping.
  mutable XAFormBuildSnapshot* fSnapshot = nullptr;
  mutable double fMapping[6] = {1, 0, 0, 1, 0, 0};
  mutable std::unique_ptr<std::vector<XANode*>> fNodes;
  mutable bool fNodesListed = false;
  mutable BitRuns fBitRuns;
  mutable bool fBitRunsKnown = false;
  // fBitRuns were set and the nodes do not hold them yet.
  mutable bool fBitRunsSet = false;
  mutable uint64_t fBitRunsAt = 0;
  mutable uint16_t fBitSlot = 0;
  ASFixedMatrix* fChanged = nullptr;
  ASFixedMatrix* fParked = nullptr;
  std::vector<uint32_t> fChangeWalks;
  bool fChangesUnknown = false;
};

// While one exists, the forms written back share what they write: a use of
// a form whose written content, resources and dictionary equal those of an
// earlier use of the same form is given the form object that use got, so
// that a change made alike in every use of a figure drawn many times gives
// one new form, not one a use. Opened around a run over pages; the objects
// it names are the run's own.
class XAFormWriteSharing {
 public:
  XAFormWriteSharing();
  ~XAFormWriteSharing();
  XAFormWriteSharing(const XAFormWriteSharing&) = delete;
  XAFormWriteSharing& operator=(const XAFormWriteSharing&) = delete;

  // The form object an earlier use of old was written to whose stream holds
  // the data of contents (freshly written) and equal resources; null when none.
  static CosObj Find(CosObj old, CosObj contents, CosObj resources);
  // The form object an earlier use of the same form with resources of its
  // own was written to that held the same changes (GetChangeWalks) and the
  // same default colour spaces: it writes the same, so it is not written
  // again. Null when none, or once the changes may not all be told.
  static CosObj FindByChanges(const XAForm& form);
  // Keeps the object written for a use of old.
  static void Note(const XAForm& form, CosObj old, CosObj written);
  // A change may have reached a form's content that its change list does
  // not tell: the lists decide nothing for the rest of the run.
  static void ChangesUntold();

 private:
  struct Written {
    CosObj form;
    // Empty where the lists were not told.
    std::vector<uint32_t> changes;
    std::vector<std::pair<ASAtom, CosObj>> spaces;
  };
  std::unordered_map<uint64_t, std::vector<Written>> fWritten;
  bool fChangesTold = true;
  XAFormWriteSharing* fOuter;
};
