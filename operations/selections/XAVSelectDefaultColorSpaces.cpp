/*
 * Marks pages, forms and the objects in them by how the device colours their content paints in
 * relate to the default colour spaces that the page or form defines. VisitPage and VisitForm get
 * one decision from Decide, push it on a stack and mark their own node; objects visited in between
 * take the top of that stack, and the matching end visit removes it. The device families come from
 * a walk over the content, or for a form from an answer kept at an earlier use. A page has to be
 * visited before its forms, since it sets the Cos document they use.
 */
#include "operations/selections/XAVSelectDefaultColorSpaces.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "color/XAColor.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVVisitors.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/AtomCosObjCache.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr int32_t kModeKey = 1;

const GStringTableEntry kTexts[] = {
    {492855, "Select Default Color Spaces"},
    {492856, "Default Color Spaces are used"},
    {492857, "Default Color Spaces are not as defined by PDF/X-3"},
};

XAVSelectionRegistration gDefaults("XAVSelectDefaultColorSpaces",
                                   {[] { return static_cast<XAVOperation*>(new XAVSelectDefaultColorSpaces); }},
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// A missing entry reads as a null object, so only a real entry counts as a defined default space.
bool Defined(const AtomCosObjCache& owner, const char* name) {
  return CosObjGetType(owner.Get(ASAtomFromString(name))) != CosNull;
}
}  // namespace

void FindUsedDeviceFamilies(XAContent& content, UsedDeviceFamilies& out) {
  out = UsedDeviceFamilies();
  GArray<XAColor> colors, values;
  XAVColorInfoCollector collector(&colors, &values, true);
  // Forms are pages of their own here: their default spaces are theirs.
  collector.SetEnterForms(false);
  content.AcceptExecute(collector);
  for (const XAColor& found : colors) {
    if (!found.IsValid()) {
      out.gray = true;  // the initial colour
      continue;
    }
    XAColor color(found);
    color.ResolveToBase(false);
    color.ConvertToProcess(false);
    switch (color.GetFamily()) {
      case kColorFamilyDeviceGray:
        out.gray = true;
        break;
      case kColorFamilyDeviceRGB:
        out.rgb = true;
        break;
      case kColorFamilyDeviceCMYK:
        out.cmyk = true;
        break;
      default:
        break;
    }
    // Nothing further can change the answer once all three are found.
    if (out.gray && out.rgb && out.cmyk) return;
  }
}

namespace {
// The tag of the families among the kept answers about forms.
const char kUsedFamiliesTag = 0;
}  // namespace

// The kept number holds one bit per family: 1 gray, 2 RGB, 4 CMYK. Content that paints in RGB and
// CMYK is kept as 6 and reads back as false, true, true. KeepUsedDeviceFamilies must pack the same
// bits.
bool KeptUsedDeviceFamilies(const XAForm& form, UsedDeviceFamilies& out) {
  uint32_t kept = 0;
  if (!XAVFormFindings::Kept(&kUsedFamiliesTag, form, kept)) return false;
  out.gray = (kept & 1) != 0;
  out.rgb = (kept & 2) != 0;
  out.cmyk = (kept & 4) != 0;
  return true;
}

void KeepUsedDeviceFamilies(const XAForm& form, const UsedDeviceFamilies& used) {
  XAVFormFindings::Keep(&kUsedFamiliesTag, form, (used.gray ? 1u : 0u) | (used.rgb ? 2u : 0u) | (used.cmyk ? 4u : 0u));
}

XAVSelectDefaultColorSpaces::XAVSelectDefaultColorSpaces(bool notAsPDFX3) : fNotAsPDFX3(notAsPDFX3) {
  gDefaults.Touch();
  SetTypeCode(3201);
}

// XAVOperation is a virtual base, so this constructor has to copy it itself; otherwise it would be
// default-constructed. The decision stack is left out, so a copy starts with no open page or form.
XAVSelectDefaultColorSpaces::XAVSelectDefaultColorSpaces(const XAVSelectDefaultColorSpaces& other)
    : XAVOperation(other), XAVSelection(other), fNotAsPDFX3(other.fNotAsPDFX3), fIntentClass(other.fIntentClass) {
  gDefaults.Touch();
}

