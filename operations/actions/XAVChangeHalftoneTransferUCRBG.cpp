/*
 * Sets one graphics-state value, chosen by fKind out of four kinds, on the elements a run visits.
 * Values arrive through the constructor, through Grab from the editor's selection, or through
 * ReadProperties from a carrier path kept in the repository; a flag per kind tells whether its
 * value is there. On each node SaveOldValue has to run before ApplyNewValue, since it reads what
 * undo will put back. WriteReportEntry gathers the changes by kind in a list shared by the
 * operation's instances, and Report turns those records into lines.
 */
#include "operations/actions/XAVChangeHalftoneTransferUCRBG.h"

#include <vector>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/XACosDict.h"
#include "operations/framework/XAVSessionAccess.h"
#include "pdfmodel/elements/XAPath.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 2073;
// The grabbed flags take four keys from the second one on, one per kind, so 2 to 5 are in use.
constexpr int32_t kFunctionKindKey = 1, kFirstGrabbedKey = 2;
// The kind of a record instance.
constexpr int32_t kKindRecordKey = 17;
// The kind is added to kKindNameText and kReportWordText as an offset, so both runs of texts must
// keep the order of the enum: kind 2 reads 471852, "Transfer", and 308132, "transfer".
constexpr uint32_t kNameText = 400440, kDescriptionText = 400441, kKindNameText = 471850,
                   kNotGrabbedText = 471860, kSummaryText = 308129, kReportWordText = 308130;

