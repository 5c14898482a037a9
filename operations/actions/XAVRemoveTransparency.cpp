/*
 * Makes page content opaque by neutralizing the transparency entries in the graphics state of
 * elements and by taking "Group" entries off pages, forms and annotation appearances and "SMask"
 * entries off images. ApplyNewValue clears the values saved for the previous node, picks the step
 * for the kind of node and keeps what that step takes out. RestoreOldValue puts those values back,
 * and fElementKind steers UndoChange and RedoChange to the matching base behaviour. The three
 * optional conditions are tested on single elements; pages, forms and annotations are skipped as
 * soon as AnyCondition() holds.
 */
#include "operations/actions/XAVRemoveTransparency.h"

#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/EditorLayoutWords.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// WriteProperties and ReadProperties must use the same key, or stored conditions would be read
// back as none.
constexpr int32_t kConditionsKey = 1;

// A caption over the three conditions' boxes, whose ids are the bits of
// the stored conditions.
constexpr auto kEditorWords = bob::Layout(
    OperationEditorView(3133),
    bob::Caption(3, {0, 0, 280, 16}, bob::Text(492355)),
    bob::CheckBox(0, {10, 24, 280, 16}, bob::Text(492356)),
    bob::CheckBox(1, {10, 46, 280, 16}, bob::Text(492357)),
    bob::CheckBox(2, {10, 68, 280, 16}, bob::Text(492358)), bob::EndView());
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The file-level instance adds the maker during static initialization. The texts registered in
// Init include the ids that kEditorWords, GetName and Report refer to, so those need a started
// module.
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

// The dictionary of a stream; the null object for anything else.
CosObj StreamDict(CosObj stream) { return CosObjGetType(stream) == CosStream ? CosStreamDict(stream) : CosObj{}; }

// Takes the entry out of the dictionary and keeps its value (the
// document's own object); false when there is no entry.
bool TakeOut(CosObj dict, const char* key, CosObj& saved) {
  // Cleared first, so that a false return leaves the null object, which PutBack takes to mean that
  // there is nothing to restore.
  saved = CosObj{};
  if (CosObjGetType(dict) != CosDict || !CosDictKnown(dict, Atom(key))) return false;
  // The value must be fetched before the entry goes, since the dictionary is the only way to it
  // here.
  saved = CosDictGet(dict, Atom(key));
  CosDictRemove(dict, Atom(key));
  return true;
}

// Puts a kept value back into the dictionary.
void PutBack(CosObj dict, const char* key, CosObj saved) {
  // Steps that found no entry leave a null value behind, so callers can pass every saved value
  // here without checking it first.
  if (CosObjGetType(dict) != CosDict || CosObjGetType(saved) == CosNull) return;
  CosDictPut(dict, Atom(key), saved);
}

// The appearance streams of an annotation's "AP" dictionary: its normal,
// down and rollover appearances, each a stream or a dictionary of states.
std::vector<CosObj> AppearanceStreams(CosObj appearances) {
  std::vector<CosObj> streams;
  for (const char* key : {"N", "D", "R"}) {
    // Only "D" and "R" are tested for presence. A missing "N" comes back as the null object and is
    // added to the list, where it does no harm: StreamDict makes a null dictionary of it and
    // TakeOut refuses that.
    if (key[0] != 'N' && !CosDictKnown(appearances, Atom(key))) continue;
    CosObj value = CosDictGet(appearances, Atom(key));
    // An appearance with states, such as a check box with one stream for on and one for off, adds
    // each of its streams; a plain stream is added as it is.
    if (CosObjGetType(value) == CosDict)
      CosObjEnum(value, &CollectAppearanceStreams, &streams);
    else
      streams.push_back(value);
  }
  return streams;
}
}  // namespace

// Callback for CosObjEnum; the last argument must point to a std::vector<CosObj>. Values that are
// no streams are passed over, and the true result keeps the enumeration going to the end.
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
      fSavedSoftMask(other.fSavedSoftMask),
      fSavedAppearanceGroups(other.fSavedAppearanceGroups),
      fGroupOwner(other.fGroupOwner),
      fElementKind(other.fElementKind) {}

