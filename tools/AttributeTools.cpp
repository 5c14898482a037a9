/*
 * Gives the page view two mouse tools, one copying or pasting element attributes and one selecting
 * objects like a sample. Each handler turns a press into hit-tested elements, then has the session
 * do the work and sets the session's selection to match. The handlers keep no state of their own,
 * so whatever must last from one press to the next lives in the session.
 */
#include "tools/AttributeTools.h"

#include <cstdlib>

#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/InspectorToolEntries.h"
#include "session/XAToolHandler.h"
#include "tools/ToolHitTests.h"
#include "tools/ToolInput.h"
#include "ui/toolkit/UICursor.h"

namespace {
constexpr int32_t kCopyPasteAttributesTool = 13;
constexpr int32_t kCopyCursor = 3008, kPasteCursor = 3007;
// A drag of no more than this many device pixels in either direction is a
// click.
constexpr int32_t kMarqueeMinimum = 10;
// What an Alt-rectangle selects: a non-zero value turns the inside-only
// test around.
constexpr int32_t kAltRectangleKey = 24;

constexpr int32_t kSelectSimilarTool = 20;
constexpr int32_t kSelectSimilarCursor = 3017;

const GStringTableEntry kEditNames[] = {
    {101102, "Paste Attributes"},
    {5403, "KWEL:Tarlemo_CopyPaste_Attr"},
    {5404, "KWEL:Tarlemo_SelectSimilar_Attr"},
};

class CopyPasteAttributesTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession&, ASInt32, ASInt32) override {
    SetResourceCursor(ControlKeyHeld() ? kCopyCursor : kPasteCursor);
    return true;
  }

  // Only a missing page view returns false; a press that hits nothing still returns true and
  // leaves the selection alone.
  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16 clicks) override {
    AVPageView view = SessionPageView(session);
    if (!view) return false;
    const bool copy = ControlKeyHeld();
    GPtrArray found;
    bool marquee = false;
    AVDevRect rect{x, y, x, y};
    // Copying needs a single source, so with Control held no rectangle is dragged out.
    if (!copy && clicks == 1 && AVSysMouseIsStillDown()) {
      PageViewDragOutNewRect(view, x, y, &rect);
      // Both sides must exceed the minimum: a drag of 40 by 10 pixels counts as a click and is
      // tested at the press point.
      marquee = std::abs(rect.right - rect.left) > kMarqueeMinimum && std::abs(rect.bottom - rect.top) > kMarqueeMinimum;
    }
    if (marquee) {
      GBytes section;
      ProductShortName(section);
      XAHitOptions options;
      options.singleHit = false;
      // With the preference at 0, a plain drag gives 0 == 0, so inside-only is on and Alt turns it
      // off; a non-zero value swaps the two.
      options.insideOnly = (GPrefs::Get(section, kAltRectangleKey).ToInteger() != 0) == AltKeyHeld();
      CollectInDeviceRect(session, rect, found, options);
    } else {
      CollectAtPoint(session, x, y, found, XAHitOptions{});
    }
    if (found.Count() == 0) return true;
    XASelection& selection = session.GetSelection();
    if (copy) {
      auto* source = static_cast<XAElement*>(found[0]);
      ShowCopiedAttributes(session.CopyAttributes(*source));
      selection.Clear();
      selection.Add(source, false, true);
      return true;
    }
    // PasteAttributes is passed no elements, so the found ones must become the selection before it
    // is called.
    selection.Clear();
    selection.AddList(found, false, true);
    session.PasteAttributes();
    return true;
  }
};

// A click picks the sample; a double click selects what is like it.
class SelectSimilarTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession&, ASInt32, ASInt32) override {
    SetResourceCursor(kSelectSimilarCursor);
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16 clicks) override {
    // A repeated click passes no element and relies on the sample that an earlier single click
    // gave the session.
    if (clicks != 1) {
      session.SelectSimilarObjects();
      return true;
    }
    GPtrArray found;
    if (!CollectAtPoint(session, x, y, found, XAHitOptions{})) return true;
    auto* source = static_cast<XAElement*>(found[0]);
    const int32_t sampleText = session.PickSimilarSample(*source);
    // On 0 both the shown attributes and the selection stay as they were.
    if (sampleText == 0) return true;
    ShowSelectSimilarAttributes(sampleText);
    XASelection& selection = session.GetSelection();
    selection.Clear();
    selection.Add(source, false, true);
    return true;
  }
};

// Registration stores plain addresses, so the handlers are static objects that outlive it.
CopyPasteAttributesTool gCopyPasteAttributesTool;
SelectSimilarTool gSelectSimilarTool;
}  // namespace

void RegisterAttributeTools() {
  RegisterBuiltinTable("enUS", kEditNames);
  RegisterToolHandler(kCopyPasteAttributesTool, &gCopyPasteAttributesTool);
  RegisterToolHandler(kSelectSimilarTool, &gSelectSimilarTool);
}

void UnregisterAttributeTools() {
  RegisterToolHandler(kCopyPasteAttributesTool, nullptr);
  RegisterToolHandler(kSelectSimilarTool, nullptr);
}
