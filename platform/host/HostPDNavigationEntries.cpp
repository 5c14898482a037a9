// "PDModel" entries of bookmarks, article threads and beads, page labels,
// name trees, actions and the document's fonts.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "platform/host/Host.h"
#include "platform/host/HostCMaps.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostFontEncodings.h"
#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/PDModel.h"

namespace {
// Implements host entries for moving through and editing a PDF's outline, threads, page labels,
// name trees and fonts by working straight on the document's qpdf objects. An entry first turns
// the caller's handle back into a document and object, raises a host error when that object has
// the wrong type, then reads or edits the dictionaries. Edits must also be reported to the
// document, by Mark for an object or Touch for a handle, and the owner is reported when the edited
// value is stored directly inside it. Bookmarks, threads, beads, labels and name trees are plain
// Cos handles, while fonts have a packed number of their own. The installer at the end binds the
// functions to their selectors through HostGuarded.
Host& H() { return *Host::Running(); }
HostDocuments& Docs() { return H().Documents(); }
// Does not return, so code after a failed check can rely on the condition it tested.
[[noreturn]] void Fail(ASInt32 code) { H().Exceptions().RaiseHere(code); }

// A resolved handle together with the document that owns it. The document is held by reference, so
// an Obj is meant for the length of one call and not for keeping.
struct Obj {
  HostCosDoc& doc;
  QPDFObjectHandle o;
};
// The common entry check: whatever passes here is a dictionary, so callers can use getKey and
// replaceKey at once. Anything else raises kErrCosBadType.
Obj DictObj(CosObj obj) {
  HostCosDoc& doc = Docs().CosOf(obj);
  QPDFObjectHandle o = doc.Object(obj);
  if (!o.isDictionary()) Fail(kErrCosBadType);
  return Obj{doc, o};
}
// The field a of a Cos handle carries the id of its document, which is also what the "same
// document" checks below compare.
HostDocument& DocOfObj(CosObj obj) { return Docs().Doc(HostDocuments::DocHandle(obj.a)); }
// Reports by object number, so it suits indirect objects. A direct object has no number of its
// own; for those the callers mark the object that contains it.
void Mark(HostCosDoc& doc, const QPDFObjectHandle& o) { doc.MarkChanged(o.getObjGen()); }

// Bookmarks.
PDBookmark DocGetBookmarkRoot(PDDoc doc) {
  HostDocument& d = Docs().Doc(doc);
  QPDFObjectHandle root = d.cos->Qpdf().getRoot();
  QPDFObjectHandle outlines = root.getKey("/Outlines");
  if (!outlines.isDictionary()) {
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    // Made indirect before it is linked, so that the catalog holds a reference and children can
    // later point to the same object through /Parent.
    outlines = d.cos->MakeIndirect(dict);
    root.replaceKey("/Outlines", outlines);
    Mark(*d.cos, outlines);
    Mark(*d.cos, root);
  }
  return d.cos->Handle(outlines);
}
// Compares object identity, not content: two outline dictionaries with equal keys are still
// different bookmarks.
bool IsRoot(HostCosDoc& doc, const QPDFObjectHandle& b) {
  return doc.Qpdf().getRoot().getKey("/Outlines").isSameObjectAs(b);
}
// Takes every child away: the bookmark has no children afterwards.
void BookmarkRemoveChildren(PDBookmark bookmark) {
  Obj b = DictObj(bookmark);
  // The three keys go together: /First and /Last are the ends of the child chain and /Count
  // describes its size, so none has a meaning without the others.
  for (const char* key : {"/First", "/Last", "/Count"}) b.o.removeKey(key);
  b.doc.Touch(bookmark);
}
// Unlinks a bookmark from its parent; the root goes from the catalog.
void BookmarkDestroy(PDBookmark bookmark) {
  Obj b = DictObj(bookmark);
  // The root has no parent or siblings to relink. Dropping the catalog's key is enough, and a
  // later DocGetBookmarkRoot then creates a new, empty outline.
  if (IsRoot(b.doc, b.o)) {
    QPDFObjectHandle root = b.doc.Qpdf().getRoot();
    root.removeKey("/Outlines");
    Mark(b.doc, root);
    return;
  }
  // All three links are read before any neighbour is edited. With siblings A, B, C, destroying B
  // sets A's /Next to C and C's /Prev to A; destroying A only removes B's /Prev, since there is
  // nothing before it.
  QPDFObjectHandle parent = b.o.getKey("/Parent"), prev = b.o.getKey("/Prev"), next = b.o.getKey("/Next");
  if (prev.isDictionary()) {
    if (next.isDictionary()) prev.replaceKey("/Next", next); else prev.removeKey("/Next");
    Mark(b.doc, prev);
  }
  if (next.isDictionary()) {
    if (prev.isDictionary()) next.replaceKey("/Prev", prev); else next.removeKey("/Prev");
    Mark(b.doc, next);
  }
  if (parent.isDictionary()) {
    // The parent's end pointers move only if they named this bookmark. For an only child both
    // tests hold and there is no neighbour, so /First and /Last both disappear.
    if (parent.getKey("/First").isSameObjectAs(b.o)) {
      if (next.isDictionary()) parent.replaceKey("/First", next); else parent.removeKey("/First");
    }
    if (parent.getKey("/Last").isSameObjectAs(b.o)) {
      if (prev.isDictionary()) parent.replaceKey("/Last", prev); else parent.removeKey("/Last");
    }
    QPDFObjectHandle count = parent.getKey("/Count");
    if (count.isInteger() && count.getIntValue() > 0) parent.replaceKey("/Count", QPDFObjectHandle::newInteger(count.getIntValue() - 1));
    // Without a first child there is nothing to count, so the key goes whatever value it held.
    if (!parent.hasKey("/First")) parent.removeKey("/Count");
    Mark(b.doc, parent);
  }
  // The bookmark's own links are cleared last, so that its dictionary, which continues to exist,
  // no longer points into the list it left. Its children stay attached to it.
  for (const char* key : {"/Parent", "/Prev", "/Next"}) b.o.removeKey(key);
  b.doc.Touch(bookmark);
}
// Appends the new bookmark after the parent's last child and returns its handle. The parent may be
// the outline root or another bookmark.
PDBookmark BookmarkAddNewChild(PDBookmark parent, const char* title, ASInt32 length) {
  Obj p = DictObj(parent);
  // A null title is accepted only with length 0, which gives an empty title.
  if (length < 0 || (length && !title)) Fail(kErrBadParameter);
  QPDFObjectHandle child = QPDFObjectHandle::newDictionary();
  // The length decides where the title ends, not a zero byte, so UTF-16 titles with zero bytes
  // inside are kept whole.
  child.replaceKey("/Title", QPDFObjectHandle::newString(std::string(title ? title : "", static_cast<size_t>(length))));
  child.replaceKey("/Parent", p.o);
  // From here on child is a reference to a numbered object. It has to be one before the sibling
  // and the parent link to it, or they would hold the dictionary itself instead of a reference.
  child = p.doc.MakeIndirect(child);
  QPDFObjectHandle last = p.o.getKey("/Last");
  // With an existing last child the two are chained both ways; otherwise the new child is also the
  // first. /Last is moved to it in either case.
  if (last.isDictionary()) {
    last.replaceKey("/Next", child);
    child.replaceKey("/Prev", last);
    Mark(p.doc, last);
  } else {
    p.o.replaceKey("/First", child);
  }
  p.o.replaceKey("/Last", child);
  QPDFObjectHandle count = p.o.getKey("/Count");
  long long c = count.isInteger() ? count.getIntValue() : 0;
  // The sign of /Count tells open from closed in PDF, so the number grows away from zero and the
  // state is kept: 3 becomes 4, -3 becomes -4, and a missing count starts at 1.
  p.o.replaceKey("/Count", QPDFObjectHandle::newInteger(c < 0 ? c - 1 : c + 1));
  Mark(p.doc, child);
  p.doc.Touch(parent);
  return p.doc.Handle(child);
}
void BookmarkSetAction(PDBookmark bookmark, PDAction action) {
  Obj b = DictObj(bookmark);
  // An object reference cannot cross documents, so the action must come from the bookmark's own
  // document.
  if (action.a != bookmark.a) Fail(kErrBadParameter);
  QPDFObjectHandle a = b.doc.Object(action);
  b.o.replaceKey("/A", a);
  b.doc.Touch(bookmark);
}
CosObj BookmarkGetCosObj(PDBookmark bookmark) {
  // Called only for its check; the bookmark handle already is the Cos handle, so it is returned
  // unchanged. The other conversions between Cos objects and PD types below work the same way.
  DictObj(bookmark);
  return bookmark;
}
// Answers false for a stale or foreign handle instead of raising, which is why it does not use
// DictObj. The order of the tests matters: the document must exist before it is asked about the
// object.
ASBool BookmarkIsValid(PDBookmark bookmark) {
  HostCosDoc* doc = Docs().FindCos(bookmark.a);
  return doc && doc->Owns(bookmark) && doc->Object(bookmark).isDictionary();
}

PDAction ActionFromCosObj(CosObj obj) {
  DictObj(obj);
  return obj;
}
CosObj ActionGetCosObj(PDAction action) { return action; }

// Article threads and beads.
QPDFObjectHandle Threads(HostDocument& d, bool make) {
  QPDFObjectHandle root = d.cos->Qpdf().getRoot();
  QPDFObjectHandle t = root.getKey("/Threads");
  if (t.isArray() || !make) return t;
  t = QPDFObjectHandle::newArray();
  // The array stays direct inside the catalog, hence the mark on the catalog. The returned handle
  // shares the stored array, so later edits through it show in the document.
  root.replaceKey("/Threads", t);
  Mark(*d.cos, root);
  return t;
}
// A direct array is saved as part of the catalog, so then the catalog is the object that changed.
void TouchThreads(HostDocument& d, const QPDFObjectHandle& t) {
  d.cos->MarkChanged(t.isIndirect() ? t.getObjGen() : d.cos->Qpdf().getRoot().getObjGen());
}
ASInt32 DocGetNumThreads(PDDoc doc) {
  QPDFObjectHandle t = Threads(Docs().Doc(doc), false);
  return t.isArray() ? t.getArrayNItems() : 0;
}
PDThread DocGetThread(PDDoc doc, ASInt32 index) {
  HostDocument& d = Docs().Doc(doc);
  QPDFObjectHandle t = Threads(d, false);
  if (!t.isArray() || index < 0 || index >= t.getArrayNItems()) Fail(kErrCosRange);
  return d.cos->Handle(t.getArrayItem(index));
}
// Inserts behind position after; -1 means the front, and a value out of range means the end. With
// three threads, -1 inserts at 0, 0 at 1, 2 at 3, and both 7 and -2 also at 3.
void DocAddThread(PDDoc doc, ASInt32 after, PDThread thread) {
  HostDocument& d = Docs().Doc(doc);
  if (thread.a != d.id) Fail(kErrBadParameter);
  QPDFObjectHandle th = d.cos->Object(thread);
  if (!th.isDictionary()) Fail(kErrCosBadType);
  // The list should refer to the thread rather than contain it, so a direct dictionary gets a
  // number first.
  if (!th.isIndirect()) th = d.cos->MakeIndirect(th);
  QPDFObjectHandle t = Threads(d, true);
  ASInt32 at = after < -1 || after >= t.getArrayNItems() ? t.getArrayNItems() : after + 1;
  if (at == t.getArrayNItems()) t.appendItem(th); else t.insertItem(at, th);
  Mark(*d.cos, th);
  TouchThreads(d, t);
}
// Takes only the list entry away. The thread and its beads keep their data, unlike with
// ThreadDestroy.
void DocRemoveThread(PDDoc doc, ASInt32 index) {
  HostDocument& d = Docs().Doc(doc);
  QPDFObjectHandle t = Threads(d, false);
  if (!t.isArray() || index < 0 || index >= t.getArrayNItems()) Fail(kErrCosRange);
  t.eraseItem(index);
  TouchThreads(d, t);
}
// A thread goes from the document's list, and its beads from their pages.
void ThreadDestroy(PDThread thread) {
  Obj th = DictObj(thread);
  HostDocument& d = DocOfObj(thread);
  QPDFObjectHandle t = Threads(d, false);
  // The list may be absent, or the thread may not be in it; the beads are still taken from their
  // pages in that case.
  for (int i = 0; t.isArray() && i < t.getArrayNItems(); ++i)
    if (t.getArrayItem(i).isSameObjectAs(th.o)) {
      t.eraseItem(i);
      TouchThreads(d, t);
      break;
    }
  QPDFObjectHandle first = th.o.getKey("/F"), bead = first;
  std::set<QPDFObjGen> seen;
  // Beads usually form a ring, so the walk ends when an object number comes up again: with 12, 13,
  // 14 and back to 12, the second insert of 12 fails. A direct bead ends the walk too, as it has
  // no number to remember.
  while (bead.isDictionary() && bead.isIndirect() && seen.insert(bead.getObjGen()).second) {
    QPDFObjectHandle page = bead.getKey("/P"), list = page.getKey("/B");
    for (int i = 0; list.isArray() && i < list.getArrayNItems(); ++i)
      if (list.getArrayItem(i).isSameObjectAs(bead)) {
        list.eraseItem(i);
        // A direct /B array is part of the page, so then the page is marked.
        Mark(th.doc, list.isIndirect() ? list : page);
        break;
      }
    // The beads keep their /N links, which is what lets the walk go on after a bead has left its
    // page.
    bead = bead.getKey("/N");
  }
  // Afterwards ThreadGetFirstBead returns an empty handle for this thread.
  th.o.removeKey("/F");
  th.doc.Touch(thread);
}
PDBead ThreadGetFirstBead(PDThread thread) {
  Obj th = DictObj(thread);
  QPDFObjectHandle f = th.o.getKey("/F");
  return f.isDictionary() ? th.doc.Handle(f) : CosObj{};
}
PDThread ThreadFromCosObj(CosObj obj) {
  DictObj(obj);
  return obj;
}
// Follows /N without noticing the end. In a ring the last bead leads back to the first, so a
// caller stops by comparing against its starting bead with BeadEqual. An empty handle means there
// is no next bead.
PDBead BeadGetNext(PDBead bead) {
  Obj b = DictObj(bead);
  QPDFObjectHandle n = b.o.getKey("/N");
  return n.isDictionary() ? b.doc.Handle(n) : CosObj{};
}
ASBool BeadEqual(PDBead a, PDBead b) { return a == b; }
CosObj BeadGetCosObj(PDBead bead) {
  DictObj(bead);
  return bead;
}
// Threads and page labels are both their Cos dictionaries.
CosObj ThreadOrPageLabelGetCosObj(CosObj obj) {
  DictObj(obj);
  return obj;
}

// Page labels: the catalog's number tree, kept flat when the host writes it.
struct LabelEntry {
  long long start;
  QPDFObjectHandle label;
};
// Gathers the pairs of a number tree in tree order. The seen set stops loops among indirect nodes;
// the depth limit bounds nesting that the set cannot track, since direct nodes have no number.
void CollectNums(QPDFObjectHandle node, std::vector<LabelEntry>& out, std::set<QPDFObjGen>& seen, int depth) {
  if (!node.isDictionary() || depth > 32) return;
  if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return;
  QPDFObjectHandle nums = node.getKey("/Nums");
  // Keys and values alternate, so the step is 2. A last key without a value is ignored, and so is
  // a pair whose key is not an integer.
  for (int i = 0; nums.isArray() && i + 1 < nums.getArrayNItems(); i += 2)
    if (nums.getArrayItem(i).isInteger()) out.push_back({nums.getArrayItem(i).getIntValue(), nums.getArrayItem(i + 1)});
  QPDFObjectHandle kids = node.getKey("/Kids");
  for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i) CollectNums(kids.getArrayItem(i), out, seen, depth + 1);
}
std::vector<LabelEntry> Labels(HostDocument& d) {
  std::vector<LabelEntry> out;
  std::set<QPDFObjGen> seen;
  CollectNums(d.cos->Qpdf().getRoot().getKey("/PageLabels"), out, seen, 0);
  // Ranges are derived from neighbouring entries, so the order must be right even if the tree in
  // the file is not sorted. Equal starts keep their tree order.
  std::stable_sort(out.begin(), out.end(), [](const LabelEntry& a, const LabelEntry& b) { return a.start < b.start; });
  return out;
}
// Replaces the whole tree by a single node holding all pairs. The entries must arrive sorted by
// start, as number trees require; both callers see to that.
void WriteLabels(HostDocument& d, const std::vector<LabelEntry>& labels) {
  QPDFObjectHandle root = d.cos->Qpdf().getRoot();
  if (labels.empty()) {
    // An empty list removes the key instead of writing an empty tree.
    root.removeKey("/PageLabels");
  } else {
    QPDFObjectHandle nums = QPDFObjectHandle::newArray();
    for (const LabelEntry& e : labels) {
      nums.appendItem(QPDFObjectHandle::newInteger(e.start));
      nums.appendItem(e.label);
    }
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Nums", nums);
    root.replaceKey("/PageLabels", d.cos->MakeIndirect(tree));
    Mark(*d.cos, root.getKey("/PageLabels"));
  }
  // The catalog changes in both branches: it either loses the key or refers to a new tree.
  Mark(*d.cos, root);
}
PDPageLabel PageLabelFromCosObj(CosObj obj) {
  DictObj(obj);
  return obj;
}
// Finds the range that covers a page. With entries at 0, 4 and 10 in a document of 12 pages, index
// 6 gives first 4 and last 9, and index 11 gives 10 and 11. Without a label the result is empty
// and both bounds stay -1.
PDPageLabel DocGetPageLabel(PDDoc doc, ASInt32 index, ASInt32* first, ASInt32* last) {
  HostDocument& d = Docs().Doc(doc);
  std::vector<LabelEntry> labels = Labels(d);
  ASInt32 pages = Docs().PageCount(doc);
  if (first) *first = -1;
  if (last) *last = -1;
  // Searching from the end makes the first entry with start <= index the nearest one. Among equal
  // starts the last one wins.
  for (size_t i = labels.size(); i-- > 0;) {
    if (labels[i].start > index) continue;
    if (!labels[i].label.isDictionary()) return CosObj{};
    if (first) *first = static_cast<ASInt32>(labels[i].start);
    if (last) *last = i + 1 < labels.size() ? static_cast<ASInt32>(labels[i + 1].start - 1) : pages - 1;
    return d.cos->Handle(labels[i].label);
  }
  return CosObj{};
}
// The label applies from this page up to the next entry, not to this page alone. An entry that
// already starts here is replaced, so no second one with the same start is added.
void DocSetPageLabel(PDDoc doc, ASInt32 index, PDPageLabel label) {
  HostDocument& d = Docs().Doc(doc);
  if (index < 0 || index >= Docs().PageCount(doc)) Fail(kErrPDBadPage);
  if (label.a != d.id) Fail(kErrBadParameter);
  QPDFObjectHandle l = d.cos->Object(label);
  if (!l.isDictionary()) Fail(kErrCosBadType);
  std::vector<LabelEntry> labels = Labels(d);
  auto it = std::find_if(labels.begin(), labels.end(), [&](const LabelEntry& e) { return e.start == index; });
  if (it != labels.end()) it->label = l;
  else labels.push_back({index, l});
  // A new entry was added at the end and has to move to its place before WriteLabels.
  std::stable_sort(labels.begin(), labels.end(), [](const LabelEntry& a, const LabelEntry& b) { return a.start < b.start; });
  WriteLabels(d, labels);
}
// Only an entry starting exactly at this index is removed; its pages then fall to the range before
// it, if there is one. With no such entry the document stays unmarked.
void DocRemovePageLabel(PDDoc doc, ASInt32 index) {
  HostDocument& d = Docs().Doc(doc);
  std::vector<LabelEntry> labels = Labels(d);
  auto end = std::remove_if(labels.begin(), labels.end(), [&](const LabelEntry& e) { return e.start == index; });
  if (end == labels.end()) return;
  labels.erase(end, labels.end());
  WriteLabels(d, labels);
}
// Takes the largest part that still fits, again and again: 1994 gives m, cm, xc, iv, so "mcmxciv".
// Zero and negative numbers give an empty string.
std::string Roman(long long n, bool upper) {
  static const std::pair<int, const char*> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                      {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                      {5, "v"},    {4, "iv"},   {1, "i"}};
  std::string out;
  for (const auto& [v, s] : parts)
    while (n >= v && out.size() < 64) {
      out += s;
      n -= v;
    }
  if (upper) for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
// The prefix comes first, then n in the range's style. Without a style the label is the prefix
// alone, the same for every page of the range.
std::string LabelText(QPDFObjectHandle label, long long n) {
  std::string out = label.getKey("/P").isString() ? label.getKey("/P").getStringValue() : std::string();
  QPDFObjectHandle style = label.getKey("/S");
  if (!style.isName()) return out;
  const std::string s = style.getName();
  if (s == "/D") out += std::to_string(n);
  else if (s == "/R" || s == "/r") out += Roman(n, s == "/R");
  else if ((s == "/A" || s == "/a") && n > 0) {
    // Letters repeat rather than count on: 26 is Z, 27 is AA, 28 is BB. For 27, (27 - 1) % 26 is
    // 0, so A, and 26 / 26 + 1 is 2 letters. The n > 0 test keeps the remainder from going
    // negative, and the repeats end at 64.
    char c = static_cast<char>((s == "/A" ? 'A' : 'a') + (n - 1) % 26);
    out += std::string(static_cast<size_t>(std::min<long long>((n - 1) / 26 + 1, 64)), c);
  }
  return out;
}
// Builds the label of each page in turn and compares it as a whole, so case and prefix must match.
// The first matching page wins, returned as a zero-based index, or -1 if there is none. A negative
// length means the text ends at its zero byte.
ASInt32 DocFindPageNumForLabel(PDDoc doc, const char* text, ASInt32 length) {
  HostDocument& d = Docs().Doc(doc);
  if (!text) Fail(kErrBadParameter);
  std::string wanted(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
  std::vector<LabelEntry> labels = Labels(d);
  ASInt32 pages = Docs().PageCount(doc);
  for (size_t i = 0; i < labels.size(); ++i) {
    if (!labels[i].label.isDictionary()) continue;
    long long start = labels[i].start;
    long long end = i + 1 < labels.size() ? labels[i + 1].start : pages;
    QPDFObjectHandle st = labels[i].label.getKey("/St");
    // /St is the number of the range's first page, 1 if absent. In a range starting at page index
    // 4 with /St 1, page index 6 gets 1 + 6 - 4 = 3.
    long long first = st.isInteger() ? st.getIntValue() : 1;
    // Both ends are clamped, since entries in a file may start below zero or beyond the last page.
    for (long long p = std::max(0LL, start); p < end && p < pages; ++p)
      if (LabelText(labels[i].label, first + p - start) == wanted) return static_cast<ASInt32>(p);
  }
  // Without labels the page numbers from 1 stand for themselves.
  if (labels.empty()) {
    char* end = nullptr;
    long v = std::strtol(wanted.c_str(), &end, 10);
    // The number must use up the whole text: "5" gives index 4, while "5a" gives -1.
    if (!wanted.empty() && end && *end == '\0' && v >= 1 && v <= pages) return static_cast<ASInt32>(v - 1);
  }
  return -1;
}

// Name trees.
PDNameTree NameTreeFromCosObj(CosObj obj) {
  DictObj(obj);
  return obj;
}
// Visits the (key, value) pairs in tree order; the visitor answers false to stop.
bool WalkNames(QPDFObjectHandle node, const std::function<bool(QPDFObjectHandle names, int i)>& visit,
               std::set<QPDFObjGen>& seen, int depth) {
  if (!node.isDictionary() || depth > 32) return true;
  if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return true;
  QPDFObjectHandle names = node.getKey("/Names");
  for (int i = 0; names.isArray() && i + 1 < names.getArrayNItems(); i += 2)
    if (!visit(names, i)) return false;
  QPDFObjectHandle kids = node.getKey("/Kids");
  for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i)
    if (!WalkNames(kids.getArrayItem(i), visit, seen, depth + 1)) return false;
  return true;
}
// Compares the key bytes with each entry in turn instead of using the nodes' /Limits, so it finds
// names even in a tree whose order or limits are wrong. An empty handle means the name is absent.
CosObj NameTreeLookup(PDNameTree tree, const char* name, ASInt32 length) {
  Obj t = DictObj(tree);
  if (!name || length < 0) Fail(kErrBadParameter);
  std::string key(name, static_cast<size_t>(length));
  CosObj found{};
  std::set<QPDFObjGen> seen;
  WalkNames(t.o, [&](QPDFObjectHandle names, int i) {
    QPDFObjectHandle k = names.getArrayItem(i);
    if (k.isString() && k.getStringValue() == key) {
      found = t.doc.Handle(names.getArrayItem(i + 1), t.doc.Handle(names).b);
      // False ends the walk: the first match in tree order is the answer.
      return false;
    }
    return true;
  }, seen, 0);
  return found;
}
void NameTreeEnum(PDNameTree tree, PDNameTreeEnumProc proc, void* data) {
  Obj t = DictObj(tree);
  if (!proc) Fail(kErrBadParameter);
  std::set<QPDFObjGen> seen;
  WalkNames(t.o, [&](QPDFObjectHandle names, int i) {
    CosObj container = t.doc.Handle(names);
    // A zero answer from the callback stops the enumeration.
    return proc(t.doc.Handle(names.getArrayItem(i), container.b), t.doc.Handle(names.getArrayItem(i + 1), container.b),
                data) != 0;
  }, seen, 0);
}
// Removes the first entry with this name; an absent name leaves the document as it was.
void NameTreeRemove(PDNameTree tree, const char* name, ASInt32 length) {
  Obj t = DictObj(tree);
  if (!name || length < 0) Fail(kErrBadParameter);
  std::string key(name, static_cast<size_t>(length));
  std::set<QPDFObjGen> seen;
  WalkNames(t.o, [&](QPDFObjectHandle names, int i) {
    QPDFObjectHandle k = names.getArrayItem(i);
    if (!k.isString() || k.getStringValue() != key) return true;
    // The value goes before the key. Erasing the key first would move the value down to i, and i +
    // 1 would then hit the next pair's key.
    names.eraseItem(i + 1);
    names.eraseItem(i);
    t.doc.Touch(t.doc.Handle(names));
    // Stops here, since the array has just become shorter under the walk's index.
    return false;
  }, seen, 0);
}

// Fonts: a handle is the document's id in the high 16 bits and the font's
// index in the document in the low 16 bits.
PDFont FontHandle(HostCosDoc& doc, QPDFObjectHandle font) {
  ASUns32 index = doc.FontIndex(font);
  if (doc.Id() > 0xFFFF || index > 0xFFFF) Fail(kErrNoMemory);
  return reinterpret_cast<PDFont>(static_cast<uintptr_t>((doc.Id() << 16) | index));
}
struct FontRef {
  HostCosDoc& doc;
  QPDFObjectHandle font;
};
// The reverse of FontHandle: splits the number and looks up both halves. A handle whose document
// or font is not found raises kErrPDBadObject, so the font entries need no check of their own.
FontRef Font(PDFont font) {
  auto v = static_cast<ASUns32>(reinterpret_cast<uintptr_t>(font));
  HostCosDoc* doc = Docs().FindCos(v >> 16);
  QPDFObjectHandle* f = doc ? doc->Font(v & 0xFFFF) : nullptr;
  if (!f) Fail(kErrPDBadObject);
  return FontRef{*doc, *f};
}
PDFont FontFromCosObj(CosObj obj) {
  Obj f = DictObj(obj);
  return FontHandle(f.doc, f.o);
}
CosObj FontGetCosObj(PDFont font) {
  FontRef f = Font(font);
  return f.doc.Handle(f.font);
}
ASAtom FontGetSubtype(PDFont font) {
  QPDFObjectHandle s = Font(font).font.getKey("/Subtype");
  // Skips the slash that qpdf keeps at the start of a name.
  return s.isName() ? H().Atoms().FromString(s.getName().c_str() + 1) : ASAtomNull;
}
// Returns the length of the name, at most 64, whether or not it fitted, so a null buffer can be
// used to ask for it. "Helvetica-Bold" with size 10 stores "Helvetica" and a zero byte and returns
// 14.
ASInt32 FontGetName(PDFont font, char* buffer, ASInt32 size) {
  QPDFObjectHandle n = Font(font).font.getKey("/BaseFont");
  std::string name = n.isName() ? n.getName().substr(1) : std::string();
  if (name.size() > 64) name.resize(64);
  if (buffer && size > 0) {
    size_t k = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.data(), k);
    buffer[k] = '\0';
  }
  return static_cast<ASInt32>(name.size());
}
// A composite font keeps its descriptor in its descendant font, so that is the second place to
// look. The result may be something other than a dictionary, which callers test.
QPDFObjectHandle Descriptor(QPDFObjectHandle font) {
  QPDFObjectHandle d = font.getKey("/FontDescriptor");
  if (d.isDictionary()) return d;
  QPDFObjectHandle desc = font.getKey("/DescendantFonts");
  if (desc.isArray() && desc.getArrayNItems() > 0) return desc.getArrayItem(0).getKey("/FontDescriptor");
  return QPDFObjectHandle::newNull();
}
ASBool FontIsEmbedded(PDFont font) {
  QPDFObjectHandle f = Font(font).font;
  // A Type 3 font draws its glyphs with content streams of its own, so it counts as embedded
  // without any font file.
  if (f.getKey("/Subtype").isNameAndEquals("/Type3")) return true;
  QPDFObjectHandle d = Descriptor(f);
  if (!d.isDictionary()) return false;
  return d.getKey("/FontFile").isStream() || d.getKey("/FontFile2").isStream() || d.getKey("/FontFile3").isStream();
}
// Only the first four bytes carry data, the descriptor's /Flags, or 0 without one. The rest of the
// caller's structure is zeroed, so no field is left undefined.
void FontGetAttrs(PDFont font, void* attrs, ASInt32 size) {
  QPDFObjectHandle d = Descriptor(Font(font).font);
  if (!attrs || size < 4) Fail(kErrBadParameter);
  std::memset(attrs, 0, static_cast<size_t>(size));
  ASUns32 flags = d.isDictionary() && d.getKey("/Flags").isInteger() ? static_cast<ASUns32>(d.getKey("/Flags").getIntValue()) : 0;
  std::memcpy(attrs, &flags, sizeof flags);
}
const char* FontGetEncodingName(PDFont font) {
  QPDFObjectHandle e = Font(font).font.getKey("/Encoding");
  // An encoding dictionary names its starting point in /BaseEncoding; its differences are not
  // reported here. Without a name the result is null.
  if (e.isDictionary()) e = e.getKey("/BaseEncoding");
  if (!e.isName()) return nullptr;
  // The name goes through the atom table because the returned pointer has to outlive the temporary
  // string.
  return H().Atoms().GetString(H().Atoms().FromString(e.getName().c_str() + 1));
}

