/*
 * Changes, resizes or removes one of the five page boxes and can have the page's contents moved to
 * suit. SaveOldValue must run first on a page: it records the boxes for undo and works out the
 * target where that depends on the page. ApplyNewValue and ReapplyNewValue both go through
 * ChangeBox, which adjusts the target, refuses a rectangle that is no box and widens the media box
 * if needed. For the largest and smallest page size, a visitor listed ahead of the operation
 * supplies the target. Lists of failed and refused pages are shared by all instances and emptied
 * by BeginRun; WriteReportEntry turns them into text for Report.
 */
#include "operations/actions/XAVChangePageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GRangeList.h"
#include "operations/actions/XAVChangePageContents.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "operations/framework/XAVVisitors.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
// The four margins take keys 10 to 13, counted up from kMarginKey, so the next free number after
// it is 14.
constexpr int32_t kKindKey1 = 1, kBoxKey = 2, kSourceKey = 3, kTargetKey = 5, kResizeKey = 6, kPositionKey = 7,
                  kMirrorKey = 8, kLimitKey = 9, kMarginKey = 10, kToleranceKey = 14, kAlwaysKey = 15,
                  kIgnoreKey = 16;
// What kResizeRecordKey holds depends on the kind: two numbers as text for a resize, the source
// box's number for a source size.
constexpr int32_t kSizeRecordKey = 17, kRecordKind = 19, kPageNumberKey = 20, kResizeRecordKey = 23,
                  kChangedKey = 24, kFailedKey = 26, kFailedListKey = 27, kRefusedKey = 33, kRefusedListKey = 34,
                  kRefusedBoxKey = 35;
// The index is the box number used throughout: 1 media, 2 crop, 3 art, 4 trim, 5 bleed, with 0 for
// none. Both tables, the type codes and the lines in Report depend on this order.
const char* const kBoxWords[6] = {"", "Media", "Crop", "Art", "Trim", "Bleed"};
const char* const kBoxKeys[6] = {"", "MediaBox", "CropBox", "ArtBox", "TrimBox", "BleedBox"};

// The pages (from 1) whose box could not be written in this run.
GRangeList& FailedPages() {
  static GRangeList failed;
  return failed;
}
// The pages (from 1) left alone in this run: the rectangle was no box.
GRangeList& RefusedPages() {
  static GRangeList refused;
  return refused;
}

// The box number is added to a base: changing box 4 gives 1043 + 4 = 1047, removing it 3127 + 4 =
// 3131. Init and Report know these sums, so the bases and the box order have to change together
// with them.
int32_t TypeCodeOf(int32_t mode, int32_t box) {
  switch (mode) {
    case XAVChangePageBox::kLargestPage:
      return 3115;
    case XAVChangePageBox::kSmallestPage:
      return 3116;
    case XAVChangePageBox::kRemoveBox:
      return 3127 + box;
    default:
      return 1043 + box;
  }
}

// Clamping keeps a number outside the table from reading past it: 0 and below give an empty word,
// 6 and above give "Bleed".
const char* Word(int32_t box) { return kBoxWords[std::clamp(box, 0, 5)]; }

// Arguments left out are formatted as empty texts, so one helper serves formats with one, two or
// three places.
GText Text(const char* format, const GText& a = GText(), const GText& b = GText(), const GText& c = GText()) {
  GText out(format);
  out.Format3(a, b, c);
  return out;
}

