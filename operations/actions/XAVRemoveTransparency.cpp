#include "operations/actions/XAVRemoveTransparency.h"

#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosObjRepository.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIDialog.h"

namespace {
constexpr int32_t kConditionsKey = 1;

class RemoveTransparencyRegistration : public GModule {
 public:
  RemoveTransparencyRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveTransparency",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveTransparency); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {492350, "Remove Transparency"},
        {492351, "Remove Transparency"},
        {492355, "Remove Transparency"},
        {492356, "Only when Fill Overprint is Used"},
        {492357, "Only when Stroke Overprint is Used"},
        {492358, "Only when Spot Color is Used"},
        {113133, "Removed transparency"},
        {308428, "Transparency removed"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveTransparencyRegistration gRegistration;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

int Save(CosObj value) {
  CosObjRepository* repository = CosObjRepository::Instance();
  return repository != nullptr && CosObjGetType(value) != CosNull ? repository->Add(value, false) : -1;
}

// The saved object copied into the document of `near`; null when none.
CosObj Fetch(int id, CosObj near) {
  CosObjRepository* repository = CosObjRepository::Instance();
  if (id < 0 || repository == nullptr) return CosNewNull();
  CosObj stored = repository->Get(id);
  return CopyCosObjToDoc(stored, CosObjGetDoc(near), CosObjIsIndirect(stored) != 0);
}

void Forget(int& id) {
  if (id >= 0 && CosObjRepository::Instance() != nullptr) CosObjRepository::Instance()->Remove(id);
  id = -1;
}

// The dictionary of a stream; the null object for anything else.
CosObj StreamDict(CosObj stream) { return CosObjGetType(stream) == CosStream ? CosStreamDict(stream) : CosObj{}; }

// Takes the entry out of the dictionary after keeping it in the repository;
// false (and nothing removed) when there is no entry or it cannot be kept.
bool TakeOut(CosObj dict, const char* key, int& savedId) {
  Forget(savedId);
  if (CosObjGetType(dict) != CosDict || !CosDictKnown(dict, Atom(key))) return false;
  savedId = Save(CosDictGet(dict, Atom(key)));
  if (savedId < 0) return false;
  CosDictRemove(dict, Atom(key));
  return true;
}

// Puts a kept entry back into the dictionary.
void PutBack(CosObj dict, const char* key, int savedId) {
  if (CosObjGetType(dict) != CosDict) return;
  CosObj saved = Fetch(savedId, dict);
  if (CosObjGetType(saved) != CosNull) CosDictPut(dict, Atom(key), saved);
}

// The appearance streams of an annotation's "AP" dictionary: its normal,
// down and rollover appearances, each a stream or a dictionary of states.
std::vector<CosObj> AppearanceStreams(CosObj appearances) {
  std::vector<CosObj> streams;
  for (const char* key : {"N", "D", "R"}) {
    if (key[0] != 'N' && !CosDictKnown(appearances, Atom(key))) continue;
    CosObj value = CosDictGet(appearances, Atom(key));
    if (CosObjGetType(value) == CosDict)
      CosObjEnum(value, &CollectAppearanceStreams, &streams);
    else
      streams.push_back(value);
  }
  return streams;
}
}  // namespace

ASBool CollectAppearanceStreams(CosObj, CosObj value, void* streams) {
  if (CosObjGetType(value) == CosStream) static_cast<std::vector<CosObj>*>(streams)->push_back(value);
  return true;
}

XAVRemoveTransparency::XAVRemoveTransparency(bool onlyFillOverprint, bool onlyStrokeOverprint, bool onlySpotColor)
    : fOnlyFillOverprint(onlyFillOverprint), fOnlyStrokeOverprint(onlyStrokeOverprint), fOnlySpotColor(onlySpotColor) {
  SetTypeCode(kRemoveTransparencyCode);
}

XAVRemoveTransparency::XAVRemoveTransparency(const XAVRemoveTransparency& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      XAVAnnotationChange(other),
      XAVFormChange(other),
      XAVTextRunChange(other),
      XAVPathChange(other),
      XAVShadingChange(other),
      XAVImageChange(other),
      fOnlyFillOverprint(other.fOnlyFillOverprint),
      fOnlyStrokeOverprint(other.fOnlyStrokeOverprint),
      fOnlySpotColor(other.fOnlySpotColor),
      fSavedExtGState(other.fSavedExtGState),
      fSavedGroup(other.fSavedGroup),
      fSavedAppearance(other.fSavedAppearance),
      fSavedSoftMask(other.fSavedSoftMask),
      fGroupOwner(other.fGroupOwner),
      fElementKind(other.fElementKind) {}

XAVOperation* XAVRemoveTransparency::Clone() const {
  auto* clone = new XAVRemoveTransparency(*this);
  // Each saved object has one owner: the recorded clone.
  fSavedExtGState = -1;
  fSavedGroup = -1;
  fSavedAppearance = -1;
  fSavedSoftMask = -1;
  return clone;
}

XAVRemoveTransparency::~XAVRemoveTransparency() { ReleaseSaved(); }

void XAVRemoveTransparency::ReleaseSaved() {
  Forget(fSavedExtGState);
  Forget(fSavedGroup);
  Forget(fSavedAppearance);
  Forget(fSavedSoftMask);
}

void XAVRemoveTransparency::GetName(GText& out) const { CopyLocalizedText(492350, out); }

void XAVRemoveTransparency::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kConditionsKey, (fOnlyFillOverprint ? 1 : 0) | (fOnlyStrokeOverprint ? 2 : 0) | (fOnlySpotColor ? 4 : 0));
}

void XAVRemoveTransparency::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t bits = 0;
  if (!dict.GetInt(kConditionsKey, bits)) bits = 0;
  fOnlyFillOverprint = (bits & 1) != 0;
  fOnlyStrokeOverprint = (bits & 2) != 0;
  fOnlySpotColor = (bits & 4) != 0;
}

