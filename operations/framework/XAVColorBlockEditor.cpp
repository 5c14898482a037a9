#include "operations/framework/XAVColorBlockEditor.h"

namespace {
const XAVColorBlockEditor* gEditor = nullptr;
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
  if (gEditor == nullptr || gEditor->load == nullptr) return false;
  gEditor->load(store, repository, key, state);
  return true;
}
