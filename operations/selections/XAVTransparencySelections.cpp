#include "operations/selections/XAVTransparencySelections.h"

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
const GStringTableEntry kTexts[] = {
    {492420, "Select Transparent Objects"},
    {492395, "Select Pages with Transparent Objects"},
    {410390, "Select objects that lie outside of a mask"},
};

XAVSelectionRegistration gTransparent("XAVSelectTransparentObjects",
                                      {[] { return static_cast<XAVOperation*>(new XAVSelectTransparentObjects); }},
                                      kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVSelectionRegistration gPages("XAVSelectPagesWithTransparency",
                                {[] { return static_cast<XAVOperation*>(new XAVSelectPagesWithTransparency); }},
                                nullptr, 0);
XAVSelectionRegistration gMask("XAVSelectOutsideMask",
                               {[] { return static_cast<XAVOperation*>(new XAVSelectOutsideMask); }}, nullptr, 0,
                               OperationGroup::kMaskSelection);

// Whether the element, drawn in black and clipped as on its page, sets any
// pixel within its box.
bool PaintsVisibly(XAElement& e) {
  PDEElement black = e.CopyHostInBlack();
  if (black == nullptr) return true;  // nothing to draw with: not known to be hidden
  bool painted = false;
  try {
    if (PDEClip clip = e.GetHostClip()) PDEElementSetClip(black, clip);
    ASFixedRect box{};
    e.GetBBox(box);
    painted = XAElement::RenderTestRect(box, black);
  } catch (...) {
    PDERelease(reinterpret_cast<PDEObject>(black));
    throw;
  }
  PDERelease(reinterpret_cast<PDEObject>(black));
  return painted;
}

// Tells the answers the finder keeps for forms from others kept for them.
const char kTransparencyTag = 0;

// Walks a page's content, into marked content, groups and forms, until an
// element that uses transparency is found.
class TransparencyFinder : public XAVOperation {
 public:
  uint32_t GetObjectMask() const override { return 0xFFFFFFFFu; }
  void VisitGraphicObject(XAElement& e) override { fFound = fFound || e.IsTransparent(); }
  bool ContinueWalk() override { return !fFound; }
  bool Found() const { return fFound; }
  // Whether a form's elements use transparency follows from their own
  // states and the one they take over: a use in the inherited state of an
  // earlier one takes its answer.
  void WalkFormUse(XAForm& form) override {
    uint32_t kept = 0;
    if (XAVFormFindings::Kept(&kTransparencyTag, form, kept)) {
      fFound = fFound || kept != 0;
      return;
    }
    const bool before = fFound;
    fFound = false;
    XAVOperation::WalkFormUse(form);
    XAVFormFindings::Keep(&kTransparencyTag, form, fFound ? 1 : 0);
    fFound = fFound || before;
  }

 private:
  bool fFound = false;
};
}  // namespace

XAVSelectTransparentObjects::XAVSelectTransparentObjects() {
  gTransparent.Touch();
  SetTypeCode(3143);
}

XAVSelectTransparentObjects::XAVSelectTransparentObjects(const XAVSelectTransparentObjects& other)
    : XAVOperation(other), XAVSelection(other) {
  gTransparent.Touch();
}

void XAVSelectTransparentObjects::GetName(GText& out) const { CopyLocalizedText(492420, out); }

void XAVSelectTransparentObjects::VisitGraphicObject(XAElement& e) { e.PushBit(e.IsTransparent()); }

XAVSelectPagesWithTransparency::XAVSelectPagesWithTransparency() {
  gPages.Touch();
  SetTypeCode(3148);
}

XAVSelectPagesWithTransparency::XAVSelectPagesWithTransparency(const XAVSelectPagesWithTransparency& other)
    : XAVOperation(other), XAVPageSelectionBase(other) {
  gPages.Touch();
}

void XAVSelectPagesWithTransparency::GetName(GText& out) const { CopyLocalizedText(492395, out); }

void XAVSelectPagesWithTransparency::VisitPage(XANode& node) {
  auto* page = node.IsKindOf(kPageKind) ? dynamic_cast<XAPage*>(&node) : nullptr;
  bool transparent = false;
  if (page != nullptr) {
    // The page's own answer looks at the annotations and at the direct
    // children of the content only; transparency nested in marked content
    // or groups counts too.
    transparent = page->HasTransparentChildren();
    XAContent* content = transparent ? nullptr : page->GetContent();
    if (content != nullptr) {
      TransparencyFinder finder;
      content->AcceptExecute(finder);
      transparent = finder.Found();
    }
  }
  node.PushBit(transparent);
}

XAVSelectOutsideMask::XAVSelectOutsideMask(GPtrArray* results) {
  gMask.Touch();
  SetTypeCode(2063);
  SetResultList(results);
}

XAVSelectOutsideMask::XAVSelectOutsideMask(const XAVSelectOutsideMask& other) : XAVOperation(other), XAVSelection(other) {
  gMask.Touch();
}

void XAVSelectOutsideMask::GetName(GText& out) const { CopyLocalizedText(410390, out); }

void XAVSelectOutsideMask::VisitGraphicObject(XAElement& e) {
  bool selected = false;
  if (XAClip* clip = e.GetClip()) {
    ASFixedRect box{};
    clip->GetBBox(box);
    // Only an element that overlaps its clip's box is rendered.
    selected = e.IsOutside(box) || !PaintsVisibly(e);
  }
  e.PushBit(selected);
  if (selected && fResults != nullptr) fResults->Append(static_cast<void*>(&e));
}
