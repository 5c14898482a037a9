#include "tools/EyeDropperTool.h"

#include "color/XAColor.h"
#include "operations/framework/XAVKindSelection.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "session/XAToolHandler.h"
#include "tools/ToolHitTests.h"
#include "tools/ToolInput.h"
#include "tools/ToolReadouts.h"
#include "ui/toolkit/UICursor.h"

namespace {
constexpr int32_t kEyeDropperTool = 14;
constexpr int32_t kEyeDropperCursor = 3008;

void ShowPicked(const XAColor* color, int32_t overprint, int32_t kind) {
  if (GetToolReadouts().eyeDropperColor) GetToolReadouts().eyeDropperColor(color, overprint, kind);
}

// The colour of the element at the page point: images their sample there,
// text and paths their stroke colour on the stroke and else their fill
// colour, shadings their colour at the point.
bool ColorAtPoint(XAElement& element, const ASFixedPoint& point, XAColor& out, int32_t& overprint) {
  const ASFixedRect at{point.h, point.v, point.h, point.v};
  overprint = 1;
  if (element.GetColorIn(out, overprint, at)) return true;
  return element.GetColorAt(out, overprint, point);
}

class EyeDropperTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession&, ASInt32, ASInt32) override {
    SetResourceCursor(kEyeDropperCursor);
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = SessionPageView(session);
    if (!view) return false;
    // The colours are those of the page itself, not of its outlines.
    if (session.IsViewWireframe()) session.ToggleViewWireframe();
    ASFixedPoint point{};
    PageViewDevicePointToPage(view, x, y, &point);
    // Sub-paths answer for their paths: a whole-path walk would select what
    // it tests, and the tool changes nothing.
    XAHitOptions options;
    options.singleHit = false;
    options.formsToo = true;
    GPtrArray found;
    CollectAtPoint(session, x, y, found, options);
    XAColor color;
    for (int32_t i = 0; i < found.Count(); ++i) {
      auto* element = static_cast<XAElement*>(found[i]);
      int32_t overprint = 1;
      if (!element || !ColorAtPoint(*element, point, color, overprint)) continue;
      const uint32_t kind = element->GetKind() == kSubPathKind ? kPathKind : element->GetKind();
      ShowPicked(&color, overprint, static_cast<int32_t>(kind));
      return true;
    }
    // Nothing of the page itself: the first layer under the point answers
    // with the colour of what it paints there.
    XAContent* content = session.GetCurrentPageContent();
    if (found.Count() == 0 && content && session.HasLayerElements()) {
      XANode* hit = nullptr;
      XAVToolSelection pick(&hit, point.h, point.v, AltKeyHeld() ? 1 : 0);
      content->AcceptExecute(pick);
      auto* layer = dynamic_cast<XALayer*>(hit);
      uint8_t value = 0;
      int32_t overprint = 1;
      if (layer && layer->PickColorAt(point.h, point.v, 0) && layer->GetPickedColor(color, overprint, value)) {
        ShowPicked(&color, overprint, static_cast<int32_t>(layer->GetKind()));
        return true;
      }
    }
    ShowPicked(nullptr, 1, -1);
    return true;
  }
};

EyeDropperTool gEyeDropperTool;
}  // namespace

void RegisterEyeDropperTool() { RegisterToolHandler(kEyeDropperTool, &gEyeDropperTool); }

void UnregisterEyeDropperTool() { RegisterToolHandler(kEyeDropperTool, nullptr); }
