/*
 * Decides for each visited page or graphic object whether it belongs to a selection, and records
 * the answer as one bit pushed on the visited node. Pages are chosen by number, by their boxes or
 * by piece info, while elements are chosen by width or height. Where a selection has settings,
 * they pass through a property dictionary under small integer keys, so writer and reader must
 * agree on each key's number and type. The registrations pair each class name with a factory that
 * the constructors' default arguments must keep usable.
 */
#include "operations/selections/XAVSelectPages.h"

#include "binding/PDModelCalls.h"
#include "foundation/base/GNumeric.h"
#include "foundation/base/XARect.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVComparisonMode.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UnitField.h"

namespace {
constexpr int32_t kSelectPagesCode = 1231;
constexpr int32_t kPageBoxCode = 3118;
constexpr int32_t kPieceInfoCode = 2083;
// Elements are measured within 0.01 points.
constexpr double kSizeTolerance = 0.01;

const GStringTableEntry kTexts[] = {
    {400070, "Select Pages"},
    {400071, "Select %1"},
    {440300, "Even Pages"},
    {440301, "Odd Pages"},
    {440302, "First Page"},
    {440303, "Last Page"},
    {440304, "Page Range"},
    {440305, "All Pages"},
    {440306, "No Pages"},
    {405150, "Select Page by Page Box Properties"},
    {410585, "Select Pages with Piece Info"},
    {471400, "Select Size"},
    {471401, "Select Object with %1 %2 %3"},
    {471405, "width"},
    {471406, "height"},
    {112053, "-"},
    {112083, "-"},
    {113118, "-"},
};
constexpr int32_t kTextCount = static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]);

// The text table is handed over here for all four selections, which is why the other registrations
// pass a null table and a count of 0.
XAVSelectionRegistration gPages("XAVSelectPages", {[] { return static_cast<XAVOperation*>(new XAVSelectPages); }},
                                kTexts, kTextCount);
XAVSelectionRegistration gPageBox("XAVSelectPageByPageBox",
                                  {[] { return static_cast<XAVOperation*>(new XAVSelectPageByPageBox); }}, nullptr, 0);
XAVSelectionRegistration gPieceInfo("XAVSelectPagesWithPieceInfo",
                                    {[] { return static_cast<XAVOperation*>(new XAVSelectPagesWithPieceInfo); }},
                                    nullptr, 0);
XAVSelectionRegistration gSize("XAVSelectSize", {[] { return static_cast<XAVOperation*>(new XAVSelectSize); }},
                               nullptr, 0);

// Null for a node that is not a page. The page selections treat null as not selected, but still
// push a bit for the node.
XAPage* PageOf(XANode& node) { return node.IsKindOf(kPageKind) ? dynamic_cast<XAPage*>(&node) : nullptr; }

// The comparisons of the bleed test, exact.
bool CompareExactly(int32_t comparison, double d, double distance) {
  // No tolerance applies, so a margin of 2.9999 is less than 3 and does not equal it. A code
  // outside 1 to 6 holds for no margin.
  switch (comparison) {
    case 1: return d < distance;
    case 2: return d <= distance;
    case 3: return d == distance;
    case 4: return d != distance;
    case 5: return d >= distance;
    case 6: return d > distance;
    default: return false;
  }
}

// One edge apart by more than the tolerance is enough; both boxes pass their edges in the order
// left, bottom, right, top.
bool BoxesDiffer(const XARect& a, const XARect& b) {
  return !RectsNearlyEqual(a.left, a.bottom, a.right, a.top, b.left, b.bottom, b.right, b.top, kSelectionTolerance);
}
}  // namespace

// Select Pages.

XAVSelectPages::XAVSelectPages(int32_t mode) : fMode(mode) {
  gPages.Touch();
  SetTypeCode(kSelectPagesCode);
}

// The parity flags matter only in modes 3 and 4; first and last page ignore them.
XAVSelectPages::XAVSelectPages(int32_t mode, bool odd, bool even) : XAVSelectPages(mode) {
  fOdd = odd;
  fEven = even;
}

