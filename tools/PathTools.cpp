/*
 * Handles four path tools: editing nodes, adding and removing anchor points, and drawing a new
 * path segment by segment. A press looks up the sub-paths near the pointer, makes them the
 * selection with node editors that hold the chosen nodes, and then runs an action as an edit on
 * that state, so selection and nodes must be ready before the edit. Drags show XOR feedback and
 * the edit runs after the button is up. An unfinished path is known by the selection alone, and a
 * shared hover flag tells Create New Path to drop what another tool left there.
 */
#include "tools/PathTools.h"

#include <cstdlib>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GDayTime.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/actions/XAVSelectionVisitor.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectLastAddedObjects.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAPathNodeEditor.h"
#include "pdfmodel/elements/XASubPath.h"
#include "plugin/services/AttributeSamples.h"
#include "session/RecordPageView.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "session/XAToolHandler.h"
#include "session/XAUndoManager.h"
#include "tools/XAVNodeVisitors.h"
#include "tools/XAVPathCommands.h"
#include "tools/ToolHitTests.h"
#include "tools/ToolReadouts.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIKeyboard.h"

namespace {
constexpr int32_t kEditPathTool = 9, kAddAnchorTool = 10, kRemoveAnchorTool = 11, kCreatePathTool = 12;
// The edits (undo name text 100000 + code).
constexpr int32_t kNudgeEdit = 1064, kMoveNodeEdit = 1078, kRemoveNodeEdit = 1079, kAddNodeEdit = 1080,
                  kMoveControlPointEdit = 1081, kCreatePathEdit = 1096;
// Cursors.
constexpr int32_t kCrosshair = 3001, kCloseCursor = 3004, kAddCursor = 3005, kRemoveCursor = 3006, kArrow = 3013;
constexpr ASInt32 kLineKind = 1, kCurveVKind = 3;
// A press within this many device pixels of the start of an open path
// closes it; a drag by more than the node reach is a marquee.
constexpr ASInt32 kCloseReach = 5, kNodeReach = 3;
// Seconds the button rests before a new segment becomes a curve.
constexpr int32_t kCurveDelay = 2;

const ASFixedMatrix kIdentity{fixedOne, 0, 0, fixedOne, 0, 0};

// Set by the mouse moves of Edit Path, Add and Remove Anchor Point; the
// next mouse move of Create New Path lets their selection go.
bool gHover = false;

AVPageView ViewOf(XADocSession& session) { return PageViewOf(session); }

ASFixedPoint PagePoint(AVPageView view, ASInt32 x, ASInt32 y) {
  ASFixedPoint p{};
  PageViewDevicePointToPage(view, x, y, &p);
  return p;
}

// Sorted because device y runs down and a turned page swaps sides; the result has left <= right
// and bottom <= top, whichever way the marquee was drawn.
ASFixedRect PageRect(AVPageView view, const AVDevRect& device) {
  ASFixedRect r{};
  PageViewDeviceRectToPage(view, &device, &r);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.bottom > r.top) std::swap(r.bottom, r.top);
  return r;
}

XASubPath* AsSubPath(void* item) {
  auto* element = static_cast<XAElement*>(item);
  return element && element->IsKindOf(kSubPathKind) ? static_cast<XASubPath*>(element) : nullptr;
}

// The selected sub-paths in selection order; none unless every selected
// element is one.
std::vector<XASubPath*> SelectedSubPaths() {
  std::vector<XASubPath*> out;
  if (XASelection* selection = XASelection::HasKind(kSubPathKind))
    for (int32_t i = 0; i < selection->Count(); ++i)
      if (XASubPath* subPath = AsSubPath(selection->Item(i))) out.push_back(subPath);
  return out;
}

// The selected elements leave the selection and their node editing.
void EndEditingOfOldSelection(XADocSession& session) {
  GPtrArray old;
  session.GetSelection().AppendTo(old);
  session.GetSelection().Clear();
  XAVEndNodeEditing end;
  end.ApplyToElementList(old);
}

// Node editing ends on every sub-path of the current page.
void EndPathEditing(XADocSession& session) {
  // Walks the whole page, not just the selection, so that sub-paths which lost their place in the
  // selection also leave node editing. Without a page node only the selection is cleared.
  if (session.HasCurrentPageNode())
    if (XAPage* page = session.GetCurrentPage()) {
      XAVEndNodeEditing end;
      page->AcceptExecute(end);
    }
  session.GetSelection().Clear();
}

