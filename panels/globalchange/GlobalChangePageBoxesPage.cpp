/*
 * Edits one page box of the current page by typed coordinates, by dragging, or by copying from
 * another box or the selection, and builds the operation that applies it to the scope. The boxes
 * are held in the orientation in which the page is displayed, and turned back to the page's own
 * for the operation and the preview. While active, the page attaches to a document session,
 * switches on its page box editing and restores the earlier state on leaving. A separate command
 * sets the trim box from the selection and the stored margins without using the page's settings.
 */
#include "panels/globalchange/GlobalChangePageBoxesPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVChangePageBox.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/NewDocumentDialog.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "pdfmodel/elements/XAPage.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/CachedPrefs.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/View.h"

namespace {
// Holds the edited box, the box as last read, the media box and the rotation that relates them to
// the page, along with the menu choices. The preview is drawn only while the edited box differs
// from the one read.
PageBoxSettings gSettings;
constexpr int32_t kMarginsKey = 28, kUserStore = -2;
// Both arrays follow the order of the coordinate fields, which is left, right, bottom, top and not
// the order of the text ids.
constexpr int32_t kAbsoluteLabels[4] = {81031, 81033, 81034, 81032}, kOffsetLabels[4] = {81040, 81041, 81042, 81043};
// The largest difference, in points, at which two edges still count as equal, so rounding does not
// make an unchanged box look edited.
constexpr double kSame = 0.000016;

constexpr auto Popup(int32_t id, int32_t x, int32_t y, int32_t w, int32_t list) {
  return bob::PopupMenu(id, {x, y, w, 22}, bob::StringList(list));
}
// A coordinate, in the unit chosen.
constexpr auto Coordinate(int32_t id, int32_t x, int32_t y) {
  return bob::SpinField(id, {x, y, 70, 22}, bob::Justify(bob::Justification::kRight), bob::SpinParams(4, 0, 10000));
}
// Set 3 lower than the y it is given, so that a caption and its field can be placed with the same
// y.
constexpr auto Unit(int32_t id, int32_t x, int32_t y) { return bob::Caption(id, {x, y + 3, 25, 16}, bob::Text(81012)); }
// A caption whose text the page sets.
constexpr auto Named(int32_t id, int32_t x, int32_t y, int32_t w) { return bob::Caption(id, {x, y + 3, w, 16}); }
constexpr auto Label(int32_t id, int32_t x, int32_t y, int32_t w, int32_t text) {
  return bob::Caption(id, {x, y, w, 16}, bob::Text(text));
}
constexpr auto Box(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t title) {
  return bob::GroupBox(id, {x, y, w, h}, bob::Text(title));
}
constexpr auto Grab(int32_t id, int32_t y) { return bob::TextButton(id, {220, y, 80, 22}, bob::Text(81023)); }
constexpr auto kLayout = bob::Layout(
    bob::View(81000, kGlobalChangeLanguage, {5, 30, 490, 320}, bob::State(bob::ControlState::kInvisible)),
    bob::GroupBox(81001, {5, 15, 325, 240}),
    Popup(81002, 15, 15, 110, 81002),
    Box(81003, 15, 40, 305, 125, 81010),
    Named(81004, 25, 53, 40), Coordinate(81005, 65, 53), Unit(81006, 137, 53),
    Named(81007, 180, 53, 40), Coordinate(81008, 220, 53), Unit(81009, 292, 53),
    Named(81010, 25, 78, 40), Coordinate(81011, 65, 78), Unit(81012, 137, 78),
    Named(81013, 180, 78, 40), Coordinate(81014, 220, 78), Unit(81015, 292, 78),
    Label(81016, 25, 106, 220, 81016),
    Popup(81017, 130, 126, 130, 80700),
    Box(81020, 15, 165, 305, 80, 81020),
    Label(81021, 25, 185, 100, 81021), Popup(81022, 128, 183, 88, 81002), Grab(81023, 184),
    Label(81024, 25, 212, 100, 81024), Popup(81025, 128, 210, 88, 81030), Grab(81026, 211),
    Box(81050, 5, 260, 150, 53, 80812), Popup(81051, 15, 278, 130, 1300),
    Box(81052, 180, 260, 150, 53, 81052), Popup(81053, 190, 278, 130, 81053),
    Box(81065, 335, 8, 150, 247, 81065),
    Label(81067, 350, 29, 18, 81067), Coordinate(81068, 370, 26), Unit(81069, 442, 26),
    Label(81070, 350, 54, 18, 81069), Coordinate(81071, 370, 51), Unit(81072, 442, 51),
    bob::Caption(81066, {345, 90, 130, 160}, bob::Text(81066), bob::Attributes(bob::kWordWrap)),
    bob::EndView());

const GStringTableEntry kTexts[] = {
    {81010, "Coordinates"},   {81012, "mm"},       {81016, "Moving page contents to ..."},
    {81020, "Use from other box"}, {81021, "From page box:"}, {81023, "Grab"},
    {81024, "From selection:"}, {81031, "Left"}, {81032, "Top"}, {81033, "Right"}, {81034, "Bottom"},
    {81040, "X"},             {81041, "Width"},    {81042, "Y"},  {81043, "Height"},
    {80812, "Measurement Units:"}, {81052, "Coordinates"}, {81065, "Set Trimbox Margins"},
    {81066, "Use the \"Set Trimbox\" menu command to set the trimbox of the current page to the bounding box of "
            "the selection with the following margins."},
    {81067, "X"},             {81069, "Y"},
    {101044, "Change MediaBox"}, {101045, "Change CropBox"}, {101046, "Change ArtBox"},
    {101047, "Change TrimBox"},  {101048, "Change BleedBox"},
    {121044, "Changing MediaBox"}, {121045, "Changing CropBox"}, {121046, "Changing ArtBox"},
    {121047, "Changing TrimBox"},  {121048, "Changing BleedBox"},
    {102044, "Set trim box based on selection"}, {122044, "Setting trim box based on Selection"},
};
// Each menu names its first row's id, and the rows follow in order. The code depends on that
// order: box kinds are the row plus 1, the edge rows 1 to 4 are left, top, right and bottom, and
// row 1 of the coordinates is the offset form.
const GStringTableEntry kLists[] = {
    {81002, "Media Box"}, {81003, "Crop Box"},  {81004, "Art Box"},   {81005, "Trim Box"}, {81006, "Bleed Box"},
    {80700, "No Move"},   {80701, "Center"},    {80702, "Upper Left"}, {80703, "Upper Right"},
    {80704, "Lower Left"}, {80705, "Lower Right"}, {80706, "Shrink to Fit"},
    {81030, "All"},       {81031, "Left"},      {81032, "Top"},       {81033, "Right"},    {81034, "Bottom"},
    {81053, "Absolute"},  {81054, "Offset"},
};

// The bounding box of the rectangle's corners turned by the angle.
XARect Rotated(const XARect& r, double degrees) {
  // Four corners are needed because a turn changes which of them is lowest or leftmost. A box of
  // 200 by 100 turned by 90 degrees comes out as 100 by 200.
  const XAMatrix m = XAMatrix::Rotation(degrees);
  XARect out{0, 0, 0, 0};
  bool first = true;
  for (const XAPoint& corner : {XAPoint{r.left, r.bottom}, XAPoint{r.right, r.bottom}, XAPoint{r.left, r.top},
                                XAPoint{r.right, r.top}}) {
    XAPoint p = corner;
    p.Transform(m);
    // The first corner starts the result. Growing from the initial zeros instead would stretch the
    // box to the origin.
    if (first) {
      out.SetToPoint(p);
      first = false;
    } else {
      out.left = std::min(out.left, p.x), out.right = std::max(out.right, p.x);
      out.bottom = std::min(out.bottom, p.y), out.top = std::max(out.top, p.y);
    }
  }
  return out;
}

// The box of the kind (a missing box is the crop box), in the page's
// displayed orientation.
XARect ViewBox(const XAPage& page, int32_t kind) {
  XARect box{0, 0, 0, 0};
  switch (kind) {
    case 2: page.GetCropBox(box, false); break;
    case 3: page.GetArtBox(box, false); break;
    case 4: page.GetTrimBox(box, false); break;
    case 5: page.GetBleedBox(box, false); break;
    default: page.GetMediaBox(box); break;
  }
  // The minus sign takes the page's coordinates to the displayed ones. Rotated with the positive
  // angle is the way back, as in BuildOperations and the preview.
  return Rotated(box, -page.GetRotation());
}

// The current page's chosen box and media box become the edited and the
// media box; the box as read follows the edited one.
void ReadCurrentBoxes() {
  // Without a current page the rotation and both boxes keep their last values. In either case the
  // box counts as unedited afterwards, which clears the preview at the next update.
  XADocSession* session = GetCurrentDocumentSession();
  if (XAPage* page = session ? session->GetCurrentPage() : nullptr) {
    gSettings.rotation = page->GetRotation();
    gSettings.edited = ViewBox(*page, gSettings.box);
    gSettings.media = ViewBox(*page, 1);
  }
  gSettings.read = gSettings.edited;
}

bool Same(const XARect& a, const XARect& b) {
  return std::fabs(a.left - b.left) < kSame && std::fabs(a.bottom - b.bottom) < kSame &&
         std::fabs(a.right - b.right) < kSame && std::fabs(a.top - b.top) < kSame;
}

// The trim margins in points (0 and 0 when missing or unreadable).
void ReadMargins(double& x, double& y) {
  GBytes section;
  ProductShortName(section);
  GBytes stored;
  GPrefs::Get(section, kMarginsKey).ConvertTo(stored, GetSystemEncoding());
  x = y = 0;
  // Both numbers must be present. The scan may already have set x when it fails on y, as with a
  // text of "12", so both are reset to 0.
  if (!stored.CStr() || std::sscanf(stored.CStr(), "%lf %lf", &x, &y) != 2) x = y = 0;
}

void WriteMargins(double x, double y) {
  GBytes section;
  ProductShortName(section);
  char text[64];
  // Written in the form ReadMargins scans, two numbers with a space between: 36 and 18.5 become
  // "36.000000 18.500000".
  std::snprintf(text, sizeof text, "%lf %lf", x, y);
  GPrefs::Set(kUserStore, section, kMarginsKey, GText(text));
}
}  // namespace

