#include "operations/actions/XAVRemoveOPI.h"

#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "color/ImageSampleRecord.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVListVisitor.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAMarkedContent.h"

namespace {
constexpr int32_t kTypeCode = 2075;
constexpr uint32_t kNameText = 400450;
constexpr uint32_t kSummaryText = 308125;
// Selection operators around the nested run: push 1, drop the top bit.
constexpr int32_t kPushOne = 1;
constexpr int32_t kDropTop = 5;

// Forms taken out of their content while the walk that visits them still
// holds them; deleted when a run ends or the library stops.
std::vector<XAElement*> gRemovedForms;

void DeleteRemovedForms() {
  std::vector<XAElement*> forms;
  forms.swap(gRemovedForms);
  for (XAElement* form : forms) delete form;
}

class RemoveOPIRegistration : public GModule {
 public:
  RemoveOPIRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveOPI",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveOPI); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {400450, "Remove OPI"},
        {112075, "Removed OPI"},
        {308125, "Removed OPI (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override {
    DeleteRemovedForms();
    SetStarted(false);
  }
};
RemoveOPIRegistration gRegistration;

ASAtom OPIKey() { return ASAtomFromString("OPI"); }

// The XObject dictionary of a stream; the null object otherwise.
CosObj StreamDict(CosObj stream) { return CosObjGetType(stream) == CosStream ? CosStreamDict(stream) : CosObj{}; }

bool HoldsOPI(CosObj dict) { return CosObjGetType(dict) == CosDict && CosDictKnown(dict, OPIKey()); }

CosObj FormDict(const XAForm& form) { return StreamDict(form.GetFormCosObj()); }

// The "Content" container that a replaced form left in its place.
bool IsReplacement(const XAElement& element) {
  const auto* marked = dynamic_cast<const XAMarkedContent*>(&element);
  return marked != nullptr && !marked->IsKindOf(kLayerKind) && marked->GetTag() == ASAtomFromString("Content");
}

// A new host image over a copy of the image's XObject without "OPI", placed
// and painted as the image is; null when the host fails.
PDEImage CopyWithoutOPI(XAImage& image) {
  const CosObj cos = image.GetImageCosObj();
  auto host = static_cast<PDEImage>(image.GetHostElement());
  PDEImage fresh = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    CosObj copy = CosObjCopy(cos, CosObjGetDoc(cos), false);
    CosDictRemove(CosStreamDict(copy), OPIKey());
    ASFixedMatrix m;
    image.GetMatrix(m);
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    const bool mask = image.IsImageMask();
    fresh = PDEImageCreateFromCosObj(&copy, &m, mask ? nullptr : PDEImageGetColorSpace(host),
                                     mask ? &gs.fillColorSpec : nullptr);
    PDEElementSetGState(fresh, &gs, sizeof gs);
    CopyImageInterpolateAndStructParents(host, fresh);
  });
  if (error != 0) {
    if (fresh != nullptr) PDERelease(fresh);
    return nullptr;
  }
  return fresh;
}

// Puts a host element into the content at the index and answers its new
// node, built (with its clip node) as the content builds its own.
XAElement* InsertHost(XAContainer& container, int32_t index, PDEElement host) {
  PDEContent carrier = PDEContentCreate();
  PDEContentAddElem(carrier, -1, host);
  GPtrArray added;
  container.InsertHostContentAt(carrier, index, added);
  PDERelease(carrier);
  return container.GetChild(index, kWholeElement);
}

// Runs an operation's execute pass over one element and what it holds.
void RunOver(XAElement& element, XAVOperation& operation) {
  operation.BeginRun();
  element.AcceptExecute(operation);
  operation.EndRun();
}
}  // namespace

XAVRemoveOPI::XAVRemoveOPI() { SetTypeCode(kTypeCode); }

