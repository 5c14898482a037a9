/*
 * Puts a spot-coloured cover over the page element it is applied to. ApplyNewValue gets a detached
 * element from MakeVarnish, inserts it at the index after the original and marks it as added;
 * MakeVarnish either clones and recolours the element or draws a filled path of the same extent.
 * RestoreOldValue and ReapplyNewValue find the place by position, the slot after the original, so
 * they rely on the child order that ApplyNewValue left. Between undo and redo the cover lives on
 * as the host element in fKept.
 */
#include "operations/actions/XAVCreateVarnish.h"

#include <memory>

#include "color/XAColor.h"
#include "color/XASpotColorCache.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVSplitSubpathsPart.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XAVItemTest.h"

namespace {
// WriteProperties and ReadProperties share these two keys, so a changed number would lose values
// that are already stored.
constexpr int32_t kColorantKey = 1;
constexpr int32_t kOverprintKey = 2;
constexpr uint32_t kNameText = 410360;
constexpr uint32_t kReportText = 308112;

class CreateVarnishRegistration : public GModule {
 public:
  CreateVarnishRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVCreateVarnish",
                      [] { return static_cast<XAVOperation*>(new XAVCreateVarnish(GBytes(), false)); });
  }
  void Init() override {
    // The name is the same in every language.
    static const GStringTableEntry kNeutral[] = {{kNameText, "Create Varnish"}};
    static const GStringTableEntry kTexts[] = {
        {112060, "Create Varnish"},
        {kReportText, "Created varnish object (%1x)"},
    };
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kNeutral, 1);
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
CreateVarnishRegistration gRegistration;

// A filled path over the host path (which it acquires) as a new element.
XAElement* FilledPath(PDEPath path, int32_t pageNumber) {
  // A null path becomes a null element, which MakeVarnish turns into no varnish at all.
  if (path == nullptr) return nullptr;
  PDEPathSetPaintOp(path, kPDEFill);
  auto* element = new XAPath(path, pageNumber);
  PDERelease(path);
  return element;
}

// Marks the element (and its runs or sub-paths) as added by this command.
void MarkAdded(XAElement& element) {
  XAVItemCounter mark(true);
  element.AcceptExecute(mark);
}
}  // namespace

XAVCreateVarnish::XAVCreateVarnish(const GBytes& colorant, bool overprint, int32_t /*unused*/)
    : fColorant(colorant), fOverprint(overprint) {
  SetTypeCode(kTypeCode);
}

// The first three bases are virtual, so this most derived class has to copy them itself; left out,
// they would be default constructed and the clone would lose their state. fKept stays null,
// because two objects sharing one reference would both release it.
XAVCreateVarnish::XAVCreateVarnish(const XAVCreateVarnish& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPathChange(other),
      XAVTextChange(other),
      XAVImageChange(other),
      XAVFormChange(other),
      XAVShadingChange(other),
      fColorant(other.fColorant),
      fOverprint(other.fOverprint) {}

XAVCreateVarnish::~XAVCreateVarnish() {
  // An undo that was not followed by a redo leaves a reference here.
  if (fKept != nullptr) PDERelease(fKept);
}

void XAVCreateVarnish::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVCreateVarnish::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetString(kColorantKey, fColorant, true);
  dict.SetBool(kOverprintKey, fOverprint);
}

void XAVCreateVarnish::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing key resets the member, so nothing from an earlier read survives. With an empty
  // colourant ApplyNewValue then refuses every element.
  if (!dict.GetString(kColorantKey, fColorant)) fColorant = GBytes();
  if (!dict.GetBool(kOverprintKey, fOverprint)) fOverprint = false;
}

bool XAVCreateVarnish::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kReportText);
}

GPtrArray* XAVCreateVarnish::GetDependencies() {
  auto* list = new GPtrArray;
  if (XAVItemCounterOperation* counter = GetItemCounter()) list->Append(static_cast<XAVOperation*>(counter));
  list->Append(static_cast<XAVOperation*>(this));
  return list;
}

// Recolours just the parts that the element already paints. The overprint flag is written even
// when it is false, so that the copy does not keep the original's setting; the second argument
// selects the fill (true) or the stroke (false).
void XAVCreateVarnish::PaintPath(XAElement& copy, const XAColor& varnish) const {
  if (copy.HasFill()) {
    copy.SetOverprint(fOverprint, true);
    copy.SetFillColor(varnish, false);
  }
  if (copy.HasStroke()) {
    copy.SetOverprint(fOverprint, false);
    copy.SetStrokeColor(varnish, false);
  }
}

void XAVCreateVarnish::PaintText(XAElement& copy, const XAColor& varnish) const {
  auto& text = static_cast<XAText&>(copy);
  for (int32_t i = 0; i < text.GetRunCount(); ++i)
    if (XATextRun* run = text.GetRun(i)) PaintPath(*run, varnish);
}

