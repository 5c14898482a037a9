#include "operations/actions/XAVChangeTransparency.h"

#include <cmath>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosObjRepository.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr int32_t kFillSetKey = 1, kStrokeSetKey = 2, kBlendSetKey = 4, kFillKey = 5, kStrokeKey = 6;
constexpr int32_t kBlendCountKey = 8, kFirstBlendKey = 9;
constexpr int32_t kFillSetRecordKey = 17, kStrokeSetRecordKey = 20, kBlendSetRecordKey = 23;
// More blend modes than any ExtGState needs; a stored count beyond it is
// damaged.
constexpr int32_t kMaxStoredBlendModes = 64;

ASAtom gFillAlpha = 0, gStrokeAlpha = 0;

class ChangeTransparencyRegistration : public GModule {
 public:
  ChangeTransparencyRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeTransparency",
                      [] { return static_cast<XAVOperation*>(new XAVChangeTransparency(1.0, 1.0, nullptr)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {492240, "Change Transparency"},
        {492241, "Change Transparency"},
        {113124, "Changed transparency parameters"},
        {308422, "Transparency parameters changed (%1 x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    gFillAlpha = ASAtomFromString("ca");
    gStrokeAlpha = ASAtomFromString("CA");
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeTransparencyRegistration gRegistration;

bool IsOpacity(double value) { return value >= 0.0 && value <= 1.0; }
// Within 0 to 1; what is not a number reads as opaque.
double ClampOpacity(double value) {
  if (std::isnan(value)) return 1.0;
  return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
}
ASFixed ToFixed(double value) { return static_cast<ASFixed>(std::trunc(value * 65536.0 + 0.5)); }
}  // namespace

XAVChangeTransparency::XAVChangeTransparency(double fillOpacity, double strokeOpacity,
                                             const XABlendModeList* blendModes) {
  SetTypeCode(kChangeTransparencyCode);
  fFillSet = IsOpacity(fillOpacity);
  fFillOpacity = fFillSet ? fillOpacity : 1.0;
  fStrokeSet = IsOpacity(strokeOpacity);
  fStrokeOpacity = fStrokeSet ? strokeOpacity : 1.0;
  fBlendSet = blendModes != nullptr;
  if (blendModes != nullptr) fBlendModes.AppendArray(*blendModes);
}

XAVChangeTransparency::XAVChangeTransparency(const XAVChangeTransparency& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVMergeableChange(other),
      XAVGraphicChange(other),
      fFillOpacity(other.fFillOpacity),
      fStrokeOpacity(other.fStrokeOpacity),
      fFillSet(other.fFillSet),
      fStrokeSet(other.fStrokeSet),
      fBlendSet(other.fBlendSet),
      fEditorListStale(true),
      fSavedExtGState(other.fSavedExtGState),
      fHadNoExtGState(other.fHadNoExtGState) {
  fBlendModes.AppendArray(other.fBlendModes);
}

XAVChangeTransparency::~XAVChangeTransparency() { ForgetSavedState(); }

XAVOperation* XAVChangeTransparency::Clone() const {
  auto* clone = new XAVChangeTransparency(*this);
  fSavedExtGState = -1;
  return clone;
}

void XAVChangeTransparency::ForgetSavedState() const {
  if (fSavedExtGState >= 0 && CosObjRepository::Instance() != nullptr)
    CosObjRepository::Instance()->Remove(fSavedExtGState);
  fSavedExtGState = -1;
}

void XAVChangeTransparency::GetName(GText& out) const { CopyLocalizedText(492240, out); }

void XAVChangeTransparency::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kFillSetKey, fFillSet);
  dict.SetBool(kStrokeSetKey, fStrokeSet);
  dict.SetBool(kBlendSetKey, fBlendSet);
  dict.SetReal(kFillKey, fFillOpacity);
  dict.SetReal(kStrokeKey, fStrokeOpacity);
  dict.SetInt(kBlendCountKey, fBlendModes.Count());
  for (int32_t i = 0; i < fBlendModes.Count(); ++i)
    dict.SetString(kFirstBlendKey + i, GBytes(ASAtomGetString(fBlendModes[i])), true);
}

void XAVChangeTransparency::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  fEditorListStale = true;
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetBool(kFillSetKey, fFillSet)) fFillSet = false;
  if (!dict.GetBool(kStrokeSetKey, fStrokeSet)) fStrokeSet = false;
  if (!dict.GetBool(kBlendSetKey, fBlendSet)) fBlendSet = false;
  // An opacity outside 0 to 1 would be written into documents as it is,
  // where no viewer reads it the same way: stored values are kept in range.
  if (!dict.GetReal(kFillKey, fFillOpacity)) fFillOpacity = 0.0;
  if (!dict.GetReal(kStrokeKey, fStrokeOpacity)) fStrokeOpacity = 0.0;
  fFillOpacity = ClampOpacity(fFillOpacity);
  fStrokeOpacity = ClampOpacity(fStrokeOpacity);
  int32_t count = 0;
  if (!dict.GetInt(kBlendCountKey, count)) count = 0;
  fBlendModes.RemoveAll();
  for (int32_t i = 0; i < count && i < kMaxStoredBlendModes; ++i) {
    GBytes name;
    if (!dict.GetString(kFirstBlendKey + i, name) || name.Length() == 0) break;
    fBlendModes.Append(ASAtomFromString(name.CStr()));
  }
}