void XAVRemoveTransparency::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(0, fOnlyFillOverprint ? 1 : 0);
  editor.SetControlValue(1, fOnlyStrokeOverprint ? 1 : 0);
  editor.SetControlValue(2, fOnlySpotColor ? 1 : 0);
}

void XAVRemoveTransparency::FromEditor(UIDialog& editor, int32_t control) {
  const bool on = editor.GetControlValue(control) != 0;
  if (control == 0) fOnlyFillOverprint = on;
  if (control == 1) fOnlyStrokeOverprint = on;
  if (control == 2) fOnlySpotColor = on;
}

bool XAVRemoveTransparency::Report(XACosDict&, ReportWriter& writer) {
  writer.AddResultMessage(kFixedSeverityText, 308428);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

void XAVRemoveTransparency::UndoChange() {
  if (fElementKind == kPageKind)
    UndoOnPage(*this);
  else if (fElementKind == kAnnotationKind)
    XAVAnnotationChange::UndoChange();
  else
    ForwardToTargetA();
}

void XAVRemoveTransparency::RedoChange() {
  if (fElementKind == kPageKind)
    RedoOnPage(*this);
  else if (fElementKind == kAnnotationKind)
    XAVAnnotationChange::RedoChange();
  else
    ForwardToTargetB();
}

bool XAVRemoveTransparency::PassesConditions(XAElement& element) const {
  if (fOnlyStrokeOverprint && element.GetOverprint(false) != 2) return false;
  if (fOnlyFillOverprint && element.GetOverprint(true) != 2) return false;
  if (fOnlySpotColor) {
    XAColor fill(-1.0), stroke(-1.0);
    if (element.HasFill()) element.GetFillColor(fill);
    if (element.HasStroke()) element.GetStrokeColor(stroke);
    const bool spot = (fill.IsValid() && fill.GetFamily() == kColorFamilySeparation) ||
                      (stroke.IsValid() && stroke.GetFamily() == kColorFamilySeparation);
    if (!spot) return false;
  }
  return true;
}

bool XAVRemoveTransparency::NeutralizeExtGState(XAElement& element, bool withTest) {
  if ((withTest && !element.IsTransparent()) || CosObjRepository::Instance() == nullptr) return false;
  CosObj dict;
  element.GetExtGStateDict(dict, true);
  Forget(fSavedExtGState);
  CosObj current;
  element.GetExtGStateDict(current, false);
  fSavedExtGState = Save(CosObjGetType(current) == CosDict ? current : dict);
  if (fSavedExtGState < 0) return false;
  CosDoc doc = CosObjGetDoc(dict);
  CosDictPut(dict, Atom("AIS"), CosNewBoolean(doc, false, false));
  CosDictPut(dict, Atom("BM"), CosNewName(doc, false, Atom("Normal")));
  CosDictPut(dict, Atom("ca"), CosNewFixed(doc, false, 65536));
  CosDictPut(dict, Atom("CA"), CosNewFixed(doc, false, 65536));
  CosDictPut(dict, Atom("SMask"), CosNewName(doc, false, Atom("None")));
  if (CosDictKnown(dict, Atom("TK"))) CosDictRemove(dict, Atom("TK"));
  element.SetExtGStateDict(dict);
  return true;
}

void XAVRemoveTransparency::RestoreExtGState(XAElement& element) const {
  CosObj scratch;
  element.GetExtGStateDict(scratch, true);
  CosObj saved = Fetch(fSavedExtGState, scratch);
  if (CosObjGetType(saved) == CosDict) element.SetExtGStateDict(saved);
}

bool XAVRemoveTransparency::ApplyNewValue(XANode& node) {
  if (auto* page = dynamic_cast<XAPage*>(&node)) return RemovePageGroup(*page);
  if (node.IsKindOf(kAnnotationKind)) return RemoveAppearanceGroups(node);
  auto* element = dynamic_cast<XAElement*>(&node);
  if (element == nullptr) return false;
  if (element->IsKindOf(kFormKind)) return RemoveFromForm(*element);
  if (!PassesConditions(*element)) return false;
  fElementKind = element->GetKind();
  if (element->IsKindOf(kImageKind)) return RemoveFromImage(*element);
  return NeutralizeExtGState(*element, true);
}

bool XAVRemoveTransparency::RemovePageGroup(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr || AnyCondition()) return false;
  fElementKind = kPageKind;
  CosObj dict = page->GetPageDict();
  // Nothing goes that undo could not give back (a group that is no
  // dictionary is left too).
  if (CosObjGetType(dict) != CosDict || CosObjGetType(CosDictGet(dict, Atom("Group"))) != CosDict) return false;
  return TakeOut(dict, "Group", fSavedGroup);
}

