/*
 * Works out one matrix per page from the action's kind and settings, and applies it with undo,
 * redo and report entries. SaveOldValue comes first: it measures the page, keeps its boxes and
 * leaves the outcome in fMatrix and fApply. ApplyNewValue goes on only when fApply is set; it
 * calls Transform and has NoteArtBox remember the resulting art box. ReapplyNewValue and
 * RestoreOldValue use the same fMatrix, so an object holds the state of one page at a time. A
 * static module object registers the prototypes and the English texts.
 */
#include "operations/actions/XAVChangePageContents.h"

#include <algorithm>
#include <cmath>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr int32_t kContentsKindKey = 1;
constexpr int32_t kReferenceKey = 2;
constexpr int32_t kAnchorKey = 5;
constexpr int32_t kFirstKey = 6;
constexpr int32_t kSecondKey = 7;
constexpr int32_t kBoxKey = 8;
// WriteReportEntry stores the kind under this key in the report record, and Report reads it back.
constexpr int32_t kKindRecordKey = 17;

// Per kind (1 to 12): type code, name, description and report texts.
struct KindTexts {
  int32_t typeCode;
  uint32_t name, description, report;
};
// Row kind - 1 belongs to a kind, so the order must follow the Kind enum. The four corners share a
// name but have their own type codes; the two flips share everything except the description.
constexpr KindTexts kKinds[12] = {
    {1049, 401049, 411049, 308201}, {1051, 401050, 411051, 308202}, {1053, 401050, 411053, 308203},
    {1050, 401050, 411050, 308204}, {1052, 401050, 411052, 308205}, {1054, 401054, 411054, 308206},
    {1056, 401056, 411056, 308207}, {2017, 402017, 412017, 308208}, {2018, 402018, 412018, 308209},
    {2067, 402067, 412067, 308210}, {2067, 402067, 412068, 308210}, {2068, 402068, 412069, 308211},
};
// The clamp keeps the index inside the table for a kind read from a file: 0 gets the texts of kind
// 1 and 13 those of kind 12. This affects texts and type codes only, as SaveOldValue refuses
// unknown kinds.
const KindTexts& TextsOf(int32_t kind) { return kKinds[std::clamp(kind, 1, 12) - 1]; }

XAVOperation* Prototype(int32_t kind) {
  return new XAVChangePageContents(kind, 0, XARect{0, 0, 0, 0}, 1);
}

