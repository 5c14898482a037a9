/*
 * Runs four page box tests in one class: a box is defined, two boxes agree, a box lies inside the
 * media box, and the bleed box keeps a margin around another box. The kind given to the
 * constructor sets the type code through a table, and the type code later finds the name and
 * message. TestObject asks IsHit about each page and stores the words of the message in the
 * record. Report then builds its lines from those stored words, so it needs neither the page nor
 * the settings that were tested.
 */
#include "operations/checks/XAVCheckPageBoxes.h"

#include <algorithm>

#include "foundation/base/GNumeric.h"
#include "foundation/base/XARect.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kBoxNames = 471008;  // crop, art, trim, bleed
// First of six consecutive texts in the order of modes 1 to 6, from "less than" to "more than".
constexpr uint32_t kComparisonWords = 300540;
// The three keys hold the words for %1, %2 and %3 of the result text.
constexpr int32_t kFirstKey = 17;
constexpr int32_t kSecondKey = 20;
constexpr int32_t kThirdKey = 23;
// Just above 1/65536, one step of a 16.16 fixed-point number, so a difference of one such step
// does not make two boxes different.
constexpr double kBoxTolerance = 0.000016;

struct KindTexts {
  int32_t kind;
  int32_t code;
  uint32_t name;
  uint32_t result;
};
// A kind needs a row here: without one the constructor sets no type code, and a type code without
// a row has an empty name.
constexpr KindTexts kKinds[] = {
    {kPageBoxDefinedKind, kCheckPageBoxDefinedCode, 405170, 308412},
    {kPageBoxConsistencyKind, kCheckPageBoxConsistencyCode, 405174, 308413},
    {kPageBoxTooLargeKind, kCheckPageBoxTooLargeCode, 405175, 308414},
    {kBleedBoxKind, kCheckBleedBoxCode, 405176, 308415},
};

const KindTexts* TextsOfKind(int32_t kind) {
  for (const KindTexts& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}
const KindTexts* TextsOfCode(int32_t code) {
  for (const KindTexts& k : kKinds)
    if (k.code == code) return &k;
  return nullptr;
}

const GStringTableEntry kTexts[] = {
    {405170, "Check Page Box Defined"},
    {405171, "must be defined"},
    {405172, "If both"},
    {405173, "are defined, they must not be different"},
    {405174, "Check Page Boxes Consistency"},
    {405175, "Check Page Box too Large"},
    {405176, "Check Page Bleed Box"},
    {405177, "must be inside media box"},
    {405178, "Check if bleed box is"},
    {405159, "TrimBox and CropBox"},
    {405160, "TrimBox and ArtBox"},
    {405162, "around"},
    {405163, "CropBox"},
    {405164, "TrimBox"},
    {471008, "CropBox"},
    {471009, "ArtBox"},
    {471010, "TrimBox"},
    {471011, "BleedBox"},
    {300540, "less than"},
    {300541, "less than or equal to"},
    {300542, "equal to"},
    {300543, "not equal to"},
    {300544, "more than or equal to"},
    {300545, "more than"},
    {308412, "%1 not defined"},
    {308413, "%1 and %2 defined but different"},
    {308414, "%1 is not completely inside the media box"},
    {308415, "Bleed box is not %1 than %2 points around %3"},
    {113119, "Checked page box defined"},
    {113120, "Checked page box consistency"},
    {113121, "Checked page box too large"},
    {113122, "Checked bleed box dimensions"},
};
constexpr int32_t kTextCount = static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]);

// The settings are template arguments, so each instantiation is a function without parameters that
// can be registered as a prototype maker. The distance starts at 0 for all of them.
template <int32_t Kind, int32_t Selector, int32_t Reference, int32_t Mode>
XAVOperation* MakePrototype() {
  return new XAVCheckPageBoxes(Kind, Selector, Reference, 0.0, Mode);
}
// Four prototypes share one class name, one per kind. The texts are handed over once, with the
// first; the others pass none.
XAVCheckRegistration gDefined("XAVCheckPageBoxes", MakePrototype<kPageBoxDefinedKind, 2, 0, 0>, kTexts, kTextCount);
XAVCheckRegistration gConsistency("XAVCheckPageBoxes", MakePrototype<kPageBoxConsistencyKind, kTrimAndCropBoxes, 0, 0>,
                                  nullptr, 0);
XAVCheckRegistration gTooLarge("XAVCheckPageBoxes", MakePrototype<kPageBoxTooLargeKind, 2, 1, 0>, nullptr, 0);
XAVCheckRegistration gBleed("XAVCheckPageBoxes", MakePrototype<kBleedBoxKind, 5, 2, 1>, nullptr, 0);