PageBoxSettings& GetPageBoxSettings() { return gSettings; }

GlobalChangePageBoxesPage::GlobalChangePageBoxesPage(UIPanel& category, UIViewObject* view,
                                                     GlobalChangePalette& palette)
    : GlobalChangePage(category, view, kDefinition, 2, palette), fUnits(this) {
  // The drag event alone is handled at once, so the fields follow the mouse; the others are
  // deferred.
  fListener = std::make_unique<Listener>(*this);
  fListener->ListenDeferred(kBroadcastRecord);
  fListener->ListenDeferred(kBroadcastPage);
  fListener->ListenDeferred(kBroadcastSelection);
  fListener->ListenNow(kBroadcastDrag);
  fListener->ListenDeferred(kBroadcastDragEnded);
  if (GetCurrentDocumentSession()) ReadCurrentBoxes();
  // Without a document the settings may still hold a box edited earlier. Taking it as the box read
  // keeps it from appearing as a pending edit.
  gSettings.read = gSettings.edited;
}

GlobalChangePageBoxesPage::~GlobalChangePageBoxesPage() {
  // The listener refers to this page, so it goes first, before detaching makes changes to the
  // session.
  fListener.reset();
  DetachSession();
}


void GlobalChangePageBoxesPage::RegisterLayout() {
  bob::RegisterLayout(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kLists);
}

