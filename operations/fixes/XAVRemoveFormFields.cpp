/*
 * Takes the form dictionary out of the document catalog and removes selected widget annotations,
 * as two independent steps. For the catalog, ApplyNewValue saves the dictionary in the repository
 * first and goes on only with a valid id; RestoreOldValue and ReapplyNewValue act only while that
 * id is held. For widgets, VisitAnnotation writes the report entry itself and leaves the removal
 * to XAVRemoveAnnotation. The saved id is thus both the sign that there is something to undo and
 * the handle of a copy that the destructor gives back.
 */
#include "operations/fixes/XAVRemoveFormFields.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVRemoveAnnotation.h"
#include "operations/fixes/XAVRepositoryCopies.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr uint32_t kNameText = 492475;
constexpr uint32_t kResultText = 308459;

class RemoveFormFieldsRegistration : public GModule {
 public:
  RemoveFormFieldsRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveFormFields",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveFormFields); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Form Fields"},
        {113163, "Removed form fields"},
        {kResultText, "Removed form fields"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Constructing this object during static initialization is what registers the module hook and the
// maker.
RemoveFormFieldsRegistration gRegistration;

ASAtom AcroFormKey() { return ASAtomFromString("AcroForm"); }

// The document's catalog when it is a dictionary.
bool CatalogOf(XANode& node, PDDoc& doc, CosObj& catalog) {
  // A node that is not a document fails the cast, so callers must test the result before they use
  // doc or catalog.
  auto* document = dynamic_cast<XADocument*>(&node);
  if (document == nullptr) return false;
  doc = document->GetHostDocument();
  return GetDocumentDict(doc, 2, catalog, CosDict);
}
}  // namespace

XAVRemoveFormFields::XAVRemoveFormFields() { SetTypeCode(kRemoveFormFieldsCode); }

// Copies the id too, so for a moment two objects name the same saved copy; Clone settles that by
// clearing the source. The virtual bases are named because the most derived class has to
// initialize them.
XAVRemoveFormFields::XAVRemoveFormFields(const XAVRemoveFormFields& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVDocumentLevelChange(other),
      fSavedId(other.fSavedId),
      fRemoved(other.fRemoved) {}

XAVRemoveFormFields::~XAVRemoveFormFields() { RemoveFromRepository(fSavedId); }

XAVOperation* XAVRemoveFormFields::Clone() const {
  auto* copy = new XAVRemoveFormFields(*this);
  // The id is mutable so that a const source can give it up. If it kept the id, its destructor
  // would remove the copy the clone needs for undo.
  fSavedId = -1;
  return copy;
}

void XAVRemoveFormFields::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveFormFields::VisitAnnotation(XANode& node) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  if (annotation == nullptr || !node.TopBit() || (annotation->GetSubtypeBit() & kAnnotWidget) == 0) return;
  XAEditContext* edit = XAEditContext::Current();
  // These conditions govern only the report entry, which is written while the annotation is still
  // in place; the removal below runs either way.
  if (edit != nullptr && edit->GetReportTarget() != nullptr && IsEnabled()) {
    XACosDict record = XACosDict::OpenChild(edit->GetReportTarget(), GetTypeCode(), false);
    WriteAnnotationEntry(record, node, false);
  }
  // Its own log flag stays off: the widget is reported here.
  XAVRemoveAnnotation remove;
  remove.RemoveFromPage(node);
}

bool XAVRemoveFormFields::ApplyNewValue(XANode& node) {
  // A copy from an earlier application is dropped first, and the id is reset so that each early
  // return below leaves undo with nothing to do.
  RemoveFromRepository(fSavedId);
  fSavedId = -1;
  PDDoc doc = nullptr;
  CosObj catalog;
  if (!CatalogOf(node, doc, catalog)) return false;
  const CosObj form = CosDictGet(catalog, AcroFormKey());
  if (CosObjGetType(form) != CosDict) return false;
  fSavedId = SaveInRepository(form, doc);
  // Nothing goes that undo could not put back.
  if (fSavedId < 0) return false;
  fRemoved = form;
  CosDictRemove(catalog, AcroFormKey());
  return true;
}

void XAVRemoveFormFields::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, document, false);
}

void XAVRemoveFormFields::RestoreOldValue(XANode& node) {
  PDDoc doc = nullptr;
  CosObj catalog;
  if (fSavedId < 0 || !CatalogOf(node, doc, catalog)) return;
  CosObj form = fRemoved;
  // The original dictionary is preferred, since references to it stay good; the repository copy
  // stands in when the handle no longer yields a dictionary.
  if (CosObjGetType(form) != CosDict) form = CopyFromRepository(fSavedId, doc);
  if (CosObjGetType(form) == CosDict) CosDictPut(catalog, AcroFormKey(), form);
}

void XAVRemoveFormFields::ReapplyNewValue(XANode& node) {
  PDDoc doc = nullptr;
  CosObj catalog;
  // The id is left alone, so undo and redo can alternate any number of times.
  if (fSavedId >= 0 && CatalogOf(node, doc, catalog) && CosDictKnown(catalog, AcroFormKey()))
    CosDictRemove(catalog, AcroFormKey());
}

// The record is not read: the message carries no count, however many widgets went.
bool XAVRemoveFormFields::Report(XACosDict&, ReportWriter& writer) {
  writer.AddResultMessage(kFixedSeverityText, kResultText);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
