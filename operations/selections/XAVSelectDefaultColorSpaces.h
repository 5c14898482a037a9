// The selection of pages and forms (and everything in them) by their
// default colour spaces: those whose content paints in a device family for
// which a default space is defined, or, against PDF/X-3, one for which a
// default space would be needed and is missing.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVSelection.h"
#include "platform/hostapi/Cos.h"

class AtomCosObjCache;
class XAContent;
class XAForm;

// The device families a page's or form's content paints in.
struct UsedDeviceFamilies {
  bool gray = false;
  bool rgb = false;
  bool cmyk = false;
};
// Spot colours count by their process alternate; painting in the initial
// colour counts as gray.
void FindUsedDeviceFamilies(XAContent& content, UsedDeviceFamilies& out);
// While a run only reads: the families of a form's content found at an
// earlier use that gave the form the same inherited state (false: none),
// and keeping them for the later uses.
bool KeptUsedDeviceFamilies(const XAForm& form, UsedDeviceFamilies& out);
void KeepUsedDeviceFamilies(const XAForm& form, const UsedDeviceFamilies& used);

class XAVSelectDefaultColorSpaces : public XAVSelection {
 public:
  // False: select where default spaces are used; true: where they are not
  // as PDF/X-3 defines them.
  explicit XAVSelectDefaultColorSpaces(bool notAsPDFX3 = false);
  XAVSelectDefaultColorSpaces(const XAVSelectDefaultColorSpaces& other);
  XAVOperation* Clone() const override { return new XAVSelectDefaultColorSpaces(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  // Listed apart from the other selections.
  int32_t GetListCategory() const override { return 6; }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  // Key 1 mode (boolean).
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void BeginRun() override;

  void VisitPage(XANode& page) override;
  void VisitForm(XAElement& form) override;
  // Marked with the decision of the innermost page or form.
  void VisitGraphicObject(XAElement& e) override;
  void VisitPageEnd(XANode& page) override;
  void VisitFormEnd(XAElement& form) override;

  bool GetMode() const { return fNotAsPDFX3; }
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  // For a form, the families kept from an earlier use stand for its
  // content, and those found are kept.
  bool Decide(const AtomCosObjCache& owner, XAContent* content, CosDoc doc, const XAForm* form = nullptr,
              const UsedDeviceFamilies* kept = nullptr);
  void Leave();

  bool fNotAsPDFX3;
  // The Cos document of the page visited last.
  CosDoc fCurrentDoc = nullptr;
  // The PDF/X output intent's colour class; 0 until first needed.
  int32_t fIntentClass = 0;
  // One decision per open page or form.
  GArray<uint8_t> fStack;
};
