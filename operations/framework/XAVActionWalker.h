// Walks over the Cos objects of a document that find or remove actions and
// JavaScript. The walkers decide nothing: their callbacks, owned by the
// checks and fixes, count, report or remove. Every walk keeps a set of the
// objects it has met, so shared objects are seen once and reference cycles
// (Parent links, outline or action chains that loop) end the walk.
#pragma once

#include <cstdint>

#include "binding/PDModelCalls.h"

// A removed entry of a dictionary or an array, kept so that undo can put it
// back.
class XAVCosEntryRemoval {
 public:
  XAVCosEntryRemoval(CosObj container, CosObj value, int32_t index, ASAtom key)
      : container(container), value(value), index(index), key(key) {}
  virtual ~XAVCosEntryRemoval() = default;
  // Puts the value back: under its key, or inserted at its array index.
  virtual void Restore();
  // Takes it out again.
  virtual void Remove();
  virtual XAVCosEntryRemoval* Clone() const { return new XAVCosEntryRemoval(*this); }

  CosObj container;
  CosObj value;
  // The array index, or -1 for a dictionary entry.
  int32_t index;
  ASAtom key;
};

// Classification of a value met by WalkActionDictionaries.
inline constexpr int32_t kKeepEntry = 0;
inline constexpr int32_t kKeepAndAskAgain = 1;
inline constexpr int32_t kRemoveEntry = 2;

class XAVActionWalker {
 public:
  virtual ~XAVActionWalker() = default;
  // kKeepEntry: keep and walk into it; kKeepAndAskAgain: the same, and ask
  // again at every further occurrence; kRemoveEntry: remove it here and at
  // every further occurrence.
  virtual int32_t Classify(CosObj value) = 0;
  // Receives each removal; the callback owns it.
  virtual void TakeRemoval(XAVCosEntryRemoval* removal) = 0;
};

// Visits every value reachable from the document's catalog; each value is
// classified once and walked into at most once. An additional-actions
// dictionary ("AA") that the removals left empty goes from its holder too,
// as one more removal.
void WalkActionDictionaries(PDDoc document, XAVActionWalker& callback);

class XAVJavaScriptWalker {
 public:
  virtual ~XAVJavaScriptWalker() = default;
  // The container's entry under the key holds an action that is, or chains
  // to, a JavaScript action.
  virtual void ActionEntry(CosObj container, ASAtom key, CosObj action) = 0;
  // The document's "JavaScript" name tree.
  virtual void NameTree(CosObj names, ASAtom key, CosObj tree) = 0;
  // The holder's additional-actions dictionary, under the key, holds no
  // entry any more after the walk met it (the callback took them all).
  virtual void AdditionalActionsEmptied(CosObj /*holder*/, ASAtom /*key*/, CosObj /*actions*/) {}
};

// True when the value is an action dictionary whose type is JavaScript, or
// whose "Next" chain (a dictionary or an array) reaches one.
bool ActionUsesJavaScript(CosObj action);
// The document's "JavaScript" name tree, its additional actions, the actions
// of its outline items (children before their parent, siblings in order) and
// its open action, and the additional actions of the form fields that are
// no widget annotations (the widgets come with their pages' annotations).
void WalkDocumentJavaScript(PDDoc document, XAVJavaScriptWalker& callback);
// The page dictionary's additional actions.
void WalkPageActions(CosObj pageDict, XAVJavaScriptWalker& callback);
// The annotation dictionary's additional actions, then its "A" action.
void WalkAnnotationActions(CosObj annotDict, XAVJavaScriptWalker& callback);
