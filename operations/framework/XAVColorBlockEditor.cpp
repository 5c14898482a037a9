/*
 * Forwards the shared colour block's show, take, save and load to an installed editor, and
 * registers the block's English words as a module of its own. The state passed through consists of
 * references, so what an editor changes lands directly in the caller's variables.
 */
#include "operations/framework/XAVColorBlockEditor.h"

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "operations/framework/OperationLibrary.h"

namespace {
// Only the pointer is kept, so the editor must stay alive until it is replaced or removed.
const XAVColorBlockEditor* gEditor = nullptr;

// The block's words, the same in every editor that shows it.
class ColorBlockTexts : public GModule {
 public:
  // Runs when the global object below is constructed and only registers the module; the strings
  // wait for Init.
  ColorBlockTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    // Static, so the entries stay valid after Init returns.
    static const GStringTableEntry kTexts[] = {
        {471200, " Fill"}, {471201, " Stroke"}, {471202, "Repository Color"}, {471204, "Device Color"},
        {471205, "Load"},  {471206, "Gray"},    {471207, "RGB"},              {471208, "CMYK"},
        {471212, "C:"},    {471213, "M:"},      {471214, "Y:"},               {471215, "K:"},
        {471216, "%"},
    };
    // The count is taken from the array, so a text added there needs no second change.
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ColorBlockTexts gColorBlockTexts;
}  // namespace

void SetColorBlockEditor(const XAVColorBlockEditor* editor) { gEditor = editor; }

bool ShowColorBlock(UIDialog& dialog, int32_t baseId, XAVColorBlockState& state) {
  if (gEditor == nullptr || gEditor->show == nullptr) return false;
  gEditor->show(dialog, baseId, state);
  return true;
}

bool TakeColorBlock(UIDialog& dialog, int32_t baseId, int32_t control, XAVColorBlockState& state) {
  if (gEditor == nullptr || gEditor->take == nullptr) return false;
  gEditor->take(dialog, baseId, control, state);
  return true;
}

bool SaveColorBlock(XAParamStore& store, XARepositoryDocument& repository, int32_t& key, const GBytes& baseName,
                    const XAVColorBlockState& state) {
  if (gEditor == nullptr || gEditor->save == nullptr) return false;
  gEditor->save(store, repository, key, baseName, state);
  return true;
}

bool LoadColorBlock(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key,
                    XAVColorBlockState& state) {
  // On false the state keeps what the caller put in, presence flags included, so these need their
  // values before the load.
  if (gEditor == nullptr || gEditor->load == nullptr) return false;
  gEditor->load(store, repository, key, state);
  return true;
}
