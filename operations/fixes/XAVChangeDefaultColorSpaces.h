// Change Default Color Spaces: sets or removes the default colour spaces
// ("DefaultGray", "DefaultRGB", "DefaultCMYK") of pages and form XObjects.
// Each of the three is a colour whose space becomes the default, or none,
// which removes the entry; with "only if absent" an existing entry stays.
// The page model writes the entries into resources of the page or form's
// own, so resources that other pages share keep theirs.
#pragma once

#include <memory>

#include "color/XAColor.h"
#include "operations/framework/XAVChangeBases.h"

class AtomCosObjCache;

inline constexpr int32_t kChangeDefaultColorSpacesCode = 3200;

class XAVChangeDefaultColorSpaces : public XAVPageChange, public XAVFormChange {
 public:
  XAVChangeDefaultColorSpaces();
  XAVChangeDefaultColorSpaces(const XAVChangeDefaultColorSpaces& other);
  XAVOperation* Clone() const override { return new XAVChangeDefaultColorSpaces(*this); }

  // Each colour or null for none; the fix keeps copies.
  void SetDefaultColors(const XAColor* gray, const XAColor* rgb, const XAColor* cmyk);
  const XAColor* GetGray() const { return fGray.get(); }
  const XAColor* GetRGB() const { return fRGB.get(); }
  const XAColor* GetCMYK() const { return fCMYK.get(); }
  void SetOnlyIfAbsent(bool on) { fOnlyIfAbsent = on; }
  bool IsOnlyIfAbsent() const { return fOnlyIfAbsent; }

  void GetName(GText& out) const override;
  // The colours as elements in the repository document under the object
  // keys (gray, CMYK, RGB in turn), then key 1 "only if absent".
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // One pop-up per default (gray, RGB, CMYK): "Remove", the current
  // profile, then the generic profiles of its kind; the check box "Only if
  // absent".
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return 0x10010; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void VisitPage(XANode& page) override;
  // A recorded change is undone where it was made: on its page or its form.
  void UndoChange() override;
  void RedoChange() override;

  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode& node) override;
  void WriteReportEntry(XANode& node, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& node) override;
  void ReapplyNewValue(XANode& node) override { ApplyNewValue(node); }

 private:
  bool SetDefault(AtomCosObjCache& holder, CosDoc doc, const char* entry, const XAColor* color, CosObj& old);

  // The copy of a space made for the pages of one document.
  struct Shared {
    CosDoc doc = nullptr;
    CosObj source{}, copy{};
  };

  std::unique_ptr<XAColor>& ColorOfPopup(int32_t popup);
  const XAColor* ColorOfPopup(int32_t popup) const;

  std::unique_ptr<XAColor> fGray, fRGB, fCMYK;
  bool fOnlyIfAbsent = false;
  // The entries as they were (null objects for absent ones), in the order
  // gray, CMYK, RGB.
  CosObj fOld[3] = {};
  Shared fShared[3];
  bool fPageLevel = false;
  XANode* fVisitedPage = nullptr;
};