// The constructor hooks the module in and adds the makers, while the texts wait for Init. The
// other three corners and the vertical flip have no maker here; they are reached by changing the
// kind in the editor.
class ChangePageContentsRegistration : public GModule {
 public:
  ChangePageContentsRegistration() {
    RegisterEditModuleHook(this);
    Add([] { return Prototype(XAVChangePageContents::kCenter); });
    Add([] { return Prototype(XAVChangePageContents::kLowerLeft); });
    Add([] { return Prototype(XAVChangePageContents::kShrinkToFit); });
    Add([] { return Prototype(XAVChangePageContents::kScaleToFit); });
    Add([] { return Prototype(XAVChangePageContents::kFlipHorizontally); });
    Add([] { return static_cast<XAVOperation*>(new XAVChangePageContents(0.0, 0.0)); });
    Add([] { return static_cast<XAVOperation*>(new XAVChangePageContents(1.0, 1.0, 0, 1)); });
    Add([] { return static_cast<XAVOperation*>(new XAVChangePageContents(45.0, 0, 1)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {401049, "Center Page Contents"},
        {411049, "Center Page Contents"},
        {308201, "Centered page contents (%1x)"},
        {401050, "Move Page Contents to Corner"},
        {411051, "Move Page Contents to Upper Left"},
        {308202, "Moved page contents to the upper left position (%1x)"},
        {411053, "Move Page Contents to Upper Right"},
        {308203, "Moved page contents to the upper right position (%1x)"},
        {411050, "Move Page Contents to Lower Left"},
        {308204, "Moved page contents to the lower left position (%1x)"},
        {411052, "Move Page Contents to Lower Right"},
        {308205, "Moved page contents to the lower right position (%1x)"},
        {401054, "Shrink Page Contents to Fit"},
        {411054, "Shrink Page Contents to Fit"},
        {308206, "Shrinked page contents To fit (%1x)"},
        {401056, "Move Page Contents"},
        {411056, "Move Page Contents to (%1, %2)"},
        {308207, "Moved page contents (%1x)"},
        {402017, "Scale Page Contents to Fit"},
        {412017, "Scale Page Contents to Fit"},
        {308208, "Scaled page contents To fit (%1x)"},
        {402018, "Scale Page Contents"},
        {412018, "Scale Page Contents"},
        {308209, "Scaled page contents (%1x)"},
        {402067, "Flip Contents"},
        {412067, "Flip Contents Horizontally"},
        {412068, "Flip Contents Vertically"},
        {308210, "Flipped page contents (%1x)"},
        {402068, "Rotate Contents"},
        {412069, "Rotate Contents %1 degrees"},
        {308211, "Rotated page contents (%1x)"},
        {402069, "The scale factors must not be 0."},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }

 private:
  static void Add(OperationMaker make) {
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangePageContents", make);
  }
};
ChangePageContentsRegistration gRegistration;

// Index 0 is the centre, 1 lower left, 2 upper left, 3 lower right and 4 upper right, the same
// numbers as fAnchor. The page rotation goes along with each request.
XAPoint ReferencePoint(const XARect& r, int32_t index, int32_t rotation) {
  XAPoint p{0, 0};
  GetRectReferencePoint(p, r, index, rotation);
  return p;
}

// A rectangle with swapped sides counts as empty too, so a fit never divides by zero or gets a
// negative factor.
bool Empty(const XARect& r) { return r.right - r.left <= 0 || r.top - r.bottom <= 0; }
}  // namespace

XAVChangePageContents::XAVChangePageContents(int32_t kind, int32_t anchor, const XARect& reference, int32_t box)
    : fKind(kind), fReference(reference), fAnchor(anchor), fBox(box) {
  SetTypeCode(TextsOf(kind).typeCode);
}

// The offset shares fFirst and fSecond with the scale factors, and the rotation keeps its angle in
// fFirst; fKind decides how they are read.
XAVChangePageContents::XAVChangePageContents(double dx, double dy) : fKind(kMove), fFirst(dx), fSecond(dy) {
  SetTypeCode(TextsOf(kMove).typeCode);
}

XAVChangePageContents::XAVChangePageContents(double sx, double sy, int32_t anchor, int32_t box)
    : fKind(kScale), fAnchor(anchor), fBox(box), fFirst(sx), fSecond(sy) {
  SetTypeCode(TextsOf(kScale).typeCode);
}

XAVChangePageContents::XAVChangePageContents(double angle, int32_t anchor, int32_t box)
    : fKind(kRotate), fAnchor(anchor), fBox(box), fFirst(angle) {
  SetTypeCode(TextsOf(kRotate).typeCode);
}

void XAVChangePageContents::GetName(GText& out) const { CopyLocalizedText(TextsOf(fKind).name, out); }

void XAVChangePageContents::GetDescription(GText& out) const {
  CopyLocalizedText(TextsOf(fKind).description, out);
  // Only the descriptions of the move and the rotation contain placeholders to fill.
  if (fKind == kMove) out.Format2(GText(fFirst, 1), GText(fSecond, 1));
  if (fKind == kRotate) out.Format1(GText(fFirst, 1));
}

void XAVChangePageContents::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kContentsKindKey, fKind);
  const double rect[4] = {fReference.left, fReference.bottom, fReference.right, fReference.top};
  dict.SetRect(kReferenceKey, rect);
  dict.SetInt(kAnchorKey, fAnchor);
  dict.SetReal(kFirstKey, fFirst);
  dict.SetReal(kSecondKey, fSecond);
  dict.SetInt(kBoxKey, fBox);
}

