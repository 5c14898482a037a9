// Remove Meta-Information: strips the chosen kinds of meta information from
// the document catalog and from every selected page. It keeps the removed
// objects themselves, so that undo puts back the very objects (references
// from elsewhere, the structure tree's, lead to them again), and saves a
// copy of each in the Cos object repository; without the repository nothing
// is removed.
#pragma once

#include <vector>

#include "binding/PDModelCalls.h"
#include "foundation/base/GArray.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveMetaInformationCode = 2050;

class XAVRemoveMetaInformation : public virtual XAVCommandChange, public XAVDocumentChange, public XAVObjectChange {
 public:
  // The kinds, bits of the item set (stored under key 0).
  enum : int32_t {
    kAnnotations = 0x1,
    kThumbnails = 0x2,
    kArticleThreads = 0x4,
    kPageLabels = 0x8,
    kCaptureInfo = 0x10,
    kBookmarks = 0x20,
    kStructure = 0x40,
    kJobTicket = 0x80,
    kNamedDestinations = 0x100,
  };
  explicit XAVRemoveMetaInformation(int32_t items = 0);
  XAVRemoveMetaInformation(const XAVRemoveMetaInformation& other);
  ~XAVRemoveMetaInformation() override;
  // The clone alone keeps the saved copies from then on.
  XAVOperation* Clone() const override;

  int32_t GetItems() const { return fItems; }
  void SetItems(int32_t items) { fItems = items; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // The document, its pages and, for structure information, their
  // marked-content containers; pages after their content and containers
  // after theirs, so nested containers come undone from the inside out.
  uint32_t GetObjectMask() const override { return kDocumentKind | kPageKind | kMarkedContentKind; }
  bool TopDown() const override { return false; }
  // Structure information goes from the pages' own content only.
  bool EnterForm(XAElement&) const override { return false; }
  void VisitDocument(XANode& node) override { ExecuteOnDocument(*this, *this, node); }
  void UndoDocument(XANode& node) override { RestoreOldValue(node); }
  void RedoDocument(XANode& node) override { ReapplyNewValue(node); }
  void VisitPage(XANode& node) override { ExecuteOnPage(*this, *this, node); }
  void UndoPage(XANode& node) override { RestoreOldValue(node); }
  void RedoPage(XANode& node) override { ReapplyNewValue(node); }
  // Structure information: the container is replaced by its elements.
  void VisitMarkedContent(XAElement& container) override;
  // By the level of the recorded change: the document or a page.
  void UndoChange() override;
  void RedoChange() override;

  // The document node or a page node.
  void SaveOldValue(XANode& node) override;
  bool ApplyNewValue(XANode& node) override;
  void WriteReportEntry(XANode& node, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& node) override;
  void ReapplyNewValue(XANode& node) override { ApplyNewValue(node); }

 private:
  // A catalog, Names or page entry, its removed value and the repository
  // id of the value's copy.
  struct SavedEntry {
    const char* container;  // "Root", "Names" or "Page"
    const char* key;
    int32_t bit;
    int id = -1;
    CosObj value{};
  };
  void Save(CosObj dict, SavedEntry& entry);
  bool Remove(CosObj dict, const SavedEntry& entry);
  void Restore(CosObj dict, const SavedEntry& entry);
  // Article threads and page-label ranges, through the host's lists.
  void SaveThreadsAndLabels();
  bool RemoveThreadsAndLabels();
  void RestoreThreadsAndLabels();
  // Tells the running edit what changed: the document or the target page.
  void NoteChanged(XANode& node) const;
  // Gives the saved copies back to the repository (release) or leaves them
  // to the clone that took them over (disown); the ids become -1.
  void ReleaseSaved(bool release);

  int32_t fItems;
  PDDoc fDoc = nullptr;
  int32_t fRemoved = 0;
  int32_t fLevel = 0;
  SavedEntry fDocumentEntries[8];
  SavedEntry fPageEntries[3];
  // Repository ids (-1: no Cos object) of the threads in their order; the
  // first page index and the repository id of each page-label range.
  GArray<int32_t> fThreadIds;
  GArray<int32_t> fLabelStarts;
  GArray<int32_t> fLabelIds;
  // The catalog's page-label tree as it was, put back whole by undo.
  CosObj fPageLabels{};
  // The elements of the page's annotation array: the removal empties the
  // array itself, and undo fills it again.
  std::vector<CosObj> fAnnots;
  // A list entry ("Threads" of the catalog, "B" of a page) as it was: its
  // array (null when the holder had none) and the array's elements. The
  // removal empties such arrays in place; undo fills the very arrays again,
  // so that nothing refers to copies.
  struct KeptList {
    CosObj holder{};
    CosObj list{};
    std::vector<CosObj> items;
  };
  static KeptList Keep(CosObj holder, const char* key);
  static void PutBack(const KeptList& kept, const char* key);
  // Each thread with its first bead (the removal takes the thread's "F"),
  // the document's thread list, and the bead list of every page a bead is
  // on.
  std::vector<std::pair<CosObj, CosObj>> fThreads;
  KeptList fThreadList;
  std::vector<KeptList> fBeadLists;
};
