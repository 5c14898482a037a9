/*
 * Looks through an element's colours for what a plain colour must not simply replace, and reports
 * it as bits and, given a database, as records. MatchElementColors runs separate tests for shading
 * elements, Type 3 text and patterns, so one element can give several finds. Each find passes
 * through FindRecorder, which sets the bits, opens the record under the find's key and lets
 * RecordElementHit fill it.
 */
#include "operations/framework/XAVElementColorMatch.h"

#include "color/XAColor.h"
#include "foundation/base/GRangeList.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
// One find: its bits, and its record when there is a report database.
struct FindRecorder {
  XAElement& element;
  XARecordDatabase* reportDatabase;
  int32_t base;
  int32_t& elementBits;
  int32_t& detailBits;

  // The bits are set even without a database, so the test can run without reporting. The base
  // shifts the key: a Type 3 find goes under 9 with base 0 and under 10 with base 1.
  void Add(int32_t key, int32_t elementBit, int32_t detailBit) {
    elementBits |= elementBit;
    detailBits |= detailBit;
    if (reportDatabase == nullptr) return;
    XACosDict record = XACosDict::OpenChild(reportDatabase, key + base, false);
    RecordElementHit(record, element, true, key + base);
  }
};

// A pattern fill or stroke: the kind of pattern decides the key.
bool MatchPattern(const XAColor& painted, int32_t withShadings, FindRecorder& finds) {
  if (!painted.IsValid() || painted.GetFamily() != kColorFamilyPattern) return false;
  switch (painted.GetPatternKind()) {
    case kPatternKindUncolouredTiling:
      finds.Add(kUnsupportedUncolouredPatternKey, kColorHitPattern, kColorKindUncolouredTiling);
      return true;
    case kPatternKindColouredTiling:
      finds.Add(kUnsupportedColouredPatternKey, kColorHitPattern, kColorKindColouredTiling);
      return true;
    case kPatternKindShading:
      // Shading patterns count only on request, while both kinds of tiling count whatever
      // withShadings says.
      if (withShadings != 1) return false;
      finds.Add(kUnsupportedShadingPatternKey, kColorHitPattern, kColorKindShadingPattern);
      return true;
    default:
      return false;
  }
}

// The side's colour, when the element has one and the side is asked for.
bool SideColor(const XAElement& element, bool fill, int32_t sides, XAColor& out) {
  // On false, out is left untouched, so callers must test the answer before they use the colour.
  if ((sides & (fill ? kColorSelectFill : kColorSelectStroke)) == 0 || !element.HasColor(fill)) return false;
  if (fill)
    element.GetFillColor(out);
  else
    element.GetStrokeColor(out);
  return true;
}
}  // namespace

bool ColorCriterionMismatch(const XAColor& colour, const XAColor& criterion) {
  // An invalid criterion mismatches every colour, so a shading element then counts as soon as it
  // has a colour on a side asked for.
  return !criterion.IsValid() || !colour.SameColorSpace(criterion);
}

bool MatchElementColors(XAElement& element, XARecordDatabase* reportDatabase, const XAColor& criterion,
                        int32_t& elementBits, int32_t& detailBits, int32_t withShadings, int32_t keyBaseCode,
                        int32_t sides) {
  elementBits = 0;
  detailBits = 0;
  bool found = false;
  // The recorder holds references to the caller's two bit words, so its finds show up there at
  // once.
  FindRecorder finds{element, reportDatabase, keyBaseCode == kColorMatchCautionKeys ? 0 : 1, elementBits, detailBits};
  if (element.IsKindOf(kShadingElementKind) && withShadings == 1) {
    // The fill decides first; a matching fill leaves the stroke to decide.
    bool mismatch = false;
    for (const bool fill : {true, false}) {
      XAColor current(-1.0);
      if (SideColor(element, fill, sides, current) && ColorCriterionMismatch(current, criterion)) {
        mismatch = true;
        // One mismatch is enough: a shading element gives a single find even when both sides
        // differ.
        break;
      }
    }
    if (mismatch) {
      finds.Add(kUnsupportedShadingKey, kColorHitShading, 0);
      found = true;
    }
  }
  // Neither sides nor withShadings matters here: Type 3 text is reported even when no side is
  // asked for.
  if (auto* run = dynamic_cast<XATextRun*>(&element); run != nullptr && run->GetFont().GetFontType() == 2) {
    finds.Add(kUnsupportedType3Key, kColorHitType3Text, kColorKindType3Text);
    found = true;
  }
  // Uncoloured tilings on both sides make two hits under one key, though the bits look the same as
  // for one.
  for (const bool fill : {true, false}) {
    XAColor painted(-1.0);
    if (SideColor(element, fill, sides, painted) && MatchPattern(painted, withShadings, finds)) found = true;
  }
  return found;
}

void RecordElementHit(XACosDict& record, const XAElement& element, bool recordFlag, int32_t key) {
  const int32_t page = element.GetPageNumber();
  XAObjectRef ref;
  if (IsReportDataMode()) {
    // The flag matters only in report data mode; the counting branch below ignores it.
    if (!recordFlag) return;
    record.SetName(kRecordTypeKey, ParamKeyRef{kRecordTypeActionDict});
    record.SetName(kRecordActionIdKey, ParamKeyRef{key});
    record.SetName(kRecordActionTypeKey, ParamKeyRef{kActionTypeError});
    // A negative page number is left out instead of being written.
    if (page >= 0) record.SetInt(kRecordPageKey, page);
    record.SetInt(kRecordKindKey, kRecordGraphicElement);
    element.GetObjectRef(ref);
    record.SetObjectRef(kRecordReferenceKey, ref);
    return;
  }
  // True means the record already existed and has taken this hit into its count, so only the first
  // hit goes on to write the fields. Finds on pages 3, 3 and 5 thus give 3 occurrences, a range of
  // pages 3 and 5, and the reference of the first find.
  if (record.CountHit(kRecordOccurrencesKey, -1, 0, kRecordPageRangeKey, page >= 0, page, false)) return;
  record.SetName(kRecordTypeKey, ParamKeyRef{kRecordTypeActionDict});
  record.SetName(kRecordActionIdKey, ParamKeyRef{key});
  record.SetName(kRecordActionTypeKey, ParamKeyRef{kActionTypeError});
  if (page >= 0) {
    record.SetInt(kRecordPageKey, page);
    GRangeList pages;
    pages.Add(page);
    record.SetRangeList(kRecordPageRangeKey, pages);
  }
  record.SetInt(kRecordOccurrencesKey, 1);
  record.SetInt(kRecordKindKey, kRecordGraphicElement);
  element.GetObjectRef(ref);
  record.SetObjectRef(kRecordFirstKey, ref);
}