// Each missing value gets a fixed default, so that nothing is left over from the object's earlier
// settings, except the box of an older stored version.
void XAVChangePageContents::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Kind 0 matches no case in SaveOldValue, so an action stored without a kind changes no page.
  if (!dict.GetInt(kContentsKindKey, fKind)) fKind = 0;
  double rect[4] = {0, 0, 0, 0};
  if (!dict.GetRect(kReferenceKey, rect)) std::fill(rect, rect + 4, 0.0);
  fReference = XARect{rect[0], rect[1], rect[2], rect[3]};
  // The box is looked up only from stored version 2 on; for older data fBox keeps the value it
  // already has.
  if (GetStoredVersion(dict) >= 2 && !dict.GetInt(kBoxKey, fBox)) fBox = 1;
  if (!dict.GetInt(kAnchorKey, fAnchor)) fAnchor = 0;
  const bool hasFirst = dict.GetReal(kFirstKey, fFirst);
  const bool hasSecond = dict.GetReal(kSecondKey, fSecond);
  if (!hasFirst) fFirst = 0;
  if (!hasSecond) fSecond = 0;
  // The fits drop a stored reference, so that SaveOldValue measures the contents of each page
  // instead.
  if (fKind == kShrinkToFit || fKind == kScaleToFit) fReference.Clear();
  // With neither offset stored, the rectangle supplies it: a right of 36 and a top of 72 give a
  // move by (36, 72). If just one of the two is stored, the other stays 0.
  if (fKind == kMove && !hasFirst && !hasSecond) {
    fFirst = fReference.right;
    fSecond = fReference.top;
  }
}

bool XAVChangePageContents::Validate(GText& message) const {
  // Only an exact 0 is refused; a negative factor passes and mirrors the contents.
  if (fKind != kScale || (fFirst != 0 && fSecond != 0)) return true;
  CopyLocalizedText(402069, message);
  return false;
}

bool XAVChangePageContents::Report(XACosDict& record, ReportWriter& writer) {
  int32_t kind = fKind;
  // The recorded kind comes first, because fKind may have been changed in the editor since the
  // entry was written. A failed read falls back to fKind.
  if (!record.GetInt(kKindRecordKey, kind)) kind = fKind;
  return ReportChangeCount(record, writer, TextsOf(kind).report);
}