// Editor controls.
constexpr int32_t kKindPopup = 1, kGrabbedCaption = 2, kWarningIcon = 3, kNotGrabbedCaption = 4, kGrabButton = 5;
// The pop-up names the id just before the first kind name, 471849, so that a choice's index is the
// kind itself. The grabbed caption and the warning icon with its caption lie on the same row, and
// ToEditor shows one or the other. It also fills in the texts that contain %1, as they change with
// the kind.
constexpr int32_t kEditorWords[] = {
    kClassView, 500096, kEditorLanguageEnUS,  30, 4, 0, 0, 330, 110,  1,
    kClassCaption, 0,  30, 4, 10, 12, 50, 16,  2, 1, 471861,  0,
    kClassPopupMenu, kKindPopup,  30, 4, 65, 10, 170, 20,  18, 1, static_cast<int32_t>(kKindNameText) - 1,  0,
    kClassCaption, kGrabbedCaption,  30, 4, 10, 42, 310, 16,  0,
    kClassIconButton, kWarningIcon,  30, 4, 10, 40, 20, 20,  10, 1, 1,  8, 1, 1004,  0,
    kClassCaption, kNotGrabbedCaption,  30, 4, 35, 42, 285, 16,  0,
    kClassTextButton, kGrabButton,  30, 4, 10, 72, 250, 22,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The kinds reported in the running edit, in the order first met, each with
// the index of its record instance (a report kept over several runs holds
// the instances of the earlier runs too).
struct ReportedKind {
  int32_t kind;
  int32_t instance;
};
// A function-local static is built at its first use, so the list exists whatever order the global
// objects are constructed in. One list serves all instances, so copies of the operation within a
// run find each other's records.
std::vector<ReportedKind>& ReportedKinds() {
  static std::vector<ReportedKind> kinds;
  return kinds;
}

class HalftoneTransferRegistration : public GModule {
 public:
  HalftoneTransferRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeHalftoneTransferUCRBG",
                      [] { return static_cast<XAVOperation*>(new XAVChangeHalftoneTransferUCRBG()); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {400440, "Change Halftone, Transfer, UCR or BG"},
        {400441, "Change %1"},
        {112073, "Changed extended graphic state"},
        {102073, "Change Extended Graphic State"},
        {122073, "Changing Extended Graphic State"},
        {308129, "Changed %1 Function (%2x)"},
        {308130, "black generation"},
        {308131, "halftone"},
        {308132, "transfer"},
        {308133, "undercolor removal"},
        {471850, "Black Generation"},
        {471851, "Halftone"},
        {471852, "Transfer"},
        {471853, "Undercolor Removal"},
        {471860, "Line %1: %2 was not grabbed"},
        {471861, "Change"},
        {471862, "to grabbed %1"},
        {471863, "No %1 grabbed"},
        {471864, "Grab %1 from Selection"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    ReportedKinds().clear();
    SetStarted(true);
  }
  void Exit() override {
    ReportedKinds().clear();
    SetStarted(false);
  }
};
HalftoneTransferRegistration gRegistration;

// The kind must lie in 0 to 3, which callers test with ValidKind first; 4 would ask for 471854, an
// id the table above does not register.
GText KindName(int32_t kind) {
  GText text;
  CopyLocalizedText(kKindNameText + static_cast<uint32_t>(kind), text);
  return text;
}

bool ValidKind(int32_t kind) { return kind >= 0 && kind < 4; }
}  // namespace

XAVChangeHalftoneTransferUCRBG::XAVChangeHalftoneTransferUCRBG() { SetTypeCode(kTypeCode); }

XAVChangeHalftoneTransferUCRBG::XAVChangeHalftoneTransferUCRBG(int32_t kind, CosObj value) : fKind(kind) {
  SetTypeCode(kTypeCode);
  // A kind out of range stays in fKind with no flag set, so Validate refuses the operation.
  if (!ValidKind(kind)) return;
  fGrabbed[kind] = true;
  fValues[kind] = value;
}

CosObj XAVChangeHalftoneTransferUCRBG::ValueOf(const XAElement& element, int32_t kind) {
  CosObj value = CosNewNull();
  switch (kind) {
    case kBlackGeneration:
      element.GetBlackGeneration(value);
      break;
    case kHalftone:
      element.GetHalftone(value);
      break;
    case kTransfer:
      element.GetTransfer(value);
      break;
    case kUndercolorRemoval:
      element.GetUndercolorRemoval(value);
      break;
    default:
      break;
  }
  return value;
}

void XAVChangeHalftoneTransferUCRBG::SetValue(XAElement& element, int32_t kind, CosObj value) {
  switch (kind) {
    case kBlackGeneration:
      element.SetBlackGeneration(value);
      break;
    case kHalftone:
      element.SetHalftone(value);
      break;
    case kTransfer:
      element.SetTransfer(value);
      break;
    case kUndercolorRemoval:
      element.SetUndercolorRemoval(value);
      break;
    default:
      break;
  }
}

// Replaces an earlier grab of the same kind and leaves the other three as they are, so one
// operation can hold a value for each kind while fKind selects among them.
void XAVChangeHalftoneTransferUCRBG::Grab(int32_t kind, const XAElement& element) {
  if (!ValidKind(kind)) return;
  fValues[kind] = ValueOf(element, kind);
  fGrabbed[kind] = true;
}

void XAVChangeHalftoneTransferUCRBG::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeHalftoneTransferUCRBG::GetDescription(GText& out) const {
  CopyLocalizedText(kDescriptionText, out);
  out.Format1(ValidKind(fKind) ? KindName(fKind) : GText());
}

bool XAVChangeHalftoneTransferUCRBG::Validate(GText& message) const {
  // Only the chosen kind needs a value. IsGrabbed is also false for a kind out of range, which is
  // why the name below is tested separately.
  if (IsGrabbed(fKind)) return true;
  CopyLocalizedText(kNotGrabbedText, message);
  // %1 stays for the caller's line number.
  message.Format2(GText("%1"), ValidKind(fKind) ? KindName(fKind) : GText());
  return false;
}

void XAVChangeHalftoneTransferUCRBG::WriteProperties(XAVPropertyDictionary& dict,
                                                     XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kFunctionKindKey, fKind);
  for (int32_t kind = 0; kind < 4; ++kind) dict.SetBool(kFirstGrabbedKey + kind, fGrabbed[kind]);
  const int32_t nameKey = GetRepositoryKey();
  GBytes name;
  // A name already in the dictionary is used again, so a second write goes to the same repository
  // name rather than to a new one.
  if (!dict.GetString(nameKey, name)) {
    name = MakeRepositoryName(repository, GBytes(std::to_string(GetTypeCode()).c_str()));
    dict.SetString(nameKey, name, true);
  }
  // The values travel on a small path that carries them in its graphics state.
  PDEPath carrier = CreateRectanglePath(0, 0, 0x10000, 0x10000, true);
  // The flags are already in the dictionary at this point, but without values; ReadProperties
  // clears them when it finds no element under the name.
  if (carrier == nullptr) return;
  {
    XAPath path(carrier);
    for (int32_t kind = 0; kind < 4; ++kind)
      if (fGrabbed[kind]) SetValue(path, kind, fValues[kind]);
    StoreRepositoryElement(repository, name, reinterpret_cast<PDEElement>(carrier));
  }
  PDERelease(reinterpret_cast<PDEObject>(carrier));
}

