#include "operations/framework/XAVActionWalker.h"

#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GHashTable.h"
#include "pdfmodel/cos/CosObjKey.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {

// A Cos value as a hash key, its words mixed: the walk keeps every value of
// the document, and numbers in a row would make it search long runs of slots.
struct CosKey {
  CosObj obj;
  uint32_t Hash() const { return CosObjMixedHash(obj); }
  bool operator==(const CosKey& other) const { return obj == other.obj; }
};
using CosSet = GHashTable<CosKey, int32_t>;

struct Child {
  CosObj value;
  int32_t index;
  ASAtom key;
};

// The children of a container in walk order; the container whose entries
// they are (a stream's dictionary for a stream).
void CollectChildren(CosObj& container, std::vector<Child>& out) {
  out.clear();
  CosType type = CosObjGetType(container);
  if (type == CosStream) {
    container = CosStreamDict(container);
    type = CosObjGetType(container);
  }
  if (type == CosDict) {
    GArray<CosDictEntry> entries;
    CollectSortedDictEntries(container, entries);
    for (int32_t i = 0; i < entries.Count(); ++i)
      out.push_back(Child{entries[i].value, -1, static_cast<ASAtom>(entries[i].key)});
  } else if (type == CosArray) {
    std::vector<CosObj> items;
    AppendCosArrayItems(container, items);
    for (size_t i = 0; i < items.size(); ++i) out.push_back(Child{items[i], static_cast<int32_t>(i), ASAtomNull});
  }
}

void RemoveChild(CosObj container, const Child& child, XAVActionWalker& callback) {
  auto* removal = new XAVCosEntryRemoval(container, child.value, child.index, child.key);
  removal->Remove();
  callback.TakeRemoval(removal);
}

struct JavaScriptAtoms {
  ASAtom names = ASAtomFromString("Names");
  ASAtom javaScript = ASAtomFromString("JavaScript");
  ASAtom aa = ASAtomFromString("AA");
  ASAtom a = ASAtomFromString("A");
  ASAtom s = ASAtomFromString("S");
  ASAtom outlines = ASAtomFromString("Outlines");
  ASAtom openAction = ASAtomFromString("OpenAction");
  ASAtom first = ASAtomFromString("First");
  ASAtom next = ASAtomFromString("Next");
  ASAtom acroForm = ASAtomFromString("AcroForm");
  ASAtom fields = ASAtomFromString("Fields");
  ASAtom kids = ASAtomFromString("Kids");
  ASAtom subtype = ASAtomFromString("Subtype");
  ASAtom widget = ASAtomFromString("Widget");
};

bool IsDict(CosObj obj) { return CosObjGetType(obj) == CosDict; }

void WalkActionEntry(CosObj dict, ASAtom key, XAVJavaScriptWalker& callback) {
  if (!IsDict(dict)) return;
  const CosObj entry = CosDictGet(dict, key);
  if (IsDict(entry) && ActionUsesJavaScript(entry)) callback.ActionEntry(dict, key, entry);
}

// The holder's "AA" entries; the callback hears when none is left.
void WalkAdditionalActions(const JavaScriptAtoms& atoms, CosObj holder, XAVJavaScriptWalker& callback) {
  const CosObj aa = CosDictGet(holder, atoms.aa);
  if (!IsDict(aa)) return;
  const std::vector<CosDictEntry> entries = CosDictEntriesOf(aa);
  for (const CosDictEntry& e : entries) WalkActionEntry(aa, static_cast<ASAtom>(e.key), callback);
  if (!entries.empty() && CosDictEntriesOf(aa).empty()) callback.AdditionalActionsEmptied(holder, atoms.aa, aa);
}

// Depth first, each item's children before its own action, siblings in
// "Next" order; an item met again (a looping chain) is not walked again.
void WalkOutlineActions(const JavaScriptAtoms& atoms, CosObj root, XAVJavaScriptWalker& callback) {
  struct Frame {
    CosObj item;
    bool childrenDone;
  };
  CosSet seen;
  std::vector<Frame> stack;
  auto enter = [&](CosObj item) {
    if (!IsDict(item) || seen.Contains(CosKey{item})) return;
    seen.Set(CosKey{item}, 0);
    stack.push_back(Frame{item, false});
  };
  enter(root);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (!top.childrenDone) {
      top.childrenDone = true;
      enter(CosDictGet(top.item, atoms.first));
      continue;
    }
    const CosObj item = top.item;
    stack.pop_back();
    WalkActionEntry(item, atoms.a, callback);
    enter(CosDictGet(item, atoms.next));
  }
}

// The additional actions of the form fields that are no widget annotations
// (parents of widgets, fields without a place on a page): no page walk meets
// them. Widgets are annotations and come with their pages. A field met
// again (a looping "Kids" chain) is not walked again.
void WalkFieldActions(const JavaScriptAtoms& atoms, CosObj catalog, XAVJavaScriptWalker& callback) {
  const CosObj form = CosDictGet(catalog, atoms.acroForm);
  if (!IsDict(form)) return;
  CosSet seen;
  std::vector<CosObj> todo;
  auto push = [&](CosObj kids) {
    if (CosObjGetType(kids) != CosArray) return;
    for (ASInt32 i = CosArrayLength(kids); i-- > 0;) todo.push_back(CosArrayGet(kids, i));
  };
  push(CosDictGet(form, atoms.fields));
  while (!todo.empty()) {
    const CosObj field = todo.back();
    todo.pop_back();
    if (!IsDict(field) || seen.Contains(CosKey{field})) continue;
    seen.Set(CosKey{field}, 0);
    const CosObj subtype = CosDictGet(field, atoms.subtype);
    const bool widget = CosObjGetType(subtype) == CosName && CosNameValue(subtype) == atoms.widget;
    if (!widget) WalkAdditionalActions(atoms, field, callback);
    push(CosDictGet(field, atoms.kids));
  }
}

}  // namespace