// The clone gets its own list of saved appearance groups and its own Cos handles, so a later
// ReleaseSaved on this object does not empty them. The handles still refer to the same document
// objects.
XAVOperation* XAVRemoveTransparency::Clone() const { return new XAVRemoveTransparency(*this); }

XAVRemoveTransparency::~XAVRemoveTransparency() = default;

// fGroupOwner is not reset, which is harmless because PutBack ignores it while fSavedGroup is
// null.
void XAVRemoveTransparency::ReleaseSaved() {
  fSavedExtGState.Release();
  fSavedGroup = CosObj{};
  fSavedSoftMask = CosObj{};
  fSavedAppearanceGroups.clear();
}

void XAVRemoveTransparency::GetName(GText& out) const { CopyLocalizedText(492350, out); }

void XAVRemoveTransparency::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // One bit per condition: fill overprint and spot colour together give 1 + 4 = 5, which
  // ReadProperties splits back into true, false, true.
  dict.SetInt(kConditionsKey, (fOnlyFillOverprint ? 1 : 0) | (fOnlyStrokeOverprint ? 2 : 0) | (fOnlySpotColor ? 4 : 0));
}

void XAVRemoveTransparency::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t bits = 0;
  // Properties without this entry mean no conditions, so transparency is removed everywhere.
  if (!dict.GetInt(kConditionsKey, bits)) bits = 0;
  fOnlyFillOverprint = (bits & 1) != 0;
  fOnlyStrokeOverprint = (bits & 2) != 0;
  fOnlySpotColor = (bits & 4) != 0;
}