void XAVChangeHalftoneTransferUCRBG::ReadProperties(const XAVPropertyDictionary& dict,
                                                    XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing kind reads as black generation. A stored one is taken as it is, so the methods that
  // use it test the range themselves.
  if (!dict.GetInt(kFunctionKindKey, fKind)) fKind = 0;
  for (int32_t kind = 0; kind < 4; ++kind) {
    if (!dict.GetBool(kFirstGrabbedKey + kind, fGrabbed[kind])) fGrabbed[kind] = false;
    fValues[kind] = CosObj{};
  }
  GBytes name;
  PDEElement carrier = dict.GetString(GetRepositoryKey(), name) ? FindRepositoryElement(repository, name) : nullptr;
  if (carrier == nullptr) {
    // A flag without a value would let ApplyNewValue replace an element's function with an empty
    // one; with the flags cleared, Validate and ApplyNewValue both refuse.
    for (bool& grabbed : fGrabbed) grabbed = false;
    return;
  }
  {
    XAPath path(reinterpret_cast<PDEPath>(carrier));
    // Only flagged kinds are read, so a kind the carrier was not given stays empty.
    for (int32_t kind = 0; kind < 4; ++kind)
      if (fGrabbed[kind]) fValues[kind] = ValueOf(path, kind);
  }
  PDERelease(reinterpret_cast<PDEObject>(carrier));
}

// The list holds indexes into one run's report instances; kept over, it would send a new run's
// entries to the old ones.
void XAVChangeHalftoneTransferUCRBG::BeginRun() { ReportedKinds().clear(); }
void XAVChangeHalftoneTransferUCRBG::EndRun() { ReportedKinds().clear(); }

void XAVChangeHalftoneTransferUCRBG::SaveOldValue(XANode& node) {
  // Null comes first, so that a node that is not an element does not keep the value of the node
  // before it.
  fOldValue = CosNewNull();
  if (auto* element = node.AsElement()) fOldValue = ValueOf(*element, fKind);
}

bool XAVChangeHalftoneTransferUCRBG::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  // A kind that was never grabbed has no value to set: the element keeps
  // its own rather than losing it to an empty one.
  if (element == nullptr || !IsGrabbed(fKind)) return false;
  // A value read from an Action List's settings belongs to the list file,
  // which closes after the run: the document gets its own copy, which a
  // Redo sets again.
  CosObj& value = fValues[fKind];
  XAEditContext* edit = XAEditContext::Current();
  const CosType type = CosObjGetType(value);
  if (edit != nullptr && edit->GetDocument() != nullptr &&
      (type == CosDict || type == CosStream || type == CosArray)) {
    const CosDoc doc = PDDocGetCosDoc(edit->GetDocument());
    // The reference makes the copy replace the entry in fValues: the first element causes the
    // copy, and later ones in the same document find the documents equal and share it.
    if (CosObjGetDoc(value) != doc) value = CopyCosObjToDoc(value, doc, false);
  }
  SetValue(*element, fKind, value);
  return true;
}

void XAVChangeHalftoneTransferUCRBG::RestoreOldValue(XANode& node) {
  // Relies on fKind being what it was in SaveOldValue, as the old value carries no kind of its
  // own.
  if (auto* element = node.AsElement()) SetValue(*element, fKind, fOldValue);
}

