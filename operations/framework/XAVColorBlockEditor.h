// The fill and stroke colour block that operation editors share: the
// panels' colour editor, which the panels install at start-up. Without one
// the block's controls stay as they are.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"

class UIDialog;
class XAColor;
class XAParamStore;
class XARepositoryDocument;

// What the block shows and changes: the two colours with their presence,
// the paint mode (1 none, 2 fill, 3 stroke, 4 fill and stroke) and the
// source each colour was chosen from (1 not chosen, 2 repository colour,
// 3 and 4 the selection's fill or stroke, 5 Gray, 6 RGB, 7 CMYK).
struct XAVColorBlockState {
  bool& fillPresent;
  XAColor& fill;
  bool& strokePresent;
  XAColor& stroke;
  int32_t& mode;
  int32_t& fillSource;
  int32_t& strokeSource;
};

// The block's controls are base + 100 to base + 121 (fill) and base + 200 to
// base + 221 (stroke).
struct XAVColorBlockEditor {
  // Shows the state in the controls.
  void (*show)(UIDialog& dialog, int32_t baseId, XAVColorBlockState& state);
  // Takes one changed control of the block back into the state.
  void (*take)(UIDialog& dialog, int32_t baseId, int32_t control, XAVColorBlockState& state);
  // Keeps the present colours with an operation's settings: each as a
  // named element of the repository document (a new name from the base name
  // when the key holds none), its name under key (fill) and key + 1
  // (stroke); the key advances by two.
  void (*save)(XAParamStore& store, XARepositoryDocument& repository, int32_t& key, const GBytes& baseName,
               const XAVColorBlockState& state) = nullptr;
  // Reads them back: a colour is present exactly when its element is found.
  void (*load)(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key,
               XAVColorBlockState& state) = nullptr;
};

// The editor stays the caller's; null removes it.
void SetColorBlockEditor(const XAVColorBlockEditor* editor);
// Each answers false, changing nothing, without an installed editor.
bool ShowColorBlock(UIDialog& dialog, int32_t baseId, XAVColorBlockState& state);
bool TakeColorBlock(UIDialog& dialog, int32_t baseId, int32_t control, XAVColorBlockState& state);
bool SaveColorBlock(XAParamStore& store, XARepositoryDocument& repository, int32_t& key, const GBytes& baseName,
                    const XAVColorBlockState& state);
bool LoadColorBlock(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key,
                    XAVColorBlockState& state);