class ChangePageBoxRegistration : public GModule {
 public:
  ChangePageBoxRegistration() {
    RegisterEditModuleHook(this);
    Add([] { return Box(1); });
    Add([] { return Box(2); });
    Add([] { return Box(3); });
    Add([] { return Box(4); });
    Add([] { return Box(5); });
    Add([] { return Mode(1, 0, 1); });
    Add([] { return Mode(2, 0, 1); });
    Add([] { return Mode(3, 2, 1); });
    Add([] { return Mode(3, 3, 1); });
    Add([] { return Mode(3, 4, 1); });
    Add([] { return Mode(3, 5, 1); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {111044, "Changed the MediaBox"},
        {111045, "Changed the CropBox"},
        {111046, "Changed the ArtBox"},
        {111047, "Changed the TrimBox"},
        {111048, "Changed the BleedBox"},
        {113115, "Changed media sizes to the largest one"},
        {113116, "Changed media sizes to the smallest one"},
        {113129, "Removed CropBox"},
        {113130, "Removed ArtBox"},
        {113131, "Removed TrimBox"},
        {113132, "Removed BleedBox"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  // The lists live in function statics and not in an operation, so they are emptied when the
  // module stops.
  void Exit() override {
    FailedPages().Clear();
    RefusedPages().Clear();
    SetStarted(false);
  }

 private:
  // The target starts as a zero rectangle, which ChangeBox refuses; a real one has to come from
  // the stored properties or from a resize or source box setting.
  static XAVOperation* Box(int32_t box) { return new XAVChangePageBox(box, XARect{0, 0, 0, 0}, 0, false, 0.1, true); }
  static XAVOperation* Mode(int32_t mode, int32_t second, int32_t third) {
    return new XAVChangePageBox(static_cast<double>(mode), second, third, 0.1, true, true);
  }
  static void Add(OperationMaker make) {
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangePageBox", make);
  }
};
ChangePageBoxRegistration gRegistration;

// The comparison is strict, edge by edge. With 0.1, edges at 595.05 and 595 agree; with 0 even
// identical rectangles do not, so the box is then written anew.
bool Within(const XARect& a, const XARect& b, double tolerance) {
  return std::fabs(a.left - b.left) < tolerance && std::fabs(a.bottom - b.bottom) < tolerance &&
         std::fabs(a.right - b.right) < tolerance && std::fabs(a.top - b.top) < tolerance;
}

// Report reads this text back with the same pair of formats, so the two must stay alike. snprintf
// cuts an overlong number at the buffer's end instead of running past it.
GText SizeText(const XARect& r) {
  char text[80];
  std::snprintf(text, sizeof text, "%lf %lf", r.right - r.left, r.top - r.bottom);
  return GText(text);
}

// "(left, bottom, right, top)" with one decimal.
GText RectText(const XARect& r) {
  char text[160];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f, %.1f)", r.left, r.bottom, r.right, r.top);
  return GText(text);
}
}  // namespace

// Tells whether the rectangle can be held in 16.16 fixed point. 100.3 becomes 6573261 / 65536, off
// by about 0.000003, and passes a tolerance of 0.0001; 40000 exceeds the 32 bit range, which ends
// just below 32768, and fails. An error equal to the tolerance fails too.
bool RectSurvivesFixedRounding(const XARect& r, double tolerance) {
  for (double v : {r.left, r.bottom, r.right, r.top}) {
    const double fixed = std::trunc(v * 65536 + 0.5);
    if (std::fabs(fixed) > 2147483647.0 || std::fabs(fixed / 65536 - v) >= tolerance) return false;
  }
  return true;
}

XAVChangePageBox::XAVChangePageBox(int32_t box, const XARect& target, int32_t contentsPosition, bool mirrorEvenPages,
                                   double tolerance, bool alwaysDefine)
    : fTarget(target),
      fAlwaysDefine(alwaysDefine),
      fTolerance(tolerance),
      fMirrorEvenPages(mirrorEvenPages),
      fMode(kChangeBox),
      fBox(box),
      fContentsPosition(contentsPosition),
      fIgnoreScaling(true) {
  SetTypeCode(TypeCodeOf(fMode, fBox));
}

// The mode decides what the next two numbers mean. With 4 and 1 a removal takes box 4 and ignores
// the 1, while another mode takes box 1 and contents position 4. Members initialise in the order
// of their declaration, so fMode must be declared ahead of the two that test it.
XAVChangePageBox::XAVChangePageBox(double mode, int32_t second, int32_t third, double tolerance, bool alwaysDefine,
                                   bool ignoreScaling)
    : fAlwaysDefine(alwaysDefine),
      fTolerance(tolerance),
      fMirrorEvenPages(false),
      fMode(static_cast<int32_t>(mode)),
      fBox(fMode == kRemoveBox ? second : third),
      fContentsPosition(fMode == kRemoveBox ? 0 : second),
      fIgnoreScaling(ignoreScaling) {
  SetTypeCode(TypeCodeOf(fMode, fBox));
}

// The copy carries what undo and redo need: the target, the saved boxes and the kept page entries.
// The page visitor stays with the original, since it writes through pointers into the original's
// fTarget; a copy makes its own in GetDependencies.
XAVChangePageBox::XAVChangePageBox(const XAVChangePageBox& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      fTarget(other.fTarget),
      fSavedMedia(other.fSavedMedia),
      fAlwaysDefine(other.fAlwaysDefine),
      fTolerance(other.fTolerance),
      fMirrorEvenPages(other.fMirrorEvenPages),
      fLimitToSource(other.fLimitToSource),
      fMode(other.fMode),
      fBox(other.fBox),
      fSourceBox(other.fSourceBox),
      fKind(other.fKind),
      fContentsPosition(other.fContentsPosition),
      fIgnoreScaling(other.fIgnoreScaling),
      fKeptBoxes(other.fKeptBoxes) {
  std::copy(other.fSaved, other.fSaved + 6, fSaved);
  std::copy(other.fMargins, other.fMargins + 4, fMargins);
  std::copy(other.fResize, other.fResize + 2, fResize);
}

// The two amounts are applied on both sides of the box, so they count double in its size. The
// source box matters beyond its own kind: ChangeBox applies limit and margins whenever it is not
// 0.
void XAVChangePageBox::SetResize(int32_t kind, double h, double v, int32_t sourceBox) {
  fKind = kind;
  fResize[0] = h;
  fResize[1] = v;
  fSourceBox = sourceBox;
}

// Stored as left, right, top, bottom, which is not the order of a rectangle's edges; ChangeBox
// reads them by these positions. Without a source box they have no effect.
void XAVChangePageBox::SetMargins(double left, double right, double top, double bottom, bool limitToSource) {
  fMargins[0] = left, fMargins[1] = right, fMargins[2] = top, fMargins[3] = bottom;
  fLimitToSource = limitToSource;
}

void XAVChangePageBox::GetName(GText& out) const {
  switch (fMode) {
    case kLargestPage:
      out = GText("Set Page Size to the Largest in Document");
      break;
    case kSmallestPage:
      out = GText("Set Page Size to the Smallest in Document");
      break;
    case kRemoveBox:
      out = Text("Remove %1Box", GText(Word(fBox)));
      break;
    default:
      out = Text("Change %1Box", GText(Word(fBox)));
      break;
  }
}

// The kind of change matters just for kChangeBox; the other modes are fully described by their
// name.
void XAVChangePageBox::GetDescription(GText& out) const {
  if (fMode != kChangeBox) return GetName(out);
  switch (fKind) {
    case kResize:
      out = Text("Resize %1 Box by (%2, %3) Points", GText(Word(fBox)), GText(fResize[0], 2), GText(fResize[1], 2));
      break;
    case kSourceSize:
      out = Text("Change %1Box to %2Box Size", GText(Word(fBox)), GText(Word(fSourceBox)));
      break;
    default:
      out = Text("Resize %1Box", GText(Word(fBox)));
      break;
  }
}

// The mode is not among these keys: it stays as the maker's constructor set it.
void XAVChangePageBox::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Readers of version 2 take the page scaling factor as ignored.
  GArray<int32_t> versions;
  // The version rises to 3 just when the scaling factor counts. ReadProperties takes version 2 as
  // "ignored" without looking at the key, so both cases read back as they were written.
  versions.Append(fIgnoreScaling ? 2 : 3);
  dict.SetIntList(kVersionListKey, versions);
  dict.SetInt(kKindKey1, fKind);
  dict.SetInt(kBoxKey, fBox);
  dict.SetInt(kSourceKey, fSourceBox);
  const double target[4] = {fTarget.left, fTarget.bottom, fTarget.right, fTarget.top};
  dict.SetRect(kTargetKey, target);
  dict.SetPoint(kResizeKey, fResize);
  dict.SetInt(kPositionKey, fContentsPosition);
  dict.SetBool(kMirrorKey, fMirrorEvenPages);
  dict.SetBool(kLimitKey, fLimitToSource);
  for (int i = 0; i < 4; ++i) dict.SetReal(kMarginKey + i, fMargins[i]);
  dict.SetReal(kToleranceKey, fTolerance);
  dict.SetBool(kAlwaysKey, fAlwaysDefine);
  dict.SetBool(kIgnoreKey, fIgnoreScaling);
}

void XAVChangePageBox::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  if (!dict.GetInt(kKindKey1, fKind)) fKind = 0;
  if (!dict.GetInt(kBoxKey, fBox)) fBox = 0;
  // Box numbers outside 1 to 5 name no box.
  if (fBox < 1 || fBox > 5) fBox = 1;
  // Unlike the box to change, the source may be 0, which means there is none; anything outside the
  // table is brought to that.
  if (!dict.GetInt(kSourceKey, fSourceBox) || fSourceBox < 0 || fSourceBox > 5) fSourceBox = 0;
  double target[4] = {0, 0, 0, 0};
  if (!dict.GetRect(kTargetKey, target)) std::fill(target, target + 4, 0.0);
  fTarget = XARect{target[0], target[1], target[2], target[3]};
  if (!dict.GetPoint(kResizeKey, fResize)) fResize[0] = fResize[1] = 0;
  if (!dict.GetInt(kPositionKey, fContentsPosition)) fContentsPosition = 0;
  // These values stand for a dictionary below version 2, whose further keys are not looked at.
  fMirrorEvenPages = false;
  fLimitToSource = false;
  std::fill(fMargins, fMargins + 4, 0.0);
  fTolerance = 0.1;
  fAlwaysDefine = true;
  fIgnoreScaling = true;
  if (version >= 2) {
    if (!dict.GetBool(kMirrorKey, fMirrorEvenPages)) fMirrorEvenPages = false;
    if (!dict.GetBool(kLimitKey, fLimitToSource)) fLimitToSource = false;
    for (int i = 0; i < 4; ++i)
      if (!dict.GetReal(kMarginKey + i, fMargins[i])) fMargins[i] = 0;
    // From version 2 on, a missing key no longer means the default above: the tolerance becomes 0
    // instead of 0.1, and fAlwaysDefine false instead of true.
    if (!dict.GetReal(kToleranceKey, fTolerance)) fTolerance = 0;
    if (!dict.GetBool(kAlwaysKey, fAlwaysDefine)) fAlwaysDefine = false;
  }
  if (version >= 3 && !dict.GetBool(kIgnoreKey, fIgnoreScaling)) fIgnoreScaling = false;
}

// The visitor gets a pointer to fTarget and puts the page size it finds there, so this operation
// has to stay in place while the visitor works. It comes first in the list because ApplyNewValue
// needs its result. Calling this again destroys the earlier visitor, to which an older list would
// still point. Other modes need no walk and return null.
GPtrArray* XAVChangePageBox::GetDependencies() {
  if (fMode != kLargestPage && fMode != kSmallestPage) return nullptr;
  fGatherer = std::make_unique<XAVPageVisitor>(fMode == kSmallestPage ? &fTarget : nullptr,
                                               fMode == kLargestPage ? &fTarget : nullptr, fBox, fIgnoreScaling);
  auto* list = new GPtrArray;
  // The list holds root pointers.
  list->Append(fGatherer.get());
  // The class has several bases, so the cast picks the root's address, which need not equal this.
  list->Append(static_cast<XAVOperation*>(this));
  return list;
}

// Lists and counters go together: a page number left over from another run would show up in this
// run's report text.
void XAVChangePageBox::BeginRun() {
  FailedPages().Clear();
  RefusedPages().Clear();
  fChangedPages = 0;
  fFailedPages = 0;
  fRefusedPages = 0;
}

// Keeps three views of the boxes: the page's own entries as they stand, the values of boxes it
// holds itself (fSaved), and the boxes it shows (fEffective). ChangeBox compares against the last
// two, and undo uses the first two.
void XAVChangePageBox::SaveOldValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  fKeptBoxes.Keep(*page);
  page->GetMediaBox(fSavedMedia);
  for (int32_t box : {kBleedBox, kTrimBox, kCropBox, kArtBox}) {
    // A box without an entry stays empty in fSaved, which RestoreBox takes as the sign to remove
    // it again.
    fSaved[box].Clear();
    page->GetBox(box, true, fEffective[box]);
    XARect entry{};
    if (page->GetBoxFromDict(ASAtomFromString(kBoxKeys[box]), false, entry)) fSaved[box] = entry;
  }
  fSaved[kMediaBox] = fSavedMedia;
  fEffective[kMediaBox] = fSavedMedia;
  // The other modes keep the target they came with, so the size found by the page visitor is not
  // overwritten here.
  if (fMode != kChangeBox) return;
  if (fKind == kResize) {
    // A box the page does not hold grows from the box the page shows for it.
    XARect from = fSaved[fBox];
    if (from.IsEmpty()) from = fEffective[fBox];
    // The amounts push all four edges outward: (0, 0, 595, 842) by (10, 5) becomes (-10, -5, 605,
    // 847), 20 wider and 10 higher. Negative amounts shrink it. The target is worked out anew for
    // each page, so one page's result does not feed the next.
    fTarget = XARect{from.left - fResize[0], from.bottom - fResize[1], from.right + fResize[0], from.top + fResize[1]};
  } else if (fKind == kSourceSize && fSourceBox >= 1 && fSourceBox <= 5) {
    page->GetBox(fSourceBox, true, fTarget);
  }
}