void XAVRemoveTransparency::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVRemoveTransparency::ToEditor(UIDialog& editor) const {
  // The control numbers 0, 1 and 2 here and in FromEditor are the check box ids in kEditorWords
  // and have to change together with them.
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

// The record is not read: the message is the same whatever was changed, without a count.
bool XAVRemoveTransparency::Report(XACosDict&, ReportWriter& writer) {
  writer.AddResultMessage(kFixedSeverityText, 308428);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

// Pages and annotations are no page elements, so each has its own way back; every other kind is
// forwarded to the captured target. RedoChange must branch in the same way.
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

// All conditions that are switched on must hold together, while for the spot colour either the
// fill or the stroke is enough. With fill overprint and spot colour on, an element whose fill
// overprint is 2 still fails if neither of its colours is a Separation.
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

// Edits the element's ExtGState dictionary and sets it again. With the test, an element that is
// not transparent is left alone and nothing is saved; without it the result is true in every case.
bool XAVRemoveTransparency::NeutralizeExtGState(XAElement& element, bool withTest) {
  fSavedExtGState.Release();
  if (withTest && !element.IsTransparent()) return false;
  // The old state must be saved before the dictionary is changed, or undo would give back the
  // neutral values.
  fSavedExtGState.Take(element);
  CosObj dict;
  element.GetExtGStateDict(dict, true);
  CosDoc doc = CosObjGetDoc(dict);
  CosDictPut(dict, Atom("AIS"), CosNewBoolean(doc, false, false));
  CosDictPut(dict, Atom("BM"), CosNewName(doc, false, Atom("Normal")));
  // Fixed numbers carry 16 fraction bits, so 65536 is 1.0, full opacity, for fills here and for
  // strokes below.
  CosDictPut(dict, Atom("ca"), CosNewFixed(doc, false, 65536));
  CosDictPut(dict, Atom("CA"), CosNewFixed(doc, false, 65536));
  CosDictPut(dict, Atom("SMask"), CosNewName(doc, false, Atom("None")));
  if (CosDictKnown(dict, Atom("TK"))) CosDictRemove(dict, Atom("TK"));
  element.SetExtGStateDict(dict);
  return true;
}

bool XAVRemoveTransparency::ApplyNewValue(XANode& node) {
  // One operation object serves node after node; without this, a group saved from an earlier node
  // could be put back into a later one.
  ReleaseSaved();
  if (auto* page = dynamic_cast<XAPage*>(&node)) return RemovePageGroup(*page);
  if (node.IsKindOf(kAnnotationKind)) return RemoveAppearanceGroups(node);
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  // Forms branch off before PassesConditions, because RemoveFromForm refuses them itself when a
  // condition is on.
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

// The form's own graphics state is neutralized without a test, so a form counts as changed even
// when its stream has no group to take out.
bool XAVRemoveTransparency::RemoveFromForm(XAElement& element) {
  auto* form = dynamic_cast<XAForm*>(&element);
  if (form == nullptr || AnyCondition()) return false;
  fElementKind = kFormKind;
  const bool neutral = NeutralizeExtGState(element, false);
  fGroupOwner = form->GetFormCosObj();
  const CosObj dict = StreamDict(fGroupOwner);
  // The type is checked before TakeOut, so a "Group" that is no dictionary stays in place and
  // fSavedGroup stays null.
  const bool group = CosObjGetType(CosDictGet(dict, Atom("Group"))) == CosDict && TakeOut(dict, "Group", fSavedGroup);
  return neutral || group;
}

bool XAVRemoveTransparency::RemoveFromImage(XAElement& element) {
  auto* image = dynamic_cast<XAImage*>(&element);
  const bool neutral = NeutralizeExtGState(element, true);
  if (image == nullptr) return neutral;
  // TakeOut has to stand first: with the operands swapped, a true neutral would end the expression
  // early and the image would keep its soft mask.
  return TakeOut(StreamDict(image->GetImageCosObj()), "SMask", fSavedSoftMask) || neutral;
}

bool XAVRemoveTransparency::RemoveAppearanceGroups(XANode& node) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  if (annotation == nullptr || AnyCondition()) return false;
  fElementKind = kAnnotationKind;
  CosObj dict;
  annotation->GetCosObj(dict);
  if (CosObjGetType(dict) != CosDict) return false;
  const CosObj appearances = CosDictGet(dict, Atom("AP"));
  if (CosObjGetType(appearances) != CosDict) return false;
  for (CosObj stream : AppearanceStreams(appearances)) {
    CosObj group;
    // The stream is kept along with its group, since one annotation can have several. A stream
    // used by two states is saved once, because its group is already gone at the second visit.
    if (TakeOut(StreamDict(stream), "Group", group)) fSavedAppearanceGroups.emplace_back(stream, group);
  }
  return !fSavedAppearanceGroups.empty();
}

void XAVRemoveTransparency::RestoreOldValue(XANode& node) {
  if (auto* page = dynamic_cast<XAPage*>(&node)) {
    PutBack(page->GetPageDict(), "Group", fSavedGroup);
    return;
  }
  if (dynamic_cast<XAAnnotation*>(&node) != nullptr) {
    for (const auto& [stream, group] : fSavedAppearanceGroups) PutBack(StreamDict(stream), "Group", group);
    return;
  }
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (auto* form = dynamic_cast<XAForm*>(element)) {
    // The group goes back to the stream it was taken from and also to the form's present stream,
    // in case that is another object by now. When both are the same, the second call merely
    // repeats the first.
    PutBack(StreamDict(fGroupOwner), "Group", fSavedGroup);
    PutBack(StreamDict(form->GetFormCosObj()), "Group", fSavedGroup);
  }
  // Forms reach this line too, so they get back both their group and their graphics state.
  fSavedExtGState.GiveBack(*element);
  if (auto* image = dynamic_cast<XAImage*>(element)) PutBack(StreamDict(image->GetImageCosObj()), "SMask", fSavedSoftMask);
}

void XAVRemoveTransparency::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  // The last branch can assume a page, because ApplyNewValue accepts nothing besides pages,
  // annotations and elements.
  if (auto* element = node.AsElement())
    WriteObjectEntry(record, *element, true);
  else if (node.IsKindOf(kAnnotationKind))
    WriteAnnotationEntry(record, node, true);
  else
    WritePageEntry(record, node, true);
}