bool GlobalChangePageBoxesPage::IsComplete() {
  XADocSession* session = GetCurrentDocumentSession();
  return session && session->CanModify();
}

void GlobalChangePageBoxesPage::BuildOperations(XAVActionSequence& sequence) {
  sequence.Clear();
  // The edited box is in displayed orientation, while the operation takes the page's own, so the
  // rotation stored when the box was read is applied.
  const XARect target = Rotated(gSettings.edited, gSettings.rotation);
  auto* change = new XAVChangePageBox(gSettings.box, target, gSettings.move, false, 0.1, true);
  sequence.SetTypeCode(change->GetTypeCode());
  // The scope must come before the change, so that the change acts on what the scope selects.
  AddGlobalChangeScope(sequence, false);
  sequence.Append(change);
}

// Brings the settings up to date even while the page is inactive, so they are current when it is
// shown again; controls are touched only when it is active. A selection event changes no settings
// and just updates the controls.
void GlobalChangePageBoxesPage::OnBroadcast(int32_t event, intptr_t value) {
  switch (event) {
    case kBroadcastRecord:
    case kBroadcastPage:
      ReadCurrentBoxes();
      break;
    case kBroadcastDrag:
    case kBroadcastDragEnded: {
      // For the drag events the value is the address of four doubles, left, bottom, right and top,
      // in the page's own orientation. They are turned for the settings but passed to the session
      // as they are.
      const auto* tracked = reinterpret_cast<const double*>(value);
      if (!tracked) break;
      gSettings.edited = Rotated(XARect{tracked[0], tracked[1], tracked[2], tracked[3]}, -gSettings.rotation);
      if (event == kBroadcastDragEnded)
        if (XADocSession* session = GetCurrentDocumentSession()) session->SetNewPageBox(tracked);
      break;
    }
    default:
      break;
  }
  if (!fActive) return;
  // Only a change of document asks for attaching. Page, selection and drag events leave the
  // attachment alone.
  UpdateControls(event == kBroadcastRecord);
  if (UIViewObject* view = GetRootView()) view->Invalidate();
}

