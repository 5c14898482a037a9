// The words that the selection editors' layout tables share: the editor
// view's header and the plain control records, with the language, text
// style and key filter words they use.
#pragma once

#include <cstdint>

#include "operations/selections/XAVComparisonMode.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

inline constexpr int32_t kTextStyleFieldLeft = 4010;
inline constexpr int32_t kTextStyleFieldRight = 4020;
inline constexpr int32_t kKeyFilterPositiveNumber = 6;
inline constexpr int32_t kKeyFilterPositiveInteger = 4;
inline constexpr int32_t kKeyFilterNumber = 5;
inline constexpr int32_t kTextStyleCaptionLeftBold = 4060;
inline constexpr int32_t kKeyFilterPageRange = 7;
// The frame every platform but Windows uses in place of the view's own.
inline constexpr int32_t kEditorOtherPlatform = 4;

// The editor's view, invisible until the editor shows it; its controls
// follow and a 0 closes it.
#define SELECTION_EDITOR_VIEW(id)                                                                            \
  kClassView, id, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300, 31, 6, kBobLanguageAny, kEditorOtherPlatform, \
      302, 35, 300, 300, 34, 1, 2, 1
#define SELECTION_CAPTION_OF(classCode, id, x, y, w, h, text) classCode, id, 30, 4, x, y, w, h, 2, 1, text, 0
#define SELECTION_CAPTION(id, x, y, w, h, text) SELECTION_CAPTION_OF(kClassCaption, id, x, y, w, h, text)
#define SELECTION_CHECKBOX(id, x, y) kClassCheckBox, id, 30, 4, x, y, 16, 16, 0
// A pop-up whose entries are the texts from firstText on, up to the first
// id without a text.
#define SELECTION_POPUP(id, x, y, w, h, firstText) kClassPopupMenu, id, 30, 4, x, y, w, h, 18, 1, (firstText) - 1, 0
// A numeric selection's comparison pop-up and the value field beside it,
// right-aligned, with its key filter.
#define SELECTION_COMPARISON(popup, field, filter)                                                  \
  SELECTION_POPUP(popup, 10, 19, 140, 22, kComparisonWordTexts), kClassEditField, field, 30, 4, 155, 20, 50, 22, 3, 1, \
      kTextStyleFieldRight, 5, 1, filter, 0
