// What the layout tables of the selection editors share: every editor is a
// sub-view at (253, 35) of 300 by 300, placed at (302, 35) on the other
// platform, invisible until the editor shows it; its controls follow.
#pragma once

#include <cstdint>

#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

inline constexpr int32_t kSelectionEditorOtherPlatform = 4;
// The language words of the frames that other interface languages use.
inline constexpr int32_t kSelectionEditorGerman = 0x64654445;    // "deDE"
inline constexpr int32_t kSelectionEditorItalian = 0x69744954;   // "itIT"
inline constexpr int32_t kSelectionEditorJapanese = 0x6A614A41;  // "jaJA"
// Text styles and key filters of the fields.
inline constexpr int32_t kSelectionFieldRight = 4020;
inline constexpr int32_t kSelectionCaptionLeftBold = 4060;
inline constexpr int32_t kSelectionPositiveIntegerKeys = 4;
inline constexpr int32_t kSelectionPositiveNumberKeys = 6;
// A pop-up's entries are the localised texts after this one, up to the
// first id without a text.
inline constexpr int32_t kSelectionTagFirstEntryBefore = 18;
// The words of the comparison modes are the texts after 439999.
inline constexpr int32_t kComparisonWordsBefore = 439999;
// The measurement units "Points" ... "Millimeters" are the texts after 1299.
inline constexpr int32_t kUnitPopupId = 1300;
inline constexpr int32_t kUnitWordsBefore = 1299;

// The head of a selection editor's words; its children follow, each ended
// by 0, and a last 0 ends them.
#define SELECTION_EDITOR_HEAD(viewId)                                                                        \
  kClassView, viewId, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300, 31, 6, kBobLanguageAny,                 \
      kSelectionEditorOtherPlatform, 302, 35, 300, 300, 34, 1, 2, 1
