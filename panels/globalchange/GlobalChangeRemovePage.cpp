/*
 * Builds a sequence that removes objects by their position relative to a rectangle, and lets the
 * user pick up that rectangle from the document. The rectangle and the choices sit in one
 * gSettings that outlives the page. OnControl is where the page changes them: the grab button
 * converts the tracker's or selection's bounds by the page rotation, and the other controls store
 * a single value. Refresh then shows the state, and BuildOperations joins scope, object type and
 * region before the removal.
 */
#include "panels/globalchange/GlobalChangeRemovePage.h"

#include "foundation/base/XARect.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectObjectType.h"
#include "operations/selections/XAVSelectRegion.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/PanelLayoutMacros.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "pdfmodel/elements/XANode.h"
#include "pdfmodel/elements/XAPage.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/ShapeTracker.h"
#include "session/XADocSession.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
RemoveAreaSettings gSettings;
constexpr int32_t kCaptionRight = 4050, kCaptionRightBold = 4062;

// A caption with no text in the layout; Refresh fills in the coordinates. As captions they take no
// input, so the page changes the area only by grabbing.
#define STYLED(id, x, y, w, style) kClassCaption, id, 30, 4, x, y, w, 15, 3, 1, style, 0
#define TITLE(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 15, 2, 1, text, 3, 1, kCaptionRight, 0
#define LINE(id, x, y, w, h) kClassGroupBox, id, 30, 4, x, y, w, h, 24, 1, 2, 25, 1, 1, 0
#define CHOICE(id, x, y) kClassRadioButton, id, 30, 4, x, y, 15, 15, 0
constexpr int32_t kLayout[] = {
    GLOBAL_CHANGE_PAGE_VIEW(81100), 1,
    kClassGroupBox, 81120, 30, 4, 5, 5, 480, 100, 2, 1, 81120, 25, 1, 1, 0,
    TITLE(81121, 32, 30, 55, 71912), TITLE(81122, 87, 30, 65, 71913), TITLE(81123, 152, 30, 65, 71914),
    LINE(81124, 15, 46, 233, 2), LINE(81125, 30, 30, 2, 65),
    LABEL(81126, 18, 56, 9, 71917),
    STYLED(81127, 32, 56, 55, kCaptionRightBold), STYLED(81128, 87, 56, 65, kCaptionRightBold),
    STYLED(81129, 152, 56, 65, kCaptionRightBold), LABEL(81130, 227, 56, 30, 0),
    LABEL(81131, 18, 75, 9, 71922),
    STYLED(81132, 32, 75, 55, kCaptionRightBold), STYLED(81133, 87, 75, 65, kCaptionRightBold),
    STYLED(81134, 152, 75, 65, kCaptionRightBold), LABEL(81135, 227, 75, 30, 0),
    LABEL(81136, 260, 23, 90, 81136),
    kClassIconButton, 81137, 30, 4, 350, 20, 25, 22, 8, 1, 5017, 6, 1, 4, 0,
    LABEL(81138, 380, 23, 80, 81138),
    kClassCaption, 81139, 30, 4, 260, 43, 215, 27, 2, 1, 81139, 6, 1, 1, 0,
    kClassTextButton, 81140, 30, 4, 260, 72, 215, 22, 2, 1, 81140, 0,
    kClassGroupBox, 81141, 30, 4, 5, 110, 320, 85, 2, 1, 81141, 25, 1, 1, 0,
    CHOICE(81142, 15, 130), LABEL(81143, 35, 130, 100, 81143),
    CHOICE(81144, 15, 150), LABEL(81145, 35, 150, 100, 81145),
    kClassCheckBox, 81151, 30, 4, 15, 170, 15, 15, 0, LABEL(81152, 35, 170, 135, 81152),
    LINE(81146, 170, 125, 2, 60),
    CHOICE(81147, 185, 130), LABEL(81148, 205, 130, 100, 81148),
    CHOICE(81149, 185, 150), LABEL(81150, 205, 150, 100, 81150),
    kClassGroupBox, 81180, 30, 4, 335, 110, 150, 85, 2, 1, 80812, 25, 1, 1, 26, 1, 3, 0,
    kClassPopupMenu, 81181, 30, 4, 345, 135, 130, 22, 7, 1, 1300, 0,
    0};
#undef STYLED
#undef TITLE
#undef LINE
#undef CHOICE

// Entries 81136, 81138 and 81139 form one sentence that runs around the icon button 81137, so they
// have to be reworded together.
const GStringTableEntry kTexts[] = {
    {81120, "Area on Page"},     {71912, "Low.Left"},    {71913, "Size"},        {71914, "Up.Right"},
    {71917, "X"},                {71922, "Y"},           {81136, "Use the Area Tool"}, {81138, "to draw a"},
    {81139, "rectangular area on the page or make a selection, then press:"},
    {81140, "Grab selected area"}, {81141, "Remove Object"}, {81143, "Inside area"}, {81145, "Outside area"},
    {81148, "Text only"},        {81150, "All object types"}, {81152, "Overlapping the area"},
};

// The area flag: an ordinary document whose area tracker is a rectangle,
// or a selection.
bool HasArea() {
  // Decides whether the grab button is enabled. Without a document the answer is no; a tracker of
  // another shape does not count, but a selection is then enough.
  XADocSession* session = GetCurrentDocumentSession();
  if (!session) return false;
  const ShapeTracker* tracker = session->GetAreaTracker();
  return (tracker && tracker->TypeTag() == ShapeTracker::kRectTag) || XASelection::GetCurrent() != nullptr;
}
}  // namespace