// Chooses the page box and the reference rectangle, builds the matrix for the kind and, for fits
// and scales, shifts it so that the anchor points meet. On an early return fMatrix still holds
// older values, which is why fApply has to be cleared first.
void XAVChangePageContents::SaveOldValue(XANode& node) {
  fApply = false;
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  XARect box{};
  // A page without the chosen box, or with an empty one, is measured against its media box.
  if (!page->GetBox(fBox, true, box) || box.IsEmpty()) page->GetMediaBox(box);
  XARect reference = fReference;
  // The bounds go into a local copy. Written to fReference, they would be used again for the next
  // page.
  if (reference.IsEmpty()) page->GetContentBounds(reference);
  // The boxes must be kept before anything moves, as RestoreOldValue puts the art box back from
  // here.
  fKeptBoxes.Keep(*page);
  const int32_t rotation = page->GetRotation();
  // The cases below set only the entries they need and count on a new XAMatrix being the identity.
  XAMatrix m;
  bool align = false;
  fApply = true;
  switch (fKind) {
    case kCenter:
    case kUpperLeft:
    case kUpperRight:
    case kLowerLeft:
    case kLowerRight: {
      // Turns a kind into a reference point index; slot 0 is only padding. Kind 3, the upper right
      // corner, gives index 4.
      static constexpr int32_t kIndex[6] = {0, 0, 2, 4, 1, 3};
      const XAPoint to = ReferencePoint(box, kIndex[fKind], rotation);
      const XAPoint from = ReferencePoint(reference, kIndex[fKind], rotation);
      // With a box of 612 by 792 at the origin and contents from (100, 200) to (300, 400),
      // centring goes from (200, 300) to (306, 396), a shift of (106, 96).
      m.e = to.x - from.x;
      m.f = to.y - from.y;
      break;
    }
    case kShrinkToFit:
    case kScaleToFit: {
      // Contents without width or height cannot be fitted.
      if (Empty(reference) || Empty(box)) {
        fApply = false;
        return;
      }
      const double kx = (box.right - box.left) / (reference.right - reference.left);
      const double ky = (box.top - box.bottom) / (reference.top - reference.bottom);
      // The smaller ratio keeps the proportions and makes both sides fit: a 600 by 800 box and
      // contents of 300 by 200 give ratios 2 and 4, so k is 2.
      const double k = std::min(kx, ky);
      // Shrinking never enlarges: at k = 1 or more the page is left alone, although a matrix is
      // still stored.
      if (fKind == kShrinkToFit) fApply = k < 1;
      m.a = m.d = k;
      align = true;
      break;
    }
    case kMove:
    case kScale: {
      double shown[6] = {1, 0, 0, 1, 0, 0};
      if (fKind == kMove) {
        shown[4] = fFirst;
        shown[5] = fSecond;
      } else {
        shown[0] = fFirst;
        shown[3] = fSecond;
      }
      // The offset and factors are meant for the page as it is shown, so they are mapped to the
      // page's own space with its rotation in mind before use.
      page->MapMatrixToPage(shown);
      m = XAMatrix::FromArray(shown);
      // A move must not be aligned, since that would pull the contents back to the anchor and
      // cancel the offset.
      align = fKind == kScale;
      break;
    }
    case kFlipHorizontally:
    case kFlipVertically: {
      XAMatrix mirror;
      if (fKind == kFlipHorizontally)
        mirror.a = -1;
      else
        mirror.d = -1;
      // The flip is made about the centre of the box, and fAnchor plays no part in it.
      double x = (box.left + box.right) / 2, y = (box.bottom + box.top) / 2;
      ViewTransformToPage(m, mirror, x, y, rotation);
      break;
    }
    case kRotate: {
      // The angle is kept in degrees; the factor is pi / 180. Positive angles turn
      // counterclockwise in page space, where y grows upwards.
      const double angle = fFirst * 0.017453292519943295;
      const XAPoint p = ReferencePoint(box, fAnchor, rotation);
      m.a = std::cos(angle);
      m.b = std::sin(angle);
      m.c = -m.b;
      m.d = m.a;
      // The offsets make p map to itself. For p = (100, 0) and 90 degrees, a and d are 0, b is 1
      // and c is -1, so e is 100 and f is -100, and p comes out at (100, 0) again.
      m.e = p.x - (m.a * p.x + m.c * p.y);
      m.f = p.y - (m.b * p.x + m.d * p.y);
      break;
    }
    default:
      fApply = false;
      return;
  }
  // Scaling works from the page origin and so displaces the contents. This finds where the
  // reference lands and adds the shift that brings its anchor point onto that of the box.
  if (align) {
    XAPoint corners[4] = {{reference.left, reference.bottom},
                          {reference.left, reference.top},
                          {reference.right, reference.bottom},
                          {reference.right, reference.top}};
    XARect moved{};
    for (int i = 0; i < 4; ++i) {
      corners[i].Transform(m);
      // The bounds must start from a real corner. Started at zero they would take in the origin:
      // contents from 100 to 300 scaled by -1 lie between -300 and -100, yet the right side would
      // stay at 0.
      if (i == 0) moved.SetToPoint(corners[i]);
      moved.left = std::min(moved.left, corners[i].x), moved.right = std::max(moved.right, corners[i].x);
      moved.bottom = std::min(moved.bottom, corners[i].y), moved.top = std::max(moved.top, corners[i].y);
    }
    const XAPoint to = ReferencePoint(box, fAnchor, rotation);
    const XAPoint from = ReferencePoint(moved, fAnchor, rotation);
    // Adding to e and f shifts after the scaling, so the amounts are not scaled again. A reference
    // from 50 to 150 doubled runs from 100 to 300; centring it in a box from 0 to 600 adds 100.
    m.e += to.x - from.x;
    m.f += to.y - from.y;
  }
  m.ToArray(fMatrix);
}

