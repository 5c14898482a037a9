/*
 * Registers the fix under its class name and carries it out on single images. ApplyNewValue has
 * the image bake its decode array and hands the result to fSaved; fApplied remembers whether that
 * happened. RestoreOldValue swaps the saved and current image, so running it again redoes the
 * change.
 */
#include "operations/fixes/XAVApplyDecodeArrays.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
class ApplyDecodeArraysRegistration : public GModule {
 public:
  ApplyDecodeArraysRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVApplyDecodeArrays",
                      [] { return static_cast<XAVOperation*>(new XAVApplyDecodeArrays); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {{113195, "Applied decode arrays"}};
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ApplyDecodeArraysRegistration gRegistration;
}  // namespace

XAVApplyDecodeArrays::XAVApplyDecodeArrays() { SetTypeCode(kApplyDecodeArraysCode); }

bool XAVApplyDecodeArrays::ApplyNewValue(XANode& node) {
  fApplied = false;
  // Drops what an earlier run saved, so that an undo cannot bring back another image's data.
  fSaved.Release();
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image == nullptr) return false;
  PDEImage baked = nullptr;
  fApplied = image->ApplyDecodeArray(baked);
  if (fApplied) fSaved.Replace(*image, reinterpret_cast<PDEElement>(baked));
  return false;
}

void XAVApplyDecodeArrays::RestoreOldValue(XANode& node) {
  auto* image = dynamic_cast<XAImage*>(&node);
  // Without the fApplied test, an image that was left alone would be swapped with an empty save.
  if (fApplied && image != nullptr) fSaved.Swap(*image);
}