void XAVCosEntryRemoval::Restore() {
  if (index < 0)
    CosDictPut(container, key, value);
  else
    CosArrayInsert(container, index, value);
}

void XAVCosEntryRemoval::Remove() {
  if (index < 0)
    CosDictRemove(container, key);
  else
    CosArrayRemove(container, index);
}

void WalkActionDictionaries(PDDoc document, XAVActionWalker& callback) {
  // A container to walk, with the holder and key it was first met under.
  struct Walked {
    CosObj value;
    CosObj holder;
    ASAtom key;
  };
  const ASAtom additionalActions = ASAtomFromString("AA"), names = ASAtomFromString("Names");
  CosSet visited;
  CosSet onStack;
  std::vector<Walked> stack{Walked{CosDocGetRoot(PDDocGetCosDoc(document)), CosNewNull(), ASAtomNull}};
  onStack.Set(CosKey{stack.back().value}, 0);
  std::vector<Child> pending;
  std::vector<Child> children;
  while (!stack.empty()) {
    const Walked walking = stack.back();
    stack.pop_back();
    CosObj container = walking.value;
    onStack.Remove(CosKey{container});
    const CosObj walked = container;
    CollectChildren(container, children);
    bool removed = false;
    // Cuts the child at i; a value of a name tree goes with its name, so
    // that the tree's pairs stay pairs (i then stands at the name).
    const auto cut = [&](size_t& i) {
      RemoveChild(container, children[i], callback);
      removed = true;
      if (walking.key == names && children[i].index % 2 == 1 && CosObjGetType(children[i - 1].value) == CosString)
        RemoveChild(container, children[--i], callback);
    };
    // From the last child to the first, so that removals by array index
    // leave the indices of the children still to come valid.
    for (size_t i = children.size(); i-- > 0;) {
      const Child& child = children[i];
      // A number, name or string is classified where it stands: it leads
      // nowhere, and the host answers one handle for a value wherever it
      // stands, so kept here such values would crowd the table's slots.
      const CosType type = CosObjGetType(child.value);
      if (type != CosDict && type != CosArray && type != CosStream) {
        if (callback.Classify(child.value) == kRemoveEntry) cut(i);
        continue;
      }
      if (const int32_t* known = visited.Find(CosKey{child.value})) {
        if (*known == kKeepAndAskAgain)
          callback.Classify(child.value);
        else if (*known == kRemoveEntry)
          cut(i);
        continue;
      }
      const int32_t kind = callback.Classify(child.value);
      visited.Set(CosKey{child.value}, kind);
      if (kind == kRemoveEntry)
        cut(i);
      else
        pending.push_back(child);
    }
    // Additional actions that are all gone leave no empty dictionary.
    if (removed && walking.key == additionalActions && IsDict(walking.holder) && IsDict(container) &&
        CosDictEntriesOf(container).empty())
      RemoveChild(walking.holder, Child{walked, -1, walking.key}, callback);
    for (const Child& child : pending) {
      const CosObj value = child.value;
      if (value == walked || onStack.Contains(CosKey{value})) continue;
      const CosType type = CosObjGetType(value);
      if (type != CosDict && type != CosArray && type != CosStream) continue;  // nothing to walk into
      stack.push_back(Walked{value, container, child.key});
      onStack.Set(CosKey{value}, 0);
    }
    pending.clear();
  }
}

bool ActionUsesJavaScript(CosObj action) {
  const JavaScriptAtoms atoms;
  CosSet seen;
  std::vector<CosObj> todo{action};
  while (!todo.empty()) {
    const CosObj a = todo.back();
    todo.pop_back();
    if (!IsDict(a) || seen.Contains(CosKey{a})) continue;
    seen.Set(CosKey{a}, 0);
    const CosObj s = CosDictGet(a, atoms.s);
    if (CosObjGetType(s) == CosName && CosNameValue(s) == atoms.javaScript) return true;
    const CosObj next = CosDictGet(a, atoms.next);
    if (IsDict(next)) {
      todo.push_back(next);
    } else if (CosObjGetType(next) == CosArray) {
      // Pushed last to first, so the array is searched in its order.
      for (ASInt32 i = CosArrayLength(next); i-- > 0;) todo.push_back(CosArrayGet(next, i));
    }
  }
  return false;
}

void WalkDocumentJavaScript(PDDoc document, XAVJavaScriptWalker& callback) {
  const JavaScriptAtoms atoms;
  const CosObj catalog = CosDocGetRoot(PDDocGetCosDoc(document));
  if (!IsDict(catalog)) return;
  const CosObj names = CosDictGet(catalog, atoms.names);
  if (IsDict(names)) {
    const CosObj tree = CosDictGet(names, atoms.javaScript);
    if (IsDict(tree)) callback.NameTree(names, atoms.javaScript, tree);
  }
  WalkAdditionalActions(atoms, catalog, callback);
  WalkOutlineActions(atoms, CosDictGet(catalog, atoms.outlines), callback);
  WalkActionEntry(catalog, atoms.openAction, callback);
  WalkFieldActions(atoms, catalog, callback);
}

void WalkPageActions(CosObj pageDict, XAVJavaScriptWalker& callback) {
  const JavaScriptAtoms atoms;
  if (IsDict(pageDict)) WalkAdditionalActions(atoms, pageDict, callback);
}

void WalkAnnotationActions(CosObj annotDict, XAVJavaScriptWalker& callback) {
  const JavaScriptAtoms atoms;
  if (!IsDict(annotDict)) return;
  WalkAdditionalActions(atoms, annotDict, callback);
  WalkActionEntry(annotDict, atoms.a, callback);
}