// Converts the target into the page's own units when scaling counts. With a user unit of 2, a
// target of 1190 by 1684 becomes 595 by 842. A unit that is not a positive whole number, such as
// 1.5, leaves the target as it is.
XARect XAVChangePageBox::ScaledTarget(XAPage& page) const {
  XARect r = fTarget;
  double unit = 1;
  if (!fIgnoreScaling && page.GetUserUnit(unit) && unit > 0 && unit == std::floor(unit)) {
    r.left /= unit, r.bottom /= unit, r.right /= unit, r.top /= unit;
  }
  return r;
}

bool XAVChangePageBox::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  fRefused = false;
  if (page == nullptr) return false;
  // A page whose box cannot be written counts as failed in its report entry.
  if (!fIgnoreScaling && !RectSurvivesFixedRounding(ScaledTarget(*page), fTolerance < 0 ? 0.0001 : fTolerance))
    return true;
  // The box as shown before the change, which the contents are placed against afterwards.
  const XARect old = fEffective[fBox];
  const bool changed = ChangeBox(*page);
  if (fRefused) {
    // Nothing changed, so there is nothing to undo: only the report tells.
    ReportUnmadeChange(*this, *this, node);
    return false;
  }
  // Contents follow once the box has really changed. Moving them is the work of a separate change;
  // RestoreOldValue and ReapplyNewValue here deal with boxes alone.
  if (changed && fContentsPosition != 0) {
    XAVChangePageContents contents(fContentsPosition, 0, old, fBox);
    page->AcceptExecute(contents);
  }
  return changed;
}