// The nodes in the dragged rectangle, and then those at the pressed point,
// become the node selection of the picked sub-paths, which become the
// selection.
void PickNodes(XADocSession& session, AVPageView view, ASInt32 x, ASInt32 y, const AVDevRect& dragged,
               const GPtrArray& atPoint, const GPtrArray& inRect) {
  GPtrArray picked;
  // The sub-paths at the point stand in only when the rectangle caught none, as a plain click may.
  // The IndexOf test below keeps a sub-path from entering the list twice.
  if (atPoint.Count() > 0 && inRect.Count() == 0) picked.AppendArray(atPoint);
  for (int32_t i = 0; i < inRect.Count(); ++i)
    if (picked.IndexOf(inRect[i]) < 0) picked.Append(inRect[i]);
  XAVSelectNodesInRect(PageRect(view, dragged), false).ApplyToElementList(picked);
  XAVSelectNodesInRect(x, y, view, true).ApplyToElementList(picked);
  if (picked.Count() > 0)
    if (XASubPath* first = AsSubPath(picked[0]))
      if (XAPathNodeEditor* editor = first->GetNodeEditor()) editor->SetDragMode(1, 0);
  session.GetSelection().AddList(picked, false, true);
}

// A click on a node of no selected sub-path: only the nodes at the point
// stay selected, on the first sub-path under it.
void PickAtPoint(XADocSession& session, AVPageView view, ASInt32 x, ASInt32 y, const GPtrArray& under) {
  EndEditingOfOldSelection(session);
  if (under.Count() == 0) return;
  XASubPath* first = AsSubPath(under[0]);
  XAPathNodeEditor* editor = first ? first->BeginNodeEditing() : nullptr;
  if (!editor) return;
  editor->SelectNodesAtPoint(x, y, view, false);
  session.GetSelection().Add(first, false, true);
}

// Drags the selected nodes while the button is held: XOR feedback of the
// moved outlines, Shift keeping the move on one page axis. Whether the
// pointer moved; the move (page space, 16.16) in h and v.
bool DragNodes(XADocSession& session, AVPageView view, ASInt32 x, ASInt32 y, ASFixedMatrix& current) {
  XASelection& selection = session.GetSelection();
  const ASFixedPoint start = PagePoint(view, x, y);
  const int32_t rotation = session.GetPageRotation(-1);
  current = kIdentity;
  ASFixedMatrix previous = kIdentity;
  bool moved = false, shift = false;
  ASInt32 lastX = x, lastY = y;
  // Feedback is XOR, so it is drawn once at rest here, each change draws the previous state again
  // to erase it before the new one, and the last call after the loop erases what is left. An extra
  // or missing call would leave outlines on the page view.
  selection.DrawTransformFeedback(current);
  while (AVSysMouseIsStillDown()) {
    ASInt32 mx = 0, my = 0;
    PageViewGetMousePosition(view, &mx, &my);
    const bool shiftNow = IsShiftKeyDown();
    // With the pointer still, the step is skipped only if Shift is neither held now nor was
    // before, so pressing or releasing it changes the move at once.
    if (mx == lastX && my == lastY && !shift && !shiftNow) continue;
    if (mx != lastX || my != lastY) moved = true;
    previous = current;
    const ASFixedPoint p = PagePoint(view, mx, my);
    // Measured from the press point each time, so the coordinate that Shift set to 0 comes back
    // when Shift is released.
    current.h = p.h - start.h;
    current.v = p.v - start.v;
    shift = shiftNow;
    if (shift) {
      // The longer way on the screen wins. On a page turned by 90 or 270 the screen's vertical is
      // the page's h, so the other coordinate is cleared. Pressed at 100, 100 and now at 103, 140,
      // an upright page gets h = 0 and a page turned by 90 gets v = 0; equal distances count as
      // horizontal.
      const bool upright = rotation == 0 || rotation == 180;
      if (std::abs(x - mx) < std::abs(y - my)) {
        // Mostly vertical on the screen.
        (upright ? current.h : current.v) = 0;
      } else {
        (upright ? current.v : current.h) = 0;
      }
    }
    if (current.h != previous.h || current.v != previous.v) {
      selection.DrawTransformFeedback(previous);
      selection.DrawTransformFeedback(current);
    }
    lastX = mx, lastY = my;
  }
  selection.DrawTransformFeedback(current);
  // Stays true for a drag that came back to its start, so the callers then run an edit and do not
  // treat the press as a click.
  return moved;
}

