/*
 * Removes chosen kinds of meta information from the document catalog, its Names dictionary and the
 * pages, and can put them back. For each node SaveOldValue must run first: it sets the level and
 * the document, keeps the live objects and saves copies in the repository. ApplyNewValue then
 * removes what was saved, and RestoreOldValue returns the kept objects. Plain dictionary entries
 * go through Save, Remove and Restore, while annotations, threads and page labels need steps of
 * their own because their removal empties or rewrites shared arrays and trees. The bits in fItems
 * decide what is saved, and the editor functions map them to check boxes.
 */
#include "operations/fixes/XAVRemoveMetaInformation.h"

#include <algorithm>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVRemoveMarkedContent.h"
#include "operations/fixes/XAVRepositoryCopies.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotationList.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kItemsKey = 0;
// Values of fLevel, which tells undo and redo whether the recorded change belongs to the document
// or to a page. The initial 0 matches neither, so undo and redo then do nothing.
constexpr int32_t kDocumentLevel = 4;
constexpr int32_t kPageLevel = 16;

// The ids 471422 to 471430 registered in Init are the ones the editor's rows name as captions, so
// a changed id has to change in both places.
class RemoveMetaInformationRegistration : public GModule {
 public:
  RemoveMetaInformationRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveMetaInformation",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveMetaInformation); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {471420, "Remove Meta-Information"},
        {471421, "Remove Meta-Information"},
        {471422, "Acrobat Capture Info"},
        {471423, "Annotations"},
        {471424, "Article Threads"},
        {471425, "Bookmarks"},
        {471426, "Page Labels"},
        {471427, "Thumbnails"},
        {471428, "Job Ticket"},
        {471429, "Structural information"},
        {471430, "Named Destinations (includes annotations and bookmarks)"},
        {112050, "Removed meta information"},
        {308123, "Removed meta info (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveMetaInformationRegistration gRegistration;

// The editor's check boxes 1, 3, ..., 17 and their bits.
constexpr int32_t kBoxBits[9] = {0x10, 0x1, 0x4, 0x20, 0x8, 0x2, 0x80, 0x40, 0x100};

// The editor: a check box per kind, its label beside it (the last one two
// lines high).
#define META_ROW(n, text, height) \
  kClassCheckBox, 2 * (n) + 1,  30, 4, 10, 22 * (n), 16, 16,  0, \
  kClassCaption, 2 * (n) + 2,  30, 4, 30, 22 * (n), 250, height,  2, 1, text,  0
// Row n makes check box 2n + 1 and caption 2n + 2, so row 8 has controls 17 and 18. The rows must
// stay in the order of kBoxBits, since the editor functions find a box's bit by its row alone.
constexpr int32_t kEditorWords[] = {
    kClassView, kRemoveMetaInformationCode, kEditorLanguageEnUS,  30, 4, 0, 0, 290, 220,  1,
    META_ROW(0, 471422, 16), META_ROW(1, 471423, 16), META_ROW(2, 471424, 16),
    META_ROW(3, 471425, 16), META_ROW(4, 471426, 16), META_ROW(5, 471427, 16),
    META_ROW(6, 471428, 16), META_ROW(7, 471429, 16), META_ROW(8, 471430, 36),
    0};
#undef META_ROW
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

ASAtom Atom(const char* name) { return ASAtomFromString(name); }
bool IsDict(CosObj obj) { return CosObjGetType(obj) == CosDict; }

CosObj CatalogOf(PDDoc doc) { return CosDocGetRoot(PDDocGetCosDoc(doc)); }

// The catalog's "Names" dictionary; with make, a new one when it has none.
CosObj NamesOf(PDDoc doc, bool make) {
  // An existing dictionary is returned as it is. Saving and removing ask without make and may get
  // a null object, which their callers reject through IsDict; only undo asks for a new dictionary,
  // so a document without one does not gain an empty one from a removal.
  CosObj catalog = CatalogOf(doc);
  CosObj names = CosDictGet(catalog, Atom("Names"));
  if (IsDict(names) || !make) return names;
  names = CosNewDict(PDDocGetCosDoc(doc), true, 2);
  CosDictPut(catalog, Atom("Names"), names);
  return names;
}
}  // namespace

// The order of the page entries matters: saving, removing and restoring use index 0 for Annots,
// and ApplyNewValue uses 1 for Thumb and 2 for PieceInfo. The catalog and Names entries are only
// walked in loops, which pick the dictionary by the container name.
XAVRemoveMetaInformation::XAVRemoveMetaInformation(int32_t items)
    : fItems(items),
      fDocumentEntries{{"Root", "SpiderInfo", kCaptureInfo},  {"Names", "IDS", kCaptureInfo},
                       {"Names", "URLS", kCaptureInfo},       {"Root", "JT", kJobTicket},
                       {"Root", "StructTreeRoot", kStructure}, {"Root", "Dests", kNamedDestinations},
                       {"Names", "Dests", kNamedDestinations}, {"Root", "Outlines", kBookmarks}},
      fPageEntries{{"Page", "Annots", kAnnotations}, {"Page", "Thumb", kThumbnails}, {"Page", "PieceInfo", kStructure}} {
  SetTypeCode(kRemoveMetaInformationCode);
}

// The repository ids are copied as they stand, so for a moment both objects name the same saved
// copies. Clone ends that by making the source give up its ids.
XAVRemoveMetaInformation::XAVRemoveMetaInformation(const XAVRemoveMetaInformation& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVDocumentChange(other),
      XAVObjectChange(other),
      fItems(other.fItems),
      fDoc(other.fDoc),
      fRemoved(other.fRemoved),
      fLevel(other.fLevel),
      fPageLabels(other.fPageLabels),
      fAnnots(other.fAnnots),
      fThreads(other.fThreads),
      fThreadList(other.fThreadList),
      fBeadLists(other.fBeadLists) {
  for (int i = 0; i < 8; ++i) fDocumentEntries[i] = other.fDocumentEntries[i];
  for (int i = 0; i < 3; ++i) fPageEntries[i] = other.fPageEntries[i];
  fThreadIds.Assign(other.fThreadIds);
  fLabelStarts.Assign(other.fLabelStarts);
  fLabelIds.Assign(other.fLabelIds);
}

XAVRemoveMetaInformation::~XAVRemoveMetaInformation() { ReleaseSaved(true); }

// Although const, this changes the source: its ids become -1, so its destructor no longer releases
// the copies the clone now owns. Remove and Restore then skip the source's dictionary entries
// until SaveOldValue saves them anew.
XAVOperation* XAVRemoveMetaInformation::Clone() const {
  auto* clone = new XAVRemoveMetaInformation(*this);
  const_cast<XAVRemoveMetaInformation*>(this)->ReleaseSaved(false);
  return clone;
}

// Only the ids are reset. The kept values and the lengths of the id arrays stay, so code that
// tests Count() still sees the recorded threads and label ranges.
void XAVRemoveMetaInformation::ReleaseSaved(bool release) {
  auto drop = [release](int32_t& id) {
    if (release) RemoveFromRepository(id);
    id = -1;
  };
  for (SavedEntry& entry : fDocumentEntries) drop(entry.id);
  for (SavedEntry& entry : fPageEntries) drop(entry.id);
  for (int32_t i = 0; i < fThreadIds.Count(); ++i) drop(fThreadIds[i]);
  for (int32_t i = 0; i < fLabelIds.Count(); ++i) drop(fLabelIds[i]);
}

void XAVRemoveMetaInformation::GetName(GText& out) const { CopyLocalizedText(471420, out); }

void XAVRemoveMetaInformation::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kItemsKey, fItems);
}

