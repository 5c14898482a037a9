// Change Page Box Layout rewrites the page boxes of every page that breaks
// the screen viewing layout (no pre-press boxes, the crop box equal to the
// media box) or the press layout (a trim box inside a bleed box inside the
// media box at minimum distances, and a crop box rule). The page box layout
// check's two rule tests decide which pages change; undo puts every box
// back as the page had it.
#pragma once

#include <vector>

#include "foundation/base/XARect.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kChangePageBoxLayoutCode = 3178;

class XAVChangePageBoxLayout : public XAVPageChange {
 public:
  // A layout other than 777 and 778 becomes 777, a crop option other than
  // 7777 and 7778 becomes 7778, a box number outside 1 to 5 becomes 1.
  XAVChangePageBoxLayout(int32_t layout, double mediaToBleed, double bleedToTrim, int32_t cropOption,
                         const std::vector<int32_t>& searchOrder);
  XAVChangePageBoxLayout(const XAVChangePageBoxLayout& other) = default;
  XAVOperation* Clone() const override { return new XAVChangePageBoxLayout(*this); }

  int32_t GetLayout() const { return fLayout; }
  // The default search order: art, trim, crop, bleed, media.
  static std::vector<int32_t> DefaultSearchOrder() { return {3, 4, 2, 5, 1}; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  double GetMediaToBleed() const { return fMediaToBleed; }
  double GetBleedToTrim() const { return fBleedToTrim; }
  int32_t GetCropOption() const { return fCropOption; }

  void SaveOldValue(XANode& page) override;
  // True when the page broke its layout's rules and was rewritten.
  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& page) override;
  void ReapplyNewValue(XANode& page) override;
  // The boxes are entries of the page dictionary.
  bool ChangesPageContent() const override { return false; }

 private:
  // The layout's controls on or off and its explanation.
  void ShowLayout(UIDialog& editor) const;
  bool Rewrite(class XAPage& page);
  void ScreenRewrite(XAPage& page);
  void PressRewrite(XAPage& page);
  // The first box of the search order that the page has, limited to the
  // media box.
  XARect FirstBox(const XAPage& page) const;

  int32_t fLayout;
  double fMediaToBleed, fBleedToTrim;
  int32_t fCropOption;
  int32_t fSearchOrder[5];
  // Media, bleed, crop, trim and art box as the page had them; all zero for
  // a box it lacked.
  XARect fSaved[5]{};
};