// The Unicode of one code (UTF-16BE) from the font's ToUnicode map.
std::string ToUnicode(QPDFObjectHandle font, const std::string& code) {
  QPDFObjectHandle map = font.getKey("/ToUnicode");
  // The code is packed into one 32-bit value below, so more than four bytes cannot be looked up.
  if (!map.isStream() || code.empty() || code.size() > 4) return {};
  std::string data;
  bool tooLarge = false;
  if (!HostPipeStreamBounded(map, qpdf_dl_generalized, &data, &tooLarge)) return {};
  std::shared_ptr<const HostCMap> cmap = HostParseCMap(data);
  unsigned value = 0;
  // The bytes are read high byte first: 01 4A gives 0x014A. Reading them as unsigned char keeps
  // values from 0x80 up from turning negative.
  for (unsigned char b : code) value = value << 8 | b;
  return HostUtf16BE(cmap->UnicodeOf(value));
}
// The Unicode value a simple font's code shows through its encoding and
// its differences; 0 when the font does not tell.
char16_t SimpleFontUnicode(QPDFObjectHandle font, unsigned char code) {
  QPDFObjectHandle enc = font.getKey("/Encoding");
  std::string base = "StandardEncoding";
  if (enc.isName()) base = enc.getName().substr(1);
  if (enc.isDictionary()) {
    if (enc.getKey("/BaseEncoding").isName()) base = enc.getKey("/BaseEncoding").getName().substr(1);
    QPDFObjectHandle diffs = enc.getKey("/Differences");
    // In /Differences a number sets the code and each name after it takes the next one: [39
    // /quotesingle 96 /grave /a] assigns 39, 96 and 97. The loop runs to the end, so a later entry
    // for the same code wins.
    long long at = -1;
    char16_t found = 0;
    bool named = false;
    for (int i = 0; diffs.isArray() && i < diffs.getArrayNItems(); ++i) {
      QPDFObjectHandle item = diffs.getArrayItem(i);
      if (item.isInteger()) {
        at = item.getIntValue();
      } else if (item.isName()) {
        if (at == code) {
          found = HostGlyphNameUnicode(item.getName().substr(1));
          named = true;
        }
        ++at;
      }
    }
    // A flag separate from found, because a glyph name without a known Unicode value must give 0
    // and not fall back to the base encoding that it overrides.
    if (named) return found;
  }
  return HostBaseEncodingUnicode(base, code);
}
// The font's own ToUnicode map comes first. The encoding is tried only for one-byte codes of fonts
// other than Type0, whose codes are defined by a CMap instead. An empty result means that neither
// knows the code.
std::string UnicodeOf(QPDFObjectHandle font, const std::string& code) {
  std::string u = ToUnicode(font, code);
  if (u.empty() && code.size() == 1 && !font.getKey("/Subtype").isNameAndEquals("/Type0")) {
    char16_t c = SimpleFontUnicode(font, static_cast<unsigned char>(code[0]));
    // Split into high and low byte to match the big-endian form of ToUnicode: 0x20AC becomes 20
    // AC.
    if (c) u = std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
  }
  return u;
}
void* GetHostEncoding() {
  // A static array, so the pointer stays valid and the caller must not free it.
  static char kWindows1252[] = "windows-1252";
  return kWindows1252;
}
// Maps each one-byte code of the font to a byte of the host encoding. The table belongs to the
// caller, who gives it back through FontReleaseXlateTable, which uses the free that matches calloc
// here. Entries start at zero, which therefore means "no match".
ASUns16* FontAcquireXlateTable(PDFont font) {
  FontRef f = Font(font);
  auto* table = static_cast<ASUns16*>(std::calloc(256, sizeof(ASUns16)));
  if (!table) Fail(kErrNoMemory);
  for (int j = 0; j < 256; ++j) {
    std::string u = UnicodeOf(f.font, std::string(1, static_cast<char>(j)));
    // Only a single UTF-16 unit can become one byte. A code that shows nothing, or several letters
    // such as a ligature, keeps its zero.
    if (u.size() != 2) continue;
    int b = HostWinAnsiByte(static_cast<char16_t>((static_cast<unsigned char>(u[0]) << 8) | static_cast<unsigned char>(u[1])));
    if (b >= 0) table[j] = static_cast<ASUns16>(b);
  }
  return table;
}
void FontReleaseXlateTable(PDFont, ASUns16* table) { std::free(table); }
// Returns the number of bytes of the UTF-16BE text, at most 8, even if the output is smaller or
// null. A caller can therefore tell from a result above size that the copy was cut.
ASInt32 FontXlateToUCS(PDFont font, const ASUns8* code, ASInt32 length, ASUns8* out, ASInt32 size) {
  FontRef f = Font(font);
  if (!code || length <= 0) Fail(kErrBadParameter);
  std::string c(reinterpret_cast<const char*>(code), static_cast<size_t>(length));
  std::string u = UnicodeOf(f.font, c);
  if (u.size() > 8) u.resize(8);
  if (out && size > 0) std::memcpy(out, u.data(), std::min<size_t>(u.size(), static_cast<size_t>(size)));
  return static_cast<ASInt32>(u.size());
}

