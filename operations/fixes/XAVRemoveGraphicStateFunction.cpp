/*
 * Removes one device-dependent function from an element's extended graphics state, with a single
 * implementation driven by a constant table row for each family. ApplyNewValue asks the element
 * whether it has the function, then takes a known replacement from the family's cache or performs
 * the removal and caches the outcome. It keeps the dictionaries from before and after, and undo
 * and redo simply set one or the other. The caches are shared by all objects of a class, so they
 * have to be emptied between runs: EndRun does it for every family, BeginRun for some.
 */
#include "operations/fixes/XAVRemoveGraphicStateFunction.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/fixes/XAVExtGStateCache.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"

namespace {

// The fields are positional: type codes, name text, report lines, test, removal, then the
// clear-at-start and mark-page flags. Codes and report lines must keep the same variant order;
// here variant 1 has code 1032 and reports text 301112, the one for text or line art.
const XAVRemoveGraphicStateFunction::Family kUndercolorRemoval = {
    {1031, 1032, 1033}, 410055, {301139, 301112, 301113},
    &XAElement::HasUndercolorRemovalFunction, &XAElement::RemoveUndercolorRemoval, true, false};
// The one family that sets the last flag, so its pages are noted as changed in the running edit.
const XAVRemoveGraphicStateFunction::Family kTransfer = {
    {1022, 1023, 1024}, 410050, {301133, 301100, 301101},
    &XAElement::HasTransferFunction, &XAElement::ResetTransfer, true, true};
// With both flags off, this family counts on EndRun and the module's Init to find its cache empty
// at the start of a run.
const XAVRemoveGraphicStateFunction::Family kHalftone = {
    {1025, 1026, 1027}, 410045, {301135, 301104, 301105},
    &XAElement::HasHalftoneDictionary, &XAElement::RemoveHalftone, false, false};
const XAVRemoveGraphicStateFunction::Family kBlackGeneration = {
    {1028, 1029, 1030}, 410035, {301137, 301108, 301109},
    &XAElement::HasBlackGenerationFunction, &XAElement::RemoveBlackGeneration, false, false};

// One cache per class, for the run in progress.
XAVExtGStateCache gUndercolorRemovalCache(-1), gTransferCache(-1), gHalftoneCache(-1), gBlackGenerationCache(-1);

// Registers three makers under one class name. The objects they make differ only in the type code
// that the constructor picks from the variant.
template <class Fix>
void AddVariants(const char* className) {
  AddOperationMaker(OperationGroup::kActionsAndFixes, className, [] { return static_cast<XAVOperation*>(new Fix(0)); });
  AddOperationMaker(OperationGroup::kActionsAndFixes, className, [] { return static_cast<XAVOperation*>(new Fix(1)); });
  AddOperationMaker(OperationGroup::kActionsAndFixes, className, [] { return static_cast<XAVOperation*>(new Fix(2)); });
}

class GraphicStateRemovalRegistration : public GModule {
 public:
  GraphicStateRemovalRegistration() {
    RegisterEditModuleHook(this);
    AddVariants<XAVRemoveUndercolorRemoval>("XAVRemoveUndercolorRemoval");
    AddVariants<XAVRemoveTransferFunction>("XAVRemoveTransferFunction");
    AddVariants<XAVRemoveObjectHalftone>("XAVRemoveObjectHalftone");
    AddVariants<XAVRemoveBlackGeneration>("XAVRemoveBlackGeneration");
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410035, "Remove Black Generation"},
        {410045, "Remove Halftone"},
        {410050, "Remove Transfer Function"},
        {410055, "Remove Undercolor Removal"},
        {301139, "Custom undercolor removal function removed"},
        {301112, "Custom undercolor removal function removed for text or line art"},
        {301113, "Custom undercolor removal function removed for image"},
        {301133, "Custom transfer function removed"},
        {301100, "Custom transfer function removed for text or line art"},
        {301101, "Custom transfer function removed for image"},
        {301135, "Custom halftone removed"},
        {301104, "Custom halftone removed for text or line art"},
        {301105, "Custom halftone removed for image"},
        {301137, "Custom black generation function removed"},
        {301108, "Custom black generation function removed for text or line art"},
        {301109, "Custom black generation function removed for image"},
        {111031, "Undercolor Removal function was removed"},
        {111032, "Undercolor Removal function for text and Line Art was removed"},
        {111033, "Undercolor Removal function for image was removed"},
        {111022, "Transfer function was removed"},
        {111023, "Transfer function for text and line art was removed"},
        {111024, "Transfer function for image was removed"},
        {111025, "Halftone was removed"},
        {111026, "Halftone for text and line art was removed"},
        {111027, "Halftone for image was removed"},
        {111028, "Black Generation function was removed"},
        {111029, "Black Generation function for text and Line Art was removed"},
        {111030, "Black Generation function for image was removed"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    // Covers all four caches, including those of the families whose BeginRun does not clear, so no
    // dictionary handle outlives a module session.
    ClearCaches();
    SetStarted(true);
  }
  void Exit() override {
    ClearCaches();
    SetStarted(false);
  }