void GlobalChangePageBoxesPage::Refresh() {
  fActive = true;
  UpdateControls(true);
}

// Detaching gives the session its earlier display state back and clears the preview, so nothing of
// the page remains visible in the document.
void GlobalChangePageBoxesPage::OnDeactivate() {
  DetachSession();
  fActive = false;
}

// Writes the settings to the controls and the preview to the session. With attach set, the session
// is the one actually attached, which is null if the user declined to edit a report; nothing is
// then drawn in it.
void GlobalChangePageBoxesPage::UpdateControls(bool attach) {
  XADocSession* shown = nullptr;
  if (fActive && attach) {
    AttachSession(GetCurrentDocumentRecord());
    shown = dynamic_cast<XADocSession*>(fAttached);
  } else {
    shown = GetCurrentDocumentSession();
  }
  const XARect& e = gSettings.edited;
  const XARect& m = gSettings.media;
  const bool offset = gSettings.coordinates == 1;
  // Positions are shown relative to the media box's lower left corner. With media left at 10 and
  // the box from 30 to 230, the absolute form shows 20 and 220, and the offset form shows 20 and a
  // width of 200. OnControl reverses this, so the two must change together.
  fUnits.SetPoints(kLeft, e.left - m.left, 2, true);
  fUnits.SetPoints(kRight, offset ? e.right - e.left : e.right - m.left, 2, true);
  fUnits.SetPoints(kBottom, e.bottom - m.bottom, 2, true);
  fUnits.SetPoints(kTop, offset ? e.top - e.bottom : e.top - m.bottom, 2, true);
  const int32_t* labels = offset ? kOffsetLabels : kAbsoluteLabels;
  // The caption of each coordinate has the id just before its field, and the fields are three ids
  // apart.
  for (int32_t i = 0; i < 4; ++i)
    SetControlText(kLeft - 1 + 3 * i, GetLocalizedText(static_cast<uint32_t>(labels[i])));
  // Menu rows count from 0 and box kinds from 1, hence the difference of 1 here and in OnControl.
  SetControlValue(kBoxKind, gSettings.box - 1);
  SetControlValue(kMove, gSettings.move);
  SetControlValue(kSourceBox, gSettings.sourceBox - 1);
  SetControlValue(kEdge, gSettings.edge);
  SetControlValue(kCoordinates, gSettings.coordinates);
  SetControlValue(kUnit, fUnits.GetUnit());
  EnableControl(kGrabSelection, XASelection::GetCurrent() != nullptr);
  if (shown) shown->BringPageBoxToFront(gSettings.box);
  double x = 0, y = 0;
  ReadMargins(x, y);
  fUnits.SetPoints(kMarginX, x, 2, true);
  fUnits.SetPoints(kMarginY, y, 2, true);
  // Four zeros mean no preview. They are sent also when the box is unedited, which removes a
  // preview drawn earlier.
  double preview[4] = {0, 0, 0, 0};
  if (!Same(gSettings.edited, gSettings.read)) {
    const XARect r = Rotated(gSettings.edited, gSettings.rotation);
    preview[0] = r.left, preview[1] = r.bottom, preview[2] = r.right, preview[3] = r.top;
  }
  if (shown) shown->SetNewPageBox(preview);
}