// The name of box 2 to 5; empty for another number.
GText BoxName(int32_t box) {
  return box >= kCropBox && box <= kBleedBox ? CheckText(kBoxNames + static_cast<uint32_t>(box - kCropBox)) : GText();
}

// Compares edge by edge, so boxes of equal size at different places are different.
bool SameBoxes(const XARect& a, const XARect& b) {
  return RectsNearlyEqual(a.left, a.bottom, a.right, a.top, b.left, b.bottom, b.right, b.top, kBoxTolerance);
}

// Whether a margin breaks the comparison with the distance; an unknown mode
// never does.
bool Breaks(int32_t mode, double margin, double distance) {
  // The mode states what is required and each case tests the opposite. With a distance of 9 and a
  // margin of 9, mode 1 (less than) is broken and mode 2 (less than or equal to) is not.
  switch (mode) {
    case 1: return margin >= distance;
    case 2: return margin > distance;
    case 3: return margin != distance;
    case 4: return margin == distance;
    case 5: return margin < distance;
    case 6: return margin <= distance;
    default: return false;
  }
}

// The page's crop box entry (its own or inherited) as the page defines it;
// the host's crop box is already cut to the media box. False without one.
bool ReadDefinedCropBox(const XAPage& page, XARect& out) {
  const CosObj array = GetInheritedDictAttribute(page.GetPageDict(), ASAtomFromString("CropBox"));
  // An entry that is not an array counts as no crop box, and the output stays untouched.
  if (CosObjGetType(array) != CosArray) return false;
  ASFixedRect fixed{};
  CosArrayToFixedRect(array, fixed);
  const double x0 = FixedToDouble(fixed.left), x1 = FixedToDouble(fixed.right);
  const double y0 = FixedToDouble(fixed.bottom), y1 = FixedToDouble(fixed.top);
  // The array may name any two opposite corners, so the edges are put in order: 600 800 0 0
  // becomes left 0, bottom 0, right 600, top 800.
  out = XARect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  return true;
}

// Gives an empty text for a missing key, so the message can always be formatted with three words.
GText RecordText(const XACosDict& record, int32_t key) {
  GText text;
  if (!record.GetText(key, text)) text = GText();
  return text;
}
}  // namespace

XAVCheckPageBoxes::XAVCheckPageBoxes(int32_t kind, int32_t boxSelector, int32_t referenceBox, double distance,
                                     int32_t mode)
    : fKind(kind), fBoxSelector(boxSelector), fReferenceBox(referenceBox), fDistance(distance), fMode(mode) {
  if (const KindTexts* texts = TextsOfKind(kind)) SetTypeCode(texts->code);
}

void XAVCheckPageBoxes::GetName(GText& out) const {
  const KindTexts* texts = TextsOfCode(GetTypeCode());
  out = texts != nullptr ? CheckText(texts->name) : GText();
}

// Keys 1 to 5 are shared with ReadProperties; changing one there or here alone makes saved checks
// load wrongly.
void XAVCheckPageBoxes::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fKind);
  dict.SetInt(2, fBoxSelector);
  dict.SetInt(3, fReferenceBox);
  dict.SetReal(4, fDistance);
  dict.SetInt(5, fMode);
}

void XAVCheckPageBoxes::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fKind);
  dict.GetInt(2, fBoxSelector);
  dict.GetInt(3, fReferenceBox);
  dict.GetReal(4, fDistance);
  dict.GetInt(5, fMode);
}

// Measures how far the bleed box reaches beyond the reference box on each side. The three texts it
// fills become %1, %2 and %3 of the message, in this order.
bool XAVCheckPageBoxes::BleedBoxHit(const XAPage& page, GText& words, GText& distance, GText& reference) const {
  XARect bleed{0, 0, 0, 0}, ref{0, 0, 0, 0};
  const bool hasBleed = page.GetBleedBox(bleed, true);
  bool hasReference = false;
  // Only the crop and trim box can be the reference; with another number there is no reference and
  // therefore no hit.
  if (fReferenceBox == kCropBox || fReferenceBox == kTrimBox) hasReference = page.GetBox(fReferenceBox, true, ref);
  reference = BoxName(fReferenceBox);
  distance = LimitText(fDistance, 0);
  // Without a bleed box there is nothing to measure: the page is a hit if it has the reference
  // box, whatever the mode and distance.
  if (!hasBleed) {
    words = GText();
    return hasReference;
  }
  if (!hasReference) return false;
  // Mode 4, for example, gives text 300543, "not equal to".
  words = fMode >= 1 && fMode <= 6 ? CheckText(kComparisonWords + static_cast<uint32_t>(fMode - 1)) : GText();
  // Positive when the bleed box extends outside the reference. A reference from 20 to 580 and a
  // bleed box from 11 to 589 give 9 on both the left and the right.
  const double margins[4] = {ref.left - bleed.left, bleed.right - ref.right, ref.bottom - bleed.bottom,
                             bleed.top - ref.top};
  // One side that breaks the comparison is enough.
  for (double margin : margins)
    if (Breaks(fMode, margin, fDistance)) return true;
  return false;
}

