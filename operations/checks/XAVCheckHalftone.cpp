/*
 * Collects objects whose extended graphics state carries an "HTP" entry and reports them under one
 * result text. The object mask is the only setting; it is saved under key 1 and read back from
 * there. TestObject narrows the visited objects by kind, looks up the entry and writes a child
 * record of the check's code. Report later walks the children of that same code, so both must use
 * the same constant.
 */
#include "operations/checks/XAVCheckHalftone.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr uint32_t kNameText = 405330;
constexpr uint32_t kResultText = 308458;
constexpr int32_t kMaskKey = 17;

const GStringTableEntry kTexts[] = {
    {405330, "Check Halftone"},
    {405331, "Paths"},
    {405332, "Text"},
    {405333, "Images"},
    {405334, "All rendering objects"},
    {405340, "Apply this check on"},
    {308458, "Object uses a halftone"},
    {113162, "Object contains a halftone"},
};
XAVCheckRegistration gRegistration("XAVCheckHalftone",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckHalftone(kAllRenderingObjects)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

XAVCheckHalftone::XAVCheckHalftone(int32_t objectMask) : fObjectMask(objectMask) { SetTypeCode(kCheckHalftoneCode); }

void XAVCheckHalftone::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckHalftone::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fObjectMask);
}

void XAVCheckHalftone::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fObjectMask);
}

void XAVCheckHalftone::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  if (element == nullptr || !element->HasGState() || element->IsMapped()) return;
  const uint32_t kind = element->GetKind();
  // Every bit of the element's kind must be in the mask, not just one of them. With a mask of
  // 0xC00, a kind of 0x400 passes and a kind of 0x1400 does not.
  if ((kind & static_cast<uint32_t>(fObjectMask)) != kind) return;
  CosObj gstate;
  element->GetExtGStateDict(gstate, false);
  if (CosObjGetType(gstate) != CosDict) return;
  const CosObj phase = CosDictGet(gstate, ASAtomFromString("HTP"));
  // Only the presence of the entry counts. Its value is not read, so a phase of zero is a hit too.
  if (CosObjGetType(phase) == CosNull) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckHalftoneCode, false);
  WriteObjectEntry(record, *element, true);
  record.SetInt(kMaskKey, fObjectMask);
}

bool XAVCheckHalftone::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckHalftoneCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckHalftoneCode, i);
    AddObjectResult(writer, record, CheckText(kResultText));
    // One record that is not a warning makes the result false for good; with no records it stays
    // true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
