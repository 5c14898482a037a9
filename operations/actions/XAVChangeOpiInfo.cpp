#include "operations/actions/XAVChangeOpiInfo.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAForm.h"

namespace {
constexpr int32_t kTypeCode = 2061;
constexpr uint32_t kNameText = 410375;
constexpr uint32_t kSummaryText = 308126;

class ChangeOpiInfoRegistration : public GModule {
 public:
  ChangeOpiInfoRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeOpiInfo",
                      [] { return static_cast<XAVOperation*>(new XAVChangeOpiInfo(XAOPIInfo())); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410375, "Change Opi Info"},
        {112061, "Change OPI Info"},
        {308126, "Changed OPI (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeOpiInfoRegistration gRegistration;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

// The form's XObject dictionary when it holds "OPI" itself.
bool OwnsOPI(const XAForm& form) {
  const CosObj cos = form.GetFormCosObj();
  return CosObjGetType(cos) == CosStream && CosDictKnown(CosStreamDict(cos), Atom("OPI"));
}

// A new host form over a copy of the form's XObject whose OPI entry is a
// copy of its own (nested dictionaries included), placed as the form is;
// null when the host fails.
PDEForm CopyWithOwnOPI(XAForm& form) {
  const CosObj cos = form.GetFormCosObj();
  PDEElement host = form.GetHostElement();
  PDEForm fresh = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    const CosDoc doc = CosObjGetDoc(cos);
    CosObj copy = CosObjCopy(cos, doc, false);
    const CosObj dict = CosStreamDict(copy);
    CosDictPut(dict, Atom("OPI"), CosObjCopy(CosDictGet(CosStreamDict(cos), Atom("OPI")), doc, true));
    CosObj resources = CosDictGet(dict, Atom("Resources"));
    ASFixedMatrix matrix;
    PDEElementGetMatrix(host, &matrix);
    fresh = PDEFormCreateFromCosObj(&copy, &resources, &matrix);
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    PDEElementSetGState(fresh, &gs, sizeof gs);
  });
  if (error != 0) {
    if (fresh != nullptr) PDERelease(fresh);
    return nullptr;
  }
  return fresh;
}
}  // namespace

XAVChangeOpiInfo::XAVChangeOpiInfo() { SetTypeCode(kTypeCode); }

XAVChangeOpiInfo::XAVChangeOpiInfo(const XAOPIInfo& info) : fNew(info) { SetTypeCode(kTypeCode); }

XAVChangeOpiInfo::XAVChangeOpiInfo(const XAVChangeOpiInfo& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVFormChange(other),
      fNew(other.fNew),
      fOld(other.fOld),
      fKeptForm(other.fKeptForm) {
  if (fKeptForm != nullptr) PDEAcquire(fKeptForm);
}

XAVChangeOpiInfo::~XAVChangeOpiInfo() { ReleaseKeptForm(); }

XAVOperation* XAVChangeOpiInfo::Clone() const {
  auto* clone = new XAVChangeOpiInfo(*this);
  const_cast<XAVChangeOpiInfo*>(this)->ReleaseKeptForm();
  return clone;
}

void XAVChangeOpiInfo::ReleaseKeptForm() {
  if (fKeptForm != nullptr) PDERelease(fKeptForm);
  fKeptForm = nullptr;
}

void XAVChangeOpiInfo::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

bool XAVChangeOpiInfo::EnterForm(XAElement& element) const {
  auto* form = dynamic_cast<XAForm*>(&element);
  return form == nullptr || !OwnsOPI(*form);
}

bool XAVChangeOpiInfo::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kSummaryText);
}

bool XAVChangeOpiInfo::ApplyNewValue(XANode& node) {
  auto* form = dynamic_cast<XAForm*>(&node);
  // Only a proxy's own OPI dictionary takes the record, and only a record
  // that holds an OPI version has something to write (the one made from an
  // Action List holds none): otherwise nothing changes, so nothing is
  // counted or recorded as changed.
  if (form == nullptr || fNew.present == 0 || !OwnsOPI(*form)) return false;
  ReleaseKeptForm();
  fOld = XAOPIInfo();
  form->GetOPIInfo(fOld);
  PDEForm fresh = CopyWithOwnOPI(*form);
  if (fresh == nullptr) return false;
  fKeptForm = form->ReplaceHostElement(fresh);
  form->SetOPIInfo(fNew);
  return true;
}

void XAVChangeOpiInfo::SwapKeptForm(XANode& node) {
  auto* form = dynamic_cast<XAForm*>(&node);
  if (form == nullptr || fKeptForm == nullptr) return;
  PDEElement incoming = fKeptForm;
  fKeptForm = form->ReplaceHostElement(incoming);
}

void XAVChangeOpiInfo::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, node);
}
