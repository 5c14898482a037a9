/*
 * Tests an element's colours against the set in fSet and passes each correction to another action
 * that runs on the same element. ApplyNewValue sends images to SnapImageColors and other elements
 * to SnapElementColors. Only the second can answer true, so only those elements count as changes
 * of this fix. WriteReportEntry files its entries under the type code, and Report later looks them
 * up by the same code.
 */
#include "operations/fixes/XAVSnapColorToColorSet.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeColor.h"
#include "operations/actions/XAVConvertColor.h"
#include "operations/actions/XAVRemapDeviceNColorSpace.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 492800;
constexpr uint32_t kSnappedText = 308503;

class SnapColorRegistration : public GModule {
 public:
  SnapColorRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kChecks, "XAVSnapColorToColorSet",
                      [] { return static_cast<XAVOperation*>(new XAVSnapColorToColorSet); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {492800, "Snap Color to Color Set"},
        {113192, "Snapped color to color set"},
        {308503, "Changed color to the nearest color in the required color set"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
SnapColorRegistration gRegistration;

// Runs an embedded action on one element with the shared execute step, so
// that it records its own undo; answers whether it changed the element.
bool RunOn(XAVGraphicChange& action, XAElement& element) { return ExecuteOnElement(action, action, element); }

// The Separation colour of a spot entry at the tint.
XAColor SpotOf(const XAVColorSetEntry& entry, double tint) {
  // The entry's ink amounts are percentages, so a C of 60 becomes 0.6, while the tint is passed on
  // as it is and must already be a fraction.
  XAColor spot(-1.0);
  spot.MakeSeparation(entry.spotName.c_str(), entry.C * 0.01, entry.M * 0.01, entry.Y * 0.01, entry.K * 0.01, tint);
  return spot;
}
}  // namespace

XAVSnapColorToColorSet::XAVSnapColorToColorSet() { SetTypeCode(kSnapColorToColorSetCode); }

// XAVOperation, XAVTarget and XAVCommandChange are virtual bases, which the most derived class has
// to construct. Leaving one out of this list would default-construct it, and the clone would lose
// that part of the settings.
XAVSnapColorToColorSet::XAVSnapColorToColorSet(const XAVSnapColorToColorSet& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVGraphicChange(other), fSet(other.fSet) {}

void XAVSnapColorToColorSet::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVSnapColorToColorSet::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  fSet.Write(dict);
}

void XAVSnapColorToColorSet::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fSet.Read(dict);
}

void XAVSnapColorToColorSet::GetEditorTable(const XAVEditorTable** out) const {
  const XAVEditorTable& table = GetColorSetEditorTable(true);
  RegisterUIStringTable(table);
  *out = &table;
}

bool XAVSnapColorToColorSet::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  if (record.CountChildren(GetTypeCode()) > 0) {
    // The reads below apply to this selected child; a missing count or action type falls back to
    // 0.
    record.SelectChild(GetTypeCode(), 0);
    int32_t count = 0;
    ParamKeyRef actionType{0};
    if (!record.GetName(kRecordActionTypeKey, actionType)) actionType.key = 0;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    XAObjectRef ref;
    record.GetObjectRef(record.HasObjectRef(kRecordFirstKey) ? kRecordFirstKey : kRecordReferenceKey, ref);
    // The page in the reference counts from 0 and the report from 1, so page 0 is shown as 1.
    writer.AddCountedResult(kFixedSeverityText, kSnappedText, count, 1, ref.page + 1, ref);
    // Once there are recorded changes, the result stays true only for the warning action type;
    // without a record it is true.
    result = actionType.key == kActionTypeWarning;
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return result;
}

bool XAVSnapColorToColorSet::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  return element->IsKindOf(kImageKind) ? SnapImageColors(*element) : SnapElementColors(*element);
}

bool XAVSnapColorToColorSet::SnapElementColors(XAElement& element) {
  bool changed = false;
  // Fill and stroke are tested separately and each gets its own action, so an element with only
  // its stroke outside the set keeps its fill untouched. Two changes still give a single true.
  for (const bool fill : {true, false}) {
    if (!element.HasColor(fill)) continue;
    XAColor color(-1.0);
    element.GetColor(color, fill);
    // On true the colour has been replaced in place by its nearest match, and that value goes into
    // the action below.
    if (!SnapColorToSet(color, fSet.black, fSet.entries)) continue;
    XAVChangeColor change(color, fill, false);
    if (RunOn(change, element)) changed = true;
  }
  return changed;
}

bool XAVSnapColorToColorSet::SnapImageColors(XAElement& image) {
  XAColor color(-1.0);
  image.GetFillColor(color);
  if (!ImageOutsideMapping(color, fSet.imageMapping, fSet.entries)) return false;
  // CMYK is complete after one conversion; the other mappings go through gray first, because the
  // spot steps below start from a gray image.
  if (fSet.imageMapping == kMapImagesToCMYK) {
    XAVConvertColor convert(kColorIndexDeviceCMYK, 0, false);
    image.AcceptExecute(convert);
    return false;
  }
  XAVConvertColor convert(kColorIndexDeviceGray, 0, false);
  image.AcceptExecute(convert);
  // From here the mapping value serves as an index into the entries: 2 picks the third one.
  const int32_t n = fSet.imageMapping;
  // A mapping that names no entry (only a damaged setting can) ends with
  // the gray conversion.
  if (n < 0 || n >= static_cast<int32_t>(fSet.entries.size())) return false;
  const XAVColorSetEntry& entry = fSet.entries[static_cast<size_t>(n)];
  if (image.HasFill()) {
    // An image mask: its gray level after the conversion gives the tint.
    XAColor paint(-1.0);
    // Read again because the conversion has changed the paint. Gray runs from 0 for black to 1 for
    // white and tint the other way, so a gray of 0.25 gives a tint of 0.75.
    image.GetFillColor(paint);
    XAVChangeColor change(SpotOf(entry, 1.0 - paint.GetComponent(0)), true, false);
    image.AcceptExecute(change);
  } else {
    // Gray has a single component, so one entry with index 0 is enough; it stands for the spot
    // colour at full tint.
    IndexedColor remap;
    remap.index = 0;
    remap.color = SpotOf(entry, 1.0);
    XAVRemapDeviceNColorSpace change(XARemapEntryArray{remap}, true);
    image.AcceptExecute(change);
  }
  return false;
}

void XAVSnapColorToColorSet::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
}
