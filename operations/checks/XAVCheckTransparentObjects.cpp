/*
 * Looks for transparency in pages, annotations, forms and graphic elements and counts the hits.
 * TestObject asks IsHit, which judges the three container kinds by their own transparency and
 * sends graphic elements through TransparencyFilter first. A hit adds an entry to the shared
 * record and raises its count, which Report turns into one line with a reference to the first
 * object. The three conditions are stored as bits of one number and edited as three check boxes.
 */
#include "operations/checks/XAVCheckTransparentObjects.h"

#include "color/XAColor.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 492380;
constexpr uint32_t kDescriptionText = 492381;
constexpr uint32_t kResultText = 308300;
constexpr int32_t kCountKey = 17;
// These bits are the stored form of the conditions under property 1, so changing them would alter
// the meaning of settings already saved.
constexpr int32_t kFillBit = 1;
constexpr int32_t kStrokeBit = 2;
constexpr int32_t kSpotBit = 4;

const GStringTableEntry kTexts[] = {
    {492380, "Check for Transparent Objects"},
    {492381, "Check for Transparent Objects"},
    {492385, "Check for Transparent Objects"},
    {492386, "with Fill Overprint"},
    {492387, "with Stroke Overprint"},
    {492388, "with Spot Color"},
    {308300, "Found objects with transparency settings"},
    {113004, "Document uses transparency"},
};
XAVCheckRegistration gRegistration(
    "XAVCheckTransparentObjects",
    [] { return static_cast<XAVOperation*>(new XAVCheckTransparentObjects(false, false, false)); }, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The editor: a check box per condition, its id the condition's place.
constexpr int32_t kFillBox = 0, kStrokeBox = 1, kSpotBox = 2;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
// The caption has id 3 because 0 to 2 are the box ids by which ToEditor and FromEditor address the
// conditions.
constexpr int32_t kEditorWords[] = {
    kClassView, 500120, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 3,  30, 4, 0, 3, 280, 16,  2, 1, 492385,  0,
    kClassCheckBox, kFillBox,  30, 4, 20, 25, 250, 16,  2, 1, 492386,  0,
    kClassCheckBox, kStrokeBox,  30, 4, 20, 47, 250, 16,  2, 1, 492387,  0,
    kClassCheckBox, kSpotBox,  30, 4, 20, 69, 250, 16,  2, 1, 492388,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Tells whether the fill or the stroke is painted in a Separation colour. An element without that
// fill or stroke gives false before its colour is asked for; the 0.0 colour is just a start value
// for the getter to replace.
bool IsSeparation(const XAElement& element, bool fill) {
  if (fill ? !element.HasFill() : !element.HasStroke()) return false;
  XAColor color(0.0);
  if (fill)
    element.GetFillColor(color);
  else
    element.GetStrokeColor(color);
  return color.GetFamily() == kColorFamilySeparation;
}
}  // namespace

XAVCheckTransparentObjects::XAVCheckTransparentObjects(bool fillOverprint, bool strokeOverprint, bool spotColor)
    : fFillOverprint(fillOverprint), fStrokeOverprint(strokeOverprint), fSpotColor(spotColor) {
  SetTypeCode(kCheckTransparentObjectsCode);
}

void XAVCheckTransparentObjects::GetName(GText& out) const { out = CheckText(kNameText); }
void XAVCheckTransparentObjects::GetDescription(GText& out) const { out = CheckText(kDescriptionText); }

// Pages, forms and annotations stay in the mask even when a condition is set; it is IsHit that
// then turns them down.
uint32_t XAVCheckTransparentObjects::GetObjectMask() const {
  return kPageKind | kSubPathKind | kTextRunKind | kImageKind | kFormKind | kShadingElementKind | kAnnotationKind;
}

void XAVCheckTransparentObjects::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Fill overprint with spot colour, for example, is stored as 1 | 4 = 5.
  dict.SetInt(1, (fFillOverprint ? kFillBit : 0) | (fStrokeOverprint ? kStrokeBit : 0) | (fSpotColor ? kSpotBit : 0));
}