 private:
  static void ClearCaches() {
    // The list holds addresses because a list of the caches themselves would hold copies, and
    // clearing those would leave the real ones filled.
    for (XAVExtGStateCache* cache : {&gUndercolorRemovalCache, &gTransferCache, &gHalftoneCache, &gBlackGenerationCache})
      cache->Clear();
  }
};
GraphicStateRemovalRegistration gRegistration;

// Undo and redo set the very dictionaries the element had, so that elements
// that shared one keep sharing it.
void SetState(XAElement& element, CosObj state) {
  // Neither state is a dictionary before a change, so undo or redo of an operation that changed
  // nothing sets nothing.
  if (CosObjGetType(state) == CosDict) element.SetExtGStateDict(state);
}

}  // namespace

// Each family must come with a cache of its own. In a shared one, an element due to lose its
// transfer function could be handed a dictionary that had only lost its halftone.
XAVRemoveGraphicStateFunction::XAVRemoveGraphicStateFunction(const Family& family, XAVExtGStateCache& cache,
                                                             int32_t variant)
    : fFamily(family), fCache(cache) {
  if (variant >= 0 && variant < 3) SetTypeCode(family.codes[variant]);
}

int32_t XAVRemoveGraphicStateFunction::GetVariant() const {
  // The variant is not stored but found again from the type code: in the transfer family 1024 is
  // at index 2, so the result is 2. A code outside the family gives -1, which callers must check
  // before using it as an index.
  for (int32_t i = 0; i < 3; ++i)
    if (fFamily.codes[i] == GetTypeCode()) return i;
  return -1;
}

void XAVRemoveGraphicStateFunction::GetName(GText& out) const { CopyLocalizedText(fFamily.nameText, out); }

void XAVRemoveGraphicStateFunction::BeginRun() {
  if (fFamily.clearsAtStart) fCache.Clear();
}

void XAVRemoveGraphicStateFunction::EndRun() { fCache.Clear(); }

void XAVRemoveGraphicStateFunction::NotePageChanged(const XAElement& element) const {
  if (!fFamily.marksPageChanged) return;
  // Outside a running edit there is nobody to tell, and the change itself still stands.
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(element.GetPageNumber(), true);
}

bool XAVRemoveGraphicStateFunction::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  // An element of a clipping path carries no graphics state of its own.
  if (element == nullptr || !element->HasGState()) return false;
  // Nothing to remove counts as no change, yet a family that marks pages still notes this
  // element's page.
  if (!(element->*fFamily.has)()) {
    NotePageChanged(*element);
    return false;
  }
  CosObj original;
  // Must be read before the removal: this dictionary is both the cache key and the state that undo
  // sets.
  element->GetExtGStateDict(original, false);
  CosObj replacement;
  // Say elements A and B share dictionary D. A misses, its removal yields D1, and the cache stores
  // D with D1; B then finds D and is given D1 directly. Both keep D as their old state, so undo
  // brings back the sharing.
  if (fCache.Find(original, replacement)) {
    element->SetExtGStateDict(replacement);
  } else {
    // The removal hands back the old value through this parameter, but it is not kept, because
    // undo works with the whole dictionary.
    CosObj removed;
    (element->*fFamily.remove)(removed);
    // Read back from the element, since the removal method decides which dictionary it ends up
    // with.
    element->GetExtGStateDict(replacement, false);
    fCache.Insert(original, replacement);
  }
  // Set on both paths, so an element served from the cache can be undone and redone like the one
  // that filled it.
  fOldState = original;
  fNewState = replacement;
  NotePageChanged(*element);
  return true;
}

void XAVRemoveGraphicStateFunction::RestoreOldValue(XANode& node) {
  if (auto* element = node.AsElement()) SetState(*element, fOldState);
}

void XAVRemoveGraphicStateFunction::ReapplyNewValue(XANode& node) {
  if (auto* element = node.AsElement()) SetState(*element, fNewState);
}

void XAVRemoveGraphicStateFunction::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, node);
}

bool XAVRemoveGraphicStateFunction::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t variant = GetVariant();
  // A variant of -1 would index before the start of the line texts, so such an operation adds no
  // line.
  if (variant >= 0) {
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    // Page numbers in the reference count from 0 and the report's from 1: page 0 is shown as 1.
    writer.AddCountedResult(kFixedSeverityText, fFamily.lineTexts[variant], OccurrencesOf(record), 1, ref.page + 1,
                            ref);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

XAVRemoveUndercolorRemoval::XAVRemoveUndercolorRemoval(int32_t variant)
    : XAVRemoveGraphicStateFunction(kUndercolorRemoval, gUndercolorRemovalCache, variant) {}

XAVRemoveTransferFunction::XAVRemoveTransferFunction(int32_t variant)
    : XAVRemoveGraphicStateFunction(kTransfer, gTransferCache, variant) {}

XAVRemoveObjectHalftone::XAVRemoveObjectHalftone(int32_t variant)
    : XAVRemoveGraphicStateFunction(kHalftone, gHalftoneCache, variant) {}

// Like its siblings, this class only chooses a table row and a cache. A further family needs both
// of these, a place in ClearCaches, its texts and an AddVariants line.
XAVRemoveBlackGeneration::XAVRemoveBlackGeneration(int32_t variant)
    : XAVRemoveGraphicStateFunction(kBlackGeneration, gBlackGenerationCache, variant) {}