bool XAVRemoveTransparency::RemoveFromForm(XAElement& element) {
  auto* form = dynamic_cast<XAForm*>(&element);
  if (form == nullptr || AnyCondition()) return false;
  fElementKind = kFormKind;
  const bool neutral = NeutralizeExtGState(element, false);
  fGroupOwner = form->GetFormCosObj();
  const CosObj dict = StreamDict(fGroupOwner);
  const bool group = CosObjGetType(CosDictGet(dict, Atom("Group"))) == CosDict && TakeOut(dict, "Group", fSavedGroup);
  return neutral || group;
}

bool XAVRemoveTransparency::RemoveFromImage(XAElement& element) {
  auto* image = dynamic_cast<XAImage*>(&element);
  const bool neutral = NeutralizeExtGState(element, true);
  if (image == nullptr) return neutral;
  return TakeOut(StreamDict(image->GetImageCosObj()), "SMask", fSavedSoftMask) || neutral;
}

bool XAVRemoveTransparency::RemoveAppearanceGroups(XANode& node) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  if (annotation == nullptr || AnyCondition()) return false;
  fElementKind = kAnnotationKind;
  Forget(fSavedAppearance);
  CosObj dict;
  annotation->GetCosObj(dict);
  if (CosObjGetType(dict) != CosDict) return false;
  const CosObj appearances = CosDictGet(dict, Atom("AP"));
  if (CosObjGetType(appearances) != CosDict) return false;
  int saved = Save(appearances);
  if (saved < 0) return false;
  bool removed = false;
  for (CosObj stream : AppearanceStreams(appearances)) {
    const CosObj streamDict = StreamDict(stream);
    if (CosObjGetType(streamDict) != CosDict || !CosDictKnown(streamDict, Atom("Group"))) continue;
    CosDictRemove(streamDict, Atom("Group"));
    removed = true;
  }
  // Appearances without a group leave nothing in the repository.
  if (!removed) {
    Forget(saved);
    return false;
  }
  fSavedAppearance = saved;
  return true;
}

void XAVRemoveTransparency::RestoreOldValue(XANode& node) {
  if (auto* page = dynamic_cast<XAPage*>(&node)) {
    PutBack(page->GetPageDict(), "Group", fSavedGroup);
    return;
  }
  if (auto* annotation = dynamic_cast<XAAnnotation*>(&node)) {
    CosObj dict;
    annotation->GetCosObj(dict);
    PutBack(dict, "AP", fSavedAppearance);
    return;
  }
  auto* element = dynamic_cast<XAElement*>(&node);
  if (element == nullptr) return;
  if (auto* form = dynamic_cast<XAForm*>(element)) {
    PutBack(StreamDict(fGroupOwner), "Group", fSavedGroup);
    PutBack(StreamDict(form->GetFormCosObj()), "Group", fSavedGroup);
  }
  RestoreExtGState(*element);
  if (auto* image = dynamic_cast<XAImage*>(element)) PutBack(StreamDict(image->GetImageCosObj()), "SMask", fSavedSoftMask);
}

void XAVRemoveTransparency::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  if (auto* element = dynamic_cast<XAElement*>(&node))
    WriteObjectEntry(record, *element, true);
  else if (node.IsKindOf(kAnnotationKind))
    WriteAnnotationEntry(record, node, true);
  else
    WritePageEntry(record, node, true);
}