void XAVCheckTransparentObjects::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t bits = 0;
  // Settings without this property load with no condition set, whatever the check held before.
  if (!dict.GetInt(1, bits)) bits = 0;
  fFillOverprint = (bits & kFillBit) != 0;
  fStrokeOverprint = (bits & kStrokeBit) != 0;
  fSpotColor = (bits & kSpotBit) != 0;
}

// All conditions that are set must hold together, but the spot condition is met by either colour.
// With fill overprint and spot colour both set, an element whose fill overprints passes even if
// only its stroke is a Separation colour. With none set, every element passes.
bool XAVCheckTransparentObjects::TransparencyFilter(const XAElement& element) const {
  bool pass = true;
  if (fStrokeOverprint) pass = element.GetOverprint(false) == 2;
  if (fFillOverprint && element.GetOverprint(true) != 2) return false;
  if (!pass) return false;
  if (!fSpotColor) return true;
  return IsSeparation(element, true) || IsSeparation(element, false);
}

// The order of the casts matters: a form must be caught before the element branch, or the
// overprint and colour conditions would be applied to it instead of ruling it out.
bool XAVCheckTransparentObjects::IsHit(XANode& item) const {
  if (auto* page = dynamic_cast<XAPage*>(&item)) return !AnyCondition() && page->HasTransparencyGroup();
  if (auto* annotation = dynamic_cast<XAAnnotation*>(&item)) return !AnyCondition() && annotation->IsTransparent();
  if (auto* form = dynamic_cast<XAForm*>(&item)) return !AnyCondition() && form->IsTransparent();
  auto* element = item.AsElement();
  return element != nullptr && TransparencyFilter(*element) && element->IsTransparent();
}

void XAVCheckTransparentObjects::TestObject(XANode& item, XARecordDatabase* report) {
  if (!IsHit(item)) return;
  // Called for hits only, and before the count is raised. The count is a plain value, so a form
  // use with hits has to be walked again for its hits to be added; reusing earlier findings would
  // leave the total short.
  XAVFormFindings::WalkNotPlaceable();
  XACosDict record = XACosDict::OpenChild(report, kCheckTransparentObjectsCode, false);
  // What is neither page nor annotation is a form or an element that IsHit accepted, and the
  // static_cast in the last branch relies on that.
  if (dynamic_cast<XAPage*>(&item) != nullptr)
    WritePageEntry(record, item, true);
  else if (dynamic_cast<XAAnnotation*>(&item) != nullptr)
    WriteAnnotationEntry(record, item, true);
  else
    WriteObjectEntry(record, static_cast<XAElement&>(item), true);
  int32_t count = 0;
  // The first hit finds no count yet and starts from 0, so the record then holds 1.
  if (!record.GetInt(kCountKey, count)) count = 0;
  record.SetInt(kCountKey, count + 1);
}

bool XAVCheckTransparentObjects::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  // A record without a count gets no result line, yet the report is still closed and the severity
  // still decides the return value.
  if (record.GetInt(kCountKey, count)) {
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    // The reference counts pages from 0 and the line from 1, so page 0 is shown as 1.
    writer.AddCountedResult(SeverityTextOf(record), kResultText, count, 1, ref.page + 1, ref);
  }
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

void XAVCheckTransparentObjects::GetEditorTable(const XAVEditorTable** out) const {
  // The table is registered before it is handed out. It is a constant of static lifetime, so the
  // caller gets a pointer that stays valid and must not free it.
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckTransparentObjects::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kFillBox, fFillOverprint ? 1 : 0);
  dialog.SetControlValue(kStrokeBox, fStrokeOverprint ? 1 : 0);
  dialog.SetControlValue(kSpotBox, fSpotColor ? 1 : 0);
}

// Takes over only the box that changed; any other control leaves the settings alone and skips the
// dialog update.
void XAVCheckTransparentObjects::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kFillBox: fFillOverprint = dialog.IsControlChecked(kFillBox); break;
    case kStrokeBox: fStrokeOverprint = dialog.IsControlChecked(kStrokeBox); break;
    case kSpotBox: fSpotColor = dialog.IsControlChecked(kSpotBox); break;
    default: return;
  }
  dialog.Update();
}