void XAVSelectDefaultColorSpaces::GetName(GText& out) const { CopyLocalizedText(492855, out); }

void XAVSelectDefaultColorSpaces::WriteProperties(XAVPropertyDictionary& dict,
                                                  XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kModeKey, fNotAsPDFX3);
}

void XAVSelectDefaultColorSpaces::ReadProperties(const XAVPropertyDictionary& dict,
                                                 XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  bool mode = false;
  fNotAsPDFX3 = dict.GetBool(kModeKey, mode) && mode;
}

// Drops decisions left over from a run that stopped before its end visits.
void XAVSelectDefaultColorSpaces::BeginRun() { fStack.RemoveAll(); }

bool XAVSelectDefaultColorSpaces::Decide(const AtomCosObjCache& owner, XAContent* content, CosDoc doc,
                                         const XAForm* form, const UsedDeviceFamilies* kept) {
  bool decision = false;
  // Damaged content that the host cannot read selects nothing.
  RunInHostFrame([&] {
    const bool cmykDefined = Defined(owner, "DefaultCMYK");
    const bool grayDefined = Defined(owner, "DefaultGray");
    const bool rgbDefined = Defined(owner, "DefaultRGB");
    UsedDeviceFamilies used;
    // A kept answer replaces the walk over the content; without either, no family counts as used
    // and the decision is false.
    if (kept != nullptr) {
      used = *kept;
    } else if (content != nullptr) {
      FindUsedDeviceFamilies(*content, used);
      if (form != nullptr) KeepUsedDeviceFamilies(*form, used);
    }
    if (!fNotAsPDFX3) {
      decision = (used.cmyk && cmykDefined) || (used.rgb && rgbDefined) || (used.gray && grayDefined);
      return;
    }
    if (fIntentClass == 0 && doc != nullptr) fIntentClass = GetOutputIntentColorClass(doc);
    // A family needs a default space unless the output intent already covers it, and gray is
    // covered by a CMYK intent as well as by a gray one. With a CMYK intent, content in RGB and
    // gray without any default space is selected for its RGB alone.
    decision = (used.cmyk && fIntentClass != kOutputIntentCMYK && !cmykDefined) ||
               (used.rgb && fIntentClass != kOutputIntentRGB && !rgbDefined) ||
               (used.gray && fIntentClass != kOutputIntentCMYK && fIntentClass != kOutputIntentGray && !grayDefined);
  });
  return decision;
}

void XAVSelectDefaultColorSpaces::VisitPage(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page != nullptr) RunInHostFrame([&] { fCurrentDoc = PDDocGetCosDoc(page->GetHostDocument()); });
  const bool decision = page != nullptr && Decide(*page, page->GetContent(), fCurrentDoc);
  fStack.Append(decision ? 1 : 0);
  node.PushBit(decision);
}

void XAVSelectDefaultColorSpaces::VisitForm(XAElement& e) {
  auto* form = dynamic_cast<XAForm*>(&e);
  UsedDeviceFamilies kept;
  const bool known = form != nullptr && KeptUsedDeviceFamilies(*form, kept);
  // A form with a kept answer passes no content, so Decide neither walks it nor keeps the answer a
  // second time.
  const bool decision =
      form != nullptr && Decide(*form, known ? nullptr : form->GetContent(), fCurrentDoc, form, known ? &kept : nullptr);
  fStack.Append(decision ? 1 : 0);
  e.PushBit(decision);
}

void XAVSelectDefaultColorSpaces::VisitGraphicObject(XAElement& e) {
  // Outside any page or form the stack is empty and the object is marked as not selected.
  e.PushBit(fStack.Count() > 0 && fStack[fStack.Count() - 1] != 0);
}

void XAVSelectDefaultColorSpaces::Leave() {
  if (fStack.Count() > 0) fStack.RemoveAt(fStack.Count() - 1);
}
void XAVSelectDefaultColorSpaces::VisitPageEnd(XANode&) { Leave(); }
void XAVSelectDefaultColorSpaces::VisitFormEnd(XAElement&) { Leave(); }
