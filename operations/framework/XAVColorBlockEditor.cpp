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
