/*
 * Forwards the colour block's four operations to an installed table of function pointers. Each
 * forwarder checks the table and its own entry, so a table may leave calls out. True means only
 * that the call was made, not that a colour was found or stored.
 */
#include "operations/framework/XAVColorBlock.h"

namespace {
// Borrowed, not copied: the table must outlive its use here or be withdrawn with null.
const XAVColorBlockCalls* gCalls = nullptr;
}  // namespace

void SetColorBlockCalls(const XAVColorBlockCalls* calls) { gCalls = calls; }

bool ShowColorBlock(UIDialog& dialog, int32_t baseId, XAVColorBlockState& state) {
  if (gCalls == nullptr || gCalls->show == nullptr) return false;
  gCalls->show(dialog, baseId, state);
  return true;
}

bool TakeColorBlockControl(UIDialog& dialog, int32_t baseId, int32_t control, XAVColorBlockState& state) {
  if (gCalls == nullptr || gCalls->take == nullptr) return false;
  gCalls->take(dialog, baseId, control, state);
  return true;
}

bool SaveColorBlock(XAParamStore& store, XARepositoryDocument& repository, int32_t& key, const GBytes& baseName,
                    const XAVColorBlockState& state) {
  // On false the key has not advanced by two, so keys the caller counts on from here lie two
  // lower.
  if (gCalls == nullptr || gCalls->save == nullptr) return false;
  gCalls->save(store, repository, key, baseName, state);
  return true;
}

bool LoadColorBlock(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key, XAVColorBlockState& state) {
  if (gCalls == nullptr || gCalls->load == nullptr) return false;
  gCalls->load(store, repository, key, state);
  return true;
}