RemoveAreaSettings& GetRemoveAreaSettings() { return gSettings; }

GlobalChangeRemovePage::GlobalChangeRemovePage(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette)
    : GlobalChangePage(category, view, kDefinition, 3, palette), fUnits(this) {
  // Zero is found only before a first choice; a page made later keeps the side and types last
  // used.
  if (gSettings.side == 0) gSettings.side = 1;
  if (gSettings.types == 0) gSettings.types = 2;
}

void GlobalChangeRemovePage::RegisterLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

bool GlobalChangeRemovePage::IsComplete() {
  const double* a = gSettings.area;
  // Only four zeros count as no area. An area that starts at the page origin, such as the default
  // 0, 0, 612, 792, passes.
  const bool someArea = a[0] != 0 || a[1] != 0 || a[2] != 0 || a[3] != 0;
  return gSettings.side != 0 && gSettings.types != 0 && someArea && GetCurrentDocumentSession();
}

void GlobalChangeRemovePage::BuildOperations(XAVActionSequence& sequence) {
  sequence.Clear();
  sequence.SetTypeCode(2020);
  // From here on, scoped means that an earlier selection is waiting to be joined. With a scope and
  // text only, the list reads scope, text, AND, region, AND, remove; with neither, it is just
  // region and remove, and an AND would have nothing to join.
  bool scoped = AddGlobalChangeScope(sequence, false);
  if (gSettings.types == 1) {
    sequence.Append(new XAVSelectObjectType(kTextRunKind));
    if (scoped) sequence.Append(new XAVSelectionOperator(kAndOperator));
    // The text selection now needs joining with the region even if there was no scope.
    scoped = true;
  }
  // The second argument is true for inside and false for outside, so side 2 needs no operations of
  // its own.
  sequence.Append(new XAVSelectRegion(gSettings.area, gSettings.side == 1, gSettings.overlapping, false));
  if (scoped) sequence.Append(new XAVSelectionOperator(kAndOperator));
  sequence.Append(new XAVRemoveSelection());
}

void GlobalChangeRemovePage::OnViewCreated() { SetControlValue(kUnit, fUnits.GetUnit()); }

void GlobalChangeRemovePage::Refresh() {
  const double* a = gSettings.area;
  fUnits.SetPoints(kLeft, a[0], 0, false);
  // Width and height are derived from the edges on each refresh and not stored, so they cannot
  // disagree with the area.
  fUnits.SetPoints(kWidth, a[2] - a[0], 0, false);
  fUnits.SetPoints(kRight, a[2], 0, true);
  fUnits.SetPoints(kBottom, a[1], 0, false);
  fUnits.SetPoints(kHeight, a[3] - a[1], 0, false);
  fUnits.SetPoints(kTop, a[3], 0, true);
  EnableControl(kGrab, HasArea());
  SetControlValue(kInside, gSettings.side == 1 ? 1 : 0);
  SetControlValue(kOutside, gSettings.side == 2 ? 1 : 0);
  SetControlValue(kOverlapping, gSettings.overlapping ? 1 : 0);
  SetControlValue(kTextOnly, gSettings.types == 1 ? 1 : 0);
  SetControlValue(kAllTypes, gSettings.types == 2 ? 1 : 0);
  SetControlValue(kUnit, fUnits.GetUnit());
}

void GlobalChangeRemovePage::OnControl(int32_t id) {
  switch (id) {
    case kGrab: {
      XADocSession* session = GetCurrentDocumentSession();
      XAPage* page = session ? session->GetCurrentPage() : nullptr;
      // Without a page, or with neither tracker nor selection below, the stored area stays as it
      // was.
      if (!page) break;
      double r[4] = {0, 0, 0, 0};
      // The tracker comes first; the selection's bounds are used only when the session has no
      // tracker.
      if (const ShapeTracker* tracker = session->GetAreaTracker())
        tracker->GetBounds(r);
      else if (XASelection* selection = XASelection::GetCurrent())
        XASelection::GetBounds(*selection, r);
      else
        break;
      XARect media{0, 0, 0, 0};
      page->GetMediaBox(media);
      const double w = media.right - media.left, h = media.top - media.bottom;
      double* a = gSettings.area;
      // The quarter turns exchange the axes: the area's horizontal range comes from the vertical
      // range of the bounds, and the reverse.
      switch (session->GetPageRotation(session->GetCurrentPageNumber())) {
        case 90: a[0] = r[1], a[1] = w - r[2], a[2] = r[3], a[3] = w - r[0]; break;
        // Both axes are mirrored, so the old right edge gives the new left one, which keeps left
        // below right. On a 612 by 792 page, 100, 50, 300, 150 becomes 312, 642, 512, 742.
        case 180: a[0] = w - r[2], a[1] = h - r[3], a[2] = w - r[0], a[3] = h - r[1]; break;
        case 270: a[0] = h - r[3], a[1] = r[0], a[2] = h - r[1], a[3] = r[2]; break;
        default: a[0] = r[0], a[1] = r[1], a[2] = r[2], a[3] = r[3]; break;
      }
      break;
    }
    case kInside: gSettings.side = 1; break;
    case kOutside: gSettings.side = 2; break;
    case kTextOnly: gSettings.types = 1; break;
    case kAllTypes: gSettings.types = 2; break;
    case kOverlapping: gSettings.overlapping = IsControlChecked(id); break;
    case kUnit: fUnits.SetUnit(GetControlValue(id)); break;
    default: return;
  }
  ActivatePalette();
}