void XAVRemoveMetaInformation::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Stored properties without the key choose nothing, so the operation then removes nothing.
  if (!dict.GetInt(kItemsKey, fItems)) fItems = 0;
}

void XAVRemoveMetaInformation::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVRemoveMetaInformation::ToEditor(UIDialog& editor) const {
  // Box i is control 2i + 1: with fItems at 0x21 the bits 0x1 and 0x20 check controls 3 and 7,
  // annotations and bookmarks.
  for (int32_t i = 0; i < 9; ++i) editor.SetControlValue(1 + 2 * i, (fItems & kBoxBits[i]) != 0 ? 1 : 0);
  // Named destinations include annotations and bookmarks, so those two boxes cannot be changed
  // while that choice is on.
  const bool destinations = (fItems & kNamedDestinations) != 0;
  editor.EnableControl(3, !destinations);
  editor.EnableControl(7, !destinations);
}

void XAVRemoveMetaInformation::FromEditor(UIDialog& editor, int32_t control) {
  // Captions have the even ids and carry no bit. Control 17 leads to index 8 and so to 0x100.
  if (control < 1 || control > 17 || control % 2 == 0) return;
  const int32_t bit = kBoxBits[(control - 1) / 2];
  const bool on = editor.IsControlChecked(control);
  // Choosing named destinations turns an empty set into 0x121. Clearing the box takes away 0x100
  // alone and leaves 0x21, so annotations and bookmarks stay chosen until their own boxes are
  // cleared.
  if (bit == kNamedDestinations && on)
    fItems |= kNamedDestinations | kAnnotations | kBookmarks;
  else if (on)
    fItems |= bit;
  else
    fItems &= ~bit;
  editor.Update();
}