// The result tells whether the page was changed. False has two meanings, told apart by fRefused:
// the box already matched, or the rectangle was no box.
bool XAVChangePageBox::ChangeBox(XAPage& page) {
  fRefused = false;
  XARect out = ScaledTarget(page);
  // Page numbers count from 0, so 1 is added to find the even pages. The box is reflected about
  // the middle of the media box: between 0 and 600, edges 50 and 580 become 20 and 550, with the
  // width kept. The new left edge waits in a local because the old one is still needed for the
  // right.
  if (fMirrorEvenPages && fBox != kMediaBox && (page.GetPageNumber() + 1) % 2 == 0) {
    const double left = fSavedMedia.left + fSavedMedia.right - out.right;
    out.right = fSavedMedia.left + fSavedMedia.right - out.left;
    out.left = left;
  }
  if (fSourceBox != 0) {
    if (fLimitToSource && fBox != kMediaBox) {
      XARect source{};
      page.GetBox(fSourceBox, true, source);
      // Limiting starts over from the box the page held and cuts it to the source box: 0 to 600
      // against a source of 10 to 590 leaves 10 to 590.
      out = fSaved[fBox];
      out.left = std::max(out.left, source.left), out.bottom = std::max(out.bottom, source.bottom);
      out.right = std::min(out.right, source.right), out.top = std::min(out.top, source.top);
    }
    // Positive margins move the edges outward, negative ones inward: 10 to 590 with 5 on the left
    // and right becomes 5 to 595. They come after the limit, so the result may reach beyond the
    // source box.
    out.left -= fMargins[0], out.right += fMargins[1], out.top += fMargins[2], out.bottom -= fMargins[3];
  }
  // Removal leaves before the rectangle is tested, because its target plays no part and may well
  // be empty. It counts as a change whether or not the page held the box.
  if (fMode == kRemoveBox) {
    page.RemoveBox(fBox);
    return true;
  }
  // An empty or inverted rectangle is no box: the page keeps the one it has
  // (a list's Change MediaBox left at its zero rectangle, say).
  if (!(out.right > out.left && out.top > out.bottom)) {
    // The rectangle is kept for the report's wording. As the test is a negated comparison, a
    // coordinate that is not a number ends up here too.
    fRefused = true;
    fRefusedBox = out;
    return false;
  }
  // Decides what counts as "already there". Take a page without a TrimBox that shows (0, 0, 595,
  // 842) for it, and the same target: with fAlwaysDefine the empty saved box differs and an entry
  // is written, without it the shown box matches and nothing happens. The bleed box is compared
  // with the page's own entry in both cases.
  const XARect& reference = fBox == kMediaBox ? fSavedMedia
                            : fAlwaysDefine || fBox == kBleedBox ? fSaved[fBox]
                                                                 : fEffective[fBox];
  if (Within(out, reference, fTolerance)) return false;
  // Widening comes before the box is set, because the box would otherwise be cut to the old media
  // box.
  if (fBox != kMediaBox) GrowMediaBoxToContain(page, out);
  // The page holds the box as the host can write it (16.16 fixed point,
  // within the media box): that is what the report tells.
  page.SetBox(fWritten, fBox, out);
  return true;
}