XAVRemoveOPI::XAVRemoveOPI(const XAVRemoveOPI& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVImageChange(other),
      XAVFormChange(other),
      fKind(other.fKind),
      fKept(other.fKept),
      fKeptClip(other.fKeptClip) {
  if (fKept != nullptr) PDEAcquire(fKept);
  if (fKeptClip != nullptr) PDEAcquire(fKeptClip);
}

XAVRemoveOPI::~XAVRemoveOPI() { ReleaseKept(); }

XAVOperation* XAVRemoveOPI::Clone() const {
  auto* clone = new XAVRemoveOPI(*this);
  auto* self = const_cast<XAVRemoveOPI*>(this);
  self->ReleaseKept();
  self->fKind = -1;
  return clone;
}

void XAVRemoveOPI::ReleaseKept() {
  if (fKept != nullptr) PDERelease(fKept);
  fKept = nullptr;
  if (fKeptClip != nullptr) PDERelease(fKeptClip);
  fKeptClip = nullptr;
}

void XAVRemoveOPI::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

bool XAVRemoveOPI::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kSummaryText);
}

void XAVRemoveOPI::EndRun() {
  // The run inside a replaced form ends while the outer walk still holds
  // that form.
  if (fOuterEdit == nullptr) DeleteRemovedForms();
}

bool XAVRemoveOPI::EnterForm(XAElement& element) const {
  auto* form = dynamic_cast<XAForm*>(&element);
  return form == nullptr || !element.TopBit() || !HoldsOPI(FormDict(*form));
}

// ---- Images --------------------------------------------------------------------

bool XAVRemoveOPI::ApplyNewValue(XANode& node) {
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image == nullptr || !HoldsOPI(StreamDict(image->GetImageCosObj()))) return false;
  PDEImage fresh = CopyWithoutOPI(*image);
  if (fresh == nullptr) return false;
  ReleaseKept();
  fKept = image->ReplaceHostElement(fresh);
  fKind = static_cast<int32_t>(kImageKind);
  return true;
}

void XAVRemoveOPI::SwapKeptImage(XANode& node) {
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image == nullptr || fKept == nullptr || fKind != static_cast<int32_t>(kImageKind)) return;
  PDEElement incoming = fKept;
  fKept = image->ReplaceHostElement(incoming);
}

void XAVRemoveOPI::WriteReportEntry(XANode& element, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, element);
}

// ---- Forms ---------------------------------------------------------------------

void XAVRemoveOPI::VisitImage(XAElement& element) {
  if (fOuterEdit == nullptr) {
    XAVImageChange::VisitImage(element);
    return;
  }
  if (!element.TopBit() || !ApplyNewValue(element)) return;
  if (fOuterEdit->GetReportTarget() != nullptr && IsEnabled()) WriteReportEntry(element, fOuterEdit->GetReportTarget());
}

void XAVRemoveOPI::VisitForm(XAElement& element) {
  XAEditContext* edit = fOuterEdit != nullptr ? fOuterEdit : XAEditContext::Current();
  auto* form = dynamic_cast<XAForm*>(&element);
  if (edit == nullptr || form == nullptr || !element.TopBit() || !HoldsOPI(FormDict(*form))) return;
  Capture(form);
  ReplaceForm(*form, *edit, true);
}