// Fonts of pages: the pages' resources, their form XObjects' resources, once each.
void CollectFonts(QPDFObjectHandle resources, std::vector<QPDFObjectHandle>& fonts, std::set<QPDFObjGen>& forms,
                  std::set<const QPDFObject*>& seen, int depth) {
  if (!resources.isDictionary() || depth > 16) return;
  QPDFObjectHandle f = resources.getKey("/Font");
  if (f.isDictionary())
    for (const auto& key : f.getKeys()) {
      QPDFObjectHandle font = f.getKey(key);
      // Told apart by object pointer, not object number: fonts stored directly in the dictionary
      // have no number and would all look like one.
      if (font.isDictionary() && seen.insert(font.getObjectPtr()).second) fonts.push_back(font);
    }
  QPDFObjectHandle x = resources.getKey("/XObject");
  if (x.isDictionary())
    for (const auto& key : x.getKeys()) {
      QPDFObjectHandle form = x.getKey(key);
      // A form is entered in the set before its resources are visited, so a form that uses itself
      // ends the recursion.
      if (form.isStream() && form.getDict().getKey("/Subtype").isNameAndEquals("/Form") && forms.insert(form.getObjGen()).second)
        CollectFonts(form.getDict().getKey("/Resources"), fonts, forms, seen, depth + 1);
    }
}
// The progress monitor runs from the first page to the last; it is ended
// whichever way the walk ends.
struct Progress {
  AVDocProgressMonitor* monitor;
  void* data;
  Progress(void* m, void* d, ASInt32 duration) : monitor(static_cast<AVDocProgressMonitor*>(m)), data(d) {
    if (!monitor) return;
    if (monitor->beginOperation) monitor->beginOperation(data);
    if (monitor->setDuration) monitor->setDuration(duration, data);
  }
  void Set(ASInt32 value) {
    if (monitor && monitor->setCurrValue) monitor->setCurrValue(value, data);
  }
  ~Progress() {
    if (monitor && monitor->endOperation) monitor->endOperation(data);
  }
};
// Reports the fonts used on pages first to last, zero-based and inclusive, each at the first page
// where it turns up.
void DocEnumFonts(PDDoc doc, ASInt32 first, ASInt32 last, PDFontEnumProc proc, void* data, void* monitor,
                  void* monitorData) {
  HostDocument& d = Docs().Doc(doc);
  if (!proc) Fail(kErrBadParameter);
  ASInt32 pages = Docs().PageCount(doc);
  // Both ends are clamped to existing pages. With 10 pages, first 2 and PDLastPage, last becomes 9
  // and the duration 8; the progress runs from 0 to 7 and finishes at 8. If last ends up below
  // first, the duration is 0 and no page is visited.
  if (last == PDLastPage || last >= pages) last = pages - 1;
  if (first < 0) first = 0;
  std::set<QPDFObjGen> forms;
  std::set<const QPDFObject*> seen;
  Progress progress(monitor, monitorData, std::max(0, last - first + 1));
  for (ASInt32 i = first; i <= last; ++i) {
    progress.Set(i - first);
    // The page's fonts are gathered completely before the callback runs, so the callback is not
    // called in the middle of a walk over the resource dictionaries.
    std::vector<QPDFObjectHandle> fonts;
    QPDFObjectHandle page = d.cos->Qpdf().getAllPages()[static_cast<size_t>(i)];
    // Resources may be set on a parent node of the page tree instead of on the page itself.
    CollectFonts(Docs().Inherited(page, "/Resources"), fonts, forms, seen, 0);
    // A zero answer from the callback ends the enumeration at once. The final progress value is
    // then not set, but the destructor of progress still ends the operation.
    for (QPDFObjectHandle& font : fonts)
      if (!proc(FontHandle(*d.cos, font), data)) return;
  }
  progress.Set(std::max(0, last - first + 1));
}
}  // namespace