namespace {
// Whether the record is still one of the registry's: a document that
// closed took its record with it.
bool IsRegistered(const XADocumentRecord* record) {
  // Compares addresses without looking into the record, so it may be asked about one that has been
  // freed.
  const GPtrArray records = GetDocumentRecords();
  for (int32_t i = 0; i < records.Count(); ++i)
    if (records[i] == record) return true;
  return false;
}
}  // namespace

void GlobalChangePageBoxesPage::AttachSession(XADocumentRecord* record) {
  // A closed document's pointer has to go before anything else, since a comparison or a detach
  // must not work with it.
  if (fAttached && !IsRegistered(fAttached)) fAttached = nullptr;
  // Attaching again to the same session would save the states this page set itself, and the user's
  // own would be lost.
  if (record == fAttached) return;
  DetachSession();
  if (!record) return;
  // A report or edit log becomes editable only when the user agrees.
  if (record->GetKind() != kOrdinaryDocument && !WarnEditingReport(record)) return;
  auto* session = dynamic_cast<XADocSession*>(record);
  if (!session) return;
  fAttached = record;
  // Saved before the changes below, for DetachSession to restore.
  fHadBoxes = session->IsViewPageBoxes();
  fHadEveryBox = session->IsShowingPageBoxes();
  fHadEditing = session->IsPageBoxEditing();
  // This call is a toggle, so it is made only when the boxes are hidden; otherwise it would hide
  // them.
  if (!fHadBoxes) session->ToggleViewPageBoxes();
  session->SetShowingPageBoxes(false);
  session->SetPageBoxEditing(true);
}

void GlobalChangePageBoxesPage::DetachSession() {
  XADocumentRecord* record = fAttached;
  // Cleared before the session is touched, so a second call finds nothing to do. That makes it
  // harmless for the destructor to follow OnDeactivate.
  fAttached = nullptr;
  // The registry is asked before the cast, because a cast needs a living object and the document
  // may have closed in the meantime.
  auto* session = record && IsRegistered(record) ? dynamic_cast<XADocSession*>(record) : nullptr;
  if (!session) return;
  // Toggles back only if this page switched the boxes on and they are still on. If the user has
  // hidden them since, they stay hidden.
  if (!fHadBoxes && session->IsViewPageBoxes()) session->ToggleViewPageBoxes();
  session->SetShowingPageBoxes(fHadEveryBox);
  session->SetPageBoxEditing(fHadEditing);
  const double none[4] = {0, 0, 0, 0};
  session->SetNewPageBox(none);
}

namespace {
// A typed edge along one axis, kept so that the box and the media box,
// which grows to hold it, measure no more than a page may (as New Document
// keeps it): between the farthest of the other edges less the limit and
// the nearest plus the limit. Where those edges already lie farther apart,
// the edge stays between them; a text that is no number leaves the edge
// where it was.
double WithinPageLimit(double typed, double was, std::initializer_list<double> others) {
  if (!std::isfinite(typed)) return was;
  const double low = std::min(others), high = std::max(others);
  const double limit = NewDocumentDialog::kMaxPageSide;
  // Were the limit 1000, other edges at 0, 100 and 600 would allow -400 to 1000. With others at 0
  // and 1500 the edge must stay between those two. This test also keeps the bounds of the last
  // clamp in order.
  if (high - low > limit) return std::clamp(typed, low, high);
  return std::clamp(typed, high - limit, low + limit);
}
}  // namespace