// Extends the media box to the union of both rectangles and does not shrink it: (0, 0, 595, 842)
// with a box of (-10, 0, 600, 800) becomes (-10, 0, 600, 842). An empty media box is replaced,
// since a union with it would draw in its meaningless edges.
void XAVChangePageBox::GrowMediaBoxToContain(XAPage& page, const XARect& r) const {
  XARect media{};
  page.GetMediaBox(media);
  if (r.left >= media.left && r.bottom >= media.bottom && r.right <= media.right && r.top <= media.top) return;
  if (media.IsEmpty()) {
    media = r;
  } else {
    media.left = std::min(media.left, r.left), media.bottom = std::min(media.bottom, r.bottom);
    media.right = std::max(media.right, r.right), media.top = std::max(media.top, r.top);
  }
  page.SetMediaBox(media);
}

// An empty saved rectangle stands for a box the page did not hold, so it is removed. The media box
// is exempt from this and is written back as saved.
void XAVChangePageBox::RestoreBox(XAPage& page, int32_t box, const XARect& saved) const {
  if (box == kMediaBox) {
    page.SetMediaBox(saved);
    return;
  }
  if (saved.IsEmpty()) {
    page.RemoveBox(box);
    return;
  }
  // The box the page held goes back as it was: the media box it was cut to
  // may not be back yet when a list's steps are undone from the last one.
  if (box != kCropBox) {
    page.SetBoxInDict(ASAtomFromString(kBoxKeys[box]), saved);
    return;
  }
  XARect written{};
  page.SetBox(written, box, saved);
}

