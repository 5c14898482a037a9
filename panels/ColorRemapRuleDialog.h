// The "Color Remapping Rule Dialog" of the Remap Color editor: the From
// kind with the page of its settings (a colour, a colour range, a special
// colour or a colour space), the To kind with its page (keep, a colour or a
// colour space) and the overprint. Every page keeps its own working values,
// so looking at another kind and back loses nothing; OK writes the rule
// from the pages of the kinds chosen, the others' fields coming back as a
// new rule has them. The Remap Color fix runs it through the service this
// file installs at plug-in start.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "operations/fixes/XAVRemapColor.h"
#include "ui/toolkit/UIDialog.h"

class ColorRemapRuleDialog : public UIModalDialog {
 public:
  enum : int32_t { kDefinition = 15000, kOK = 15001, kCancel = 15002 };

  explicit ColorRemapRuleDialog(const XARemapRule& rule);
  // Resets the rule to a new rule's values, then writes the kinds, the
  // overprint and the settings of the chosen kinds' pages.
  void StoreInto(XARemapRule& rule) const;

 protected:
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  // A colour page (source page 15100, target page 15600).
  void RefreshColorPage(int32_t base, const XAColor& color);
  void ColorPageControl(int32_t base, int32_t id, XAColor& color);
  void RefreshRangePage();
  void RefreshSpacePages();

  int32_t fKind;
  int32_t fTargetKind;
  int32_t fOverprint;
  XAColor fSourceColor;
  int32_t fRangeModel;
  double fRanges[8];
  int32_t fSpecial;
  int32_t fSourceSpace;
  XAColor fTargetColor;
  int32_t fTargetSpace;
  XAColor fTargetSeparation{-1.0};
};

// Runs the dialog on the rule; true on OK, with the rule rewritten.
bool RunColorRemapRuleDialogOn(XARemapRule& rule);
