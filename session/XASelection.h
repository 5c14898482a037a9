// The selection of a document session: the page elements the user has
// selected on the current page, in the order they were added (not owned).
// The current selection is the one last posted: sessions post theirs when
// it changes and while they are current.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"

class GText;
class XADocSession;
class XAElement;
class XAVOperation;

class XASelection {
 public:
  // The session whose current page holds the selected elements (none for a
  // selection that only keeps a list).
  explicit XASelection(XADocSession* session = nullptr) : fSession(session) {}
  XASelection(const XASelection&) = delete;
  XASelection& operator=(const XASelection&) = delete;
  // A selection that goes away is no longer the current one.
  virtual ~XASelection();

  int32_t Count() const { return fElements.Count(); }
  XAElement* Item(int32_t i) const { return static_cast<XAElement*>(fElements[i]); }
  // Appends every selected element to the array; the count appended.
  int32_t AppendTo(GPtrArray& out) const;
  // Adds an element (its membership mark set, its handles drawn when asked)
  // unless it is there already; with toggle an element already there leaves
  // (its mark cleared, its area redrawn). Elements detached from their page
  // or inside a form are never selected.
  void Add(XAElement* element, bool toggle, bool draw = false);
  // Add for each element, posting the selection once and redrawing the
  // selection's area.
  void AddList(const GPtrArray& elements, bool toggle, bool draw = false);
  // Replaces the selected elements by the non-null ones of the array (in its
  // order), marking them; the marks of the elements it held stay as they are.
  void SetList(const GPtrArray& elements);
  // Takes the pointer out (the first equal one): no mark, no post.
  void RemovePointer(XAElement* element);
  // Clears the marks of the selected elements and empties the selection.
  void Clear();

  // Every element of the session's current page takes its membership mark
  // as its selected flag.
  void SelectOnPage();
  // Refills the list from the marks of the current page, in page order;
  // first, when asked, every element's mark becomes its selected flag.
  void Rebuild(bool takeSelectedFlags);
  // The visitor runs over the current page on the selection: the marks
  // become selected flags, the page accepts the visitor, the list is
  // rebuilt from the marks.
  void RunOnPage(XAVOperation& visitor);
  // Draws the selected elements' handles on the session's page view, as
  // they are or inverting (so that drawing them again takes them away).
  void DrawHandles() const;
  void DrawHandlesXor() const;
  // The outlines of the selected elements transformed by the matrix, in
  // exclusive-or mode: the transform tools' preview, gone when drawn again
  // with the same matrix.
  void DrawTransformFeedback(const ASFixedMatrix& matrix) const;
  // Whether every selected element belongs to the page model. A selection
  // that holds elements made over the host's objects outside the page model
  // is kept as a list, and the page's marks and flags are left alone.
  bool HoldsOnlyPageElements() const;
  // The first selected element that is the same as the given one, or -1.
  int32_t IndexOf(const XAElement* element) const;
  bool Contains(const XAElement* element) const { return IndexOf(element) >= 0; }

  // The union of the selected elements' bounds in 16.16 (all 0 when empty),
  // and the same in points as left, bottom, right, top.
  static void GetFixedBounds(const XASelection& selection, ASFixedRect& out);
  static void GetBounds(const XASelection& selection, double out[4]);
  // What the current selection holds, as the Inspector shows it ("2
  // Textlines, 1 Path Selected", "No Objects Selected"); "Editing a Text
  // Line" or "... Paragraph" while the text editor edits a selected line's
  // text; a single trapping application's element is named as such.
  static void SummaryText(GText& out);

  // Posts this selection as the current one, unless it is locked.
  void Notify();
  void Lock() { ++fLock; }
  void Unlock() {
    if (fLock > 0) --fLock;
  }

  // The selection last posted, or null.
  static XASelection* GetCurrentRaw();
  // The same when it is not empty, else null.
  static XASelection* GetCurrent();
  // The current selection when it is not empty and every selected element
  // answers true to IsKindOf(kind); else null.
  static XASelection* HasKind(uint32_t kind);
  // Posts a selection (null: none) as the current one.
  static void Post(XASelection* selection);

 private:
  // The session's page view, or null while its document is not shown.
  AVPageView PageView() const;
  // Redraws the union of the elements' bounds (the first one's display
  // bounds), grown by 5 device units.
  void InvalidateArea(const GPtrArray& elements) const;

  XADocSession* fSession;
  GPtrArray fElements;
  int32_t fLock = 0;
};
