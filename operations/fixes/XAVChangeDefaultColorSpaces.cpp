#include "operations/fixes/XAVChangeDefaultColorSpaces.h"

#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAPath.h"

namespace {
constexpr int32_t kOnlyIfAbsentKey = 1;
constexpr int32_t kGrayKey = 0x7FFFFFF0, kCMYKKey = 0x7FFFFFF1, kRGBKey = 0x7FFFFFF2;
constexpr uint32_t kNameText = 492850, kSummaryText = 308509;
// The entries in the order the old values are kept.
const char* const kEntries[3] = {"DefaultGray", "DefaultCMYK", "DefaultRGB"};

class ChangeDefaultColorSpacesRegistration : public GModule {
 public:
  ChangeDefaultColorSpacesRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeDefaultColorSpaces",
                      [] { return static_cast<XAVOperation*>(new XAVChangeDefaultColorSpaces); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Default Color Spaces"},
        {113200, "Set default color spaces"},
        {kSummaryText, "Changed default color spaces (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeDefaultColorSpacesRegistration gRegistration;

std::unique_ptr<XAColor> CopyOf(const XAColor* color) {
  return color != nullptr ? std::make_unique<XAColor>(*color) : nullptr;
}

bool Exists(CosObj o) { return CosObjGetType(o) != CosNull; }

int SlotOf(const char* entry) {
  for (int i = 0; i < 3; ++i)
    if (std::string(kEntries[i]) == entry) return i;
  return 0;
}

// The node's resource cache and the document its entries go into.
AtomCosObjCache* HolderOf(XANode& node, CosDoc& doc) {
  if (auto* page = dynamic_cast<XAPage*>(&node)) {
    doc = CosObjGetDoc(page->GetPageDict());
    return page;
  }
  if (auto* form = dynamic_cast<XAForm*>(&node)) {
    const CosObj cos = form->GetFormCosObj();
    if (!Exists(cos)) return nullptr;
    doc = CosObjGetDoc(cos);
    return form;
  }
  return nullptr;
}

void NotePageChanged(XANode& node) {
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(node.GetPageNumber(), true);
}

void WriteColor(XAVPropertyDictionary& dict, XARepositoryDocument* repository, int32_t key, const XAColor* color,
                int32_t typeCode) {
  if (color == nullptr) {
    dict.Remove(key);
    return;
  }
  GBytes name;
  if (!dict.GetString(key, name)) {
    name = MakeRepositoryName(repository, GBytes(std::to_string(typeCode).c_str()));
    dict.SetString(key, name, true);
  }
  // The colour travels as the fill of a small filled rectangle.
  PDEPath carrier = CreateRectanglePath(0, 0, 0x640000, 0x640000, false);
  if (carrier == nullptr) return;
  PDEPathSetPaintOp(carrier, kPDEFill);
  {
    XAPath path(carrier);
    path.SetFillColor(*color, false);
    StoreRepositoryElement(repository, name, reinterpret_cast<PDEElement>(carrier));
  }
  PDERelease(reinterpret_cast<PDEObject>(carrier));
}

std::unique_ptr<XAColor> ReadColor(const XAVPropertyDictionary& dict, XARepositoryDocument* repository, int32_t key) {
  GBytes name;
  if (!dict.GetString(key, name)) return nullptr;
  PDEElement carrier = FindRepositoryElement(repository, name);
  if (carrier == nullptr) return nullptr;
  auto color = std::make_unique<XAColor>(-1.0);
  {
    XAPath path(reinterpret_cast<PDEPath>(carrier));
    path.GetFillColor(*color);
  }
  PDERelease(reinterpret_cast<PDEObject>(carrier));
  return color;
}
}  // namespace

XAVChangeDefaultColorSpaces::XAVChangeDefaultColorSpaces() {
  SetTypeCode(kChangeDefaultColorSpacesCode);
  for (CosObj& old : fOld) old = CosNewNull();
}

XAVChangeDefaultColorSpaces::XAVChangeDefaultColorSpaces(const XAVChangeDefaultColorSpaces& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      XAVFormChange(other),
      fGray(CopyOf(other.fGray.get())),
      fRGB(CopyOf(other.fRGB.get())),
      fCMYK(CopyOf(other.fCMYK.get())),
      fOnlyIfAbsent(other.fOnlyIfAbsent),
      fPageLevel(other.fPageLevel),
      fVisitedPage(other.fVisitedPage) {
  for (int i = 0; i < 3; ++i) fOld[i] = other.fOld[i];
}

void XAVChangeDefaultColorSpaces::SetDefaultColors(const XAColor* gray, const XAColor* rgb, const XAColor* cmyk) {
  fGray = CopyOf(gray);
  fRGB = CopyOf(rgb);
  fCMYK = CopyOf(cmyk);
}

void XAVChangeDefaultColorSpaces::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeDefaultColorSpaces::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  WriteColor(dict, repository, kGrayKey, fGray.get(), GetTypeCode());
  WriteColor(dict, repository, kCMYKKey, fCMYK.get(), GetTypeCode());
  WriteColor(dict, repository, kRGBKey, fRGB.get(), GetTypeCode());
  dict.SetBool(kOnlyIfAbsentKey, fOnlyIfAbsent);
}

void XAVChangeDefaultColorSpaces::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fGray = ReadColor(dict, repository, kGrayKey);
  fCMYK = ReadColor(dict, repository, kCMYKKey);
  fRGB = ReadColor(dict, repository, kRGBKey);
  if (!dict.GetBool(kOnlyIfAbsentKey, fOnlyIfAbsent)) fOnlyIfAbsent = false;
}

void XAVChangeDefaultColorSpaces::VisitPage(XANode& page) {
  fVisitedPage = &page;
  XAVPageChange::VisitPage(page);
}

void XAVChangeDefaultColorSpaces::UndoChange() {
  if (fPageLevel)
    UndoOnPage(*this);
  else
    ForwardToTargetA();
}

void XAVChangeDefaultColorSpaces::RedoChange() {
  if (fPageLevel)
    RedoOnPage(*this);
  else
    ForwardToTargetB();
}

bool XAVChangeDefaultColorSpaces::SetDefault(AtomCosObjCache& holder, CosDoc doc, const char* entry,
                                             const XAColor* color, CosObj& old) {
  const ASAtom name = ASAtomFromString(entry);
  old = holder.Get(name);
  if (color == nullptr) {
    if (!Exists(old)) return false;
    holder.MarkRemoved(name);
    return true;
  }
  if (Exists(old) && fOnlyIfAbsent) return false;
  XAColor valid(*color);
  valid.ValidOrBlack();
  const CosObj fresh = valid.GetCosColorSpace();
  // A device space cannot stand for itself.
  if (CosObjGetType(fresh) != CosArray) return false;
  if (Exists(old) && CosObjDeepEqual(fresh, old)) return false;
  // Pages given the same space share one object in their document.
  Shared& shared = fShared[SlotOf(entry)];
  if (shared.doc != doc || !Exists(shared.copy) || !CosObjDeepEqual(shared.source, fresh)) {
    CosObj copy = CopyCosObjToDoc(fresh, doc, true);
    if (!Exists(copy)) return false;
    InternCosObject(copy);
    shared = Shared{doc, fresh, copy};
  }
  holder.Put(name, shared.copy);
  return true;
}

bool XAVChangeDefaultColorSpaces::ApplyNewValue(XANode& node) {
  CosDoc doc = nullptr;
  AtomCosObjCache* holder = HolderOf(node, doc);
  if (holder == nullptr) return false;
  fPageLevel = dynamic_cast<XAPage*>(&node) != nullptr;
  bool changed = SetDefault(*holder, doc, "DefaultCMYK", fCMYK.get(), fOld[1]);
  changed = SetDefault(*holder, doc, "DefaultGray", fGray.get(), fOld[0]) || changed;
  changed = SetDefault(*holder, doc, "DefaultRGB", fRGB.get(), fOld[2]) || changed;
  if (changed) NotePageChanged(node);
  return changed;
}

void XAVChangeDefaultColorSpaces::RestoreOldValue(XANode& node) {
  CosDoc doc = nullptr;
  AtomCosObjCache* holder = HolderOf(node, doc);
  if (holder == nullptr) return;
  for (int i = 0; i < 3; ++i) {
    const ASAtom name = ASAtomFromString(kEntries[i]);
    if (Exists(fOld[i]))
      holder->Put(name, fOld[i]);
    else
      holder->MarkRemoved(name);
  }
  NotePageChanged(node);
}

void XAVChangeDefaultColorSpaces::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  if (auto* element = dynamic_cast<XAElement*>(&node))
    WriteObjectEntry(record, *element, true);
  else
    WritePageEntry(record, node, true);
}

bool XAVChangeDefaultColorSpaces::Report(XACosDict& record, ReportWriter& writer) {
  bool allFixed = true;
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    const bool fixed = IsWarningRecord(record);
    allFixed = allFixed && fixed;
    GText line;
    CopyLocalizedText(kSummaryText, line);
    line.Format1(GText(OccurrencesOf(record)));
    writer.AddResult(fixed ? kFixedSeverityText : kErrorSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return allFixed;
}