void XAVRemoveOPI::ReplaceForm(XAForm& form, XAEditContext& edit, bool deferDelete) {
  XAContainer* container = form.GetParent();
  XAContent* content = form.GetContent();
  if (container == nullptr || content == nullptr) return;
  const int32_t page = form.GetPageNumber();
  if (edit.ShowsPage(page)) {
    double box[4];
    form.GetBoundingBox(box);
    edit.Redraw(box, box);
  }
  // The content is in page space while the form's content is built; its
  // copy goes inline into the page.
  CosDoc doc = CosObjGetDoc(form.GetFormCosObj());
  PDEContent copy = CopyContent(content->GetHostContent(), &doc);
  if (copy == nullptr) return;
  PDEContainer holder = PDEContainerCreate(ASAtomFromString("Content"), nullptr, true);
  PDEContainerSetContent(holder, copy);
  PDERelease(copy);
  fKind = static_cast<int32_t>(kFormKind);
  ReleaseKept();
  fKept = form.GetHostElement();
  PDEAcquire(fKept);
  fKeptClip = PDEElementGetClip(fKept);
  if (fKeptClip != nullptr) PDEAcquire(fKeptClip);
  if (edit.GetReportTarget() != nullptr && IsEnabled()) WriteReportEntry(form, edit.GetReportTarget());

  // The container goes in before the form, so that the form's clip is still
  // in use while it is handed on.
  int32_t index = container->IndexOf(&form);
  SetCurrentElementMap(container->GetElementMap());
  SetFactoryMatrix(container->GetMatrix());
  auto* replacement = new XAMarkedContent(holder, page);
  SetCurrentElementMap(nullptr);
  PDERelease(holder);
  const int32_t part = GetTargetIndexC(0);
  container->Insert(replacement, index, part == -1 ? kWholeElement : part);
  // Everything that the form drew stays clipped as the form was.
  XAVListVisitor clipper(form.GetClip(), 1);
  RunOver(*replacement, clipper);
  index = container->IndexOf(&form);
  container->Remove(&form, index);
  if (deferDelete)
    gRemovedForms.push_back(&form);
  else
    delete &form;
  // OPI images and proxies inside the former form go too. Their changes
  // live in the replacement's content, which undo takes out and redo makes
  // again; nothing inside is recorded on its own (an element inside a
  // container could not be found again by its location).
  XAVSelectionOperator select(kPushOne);
  XAVRemoveOPI inner;
  inner.SetEnabled(IsEnabled());
  inner.fOuterEdit = &edit;
  XAVSelectionOperator drop(kDropTop);
  RunOver(*replacement, select);
  {
    struct OutsideTheEdit {
      explicit OutsideTheEdit(XAEditContext* e) : edit(e) { XAEditContext::SetCurrent(nullptr); }
      ~OutsideTheEdit() { XAEditContext::SetCurrent(edit); }
      XAEditContext* edit;
    } outside(&edit);
    const size_t held = gRemovedForms.size();
    RunOver(*replacement, inner);
    // The forms replaced inside are out of every walk now.
    while (gRemovedForms.size() > held) {
      delete gRemovedForms.back();
      gRemovedForms.pop_back();
    }
  }
  RunOver(*replacement, drop);
  if (fOuterEdit == nullptr && deferDelete) edit.RecordChange(Clone());
}

void XAVRemoveOPI::RestoreForm(XAEditContext& edit) {
  XAElement* replacement = edit.FindElement(GetPageIndex(), GetIndexListA(), GetIndexListB(), GetIndexListC());
  XAContainer* container = replacement != nullptr ? replacement->GetParent() : nullptr;
  // Only the container that replaced the form goes: whatever else the
  // location leads to stays where it is.
  if (container == nullptr || fKept == nullptr || !IsReplacement(*replacement)) return;
  // The restored form takes the clip it had.
  PDEElementSetClip(fKept, fKeptClip);
  // Deleted through its content, which also lets the element map go of it.
  int32_t index = container->IndexOf(replacement);
  container->Delete(replacement, index);
  XAElement* form = InsertHost(*container, index, fKept);
  if (form == nullptr) return;
  if (edit.ShowsPage(form->GetPageNumber())) {
    double box[4];
    form->GetBoundingBox(box);
    edit.Redraw(box, box);
  }
}

void XAVRemoveOPI::UndoChange() {
  if (fKind != static_cast<int32_t>(kFormKind)) {
    XAVTarget::UndoChange();
    return;
  }
  if (XAEditContext* edit = XAEditContext::Current()) RestoreForm(*edit);
}

void XAVRemoveOPI::RedoChange() {
  if (fKind != static_cast<int32_t>(kFormKind)) {
    XAVTarget::RedoChange();
    return;
  }
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr) return;
  auto* form = dynamic_cast<XAForm*>(edit->FindElement(GetPageIndex(), GetIndexListA(), GetIndexListB(),
                                                       GetIndexListC()));
  if (form != nullptr && HoldsOPI(FormDict(*form))) ReplaceForm(*form, *edit, false);
}