XAElement* XAVCreateVarnish::MakeVarnish(XAElement& element) const {
  XAColor varnish(0.0);
  // If the cache has no entry for the colourant, the colour set up above stays in use and the
  // element is still made.
  if (const XAColor* spot = XASpotColorCache::Get(fColorant)) varnish.Assign(*spot);
  varnish.ValidOrBlack();
  const int32_t page = element.GetPageNumber();
  std::unique_ptr<XAElement> made;
  if (element.IsKindOf(kPathKind)) {
    made.reset(element.CloneDetached());
    if (made) PaintPath(*made, varnish);
  } else if (element.IsKindOf(kTextKind)) {
    made.reset(static_cast<XAText&>(element).CloneSelectedRuns());
    // A text without selected runs gives a clone with no runs; it is deleted here so that no empty
    // text enters the container.
    if (made && static_cast<XAText&>(*made).GetRunCount() == 0) made.reset();
    if (made) PaintText(*made, varnish);
  } else if (element.IsKindOf(kImageKind) && static_cast<XAImage&>(element).IsImageMask()) {
    // A stencil of the same samples, painted in the varnish.
    made.reset(element.CloneDetached());
    if (made) {
      made->SetFillColor(varnish, false);
      made->SetOverprint(fOverprint, true);
    }
  } else {
    PDEPath cover = nullptr;
    if (element.IsKindOf(kImageKind)) {
      // The unit square placed exactly as the image is: a turned image gets
      // a turned quadrilateral.
      cover = CreateRectanglePath(0, 0, fixedOne, fixedOne, true);
      ASFixedMatrix placement;
      // The matrix scales, turns and moves the unit square. With a = 200, d = 100, h = 50, v = 60
      // and no skew, the cover reaches from (50, 60) to (250, 160).
      element.GetMatrix(placement);
      PDEElementSetMatrix(cover, placement);
    } else {
      // The form's box; for a shading the host's box of what it paints,
      // the area its clip leaves it.
      ASFixedRect box{};
      if (element.IsKindOf(kShadingElementKind))
        PDEElementGetBBox(element.GetHostElement(), &box);
      else
        element.GetBBox(box);
      // The box starts as all zeros, so an untouched one ends here too. Otherwise it is turned
      // into a corner and a size: left 10, bottom 20, right 110, top 70 gives the origin (10, 20),
      // width 100 and height 50.
      if (box.right <= box.left || box.top <= box.bottom) return nullptr;
      cover = CreateRectanglePath(box.left, box.bottom, box.right - box.left, box.top - box.bottom, true);
    }
    made.reset(FilledPath(cover, page));
    if (!made) return nullptr;
    made->SetOverprint(fOverprint, true);
    made->SetFillColor(varnish, false);
  }
  if (!made) return nullptr;
  // The varnish is seen only where the element is: it keeps the element's
  // clip.
  PDEElementSetClip(made->GetHostElement(), element.GetHostClip());
  return made.release();
}

bool XAVCreateVarnish::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  XAContainer* parent = element != nullptr ? element->GetParent() : nullptr;
  // A varnish needs a plate of its own.
  if (parent == nullptr || fColorant.Length() == 0) return false;
  XAElement* varnish = MakeVarnish(*element);
  if (varnish == nullptr) return false;
  // Later children are painted over earlier ones. For an element at index 4 the varnish goes to 5,
  // and the child that was at 5 moves to 6.
  int32_t at = element->GetIndex() + 1;
  parent->Insert(varnish, at, kWholeElement);
  MarkAdded(*varnish);
  return true;
}

void XAVCreateVarnish::WriteReportEntry(XANode& element, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, element);
}

void XAVCreateVarnish::RestoreOldValue(XANode& node) {
  auto* element = node.AsElement();
  XAContainer* parent = element != nullptr ? element->GetParent() : nullptr;
  if (parent == nullptr) return;
  int32_t at = element->GetIndex() + 1;
  XAElement* varnish = parent->GetChild(at, kWholeElement);
  if (varnish == nullptr) return;
  // A reference left from an earlier undo is dropped first, so that fKept holds at most one.
  if (fKept != nullptr) PDERelease(fKept);
  fKept = varnish->GetHostElement();
  // This must come before Delete, so that the host element outlives the wrapper that is removed
  // with it.
  PDEAcquire(fKept);
  parent->Delete(varnish, at);
}

void XAVCreateVarnish::ReapplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  XAContainer* parent = element != nullptr ? element->GetParent() : nullptr;
  if (parent == nullptr || fKept == nullptr) return;
  // Undo discarded the wrapper, so a new one is built around the kept host element. The factory is
  // told the page and the parent first, because CreateChild receives nothing but the host element.
  XAElementFactory factory;
  factory.SetPageNumber(element->GetPageNumber());
  factory.SetParent(parent);
  XAElement* varnish = factory.CreateChild(fKept);
  int32_t at = element->GetIndex() + 1;
  parent->Insert(varnish, at, kWholeElement);
  // The wrapper is new and has to be marked again, or a later selection of added objects would
  // miss it.
  MarkAdded(*varnish);
  // Balances the PDEAcquire in RestoreOldValue; the null below keeps the destructor from releasing
  // a second time.
  PDERelease(fKept);
  fKept = nullptr;
}
