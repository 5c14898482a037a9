/*
 * Lends UIColorEditor to the operations' settings editors through a table of four functions,
 * handed over when the module starts and withdrawn with null when it stops. The functions keep no
 * state: each makes a fresh editor and works on the caller's XAVColorBlockState.
 */
#include "panels/ColorBlockService.h"

#include "operations/framework/XAVColorBlock.h"
#include "panels/UIColorEditor.h"
#include "plugin/services/GModuleRegistry.h"

namespace {
// The operations' editors offer no selection colours.
UIColorEditor Editor(int32_t baseId) { return UIColorEditor(baseId, 0); }

void Show(UIDialog& dialog, int32_t baseId, XAVColorBlockState& s) {
  Editor(baseId).UpdateControls(dialog, s.fillPresent, s.fill, s.strokePresent, s.stroke, s.mode, s.fillKind,
                                s.strokeKind);
}

void Take(UIDialog& dialog, int32_t baseId, int32_t control, XAVColorBlockState& s) {
  Editor(baseId).HandleControl(dialog, control, s.fillPresent, s.fill, s.strokePresent, s.stroke, s.mode, s.fillKind,
                               s.strokeKind);
}

void Save(XAParamStore& store, XARepositoryDocument& repository, int32_t& key, const GBytes& baseName,
          const XAVColorBlockState& s) {
  // Storing and loading touch no dialog controls, so the base id is 0. Both presence flags precede
  // the colours here, whereas Show and Take pair each flag with its colour.
  Editor(0).SaveColors(store, repository, key, baseName, s.fillPresent, s.strokePresent, s.fill, s.stroke);
}

void Load(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key, XAVColorBlockState& s) {
  Editor(0).LoadColors(store, repository, key, s.fillPresent, s.strokePresent, s.fill, s.stroke);
}

const XAVColorBlockCalls kCalls = {&Show, &Take, &Save, &Load};

GPluginModule gColorBlockModule([] { InstallColorBlockService(true); }, [] { InstallColorBlockService(false); });
}  // namespace

void InstallColorBlockService(bool on) { SetColorBlockCalls(on ? &kCalls : nullptr); }