bool XAVRemoveMetaInformation::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308123);
}

void XAVRemoveMetaInformation::VisitMarkedContent(XAElement& container) {
  // The null reporter means the containers get no report entries, and they are not counted in
  // fRemoved either. Their removal belongs to the commands UnwrapMarkedContent runs, not to the
  // change that UndoChange reverses here.
  if ((fItems & kStructure) != 0 && XAEditContext::Current() != nullptr) UnwrapMarkedContent(container, nullptr);
}

void XAVRemoveMetaInformation::UndoChange() {
  if (fLevel == kDocumentLevel)
    UndoOnDocument(*this);
  else if (fLevel == kPageLevel)
    UndoOnPage(*this);
}

void XAVRemoveMetaInformation::RedoChange() {
  if (fLevel == kDocumentLevel)
    RedoOnDocument(*this);
  else if (fLevel == kPageLevel)
    RedoOnPage(*this);
}

// The id is the gate for Remove and Restore. The copy from an earlier save is released before the
// id is overwritten, and for a kind not chosen or a missing dictionary the id stays -1, so that
// entry is left alone in both directions.
void XAVRemoveMetaInformation::Save(CosObj dict, SavedEntry& entry) {
  RemoveFromRepository(entry.id);
  entry.id = -1;
  entry.value = CosNewNull();
  if (!IsDict(dict) || (fItems & entry.bit) == 0) return;
  entry.value = CosDictGet(dict, Atom(entry.key));
  entry.id = SaveInRepository(entry.value, fDoc);
}

// A key that is already gone counts nothing, so fRemoved grows only by entries really taken out.
bool XAVRemoveMetaInformation::Remove(CosObj dict, const SavedEntry& entry) {
  // Only what was saved goes: nothing is lost that undo cannot give back.
  if (entry.id < 0 || !IsDict(dict) || !CosDictKnown(dict, Atom(entry.key))) return false;
  CosDictRemove(dict, Atom(entry.key));
  ++fRemoved;
  return true;
}

// A null value means the key was absent when it was saved, so undo must not create it.
void XAVRemoveMetaInformation::Restore(CosObj dict, const SavedEntry& entry) {
  if (entry.id < 0 || !IsDict(dict) || CosObjGetType(entry.value) == CosNull) return;
  CosDictPut(dict, Atom(entry.key), entry.value);
}

// fLevel and fDoc have to be set before the entries are saved, since Save and the later steps
// depend on them. fRemoved starts again for each node.
void XAVRemoveMetaInformation::SaveOldValue(XANode& node) {
  fRemoved = 0;
  if (auto* document = dynamic_cast<XADocument*>(&node)) {
    fLevel = kDocumentLevel;
    fDoc = document->GetHostDocument();
    for (SavedEntry& entry : fDocumentEntries)
      Save(std::strcmp(entry.container, "Names") == 0 ? NamesOf(fDoc, false) : CatalogOf(fDoc), entry);
    SaveThreadsAndLabels();
  } else if (auto* page = dynamic_cast<XAPage*>(&node)) {
    fLevel = kPageLevel;
    fDoc = PDPageGetDoc(page->GetHostPage());
    for (SavedEntry& entry : fPageEntries) Save(PDPageGetCosObj(page->GetHostPage()), entry);
    fAnnots.clear();
    const CosObj annots = fPageEntries[0].value;
    if (fPageEntries[0].id >= 0 && CosObjGetType(annots) == CosArray)
      for (ASInt32 i = 0; i < CosArrayLength(annots); ++i) fAnnots.push_back(CosArrayGet(annots, i));
  }
}

// ReapplyNewValue comes here too, without resetting fRemoved, so success is judged by growth: if
// the first run removed 3 and a redo goes from 3 to 6, the result is still true.
bool XAVRemoveMetaInformation::ApplyNewValue(XANode& node) {
  const int32_t before = fRemoved;
  if (fLevel == kDocumentLevel && dynamic_cast<XADocument*>(&node) != nullptr) {
    for (const SavedEntry& entry : fDocumentEntries)
      Remove(std::strcmp(entry.container, "Names") == 0 ? NamesOf(fDoc, false) : CatalogOf(fDoc), entry);
    RemoveThreadsAndLabels();
  } else if (auto* page = dynamic_cast<XAPage*>(&node); page != nullptr && fLevel == kPageLevel) {
    CosObj dict = PDPageGetCosObj(page->GetHostPage());
    if (fPageEntries[0].id >= 0) {
      // The annotations leave through the page's list, which is built again
      // when it is next asked for.
      if (XAAnnotationList* annotations = page->GetAnnotations()) {
        // Counted first, because the list is empty once RemoveAll has run.
        const int32_t count = annotations->Count();
        annotations->RemoveAll();
        fRemoved += count;
      }
      page->ReleaseAnnotations();
      if (CosDictKnown(dict, Atom("Annots"))) CosDictRemove(dict, Atom("Annots"));
    }
    Remove(dict, fPageEntries[1]);
    if (fPageEntries[2].id >= 0) {
      page->RemovePieceInfo();
      ++fRemoved;
    }
  }
  // Without a removal the edit is not told of any change.
  if (fRemoved == before) return false;
  NoteChanged(node);
  return true;
}

