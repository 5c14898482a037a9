// The fill and stroke colour block that several operations' settings
// editors share (the panels' UIColorEditor): it shows an operation's colour
// state in the dialog's controls, turns a control's change into a change of
// that state, and keeps the two colours with the operation's settings in the
// repository document. The panels sit above the operations and install the
// calls at start-up; without them the block shows nothing and no colour is
// stored or read.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"

class UIDialog;
class XAParamStore;
class XARepositoryDocument;

// Modes 1 none, 2 fill, 3 stroke, 4 fill and stroke; colour kinds 1 not
// chosen, 2 repository colour, 5 Gray, 6 RGB, 7 CMYK.
struct XAVColorBlockState {
  bool fillPresent = false;
  XAColor fill{-1.0};
  bool strokePresent = false;
  XAColor stroke{-1.0};
  int32_t mode = 1;
  int32_t fillKind = 1;
  int32_t strokeKind = 1;
};

struct XAVColorBlockCalls {
  // Fills the block's controls (ids from the base) from the state.
  void (*show)(UIDialog& dialog, int32_t baseId, XAVColorBlockState& state) = nullptr;
  // Applies the change of one control of the block; other ids change nothing.
  void (*take)(UIDialog& dialog, int32_t baseId, int32_t control, XAVColorBlockState& state) = nullptr;
  // The present colours under key and key + 1 (the key advances by two), as
  // named elements made from the base name.
  void (*save)(XAParamStore& store, XARepositoryDocument& repository, int32_t& key, const GBytes& baseName,
               const XAVColorBlockState& state) = nullptr;
  // The colours stored under key and key + 1: present exactly when found.
  void (*load)(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key, XAVColorBlockState& state) = nullptr;
};

// Null withdraws the calls.
void SetColorBlockCalls(const XAVColorBlockCalls* calls);

// Each does nothing (and answers false) without the calls.
bool ShowColorBlock(UIDialog& dialog, int32_t baseId, XAVColorBlockState& state);
bool TakeColorBlockControl(UIDialog& dialog, int32_t baseId, int32_t control, XAVColorBlockState& state);
bool SaveColorBlock(XAParamStore& store, XARepositoryDocument& repository, int32_t& key, const GBytes& baseName,
                    const XAVColorBlockState& state);
bool LoadColorBlock(const XAParamStore& store, XARepositoryDocument& repository, int32_t& key, XAVColorBlockState& state);
