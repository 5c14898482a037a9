#include "operations/actions/XAVRemapDeviceNColorSpace.h"

#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"

namespace {
constexpr int32_t kTypeCode = 2051;
constexpr int32_t kFillsKey = 1, kCountKey = 2, kFirstIndexKey = 3;

class RemapDeviceNRegistration : public GModule {
 public:
  RemapDeviceNRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemapDeviceNColorSpace",
                      [] { return static_cast<XAVOperation*>(new XAVRemapDeviceNColorSpace(IndexedColorArray(), true)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410340, "Remap DeviceN Color Space"},
        {112051, "Remap DeviceN Color Space"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemapDeviceNRegistration gRegistration;

// The colour's values in another space.
XAColor InSpace(const XAColor& values, PDEColorSpace space) {
  XAColorSpec spec = values.GetSpec();
  spec.space = space;
  XAColor out(-1.0);
  out.InitFrom(spec);
  return out;
}
}  // namespace

XAVRemapDeviceNColorSpace::XAVRemapDeviceNColorSpace(const IndexedColorArray& entries, bool remapFills)
    : fEntries(entries), fRemapFills(remapFills) {
  SetTypeCode(kTypeCode);
}

bool XAVRemapDeviceNColorSpace::Remap(const XAColor& old, XAColor& out) const {
  if (fEntries.empty() || !old.IsValid()) return false;
  switch (old.GetFamily()) {
    case kColorFamilyDeviceGray:
    case kColorFamilySeparation:
      if (fEntries.size() != 1) return false;
      out = InSpace(old, fEntries[0].color.GetColorSpace());
      return out.IsValid();
    case kColorFamilyDeviceCMYK: {
      XAColor process(old);
      if (!process.ConvertCMYKToDeviceN()) return false;
      return Remap(process, out);
    }
    case kColorFamilyDeviceN: {
      PDEColorSpace space = nullptr;
      const auto count = static_cast<int32_t>(fEntries.size());
      if (RemapDeviceNColorants(old.GetColorSpace(), space, fEntries.data(), count) != 0) return false;
      out = InSpace(old, space);
      PDERelease(reinterpret_cast<PDEObject>(space));
      return out.IsValid();
    }
    default:
      // Indexed colours and the other families are left as they are.
      return false;
  }
}

void XAVRemapDeviceNColorSpace::GetName(GText& out) const { CopyLocalizedText(410340, out); }

void XAVRemapDeviceNColorSpace::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kFillsKey, fRemapFills);
  dict.SetInt(kCountKey, static_cast<int32_t>(fEntries.size()));
  for (int32_t i = 0; i < static_cast<int32_t>(fEntries.size()); ++i) dict.SetInt(kFirstIndexKey + i, fEntries[i].index);
}

void XAVRemapDeviceNColorSpace::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetBool(kFillsKey, fRemapFills)) fRemapFills = false;
  // The entries' colours live in the repository document; without them no
  // entry can be made, and a stored count is never trusted to size a list.
  fEntries.clear();
}

void XAVRemapDeviceNColorSpace::SetColor(XAElement& element, const XAColor& color) const {
  if (fRemapFills)
    element.SetFillColor(color, false);
  else
    element.SetStrokeColor(color, false);
}

bool XAVRemapDeviceNColorSpace::ApplyNewValue(XANode& node) {
  auto* element = dynamic_cast<XAElement*>(&node);
  if (element == nullptr) return false;
  // Images other than masks would have to be made again in the new space.
  if (element->IsKindOf(kImageKind) && (!fRemapFills || !element->HasFill())) return false;
  if (fRemapFills)
    element->GetFillColor(fOld);
  else
    element->GetStrokeColor(fOld);
  if (!Remap(fOld, fNew)) return false;
  XAEditContext* edit = XAEditContext::Current();
  int32_t hits = 0, kinds = 0;
  if (MatchElementColors(*element, edit != nullptr ? edit->GetReportTarget() : nullptr, fNew, hits, kinds, 1, 123,
                         fRemapFills ? kColorSelectFill : kColorSelectStroke)) {
    if ((kinds & kColorKindType3Text) != 0) kinds &= ~kColorKindType3Text, hits &= ~kColorHitType3Text;
    if ((kinds & kColorKindUncolouredTiling) != 0) kinds &= ~kColorKindUncolouredTiling, hits &= ~kColorHitPattern;
    if (hits > 0 || kinds > 0) return false;
  }
  SetColor(*element, fNew);
  return true;
}

void XAVRemapDeviceNColorSpace::RestoreOldValue(XANode& node) {
  if (auto* element = dynamic_cast<XAElement*>(&node)) SetColor(*element, fOld);
}

void XAVRemapDeviceNColorSpace::ReapplyNewValue(XANode& node) {
  if (auto* element = dynamic_cast<XAElement*>(&node)) SetColor(*element, fNew);
}

void XAVRemapDeviceNColorSpace::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = dynamic_cast<XAElement*>(&node);
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
}
