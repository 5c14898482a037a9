// What the check editors share for their controls.
#pragma once

#include <cstdint>

// GetControlInteger, shared with the other operations' editors.
#include "operations/framework/EditorFields.h"

class UIDialog;

// The pop-up's entries are the count texts from firstText on: a layout's
// string list may run on into other texts, or find none where the texts are
// the check's own; the entries are then set from the check texts.
void SetPopupTexts(UIDialog& dialog, int32_t control, uint32_t firstText, int32_t count);