XAVSelectPages::XAVSelectPages(const XAVSelectPages& other)
    : XAVOperation(other), XAVPageSelectionBase(other), fMode(other.fMode), fRange(other.fRange), fEven(other.fEven),
      fOdd(other.fOdd), fPageResult(other.fPageResult) {
  gPages.Touch();
}

void XAVSelectPages::GetName(GText& out) const { CopyLocalizedText(400070, out); }

// Mode 3 is worded by its flags: even alone gives "Select Even Pages", both give all pages,
// neither gives no pages. A page range is named without its numbers or parity, and an unknown mode
// fills the placeholder with an empty text.
void XAVSelectPages::GetDescription(GText& out) const {
  uint32_t id = 0;
  switch (fMode) {
    case 1: id = 440302; break;
    case 2: id = 440303; break;
    case 4: id = 440304; break;
    case 3: id = fEven && fOdd ? 440305 : fEven ? 440300 : fOdd ? 440301 : 440306; break;
    default: break;
  }
  GText what;
  if (id != 0) CopyLocalizedText(id, what);
  CopyLocalizedText(400071, out);
  out.Format1(what);
}

void XAVSelectPages::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(10, fMode);
  dict.SetBool(11, fEven);
  dict.SetBool(12, fOdd);
  GText range;
  fRange.ToText(range, 0);
  dict.SetText(13, range);
  // Older readers know only first, last, even and odd pages.
  int32_t older = 3;
  // The older codes are not the modes: first page is mode 1 but code 3, last page is mode 2 but
  // code 4, and mode 3 splits into 1 for even and 2 for odd. A page range has no code of its own
  // and goes out as 3, and mode 3 with both flags goes out as 1.
  if (fMode == 2) older = 4;
  if (fMode == 3) older = fEven ? 1 : 2;
  dict.SetInt(1, older);
}

void XAVSelectPages::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Key 10 marks the newer layout. Key 1 is written beside it, so the early return is needed to
  // keep the coarser older code from replacing the exact mode and flags.
  if (dict.Has(10)) {
    int32_t mode = 0;
    bool even = false, odd = false;
    dict.GetInt(10, mode);
    dict.GetBool(11, even);
    dict.GetBool(12, odd);
    fMode = mode;
    fEven = even;
    fOdd = odd;
    // A missing range leaves the range as it was.
    GText range;
    if (dict.GetText(13, range)) fRange.FromText(range);
    return;
  }
  // Reached only without key 10. An absent or unknown older code leaves the selection as it was.
  int32_t older = 0;
  dict.GetInt(1, older);
  switch (older) {
    case 1: fMode = 3; fEven = true; fOdd = false; break;
    case 2: fMode = 3; fEven = false; fOdd = true; break;
    case 3: fMode = 1; break;
    case 4: fMode = 2; break;
    default: break;
  }
}

void XAVSelectPages::VisitPage(XANode& node) {
  XAPage* page = PageOf(node);
  bool result = false;
  if (page != nullptr) {
    // The page number counts from 0 while the range and the parity count from 1: index 3 is page
    // 4, which is even.
    const int32_t n = page->GetPageNumber() + 1;
    const bool parity = (fEven && n % 2 == 0) || (fOdd && n % 2 == 1);
    switch (fMode) {
      case 1: result = n == 1; break;
      case 2: result = n == PDDocGetNumPages(page->GetHostDocument()); break;
      case 3: result = parity; break;
      // Range and parity must both hold. A range of 2 to 5 with only fEven set selects pages 2 and
      // 4; taking the whole range needs both flags.
      case 4: result = parity && fRange.Contains(n); break;
      default: break;
    }
  }
  fPageResult = result;
  node.PushBit(result);
}

// Select Page by Page Box Properties.

XAVSelectPageByPageBox::XAVSelectPageByPageBox(int32_t test, int32_t box, bool notDefined)
    : fTest(test), fBox(box), fNotDefined(test == kBoxesDifferTest ? false : notDefined) {
  // The initializer drops notDefined for the boxes-differ test; in Test only the box-defined case
  // looks at that flag.
  gPageBox.Touch();
  SetTypeCode(kPageBoxCode);
}