void XAVRemoveMetaInformation::RestoreOldValue(XANode& node) {
  if (fLevel == kDocumentLevel && dynamic_cast<XADocument*>(&node) != nullptr) {
    for (const SavedEntry& entry : fDocumentEntries) {
      const bool inNames = std::strcmp(entry.container, "Names") == 0;
      // The id is tested before NamesOf is called, so an entry that was not saved does not cause a
      // new Names dictionary.
      if (entry.id >= 0) Restore(inNames ? NamesOf(fDoc, true) : CatalogOf(fDoc), entry);
    }
    RestoreThreadsAndLabels();
    NoteChanged(node);
  } else if (auto* page = dynamic_cast<XAPage*>(&node); page != nullptr && fLevel == kPageLevel) {
    // The array is filled only if it is empty, since appending to one that still has its elements
    // would double them. The loop below then puts the array back under Annots, and releasing the
    // page's list makes the next request build it from the restored array.
    const CosObj annots = fPageEntries[0].value;
    if (fPageEntries[0].id >= 0 && CosObjGetType(annots) == CosArray && CosArrayLength(annots) == 0)
      for (const CosObj& annot : fAnnots) CosArrayPut(annots, CosArrayLength(annots), annot);
    for (const SavedEntry& entry : fPageEntries) Restore(PDPageGetCosObj(page->GetHostPage()), entry);
    page->ReleaseAnnotations();
    NoteChanged(node);
  }
}

// Works only inside a running edit. It relies on fLevel from SaveOldValue to tell a document
// change from a page change.
void XAVRemoveMetaInformation::NoteChanged(XANode& node) const {
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr) return;
  if (fLevel == kDocumentLevel)
    edit->NoteDocumentChanged();
  else
    edit->NotePageChanged(node.GetPageNumber(), true);
}

// The copies of the walk before are released first, because clearing the arrays loses the ids
// needed to release them.
void XAVRemoveMetaInformation::SaveThreadsAndLabels() {
  for (int32_t i = 0; i < fThreadIds.Count(); ++i) RemoveFromRepository(fThreadIds[i]);
  for (int32_t i = 0; i < fLabelIds.Count(); ++i) RemoveFromRepository(fLabelIds[i]);
  fThreadIds.RemoveAll();
  fLabelStarts.RemoveAll();
  fLabelIds.RemoveAll();
  fPageLabels = CosNewNull();
  fThreads.clear();
  fBeadLists.clear();
  fThreadList = {};
  if ((fItems & kArticleThreads) != 0) {
    const ASInt32 n = PDDocGetNumThreads(fDoc);
    if (n > 0) fThreadList = Keep(CatalogOf(fDoc), "Threads");
    for (ASInt32 i = 0; i < n; ++i) {
      const CosObj thread = PDThreadOrPageLabelGetCosObj(PDDocGetThread(fDoc, i));
      fThreadIds.Append(SaveInRepository(thread, fDoc));
      const CosObj first = CosDictGet(thread, Atom("F"));
      fThreads.emplace_back(thread, first);
      // The beads form a ring; a damaged one ends at a bead met before.
      std::vector<CosObj> seen;
      for (CosObj bead = first; IsDict(bead) && std::find(seen.begin(), seen.end(), bead) == seen.end();
           bead = CosDictGet(bead, Atom("N"))) {
        seen.push_back(bead);
        // A page's bead list is kept once, however many beads or threads lead to it: beads on
        // pages 1, 1 and 2 give two kept lists. The test for beads already met starts afresh for
        // each thread, while the lists are shared by all threads.
        const CosObj page = CosDictGet(bead, Atom("P"));
        if (IsDict(page) && std::none_of(fBeadLists.begin(), fBeadLists.end(),
                                         [&](const KeptList& kept) { return kept.holder == page; }))
          fBeadLists.push_back(Keep(page, "B"));
      }
    }
  }
  if ((fItems & kPageLabels) != 0) {
    fPageLabels = CosDictGet(CatalogOf(fDoc), Atom("PageLabels"));
    const ASInt32 pages = PDDocGetNumPages(fDoc);
    ASInt32 first = -1, last = -1;
    // With 10 pages and ranges 0 to 3 and 4 to 9, the walk notes start 0, asks again at page 4,
    // notes start 4 and stops because 9 is the last page. If both bounds come back as -1 nothing
    // is noted, and the page count limits the number of rounds.
    PDPageLabel label = PDDocGetPageLabel(fDoc, 0, &first, &last);
    // Each range once, in page order; a range ending before it began ends
    // the walk as the last page does.
    while ((first != -1 || last != -1) && fLabelStarts.Count() < pages) {
      fLabelStarts.Append(first);
      fLabelIds.Append(SaveInRepository(PDThreadOrPageLabelGetCosObj(label), fDoc));
      if (last >= pages - 1 || last < first) break;
      label = PDDocGetPageLabel(fDoc, last + 1, &first, &last);
    }
  }
}