// Decides by kind whether the page is reported. The texts may be filled even when the answer is
// false, so they are to be used only after a hit.
bool XAVCheckPageBoxes::IsHit(const XAPage& page, GText& first, GText& second, GText& third) const {
  switch (fKind) {
    case kPageBoxDefinedKind: {
      // Only boxes 2 to 5 can be tested; the media box or an unknown number is never a hit.
      if (fBoxSelector < kCropBox || fBoxSelector > kBleedBox) return false;
      first = BoxName(fBoxSelector);
      // The crop box getter answers the media box for a page without one;
      // whether the page defines it is a question to its dictionary (or an
      // ancestor's, from which it inherits).
      XARect box{0, 0, 0, 0};
      if (fBoxSelector == kCropBox) return !ReadDefinedCropBox(page, box);
      return !page.GetBox(fBoxSelector, true, box);
    }
    case kPageBoxConsistencyKind: {
      XARect trim{0, 0, 0, 0}, other{0, 0, 0, 0};
      // Without a trim box there is nothing to compare, which is not a hit here; its absence is a
      // matter for the defined kind.
      if (!page.GetTrimBox(trim, true)) return false;
      if (fBoxSelector == kTrimAndCropBoxes) {
        page.GetCropBox(other, true);
      } else if (fBoxSelector == kTrimAndArtBoxes) {
        if (!page.GetArtBox(other, true)) return false;
      } else {
        return false;
      }
      first = BoxName(kTrimBox);
      second = BoxName(fBoxSelector == kTrimAndCropBoxes ? kCropBox : kArtBox);
      return !SameBoxes(trim, other);
    }
    case kPageBoxTooLargeKind: {
      if (fBoxSelector < kCropBox || fBoxSelector > kBleedBox) return false;
      XARect media{0, 0, 0, 0}, box{0, 0, 0, 0};
      page.GetMediaBox(media);
      // The crop box is read as the page defines it, because the host's is already cut to the
      // media box. With a media box up to 600, a crop box up to 650 would arrive as 600 and pass.
      // Other boxes, and a page without a crop box entry, use the getter.
      if (fBoxSelector != kCropBox || !ReadDefinedCropBox(page, box)) page.GetBox(fBoxSelector, false, box);
      first = BoxName(fBoxSelector);
      // Compared without tolerance; an edge that coincides with the media box's edge is still
      // inside.
      return box.right > media.right || box.left < media.left || box.top > media.top || box.bottom < media.bottom;
    }
    case kBleedBoxKind:
      return BleedBoxHit(page, first, second, third);
    default:
      return false;
  }
}

void XAVCheckPageBoxes::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  GText first, second, third;
  if (!IsHit(*page, first, second, third)) return;
  // Filed under the check's own type code, the same one Report uses to count and select the
  // children.
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, item, true);
  record.SetText(kFirstKey, first);
  // Only the kinds whose message has a %2 or %3 store those words: consistency uses two, the bleed
  // box three.
  if (fKind == kPageBoxConsistencyKind || fKind == kBleedBoxKind) record.SetText(kSecondKey, second);
  if (fKind == kBleedBoxKind) record.SetText(kThirdKey, third);
}

// Puts the stored words into the text of the type code, for example "TrimBox and CropBox defined
// but different". A code without a row in the table is left to the base class.
void XAVCheckPageBoxes::GetReportName(XACosDict& record, GText& out) const {
  const KindTexts* texts = TextsOfCode(GetTypeCode());
  if (texts == nullptr) return XAVOperation::GetReportName(record, out);
  out = CheckText(texts->result);
  out.Format3(RecordText(record, kFirstKey), RecordText(record, kSecondKey), RecordText(record, kThirdKey));
}

bool XAVCheckPageBoxes::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  bool result = true;
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    // Moves the record to child i; all the reads below depend on this selection.
    record.SelectChild(code, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    GText line;
    GetReportName(record, line);
    writer.AddCountedTextResult(SeverityTextOf(record), line, OccurrencesOf(record), 1, ref.page + 1, ref);
    // A single child that is not a warning makes the result false for good; with no children it
    // stays true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