XAVSelectPageByPageBox::XAVSelectPageByPageBox(const XAVSelectPageByPageBox& other)
    : XAVOperation(other), XAVPageSelectionBase(other), fTest(other.fTest), fBox(other.fBox),
      fNotDefined(other.fNotDefined), fReferenceBox(other.fReferenceBox), fComparison(other.fComparison),
      fDistance(other.fDistance), fPageResult(other.fPageResult) {
  gPageBox.Touch();
}

void XAVSelectPageByPageBox::GetName(GText& out) const { CopyLocalizedText(405150, out); }

// These values take effect only while fTest is kBleedDistanceTest; setting them does not switch
// the test.
void XAVSelectPageByPageBox::SetBleedTest(int32_t referenceBox, int32_t comparison, double distance) {
  fReferenceBox = referenceBox;
  fComparison = comparison;
  fDistance = distance;
}

void XAVSelectPageByPageBox::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fBox);
  dict.SetBool(2, fNotDefined);
  dict.SetInt(3, fTest);
  dict.SetInt(4, fReferenceBox);
  dict.SetInt(5, fComparison);
  dict.SetReal(6, fDistance);
}

void XAVSelectPageByPageBox::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Cleared before reading so that settings held earlier cannot survive where a key is absent. A
  // comparison left at 0 matches no margin.
  fBox = fTest = fReferenceBox = fComparison = 0;
  fNotDefined = false;
  fDistance = 0;
  dict.GetInt(1, fBox);
  dict.GetBool(2, fNotDefined);
  dict.GetInt(3, fTest);
  dict.GetInt(4, fReferenceBox);
  dict.GetInt(5, fComparison);
  dict.GetReal(6, fDistance);
}

// The meaning of fBox depends on fTest: a box id for the defined and outside-media tests, a pair
// id for the boxes-differ test, and unused for the bleed test, which takes fReferenceBox instead.
bool XAVSelectPageByPageBox::Test(XANode& node) const {
  XAPage* page = PageOf(node);
  if (page == nullptr) return false;
  XARect box, other;
  switch (fTest) {
    case kBoxDefinedTest: {
      // An id outside this span is rejected before the inversion below, so fNotDefined cannot turn
      // it into a match.
      if (fBox < kCropBox || fBox > kBleedBox) return false;
      const bool defined = page->GetBox(fBox, true, box);
      return fNotDefined ? !defined : defined;
    }
    case kBoxesDifferTest:
      if (fBox == kTrimAndCropPair) {
        if (!page->GetTrimBox(box, true)) return false;
        page->GetCropBox(other, true);
        return BoxesDiffer(box, other);
      }
      if (fBox == kTrimAndArtPair) {
        if (!page->GetTrimBox(box, true) || !page->GetArtBox(other, true)) return false;
        return BoxesDiffer(box, other);
      }
      return false;
    case kBoxOutsideMediaTest: {
      if (fBox < kCropBox || fBox > kBleedBox) return false;
      // Read as it stands: a box limited to the media box could never reach
      // beyond it.
      XARect media;
      page->GetMediaBox(media);
      page->GetBox(fBox, false, box);
      // One edge beyond the media box is enough. The comparison is strict and has no tolerance, so
      // a box lying exactly on the media edge is not outside.
      return box.right > media.right || box.left < media.left || box.top > media.top || box.bottom < media.bottom;
    }
    case kBleedDistanceTest: {
      bool hasReference = false;
      if (fReferenceBox == kCropBox)
        hasReference = page->GetCropBox(other, true);
      else if (fReferenceBox == kTrimBox)
        hasReference = page->GetTrimBox(other, true);
      // Without a reference box there is nothing to measure from, so the page is not selected. A
      // reference other than crop or trim ends here too.
      if (!hasReference) return false;
      // With a reference but no bleed box the page is selected whatever the comparison and
      // distance are.
      if (!page->GetBleedBox(box, true)) return true;
      // Each margin is positive where the bleed reaches beyond the reference: a trim left edge of
      // 10 and a bleed left edge of 7 give 3, and a bleed edge inside the trim gives a negative
      // value.
      const double margins[4] = {other.left - box.left, box.right - other.right, other.bottom - box.bottom,
                                 box.top - other.top};
      // All four margins must satisfy the comparison. With "less than 3", margins of 2, 2, 2 and 3
      // do not select the page, because 3 < 3 fails.
      for (double d : margins)
        if (!CompareExactly(fComparison, d, fDistance)) return false;
      return true;
    }
    default:
      return false;
  }
}