// Shared by run, redo and undo. The content bounds are read on either side of the change because
// the redraw needs both the area left and the area now covered; they are skipped when the page is
// not on show.
void XAVChangePageContents::Transform(XANode& node, const double matrix[6]) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  XAEditContext* edit = XAEditContext::Current();
  const bool shown = edit != nullptr && edit->ShowsPage(page->GetPageNumber());
  XARect before{}, after{};
  if (shown) page->GetContentBounds(before);
  page->TransformArtBox(matrix);
  if (shown) {
    page->GetContentBounds(after);
    const double a[4] = {before.left, before.bottom, before.right, before.top};
    const double b[4] = {after.left, after.bottom, after.right, after.top};
    edit->Redraw(a, b);
  }
}

bool XAVChangePageContents::ApplyNewValue(XANode& page) {
  if (!fApply) return false;
  Transform(page, fMatrix);
  // Must follow Transform, since it records the art box as the change left it.
  NoteArtBox(page);
  return true;
}

void XAVChangePageContents::ReapplyNewValue(XANode& page) {
  // A redo may meet another art box than the run did (the records of an
  // edit are redone in the order they were made, not in the order they
  // changed the page): the undo after it gives back this one.
  if (auto* p = dynamic_cast<XAPage*>(&page)) fKeptBoxes.Keep(*p);
  Transform(page, fMatrix);
  NoteArtBox(page);
}

void XAVChangePageContents::NoteArtBox(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  // When this is false, fArtWritten must not be relied on; RestoreOldValue tests the flag first.
  fWroteArt = page != nullptr && page->GetBoxFromDict(ASAtomFromString("ArtBox"), false, fArtWritten);
}

void XAVChangePageContents::RestoreOldValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  XAMatrix inverse = XAMatrix::FromArray(fMatrix);
  inverse.Invert();
  double m[6];
  inverse.ToArray(m);
  // The art box is the only box the change moves. While it holds what the
  // change wrote, it gets back the very values it had; another undo (of a
  // media box change the move came with, say) may have put it back
  // already, and then it stays.
  const ASAtom key = ASAtomFromString("ArtBox");
  const CosObj dict = page->GetPageDict();
  XARect now{};
  // An exact comparison is enough, as both rectangles were read from the page dictionary by the
  // same call: a box nobody touched gives equal numbers.
  const bool ours = fWroteArt && page->GetBoxFromDict(key, false, now) && now.left == fArtWritten.left &&
                    now.bottom == fArtWritten.bottom && now.right == fArtWritten.right && now.top == fArtWritten.top;
  // Has to be fetched before Transform, which moves the art box along with the rest.
  const CosObj standing = CosDictGet(dict, key);
  Transform(node, m);
  // There are three outcomes: a box that is still ours gets its kept values, a box set by someone
  // else returns to what it was before this undo, and one that was absent before is removed again
  // if Transform left an entry.
  if (ours) fKeptBoxes.PutBack(*page, key);
  else if (CosObjGetType(standing) != CosNull) CosDictPut(dict, key, standing);
  else if (CosDictKnown(dict, key)) CosDictRemove(dict, key);
}

void XAVChangePageContents::WriteReportEntry(XANode& page, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, page, false);
  // The type code alone does not tell the kind, for both flips use 2067, so the kind is stored as
  // well.
  record.SetInt(kKindRecordKey, fKind);
}