// Runs the move of the drag as an edit.
void RunMove(const ASFixedMatrix& drag, int32_t editCode) {
  const double m[6] = {1, 0, 0, 1, drag.h / 65536.0, drag.v / 65536.0};
  RunActionAsEdit(new XAVMovePathnode(m), editCode, 2, -1, -1);
}

// Every other sub-path with an editor gets the same mode with point 0; only the pressed editor,
// set last, carries the index of the pressed node. Mode 1 goes with anchors and mode 2 with
// control points.
void SetDragModes(const std::vector<XASubPath*>& subPaths, XAPathNodeEditor& pressed, ASInt32 mode, ASInt32 point) {
  for (XASubPath* subPath : subPaths)
    if (XAPathNodeEditor* editor = subPath->BeginNodeEditing(); editor && editor != &pressed)
      editor->SetDragMode(mode, 0);
  pressed.SetDragMode(mode, point);
}

// The cursor of Add and Remove Anchor Point: the arrow over a sub-path,
// else the tool's own.
bool SetAnchorToolCursor(XADocSession& session, ASInt32 x, ASInt32 y, int32_t toolCursor) {
  gHover = true;
  GPtrArray under;
  SetResourceCursor(CollectPathsAtPoint(session, x, y, under, true, session.IsViewWireframe()) ? kArrow : toolCursor);
  return true;
}

class EditPathTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    gHover = true;
    AVPageView view = ViewOf(session);
    for (XASubPath* subPath : SelectedSubPaths())
      if (XAPathNodeEditor* editor = subPath->BeginNodeEditing(); editor && editor->IsNodeAt(x, y, view)) {
        SetResourceCursor(kArrow);
        return true;
      }
    GPtrArray under;
    SetResourceCursor(CollectPathsAtPoint(session, x, y, under, true, session.IsViewWireframe()) ? kArrow
                                                                                                  : kCrosshair);
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = ViewOf(session);
    if (!view) return false;
    Press(session, view, x, y);
    // The Inspector's count of selected anchor points follows the click.
    if (GetToolReadouts().nodeSelection) GetToolReadouts().nodeSelection();
    return true;
  }

 private:
  // Tests the selected sub-paths in selection order, and within each one selected anchors, then
  // unselected anchors, then control points; the first hit ends the press. So an anchor hides a
  // control point of its own sub-path at the same place. An index of 0 means no hit. The sub-paths
  // are listed beforehand because the handlers change the selection.
  static void Press(XADocSession& session, AVPageView view, ASInt32 x, ASInt32 y) {
    GPtrArray under;
    CollectPathsAtPoint(session, x, y, under, false, session.IsViewWireframe());
    const std::vector<XASubPath*> selected = SelectedSubPaths();
    for (XASubPath* subPath : selected) {
      XAPathNodeEditor* editor = subPath->BeginNodeEditing();
      if (!editor) continue;
      if (const ASInt32 n = editor->FindSelectedAnchorAt(x, y, view)) {
        SelectedAnchorPress(session, view, x, y, selected, *editor, n, under);
        return;
      }
      if (const ASInt32 n = editor->FindUnselectedAnchorAt(x, y, view)) {
        UnselectedAnchorPress(session, view, x, y, *editor, n, under);
        return;
      }
      if (const ASInt32 n = editor->FindControlPointAt(x, y, view)) {
        ControlPointPress(session, view, x, y, selected, *editor, n);
        return;
      }
    }
    PathPick(session, view, x, y, under);
  }

 public:

  bool KeyDown(XADocSession& session, ASUns16 key, ASInt16) override {
    ASInt32 dx = 0, dy = 0;
    switch (key) {
      case 37: dx = -1; break;  // left
      case 38: dy = -1; break;  // up
      case 39: dx = 1; break;   // right
      case 40: dy = 1; break;   // down
      default: return false;
    }
    AVPageView view = ViewOf(session);
    if (!view || SelectedSubPaths().empty()) return false;
    ASFixedPoint distance{};
    // One device pixel is converted with the page view's zoom and rotation. Where a pixel covers
    // half a point on an upright page, the right arrow gives distance.h = 32768 and so a move of
    // 0.5, 0.
    PageViewDeviceDistanceToPage(view, dx, dy, distance);
    const double m[6] = {1, 0, 0, 1, distance.h / 65536.0, distance.v / 65536.0};
    RunActionAsEdit(new XAVMovePathnode(m), kNudgeEdit, 2, -1, -1);
    return true;
  }

  void Finish(XADocSession& session) override { EndPathEditing(session); }

 private:
  // Tells three gestures apart after the button is up: movement moves the selected nodes, a click
  // with Shift takes this anchor out of the selection, and a plain click leaves only the nodes at
  // the point. Shift is read after the drag, so its state at the release decides.
  static void SelectedAnchorPress(XADocSession& session, AVPageView view, ASInt32 x, ASInt32 y,
                                  const std::vector<XASubPath*>& selected, XAPathNodeEditor& editor, ASInt32 n,
                                  const GPtrArray& under) {
    SetDragModes(selected, editor, 1, n);
    ASFixedMatrix drag = kIdentity;
    if (DragNodes(session, view, x, y, drag)) {
      RunMove(drag, kMoveNodeEdit);
    } else if (IsShiftKeyDown()) {
      // The node's area is drawn anew, with its feedback as it now is.
      editor.InvalidateNode(n, view);
      editor.DeselectAnchor(n);
      editor.RebuildControlPointList();
      editor.SetDragMode(1, n);
    } else {
      PickAtPoint(session, view, x, y, under);
    }
  }

  static void UnselectedAnchorPress(XADocSession& session, AVPageView view, ASInt32 x, ASInt32 y,
                                    XAPathNodeEditor& editor, ASInt32 n, const GPtrArray& under) {
    AVDevRect dragged{};
    PageViewDragOutNewRect(view, x, y, &dragged);
    // Both sides must stay within 3 pixels for a click: 3 by 2 is one, 4 by 0 is a marquee. The
    // marquee is then widened, so that a flat one still covers some height when sub-paths are
    // collected.
    if (dragged.right - dragged.left > kNodeReach || dragged.bottom - dragged.top > kNodeReach) {
      InflateDeviceRect(dragged, kNodeReach, kNodeReach);
      GPtrArray inRect;
      CollectPathsInDeviceRect(session, dragged, inRect, false, true);
      // Must come before the nodes are picked: a sub-path that was selected before and is also in
      // the rectangle would otherwise lose its new node selection when its editing ends.
      EndEditingOfOldSelection(session);
      XAVSelectNodesInRect(PageRect(view, dragged), false).ApplyToElementList(inRect);
      XAVSelectNodesInRect(x, y, view, true).ApplyToElementList(inRect);
      session.GetSelection().AddList(inRect, false, true);
    } else if (IsShiftKeyDown()) {
      editor.SelectAnchor(n);
      editor.RebuildControlPointList();
      editor.SetDragMode(1, n);
      editor.InvalidateNode(n, view);
    } else {
      PickAtPoint(session, view, x, y, under);
    }
  }

  static void ControlPointPress(XADocSession& session, AVPageView view, ASInt32 x, ASInt32 y,
                                const std::vector<XASubPath*>& selected, XAPathNodeEditor& editor, ASInt32 n) {
    // Needed only when another point was current. The selection is copied, emptied and filled
    // again with the same elements after the new modes are set; a second press on the same control
    // point skips this and goes straight to the drag.
    if (editor.GetDragMode() != 2 || editor.GetCurrentPoint() != n) {
      GPtrArray kept;
      session.GetSelection().AppendTo(kept);
      SetDragModes(selected, editor, 2, n);
      session.GetSelection().Clear();
      session.GetSelection().AddList(kept, false, true);
    }
    ASFixedMatrix drag = kIdentity;
    if (DragNodes(session, view, x, y, drag)) RunMove(drag, kMoveControlPointEdit);
  }

  // A press that hit no node of the selection draws out a rectangle in any case; when that catches
  // nothing, as a plain click may, PickNodes falls back on the sub-paths found at the press.
  static void PathPick(XADocSession& session, AVPageView view, ASInt32 x, ASInt32 y, const GPtrArray& under) {
    AVDevRect dragged{};
    PageViewDragOutNewRect(view, x, y, &dragged);
    GPtrArray inRect;
    CollectPathsInDeviceRect(session, dragged, inRect, false, true);
    EndEditingOfOldSelection(session);
    PickNodes(session, view, x, y, dragged, under, inRect);
  }
};

class AddAnchorPointTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    return SetAnchorToolCursor(session, x, y, kAddCursor);
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = ViewOf(session);
    if (!view) return false;
    EndPathEditing(session);
    // Waits for the release, since the anchor goes where the pointer is then and not where it was
    // pressed.
    while (AVSysMouseIsStillDown()) {
    }
    ASInt32 mx = x, my = y;
    PageViewGetMousePosition(view, &mx, &my);
    GPtrArray under;
    if (!CollectPathsAtPoint(session, mx, my, under, true, session.IsViewWireframe())) return true;
    XASubPath* subPath = AsSubPath(under[0]);
    XAPathNodeEditor* editor = subPath ? subPath->BeginNodeEditing() : nullptr;
    if (!editor) return true;
    editor->SelectNodesAtPoint(x, y, view, false);
    editor->SetDragMode(1, 0);
    session.GetSelection().Add(subPath, false, true);
    const ASFixedRect reach = PageRect(view, AVDevRect{mx - kNodeReach, my - kNodeReach, mx + kNodeReach, my + kNodeReach});
    PathNodeRef first, hit, second;
    if (editor->FindSegmentAt(reach, view, mx, my, first, hit, second))
      RunActionAsEdit(new XAVInsertPathnode(first, hit, second), kAddNodeEdit, 2, -1, -1);
    return true;
  }

  void Finish(XADocSession& session) override { EndPathEditing(session); }
};

class RemoveAnchorPointTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    return SetAnchorToolCursor(session, x, y, kRemoveCursor);
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = ViewOf(session);
    if (!view) return false;
    GPtrArray under, inRect;
    CollectPathsAtPoint(session, x, y, under, true, session.IsViewWireframe());
    AVDevRect dragged{};
    PageViewDragOutNewRect(view, x, y, &dragged);
    CollectPathsInDeviceRect(session, dragged, inRect, false, true);
    EndPathEditing(session);
    PickNodes(session, view, x, y, dragged, under, inRect);
    // The sub-paths with some anchors selected lose those; the paths with
    // every anchor selected go whole, as one more edit when both kinds are
    // picked.
    GPtrArray whole;
    bool someAnchors = false;
    // The editors are read before an edit runs. With two of four anchors picked a sub-path only
    // sets someAnchors; with all four it joins whole; one without a picked node joins neither.
    for (XASubPath* subPath : SelectedSubPaths()) {
      XAPathNodeEditor* editor = subPath->GetNodeEditor();
      if (!editor || editor->GetSelectedNodeCount() == 0) continue;
      if (editor->HasUnselectedAnchor())
        someAnchors = true;
      else
        whole.Append(subPath);
    }
    if (someAnchors) RunActionAsEdit(new XAVRemovePathnode, kRemoveNodeEdit, 2, -1, -1);
    if (whole.Count() > 0) {
      XASelection& selection = session.GetSelection();
      // The selection still holds the sub-paths that keep some anchors. It is narrowed to the
      // whole ones first, or the removal would take those as well.
      if (someAnchors) {
        selection.Clear();
        selection.AddList(whole, false, false);
      }
      RunActionAsEdit(new XAVRemoveSelection, kRemoveNodeEdit, 2, -1, -1);
      return true;
    }
    const std::vector<XASubPath*> selected = SelectedSubPaths();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
      if (XAPathNodeEditor* editor = (*it)->GetNodeEditor(); editor && editor->HasUnselectedAnchor())
        editor->ResetNodeLists();
    return true;
  }

  void Finish(XADocSession& session) override { EndPathEditing(session); }
};

class CreatePathTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    // Drops a selection left by one of the other path tools; otherwise a press would take an open
    // sub-path picked there as the path being drawn and extend it.
    if (gHover) session.GetSelection().Clear();
    gHover = false;
    AVPageView view = ViewOf(session);
    XAPathNodeEditor* editor = OpenPathEditor();
    SetResourceCursor(editor && view && NearStart(*editor, view, ToPathSpace(*editor, PagePoint(view, x, y)))
                          ? kCloseCursor
                          : kAddCursor);
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16 clicks) override {
    AVPageView view = ViewOf(session);
    // The third press of a triple click is swallowed: the second has just ended the path, and
    // without this test the third would start a new one.
    if (!view || clicks == 3) return true;
    if (OpenPathEditor() != nullptr)
      ContinuePath(session, view, x, y, clicks);
    else
      StartPath(session, view);
    return true;
  }

  void Finish(XADocSession& session) override { EndPathEditing(session); }

 private:
  // The editor of the first selected sub-path when its path is open. The
  // tool's selection is only ever the path it made (a tool change clears
  // it); the page read anew after a save holds that path without its node
  // editing, which begins again here.
  static XAPathNodeEditor* OpenPathEditor() {
    const std::vector<XASubPath*> selected = SelectedSubPaths();
    if (selected.empty()) return nullptr;
    XAPathNodeEditor* editor = selected.front()->BeginNodeEditing();
    return editor && !editor->EndsWithClosePath() ? editor : nullptr;
  }
  // A page point in the path's own space (the new segment's coordinates).
  static ASFixedPoint ToPathSpace(const XAPathNodeEditor& editor, const ASFixedPoint& page) {
    ASFixedMatrix m, inverse;
    editor.GetMatrix(m);
    // A path without a transformation of its own skips the inversion. With a matrix that only
    // shifts by 10 points in h, a page h of 110 gives a path h of 100.
    if (m.a == fixedOne && m.b == 0 && m.c == 0 && m.d == fixedOne && m.h == 0 && m.v == 0) return page;
    ASFixedMatrixInvert(&inverse, &m);
    ASFixedPoint out{};
    ASFixedMatrixTransform(&out, &inverse, &page);
    return out;
  }
  static bool NearStart(const XAPathNodeEditor& editor, AVPageView view, const ASFixedPoint& p) {
    PathNodeRef start;
    // The 7 marks the start as not found: it is still there after GetStartPoint when the path has
    // no start, and nothing is then near.
    start.kind = 7;
    editor.GetStartPoint(start);
    if (start.kind == 7) return false;
    ASFixedPoint reach{};
    PageViewDeviceDistanceToPage(view, kCloseReach, kCloseReach, reach);
    return std::abs(start.end.h - p.h) < std::abs(reach.h) && std::abs(start.end.v - p.v) < std::abs(reach.v);
  }

  static void ContinuePath(XADocSession& session, AVPageView view, ASInt32 x, ASInt32 y, ASInt16 clicks) {
    if (clicks == 2) {
      // The second press of a double click ends the path: the segment its
      // first press added is taken back.
      if (XAUndoManager* history = session.GetUndoManager()) {
        session.BeginLock();
        history->Undo();
        session.EndLock();
      }
      session.GetSelection().Clear();
      return;
    }
    XASubPath* subPath = SelectedSubPaths().front();
    XAPathNodeEditor* editor = subPath->BeginNodeEditing();
    PathNodeRef start;
    editor->GetStartPoint(start);
    const bool mapped = subPath->IsMapped();
    const ASFixedPoint pressed = ToPathSpace(*editor, PagePoint(view, x, y));
    PathNodeRef segment(-1, kLineKind, pressed.h, pressed.v);
    bool close = NearStart(*editor, view, segment.end);
    // Snapped to the exact start, so that a closing segment leaves no gap of up to 5 pixels.
    if (close) segment.end = start.end;
    bool drawn = false;
    // Drawing in XOR twice with the same segment erases it; drawn flips with each call and tells
    // at the end whether a line is still on the view.
    const auto draw = [&] {
      editor->DrawDragFeedback(view, kIdentity, mapped, &segment);
      drawn = !drawn;
    };
    if (AVSysMouseIsStillDown()) {
      // The line follows the pointer until the button rests for a while.
      draw();
      int32_t since = GetClockSeconds();
      ASInt32 lastX = x, lastY = y;
      bool resting = false;
      while (AVSysMouseIsStillDown()) {
        ASInt32 mx = 0, my = 0;
        PageViewGetMousePosition(view, &mx, &my);
        if (mx == lastX && my == lastY) {
          // Clock values are whole seconds and since is set anew by each movement: after a last
          // move at 10 the rest is complete when the clock reads 12.
          if (GetClockSeconds() - since >= kCurveDelay) {
            resting = true;
            break;
          }
          continue;
        }
        lastX = mx, lastY = my;
        // The old line is drawn again before the end changes, as XOR erases only what has the same
        // shape.
        draw();
        const ASFixedPoint p = ToPathSpace(*editor, PagePoint(view, mx, my));
        segment.SetEnd(p.h, p.v);
        draw();
        const bool nowClose = NearStart(*editor, view, segment.end);
        if (nowClose != close) SetResourceCursor(nowClose ? kCloseCursor : kAddCursor);
        close = nowClose;
        since = GetClockSeconds();
      }
      if (close) segment.end = start.end;
      if (resting) {
        // The curve's control point follows the pointer from here on.
        draw();
        // The control point starts on the end point, where the curve still looks like the straight
        // line, and bends it once the pointer moves.
        segment.kind = kCurveVKind;
        segment.control1 = segment.end;
        draw();
        bool movedControl = false;
        while (AVSysMouseIsStillDown()) {
          ASInt32 mx = 0, my = 0;
          PageViewGetMousePosition(view, &mx, &my);
          if (mx == lastX && my == lastY) continue;
          lastX = mx, lastY = my;
          draw();
          const ASFixedPoint p = ToPathSpace(*editor, PagePoint(view, mx, my));
          segment.SetControl1(p.h, p.v);
          draw();
          movedControl = true;
        }
        // A rest alone does not make a curve: without a movement of the control point the segment
        // stays a line.
        if (!movedControl) segment.kind = kLineKind;
      }
    }
    if (drawn) draw();
    ClearUndoFlagOf(session);
    // One edit for each segment, so that the undo of a double click takes back exactly the segment
    // of its first press.
    RunActionAsEdit(new XAVAddPathnode(segment, close), kAddNodeEdit, 2, -1, -1);
  }

  static void ClearUndoFlagOf(XADocSession& session) {
    if (XAUndoManager* history = session.GetUndoManager()) history->ClearUndoFlag();
  }

  static void StartPath(XADocSession& session, AVPageView view) {
    session.GetSelection().Clear();
    // Brings the view up to date before the loop below waits for the release; the path starts
    // where the pointer is then.
    AVPageViewDrawNow(view);
    while (AVSysMouseIsStillDown()) {
    }
    ASInt32 mx = 0, my = 0;
    PageViewGetMousePosition(view, &mx, &my);
    const ASFixedPoint p = PagePoint(view, mx, my);
    PDEPath path = PDEPathCreate();
    AttributeSamples::Fetch(path);
    // A sample without a stroke gets one, 1 point wide, added to its paint operator, so a fill it
    // has stays.
    if ((PDEPathGetPaintOp(path) & kPDEStroke) == 0) {
      PDEGraphicState gs;
      PDEElementGetGState(path, &gs, sizeof gs);
      gs.lineWidth = fixedOne;
      gs.wasSetFlags = kPDELineWidthWasSet;
      PDEElementSetGState(path, &gs, sizeof gs);
      PDEPathSetPaintOp(path, PDEPathGetPaintOp(path) | kPDEStroke);
    }
    PDEPathAddSegment(path, kPDEMoveTo, p.h, p.v, 0, 0, 0, 0);
    PDEContent content = PDEContentCreate();
    PDEContentAddElem(content, -1, path);
    PDERelease(path);
    auto* sequence = new XAVActionSequence(kCreatePathEdit, 1, -1, -1);
    // The order counts: the path must be added before it can be selected, and selected before node
    // editing begins on it. The next press finds this state through OpenPathEditor and continues
    // the path.
    sequence->Append(new XAVKindSelection(0x10));
    sequence->Append(new XAVAddObjects(content, 1, -3, 1, 1020, 1));
    sequence->Append(new XAVSelectLastAddedObjects);
    sequence->Append(new XAVBeginNodeEditing);
    sequence->Append(new XAVSelectionVisitor);
    PDERelease(content);
    // The edit works on the session's node of the page, so that the new
    // path stays selected and in node editing after it.
    session.GetCurrentPage();
    RunEditCommand(sequence, nullptr);
    delete sequence;
  }
};

EditPathTool gEditPath;
AddAnchorPointTool gAddAnchorPoint;
RemoveAnchorPointTool gRemoveAnchorPoint;
CreatePathTool gCreatePath;
}  // namespace

void RegisterPathTools() {
  RegisterToolHandler(kEditPathTool, &gEditPath);
  RegisterToolHandler(kAddAnchorTool, &gAddAnchorPoint);
  RegisterToolHandler(kRemoveAnchorTool, &gRemoveAnchorPoint);
  RegisterToolHandler(kCreatePathTool, &gCreatePath);
}

void UnregisterPathTools() {
  // A null handler withdraws a tool. The list must name the same four tools as the registration,
  // or one would keep its handler after the stop.
  for (int32_t tool : {kEditPathTool, kAddAnchorTool, kRemoveAnchorTool, kCreatePathTool})
    RegisterToolHandler(tool, nullptr);
}