void XAVSelectPageByPageBox::VisitPage(XANode& page) {
  fPageResult = Test(page);
  page.PushBit(fPageResult);
}

// Select Pages with Piece Info.

XAVSelectPagesWithPieceInfo::XAVSelectPagesWithPieceInfo() {
  gPieceInfo.Touch();
  SetTypeCode(kPieceInfoCode);
}

XAVSelectPagesWithPieceInfo::XAVSelectPagesWithPieceInfo(const XAVSelectPagesWithPieceInfo& other)
    : XAVOperation(other), XAVPageSelectionBase(other) {
  gPieceInfo.Touch();
}

void XAVSelectPagesWithPieceInfo::GetName(GText& out) const { CopyLocalizedText(410585, out); }

void XAVSelectPagesWithPieceInfo::VisitPage(XANode& node) {
  XAPage* page = PageOf(node);
  GArray<GBytes> names;
  // For a node that is not a page the list stays empty, which yields a false bit below.
  if (page != nullptr) page->GetPieceInfo(names);
  const bool selected = names.Count() > 0;
  node.PushBit(selected);
  // The list stores the XANode address as an untyped pointer, so whoever reads it must cast back
  // to XANode, not to XAPage. Without a list only the bit is recorded.
  if (selected && fResults != nullptr) fResults->Append(static_cast<void*>(&node));
}

// Select Size.

XAVSelectSize::XAVSelectSize(int32_t dimension, int32_t comparison, double value, GPtrArray* results)
    : fDimension(dimension), fComparison(comparison), fValue(value) {
  gSize.Touch();
  SetResultList(results);
}

XAVSelectSize::XAVSelectSize(const XAVSelectSize& other)
    : XAVOperation(other), XAVSelection(other), fDimension(other.fDimension), fComparison(other.fComparison),
      fValue(other.fValue) {
  gSize.Touch();
}

void XAVSelectSize::GetName(GText& out) const { CopyLocalizedText(471400, out); }

void XAVSelectSize::GetDescription(GText& out) const {
  GText dimension, symbol, value;
  // The text id is computed: dimension 1 gives 471405 for width and 2 gives 471406 for height, so
  // those two table entries must stay consecutive and in this order. Another dimension leaves its
  // word empty.
  if (fDimension == 1 || fDimension == 2) CopyLocalizedText(471404 + static_cast<uint32_t>(fDimension), dimension);
  ComparisonSymbol(fComparison, symbol);
  FormatNumberAsText(value, fValue, 2);
  CopyLocalizedText(471401, out);
  out.Format3(dimension, symbol, value);
}

void XAVSelectSize::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fDimension);
  dict.SetInt(2, fComparison);
  dict.SetReal(3, fValue);
}

void XAVSelectSize::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Reset first, as a dimension of 0 makes every element measure 0 rather than keeping an earlier
  // choice.
  fDimension = fComparison = 0;
  fValue = 0;
  dict.GetInt(1, fDimension);
  dict.GetInt(2, fComparison);
  dict.GetReal(3, fValue);
}

void XAVSelectSize::VisitGraphicObject(XAElement& e) {
  double box[4] = {0, 0, 0, 0};
  e.GetPageBBox(box);
  // The box holds left, bottom, right, top, so a box of 10, 20, 110, 70 measures 100 wide and 50
  // high. An unknown dimension measures 0 and is still compared with fValue.
  const double measure = fDimension == 1 ? box[2] - box[0] : fDimension == 2 ? box[3] - box[1] : 0.0;
  const bool selected = CompareByMode(fComparison, measure, fValue, kSizeTolerance);
  e.PushBit(selected);
  // Stored as an XAElement address, so a reader must cast back to that type; the page selection
  // above stores XANode addresses instead.
  if (selected && fResults != nullptr) fResults->Append(static_cast<void*>(&e));
}