void XAVChangePageBox::RestoreOldValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  // The media box goes back first, even when another box was the one changed, because ChangeBox
  // may have widened it. The crop box after it is set through SetBox, which fits it to the media
  // box in force. Removing another box left the media box alone, so that case is skipped.
  if (fMode != kRemoveBox || fBox == kMediaBox) RestoreBox(*page, kMediaBox, fSavedMedia);
  if (fBox == kMediaBox || fBox == kCropBox) RestoreBox(*page, kCropBox, fSaved[kCropBox]);
  // A new media box cuts the boxes that no longer fit in it: its undo gives
  // them back too.
  if (fBox == kMediaBox || fBox == kBleedBox) RestoreBox(*page, kBleedBox, fSaved[kBleedBox]);
  if (fBox == kMediaBox || fBox == kTrimBox) RestoreBox(*page, kTrimBox, fSaved[kTrimBox]);
  if (fBox == kMediaBox || fBox == kArtBox) RestoreBox(*page, kArtBox, fSaved[kArtBox]);
  // The very entries the page held, not the values read back.
  fKeptBoxes.PutBack(*page);
}

// Uses the target and saved boxes stored in the operation, so SaveOldValue need not run again. The
// contents are not moved here.
void XAVChangePageBox::ReapplyNewValue(XANode& node) {
  if (auto* page = dynamic_cast<XAPage*>(&node)) ChangeBox(*page);
}