void InstallPDNavigationEntries(Host& host) {
  // The cast to void* drops the function's type, so the compiler cannot check a signature against
  // its selector. Changing the parameters of an entry above means changing what its callers expect
  // too.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kPDModelHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kPDModelSel_PDDocGetBookmarkRoot, HostGuarded<&DocGetBookmarkRoot>);
  set(kPDModelSel_PDBookmarkRemoveChildren, HostGuarded<&BookmarkRemoveChildren>);
  set(kPDModelSel_PDBookmarkDestroy, HostGuarded<&BookmarkDestroy>);
  set(kPDModelSel_PDBookmarkAddNewChild, HostGuarded<&BookmarkAddNewChild>);
  set(kPDModelSel_PDBookmarkSetAction, HostGuarded<&BookmarkSetAction>);
  set(kPDModelSel_PDBookmarkGetCosObj, HostGuarded<&BookmarkGetCosObj>);
  set(kPDModelSel_PDBookmarkIsValid, HostGuarded<&BookmarkIsValid>);
  set(kPDModelSel_PDActionFromCosObj, HostGuarded<&ActionFromCosObj>);
  set(kPDModelSel_PDActionGetCosObj, HostGuarded<&ActionGetCosObj>);
  set(kPDModelSel_PDDocGetNumThreads, HostGuarded<&DocGetNumThreads>);
  set(kPDModelSel_PDDocGetThread, HostGuarded<&DocGetThread>);
  set(kPDModelSel_PDDocAddThread, HostGuarded<&DocAddThread>);
  set(kPDModelSel_PDDocRemoveThread, HostGuarded<&DocRemoveThread>);
  set(kPDModelSel_PDThreadDestroy, HostGuarded<&ThreadDestroy>);
  set(kPDModelSel_PDThreadGetFirstBead, HostGuarded<&ThreadGetFirstBead>);
  set(kPDModelSel_PDThreadFromCosObj, HostGuarded<&ThreadFromCosObj>);
  set(kPDModelSel_PDBeadGetNext, HostGuarded<&BeadGetNext>);
  set(kPDModelSel_PDBeadEqual, HostGuarded<&BeadEqual>);
  set(kPDModelSel_PDBeadGetCosObj, HostGuarded<&BeadGetCosObj>);
  set(kPDModelSel_PDThreadOrPageLabelGetCosObj, HostGuarded<&ThreadOrPageLabelGetCosObj>);
  set(kPDModelSel_PDPageLabelFromCosObj, HostGuarded<&PageLabelFromCosObj>);
  set(kPDModelSel_PDDocGetPageLabel, HostGuarded<&DocGetPageLabel>);
  set(kPDModelSel_PDDocSetPageLabel, HostGuarded<&DocSetPageLabel>);
  set(kPDModelSel_PDDocRemovePageLabel, HostGuarded<&DocRemovePageLabel>);
  set(kPDModelSel_PDDocFindPageNumForLabel, HostGuarded<&DocFindPageNumForLabel>);
  set(kPDModelSel_PDNameTreeFromCosObj, HostGuarded<&NameTreeFromCosObj>);
  set(kPDModelSel_PDNameTreeLookup, HostGuarded<&NameTreeLookup>);
  set(kPDModelSel_PDNameTreeEnum, HostGuarded<&NameTreeEnum>);
  set(kPDModelSel_PDNameTreeRemove, HostGuarded<&NameTreeRemove>);
  set(kPDModelSel_PDFontFromCosObj, HostGuarded<&FontFromCosObj>);
  set(kPDModelSel_PDFontGetCosObj, HostGuarded<&FontGetCosObj>);
  set(kPDModelSel_PDFontGetSubtype, HostGuarded<&FontGetSubtype>);
  set(kPDModelSel_PDFontGetName, HostGuarded<&FontGetName>);
  set(kPDModelSel_PDFontIsEmbedded, HostGuarded<&FontIsEmbedded>);
  set(kPDModelSel_PDFontGetAttrs, HostGuarded<&FontGetAttrs>);
  set(kPDModelSel_PDFontGetEncodingName, HostGuarded<&FontGetEncodingName>);
  set(kPDModelSel_PDFontXlateToUCS, HostGuarded<&FontXlateToUCS>);
  set(kPDModelSel_PDGetHostEncoding, HostGuarded<&GetHostEncoding>);
  set(kPDModelSel_PDFontAcquireXlateTable, HostGuarded<&FontAcquireXlateTable>);
  set(kPDModelSel_PDFontReleaseXlateTable, HostGuarded<&FontReleaseXlateTable>);
  set(kPDModelSel_PDDocEnumFonts, HostGuarded<&DocEnumFonts>);
}
