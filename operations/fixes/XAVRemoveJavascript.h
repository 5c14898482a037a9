// Remove Javascript: takes the document's JavaScript name tree and every
// action entry that is, or chains to, a JavaScript action out of the
// document, its pages, its annotations and its form fields. Undo puts the
// very same objects back under their keys; redo takes them out again.
#pragma once

#include <vector>

#include "operations/framework/XAVActionWalker.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveJavascriptCode = 3204;

class XAVRemoveJavascript : public XAVDocumentNodeChange,
                            public XAVPageNodeChange,
                            public XAVAnnotationChange,
                            public XAVJavaScriptWalker {
 public:
  XAVRemoveJavascript();
  XAVRemoveJavascript(const XAVRemoveJavascript& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveJavascript(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  uint32_t GetObjectMask() const override { return kDocumentKind | kPageKind | kAnnotationKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // The recorded change of one node: its removed entries put back, last
  // first, or taken out again, first first.
  void UndoChange() override;
  void RedoChange() override;
  // The actions are entries of dictionaries beside the page content.
  bool ChangesPageContent() const override { return false; }

  // A new walk of the node: the entries of the walk before belong to the
  // change recorded for that node.
  void SaveOldValue(XANode& node) override;
  // True when the walk removed anything.
  bool ApplyNewValue(XANode& node) override;
  void WriteReportEntry(XANode& node, XARecordDatabase* report) override;
  void RestoreOldValue(XANode&) override {}
  void ReapplyNewValue(XANode&) override {}
  void CaptureNode(XANode& node) override { XAVAnnotationChange::CaptureNode(node); }

  void ActionEntry(CosObj container, ASAtom key, CosObj action) override { Remove(container, key, action); }
  void NameTree(CosObj names, ASAtom key, CosObj tree) override { Remove(names, key, tree); }
  // Emptied additional actions go from their holder as well.
  void AdditionalActionsEmptied(CosObj holder, ASAtom key, CosObj actions) override { Remove(holder, key, actions); }

  struct RemovedEntry {
    CosObj container;
    ASAtom key;
    CosObj value;
  };
  const std::vector<RemovedEntry>& GetRemovedEntries() const { return fRemoved; }

 private:
  void Remove(CosObj container, ASAtom key, CosObj value);

  bool fRemovedAny = false;
  std::vector<RemovedEntry> fRemoved;
};