bool XAVRemoveMetaInformation::RemoveThreadsAndLabels() {
  const int32_t before = fRemoved;
  if ((fItems & kArticleThreads) != 0 && fThreadIds.Count() > 0) {
    // The thread at index 0 is taken each time, because the next one moves up as the list shrinks.
    // It must be fetched before it is removed from the list, or index 0 would already mean its
    // successor.
    for (ASInt32 n = PDDocGetNumThreads(fDoc); n > 0; --n) {
      PDThread thread = PDDocGetThread(fDoc, 0);
      PDDocRemoveThread(fDoc, 0);
      PDThreadDestroy(thread);
      ++fRemoved;
    }
  }
  // Each saved range is removed by its first page and counts as one, so the two ranges starting at
  // 0 and 4 add 2 to fRemoved.
  if ((fItems & kPageLabels) != 0)
    for (int32_t i = 0; i < fLabelStarts.Count(); ++i) {
      PDDocRemovePageLabel(fDoc, fLabelStarts[i]);
      ++fRemoved;
    }
  return fRemoved > before;
}

void XAVRemoveMetaInformation::RestoreThreadsAndLabels() {
  // The removal writes the label tree anew: the old tree goes back whole,
  // its labels in their own form, direct or not.
  if (fLabelIds.Count() > 0 && CosObjGetType(fPageLabels) != CosNull)
    CosDictPut(CatalogOf(fDoc), Atom("PageLabels"), fPageLabels);
  // The threads, their beads and the lists that held them come back as
  // the very objects: what refers to them (links, the pages' bead lists)
  // leads to them again, and a page without a bead list gets none.
  if (fThreads.empty()) return;
  for (const auto& [thread, first] : fThreads)
    if (IsDict(thread) && IsDict(first)) CosDictPut(thread, Atom("F"), first);
  PutBack(fThreadList, "Threads");
  for (const KeptList& kept : fBeadLists) PutBack(kept, "B");
}

// A result whose list is null records that the holder had no array under the key, which PutBack
// turns into removing the key.
XAVRemoveMetaInformation::KeptList XAVRemoveMetaInformation::Keep(CosObj holder, const char* key) {
  KeptList kept{holder, CosNewNull(), {}};
  const CosObj list = CosDictGet(holder, Atom(key));
  if (CosObjGetType(list) != CosArray) return kept;
  kept.list = list;
  for (ASInt32 i = 0; i < CosArrayLength(list); ++i) kept.items.push_back(CosArrayGet(list, i));
  return kept;
}

// The array is emptied from its end and filled from the kept items, so the result is the same
// whether it was emptied, partly emptied or left alone: kept items a and b with only b left give a
// and b again. The holder's entry is written only if it no longer leads to that array.
void XAVRemoveMetaInformation::PutBack(const KeptList& kept, const char* key) {
  if (!IsDict(kept.holder)) return;
  if (CosObjGetType(kept.list) != CosArray) {
    if (CosDictKnown(kept.holder, Atom(key))) CosDictRemove(kept.holder, Atom(key));
    return;
  }
  for (ASInt32 n = CosArrayLength(kept.list); n > 0; --n) CosArrayRemove(kept.list, n - 1);
  for (const CosObj& item : kept.items) CosArrayPut(kept.list, CosArrayLength(kept.list), item);
  if (!(CosDictGet(kept.holder, Atom(key)) == kept.list)) CosDictPut(kept.holder, Atom(key), kept.list);
}

// The node gets a record under this operation's own type code; with no report nothing is written.
void XAVRemoveMetaInformation::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, node, true);
}