void XAVChangeHalftoneTransferUCRBG::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  // The first element of a kind opens a record instance and later ones add to it, so a run writes
  // at most one instance per kind.
  std::vector<ReportedKind>& kinds = ReportedKinds();
  for (const ReportedKind& reported : kinds) {
    if (reported.kind != fKind) continue;
    XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), reported.instance);
    WriteObjectEntry(record, *element, true);
    return;
  }
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  // The new instance is the last one: with two instances left by an earlier run the count is now 3
  // and the index 2.
  kinds.push_back({fKind, record.CountChildren(GetTypeCode()) - 1});
  WriteObjectEntry(record, *element, false);
  record.SetInt(kKindRecordKey, fKind);
}

// Each run has its own instances, so a report kept over two runs can give two lines for one kind.
// Kind 1 with a count of 3 reads "Changed halftone Function (3x)".
bool XAVChangeHalftoneTransferUCRBG::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t count = 0, kind = 0;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    // An instance whose kind is missing or out of range is shown as kind 0, which keeps the text
    // id below within the registered words.
    if (!record.GetInt(kKindRecordKey, kind) || !ValidKind(kind)) kind = 0;
    GText line, word;
    CopyLocalizedText(kSummaryText, line);
    CopyLocalizedText(kReportWordText + static_cast<uint32_t>(kind), word);
    line.Format2(word, GText(count));
    writer.AddResult(kFixedSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

void XAVChangeHalftoneTransferUCRBG::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

namespace {
// Whether two elements hold the same value of the kind.
bool SameValue(const XAElement& a, const XAElement& b, int32_t kind) {
  switch (kind) {
    case XAVChangeHalftoneTransferUCRBG::kBlackGeneration:
      return a.SameBlackGeneration(b);
    case XAVChangeHalftoneTransferUCRBG::kHalftone:
      return a.SameHalftone(b);
    case XAVChangeHalftoneTransferUCRBG::kTransfer:
      return a.SameTransfer(b);
    case XAVChangeHalftoneTransferUCRBG::kUndercolorRemoval:
      return a.SameUndercolorRemoval(b);
    default:
      return false;
  }
}

// A text with "%1" replaced by the kind's name.
GText KindText(uint32_t id, int32_t kind) {
  // Id 471864 with kind 0 gives "Grab Black Generation from Selection"; a kind out of range puts
  // an empty text in the place of %1.
  GText text;
  CopyLocalizedText(id, text);
  text.Format1(ValidKind(kind) ? KindName(kind) : GText());
  return text;
}
}  // namespace

void XAVChangeHalftoneTransferUCRBG::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kKindPopup, fKind);
  editor.SetControlText(kGrabbedCaption, KindText(471862, fKind));
  editor.SetControlText(kNotGrabbedCaption, KindText(471863, fKind));
  editor.SetControlText(kGrabButton, KindText(471864, fKind));
  const bool grabbed = IsGrabbed(fKind);
  editor.ShowControl(kGrabbedCaption, grabbed);
  editor.ShowControl(kWarningIcon, !grabbed);
  editor.ShowControl(kNotGrabbedCaption, !grabbed);
  // Only a selection that agrees on the kind's value can give it.
  const std::vector<XAElement*> selection = GetSessionSelection();
  // Comparing each element with the first is enough, as those equal to it agree with each other.
  // The loop stops at the first one that is null, has no graphics state or differs.
  bool grabbable = !selection.empty() && selection.front() != nullptr && selection.front()->HasGState();
  for (size_t i = 1; grabbable && i < selection.size(); ++i)
    grabbable = selection[i] != nullptr && selection[i]->HasGState() && SameValue(*selection.front(), *selection[i], fKind);
  editor.EnableControl(kGrabButton, grabbable);
}

void XAVChangeHalftoneTransferUCRBG::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kKindPopup) {
    fKind = editor.GetControlValue(kKindPopup);
  } else if (control == kGrabButton) {
    const std::vector<XAElement*> selection = GetSessionSelection();
    // The first element can stand for the whole selection because ToEditor enables the button only
    // while the selected elements share one value.
    if (!selection.empty() && selection.front() != nullptr) Grab(fKind, *selection.front());
  }
  editor.Update();
}
