// A temporary list of elements gathered from a page, which an operation
// visits as one item, and the filtered copy of a clip that keeps only the
// elements named in such a list.
#pragma once

#include "foundation/base/GArray.h"
#include "platform/hostapi/PDFEdit.h"

class XAElementList;

// What the list asks of the operation that visits it: the entry for any item
// of the execute and undo passes, the entry that begins a walk of the list
// (answering whether the walk should visit the elements), whether the walk
// goes on and in which direction it runs.
class XAElementListVisitor {
 public:
  virtual ~XAElementListVisitor() = default;
  virtual void ExecuteAnyItem(XAElementList& list) = 0;
  virtual void UndoAnyItem(XAElementList& list) = 0;
  virtual bool BeginList(XAElementList& list) = 0;
  virtual bool Continue() = 0;
  virtual bool WalkBackwards() = 0;
};

// The element interface as the list uses it: the first query that every
// element answers, and accepting a visitor.
class XAListElement {
 public:
  virtual ~XAListElement() = default;
  virtual bool IsTransparent() = 0;
  virtual void Accept(XAElementListVisitor& visitor) = 0;
};

// The list holds element pointers; it deletes none of them. Callers that
// gather host elements for the clip filter store the host element handles.
class XAElementList {
 public:
  XAElementList() = default;
  XAElementList(const XAElementList&) = delete;
  XAElementList& operator=(const XAElementList&) = delete;
  virtual ~XAElementList();

  // Begins the walk with the visitor; when it wants the elements, hands the
  // visitor to each (from the last when it walks backwards) while it goes on.
  virtual void Accept(XAElementListVisitor& visitor);
  virtual void ExecuteVisit(XAElementListVisitor& visitor);
  virtual void UndoVisit(XAElementListVisitor& visitor);
  // True at the first element (from the first on) whose first query answers
  // true. Elements removed during the walk do not disturb it.
  virtual bool AnyElementAnswers();

  GPtrArray& Items() { return fItems; }
  int Count() const { return fItems.Count(); }
  void Append(void* element) { fItems.Append(element); }
  // The element itself is listed: the current item of each live walk is
  // tried first, then the whole list.
  bool Contains(const void* element) const;

 private:
  GPtrArray fItems;
};

// A new clip holding copies of the clip's elements that are in the list;
// containers and groups are always copied, holding the filtered copies of
// their contents. Null for a null clip. The caller releases the result.
PDEClip CopyClipKeepingElements(PDEClip clip, const XAElementList& list);
// The filtered copy of one element, or null when it is dropped.
PDEElement CopyClipElementIfListed(PDEElement element, const XAElementList& list);
