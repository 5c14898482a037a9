/*
 * One class serves two opposite checks, told apart by the type code the constructor sets: one hits
 * objects that do not overprint, the other those that do. The difference lies in the two hit
 * flags, which hold the overprint state that counts as a hit. TestObject compares each element
 * with them and writes the hits under the type code, and Report finds them again by the same code,
 * so both must run with the same type.
 */
#include "operations/checks/XAVCheckOverprintKnockout.h"

#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr uint32_t kOverprintName = 405190;
constexpr uint32_t kKnockoutName = 405191;
constexpr uint32_t kObjectText = 405192;
constexpr uint32_t kTextText = 405193;
constexpr uint32_t kOverprintResult = 308430;
constexpr uint32_t kKnockoutResult = 308429;
constexpr int32_t kMaskKey = 17;
// The one overprint value that counts as overprinting; TestObject takes every other value as not
// overprinting.
constexpr int32_t kOverprinting = 2;

const GStringTableEntry kTexts[] = {
    {405190, "Check if Object does Overprint"},
    {405191, "Check if Object does Knock-out"},
    {405192, "Object"},
    {405193, "Text"},
    {308430, "%1 does not overprint"},
    {308429, "%1 does not knock-out"},
    {113135, "Object is set to overprint"},
    {113136, "Object is set to knock-out"},
};
// Both checks register under the same class name and differ in the selector. The texts for both
// are handed over here, so the second registration passes none.
XAVCheckRegistration gOverprint(
    "XAVCheckOverprintKnockout",
    [] {
      // The mask also stands in for the paint selector. As it is neither 0 nor 1, fill and stroke
      // are both checked.
      return static_cast<XAVOperation*>(
          new XAVCheckOverprintKnockout(kOverprintSelector, kOverprintDefaultMask, kOverprintDefaultMask));
    },
    kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVCheckRegistration gKnockout("XAVCheckOverprintKnockout",
                               [] {
                                 return static_cast<XAVOperation*>(new XAVCheckOverprintKnockout(
                                     kKnockoutSelector, kOverprintDefaultMask, kOverprintDefaultMask));
                               },
                               nullptr, 0);
}  // namespace

XAVCheckOverprintKnockout::XAVCheckOverprintKnockout(int32_t selector, int32_t paintSelector, uint32_t objectMask)
    : fObjectMask(objectMask) {
  // Each value switches one side off: 0 leaves the stroke, 1 leaves the fill.
  if (paintSelector == 0) fCheckFill = false;
  if (paintSelector == 1) fCheckStroke = false;
  if (selector == kOverprintSelector) {
    SetTypeCode(kCheckOverprintCode);
  } else if (selector == kKnockoutSelector) {
    SetTypeCode(kCheckKnockoutCode);
    // Overprinting is the hit for this type. For the other type the flags keep their initial
    // false, so that not overprinting is the hit.
    fFillHit = fStrokeHit = true;
  }
}

void XAVCheckOverprintKnockout::GetName(GText& out) const {
  // Any type code but the knock-out one gets the overprint name.
  out = CheckText(GetTypeCode() == kCheckKnockoutCode ? kKnockoutName : kOverprintName);
}

void XAVCheckOverprintKnockout::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fCheckFill);
  dict.SetBool(2, fFillHit);
  dict.SetBool(3, fCheckStroke);
  dict.SetBool(4, fStrokeHit);
  // The dictionary takes signed integers; ReadProperties casts the value back to the same bits.
  dict.SetInt(5, static_cast<int32_t>(fObjectMask));
}

void XAVCheckOverprintKnockout::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Missing keys read as false and 0: such a check never hits.
  dict.GetBool(1, fCheckFill);
  // The hit flags are stored settings and replace what the constructor derived from the selector,
  // so they have to agree with the type code.
  dict.GetBool(2, fFillHit);
  dict.GetBool(3, fCheckStroke);
  dict.GetBool(4, fStrokeHit);
  int32_t mask = 0;
  dict.GetInt(5, mask);
  fObjectMask = static_cast<uint32_t>(mask);
}

// A side is hit when it is checked, is painted, and its overprint state equals the flag. With a
// flag of false, a value of 2 gives true and is no hit, while any other value gives false and is
// one. With a flag of true it is the reverse.
void XAVCheckOverprintKnockout::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  if (element == nullptr || element->IsMapped()) return;
  const bool fillHit =
      fCheckFill && element->HasFill() && (element->GetOverprint(true) == kOverprinting) == fFillHit;
  const bool strokeHit =
      fCheckStroke && element->HasStroke() && (element->GetOverprint(false) == kOverprinting) == fStrokeHit;
  // An element hit on both fill and stroke is still entered once.
  if (!fillHit && !strokeHit) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  // This is the mask of the check, not the kind of the element; Report picks its noun by it.
  record.SetInt(kMaskKey, static_cast<int32_t>(fObjectMask));
}

bool XAVCheckOverprintKnockout::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  // Stays true when there are no children.
  bool result = true;
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    int32_t mask = 0;
    record.GetInt(kMaskKey, mask);
    GText line = CheckText(code == kCheckKnockoutCode ? kKnockoutResult : kOverprintResult);
    // Says "Text" only if the mask is exactly the text run kind. A wider mask such as the default
    // says "Object", even when the hit is a text run.
    line.Format1(CheckText(mask == static_cast<int32_t>(kTextRunKind) ? kTextText : kObjectText));
    // Pages are numbered from 0 in the reference and from 1 in the report.
    writer.AddCountedTextResult(SeverityTextOf(record), line, OccurrencesOf(record), 1, ref.page + 1, ref);
    // One record that is not a warning makes the result false for good, but the loop goes on so
    // that all records are listed.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