void XAVChangePageBox::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (report == nullptr || page == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  if (fRefused) {
    // A refused page gets no page entry, so the record may still lack its header; an entry with a
    // count already has one.
    if (!record.IsInt(kRecordOccurrencesKey)) WriteReportHeader(record);
    RefusedPages().Add(page->GetPageNumber() + 1);
    GText list;
    RefusedPages().ToText(list, 0);
    record.SetText(kRefusedListKey, list);
    record.SetText(kRefusedBoxKey, RectText(fRefusedBox));
    record.SetInt(kRefusedKey, ++fRefusedPages);
    return;
  }
  WritePageEntry(record, node, true);
  record.SetInt(kRecordKind, fKind);
  // The same key holds a size for a changed box and the box's word for a removed one; Report
  // treats it by type code.
  if (fMode == kRemoveBox && fBox != kMediaBox)
    record.SetText(kSizeRecordKey, GText(Word(fBox)));
  else
    record.SetText(kSizeRecordKey, SizeText(fWritten));
  record.SetInt(kPageNumberKey, page->GetPageNumber());
  if (fKind == kResize) {
    char text[80];
    std::snprintf(text, sizeof text, "%lf %lf", fResize[0], fResize[1]);
    record.SetText(kResizeRecordKey, GText(text));
  } else if (fKind == kSourceSize) {
    record.SetInt(kResizeRecordKey, fSourceBox);
  }
  // Repeats the test on which ApplyNewValue returned without writing, and so tells failed pages
  // from changed ones. The two tests must stay the same, down to the 0.0001 that replaces a
  // negative tolerance.
  if (fIgnoreScaling || RectSurvivesFixedRounding(ScaledTarget(*page), fTolerance < 0 ? 0.0001 : fTolerance)) {
    ++fChangedPages;
  } else {
    ++fFailedPages;
    FailedPages().Add(page->GetPageNumber() + 1);
    GText list;
    FailedPages().ToText(list, 0);
    record.SetText(kFailedListKey, list);
  }
  // Running totals: each page overwrites them, and the last one leaves the run's final numbers.
  record.SetInt(kChangedKey, fChangedPages);
  record.SetInt(kFailedKey, fFailedPages);
}