// Stores the control's value in the settings and then updates the controls, so a corrected
// coordinate shows in its field. An unknown id returns without an update.
void GlobalChangePageBoxesPage::OnControl(int32_t id) {
  XARect& e = gSettings.edited;
  const XARect& m = gSettings.media;
  XADocSession* session = GetCurrentDocumentSession();
  switch (id) {
    case kBoxKind:
      gSettings.box = GetControlValue(kBoxKind) + 1;
      if (session) ReadCurrentBoxes();
      // Choosing another kind of box drops an unfinished edit, as the edited box is replaced by
      // the one on the page.
      gSettings.read = gSettings.edited;
      break;
    // The opposite edge stays in place, so in the offset form a new X also alters the width shown.
    case kLeft: e.left = WithinPageLimit(fUnits.GetPoints(kLeft) + m.left, e.left, {e.right, m.left, m.right}); break;
    case kRight:
      // In the offset form the typed number is a width, added to the box's own left edge;
      // otherwise it is measured from the media box. The top edge works the same way with the
      // height.
      e.right = WithinPageLimit(fUnits.GetPoints(kRight) + (gSettings.coordinates == 1 ? e.left : m.left), e.right,
                                {e.left, m.left, m.right});
      break;
    case kBottom:
      e.bottom = WithinPageLimit(fUnits.GetPoints(kBottom) + m.bottom, e.bottom, {e.top, m.bottom, m.top});
      break;
    case kTop:
      e.top = WithinPageLimit(fUnits.GetPoints(kTop) + (gSettings.coordinates == 1 ? e.bottom : m.bottom), e.top,
                              {e.bottom, m.bottom, m.top});
      break;
    case kMove: gSettings.move = GetControlValue(kMove); break;
    case kSourceBox: gSettings.sourceBox = GetControlValue(kSourceBox) + 1; break;
    case kEdge: gSettings.edge = GetControlValue(kEdge); break;
    case kCoordinates: gSettings.coordinates = GetControlValue(kCoordinates); break;
    case kUnit: fUnits.SetUnit(GetControlValue(kUnit)); break;
    case kGrabBox:
      // Only the edited box changes, not the one read, so a box that differs appears as a preview
      // until it is applied.
      if (XAPage* page = session ? session->GetCurrentPage() : nullptr) e = ViewBox(*page, gSettings.sourceBox);
      break;
    case kGrabSelection: {
      XASelection* selection = XASelection::GetCurrent();
      if (!selection || !session) break;
      double bounds[4] = {0, 0, 0, 0};
      XASelection::GetBounds(*selection, bounds);
      // The bounds are turned to the displayed orientation first, so that "Left" or "Top" means
      // the side the user sees.
      const XARect r = Rotated(XARect{bounds[0], bounds[1], bounds[2], bounds[3]},
                               -session->GetPageRotation(session->GetCurrentPageNumber()));
      // An empty selection area must not replace the box or one of its edges.
      if (r.IsEmpty()) break;
      switch (gSettings.edge) {
        case 1: e.left = r.left; break;
        case 2: e.top = r.top; break;
        case 3: e.right = r.right; break;
        case 4: e.bottom = r.bottom; break;
        default: e = r; break;
      }
      break;
    }
    case kMarginX:
    case kMarginY: {
      double x = 0, y = 0;
      // Both margins share one preference, so the other is read first and written back unchanged.
      ReadMargins(x, y);
      (id == kMarginX ? x : y) = fUnits.GetPoints(id);
      WriteMargins(x, y);
      break;
    }
    default:
      return;
  }
  // Passes false so that typing never attaches a session, which could ask the user about editing a
  // report.
  UpdateControls(false);
}

// Works from the selection and the stored margins and can run without the page. With no selection
// the bounds stay zero and the box is empty, so it returns before building anything.
void SetTrimboxFromSelection() {
  XASelection* selection = XASelection::GetCurrent();
  double bounds[4] = {0, 0, 0, 0};
  if (selection) XASelection::GetBounds(*selection, bounds);
  XADocSession* session = GetCurrentDocumentSession();
  const int32_t rotation = session ? session->GetPageRotation(session->GetCurrentPageNumber()) : 0;
  // The margins apply as the page is shown.
  XARect box = Rotated(XARect{bounds[0], bounds[1], bounds[2], bounds[3]}, -rotation);
  if (box.IsEmpty() || !session) return;
  double x = 0, y = 0;
  ReadMargins(x, y);
  // Done between the two turns: on a page shown at 90 degrees, the X margin still widens the box
  // sideways as seen. The box is turned back only when it is given to the operation.
  box.Inflate(x, y);
  XAVActionSequence sequence(2044, 1, -1, -1);
  sequence.Append(new XAVSelectionOperator(kSelectAllOperator));
  // Kind 4 is the trim box, as in ViewBox, and the 0 after the rectangle is the "No Move" row of
  // the move menu.
  sequence.Append(new XAVChangePageBox(4, Rotated(box, rotation), 0, false, 0.1, true));
  RunEditCommand(&sequence, nullptr);
}