bool XAVChangeTransparency::Validate(GText&) const { return fFillSet || fStrokeSet || fBlendSet; }

bool XAVChangeTransparency::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308422);
}

bool XAVChangeTransparency::ApplyNewValue(XANode& node) {
  ForgetSavedState();
  auto* element = dynamic_cast<XAElement*>(&node);
  if (element == nullptr || !(fFillSet || fStrokeSet || fBlendSet)) return false;
  CosObjRepository* repository = CosObjRepository::Instance();
  // Without a place for the old state the change could not be undone.
  if (repository == nullptr) return false;
  CosObj current;
  element->GetExtGStateDict(current, false);
  fHadNoExtGState = CosObjGetType(current) == CosNull;
  CosObj dict;
  element->GetExtGStateDict(dict, true);
  fSavedExtGState = repository->Add(dict, false);
  if (fSavedExtGState < 0) return false;
  CosDoc doc = CosObjGetDoc(dict);
  if (fFillSet) CosDictPut(dict, gFillAlpha, CosNewFixed(doc, false, ToFixed(fFillOpacity)));
  if (fStrokeSet) CosDictPut(dict, gStrokeAlpha, CosNewFixed(doc, false, ToFixed(fStrokeOpacity)));
  if (fBlendSet) {
    RemoveDuplicateAtoms(fBlendModes);
    SetBlendModes(dict, fBlendModes);
  }
  element->SetExtGStateDict(dict);
  return true;
}

void XAVChangeTransparency::RestoreOldValue(XANode& node) {
  auto* element = dynamic_cast<XAElement*>(&node);
  CosObjRepository* repository = CosObjRepository::Instance();
  if (element == nullptr || fSavedExtGState < 0 || repository == nullptr) return;
  if (fHadNoExtGState) {
    PDEGraphicState gs;
    element->GetGState(gs);
    gs.extGState = nullptr;
    gs.wasSetFlags = 0;
    element->SetGState(gs);
    return;
  }
  CosObj scratch;
  element->GetExtGStateDict(scratch, true);
  CosObj stored = repository->Get(fSavedExtGState);
  CosObj saved = CopyCosObjToDoc(stored, CosObjGetDoc(scratch), CosObjIsIndirect(stored) != 0);
  if (CosObjGetType(saved) == CosDict) element->SetExtGStateDict(saved);
}

void XAVChangeTransparency::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = dynamic_cast<XAElement*>(&node);
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  record.SetInt(kFillSetRecordKey, fFillSet ? 1 : 0);
  record.SetInt(kStrokeSetRecordKey, fStrokeSet ? 1 : 0);
  record.SetInt(kBlendSetRecordKey, fBlendSet ? 1 : 0);
}

bool XAVChangeTransparency::AnswersKind(int32_t kind, const XAVMergeableChange& asking) const {
  const auto* other = dynamic_cast<const XAVChangeTransparency*>(&asking);
  return kind == kMergeChangeTransparency && other != nullptr && other->fFillSet == fFillSet &&
         other->fStrokeSet == fStrokeSet && other->fBlendSet == fBlendSet;
}

void XAVChangeTransparency::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  auto* other = dynamic_cast<XAVChangeTransparency*>(&target);
  if (kind != kMergeChangeTransparency || other == nullptr) return;
  other->fFillOpacity = fFillOpacity;
  other->fStrokeOpacity = fStrokeOpacity;
  other->fBlendModes.RemoveAll();
  other->fBlendModes.AppendArray(fBlendModes);
}