bool XAVChangePageBox::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
  GText size;
  double width = 0, height = 0;
  if (record.GetText(kSizeRecordKey, size)) {
    // Copied by length into a string so that sscanf gets a terminated text. The word of a removed
    // box matches no number and leaves width and height at 0.
    const std::string text(reinterpret_cast<const char*>(size.Data()), static_cast<size_t>(size.Length()));
    std::sscanf(text.c_str(), "%lf %lf", &width, &height);
  }
  const int32_t code = GetTypeCode();
  if (code == 1044) {
    if (count > 0)
      writer.AddResult(kFixedSeverityText, Text("Changed page size to (%1, %2) points (%3x)", GText(width, 1),
                                                GText(height, 1), GText(count)));
  } else if (code >= 1045 && code <= 1048) {
    static const char* const kLines[4] = {"Changed crop box to (%1, %2) points (%3x)",
                                          "Changed art box to (%1, %2) points (%3x)",
                                          "Changed trim box to (%1, %2) points (%3x)",
                                          "Changed bleed box to (%1, %2) points (%3x)"};
    if (count > 0) {
      writer.AddResult(kFixedSeverityText,
                       Text(kLines[code - 1045], Text("(%1, %2)", GText(0.0, 1), GText(0.0, 1)),
                            Text("(%1, %2)", GText(width, 1), GText(height, 1)), GText(count)));
    }
  } else if (code == 3115 || code == 3116) {
    int32_t changed = count, failed = 0;
    // Without its own number of changed pages, the record's count of occurrences stands in. The
    // separate number matters because failed pages have page entries too.
    if (!record.GetInt(kChangedKey, changed)) changed = count;
    if (!record.GetInt(kFailedKey, failed)) failed = 0;
    if (changed > 0)
      writer.AddResult(kFixedSeverityText, Text("Changed page size to (%1, %2) points (%3x)", GText(width, 1),
                                                GText(height, 1), GText(changed)));
    GText pages;
    // Failures make a line of their own beside the one for the changed pages, so a run with both
    // gives two results.
    if (failed >= 1 && record.GetText(kFailedListKey, pages))
      writer.AddResult(kErrorSeverityText, Text("Failed to change page size of page(s) %1", pages));
  } else if (code >= 3129 && code <= 3132) {
    writer.AddResult(kFixedSeverityText, Text("%1 Box removed (%2x)", size, GText(count)));
  }
  GText refusedPages, refusedBox;
  int32_t refused = 0;
  // Stands apart from the branches above, since a page may be refused whichever box is changed. If
  // all pages were refused there is no changed size to tell, and this line is what remains. The
  // box's word comes from the operation, as the record does not hold it.
  if (record.GetInt(kRefusedKey, refused) && refused > 0 && record.GetText(kRefusedListKey, refusedPages) &&
      record.GetText(kRefusedBoxKey, refusedBox))
    writer.AddResult(kErrorSeverityText, Text("%1Box not changed on page(s) %2: the rectangle %3 is empty or inverted",
                                              GText(Word(fBox)), refusedPages, refusedBox));
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
