// The interface-language pop-up of the preferences dialogs: the first item
// keeps the host's language, the second is a separator, then one item per
// known language under its own name.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

class PopupMenu;

// Fills the pop-up and chooses the stored language's item (the first item
// when the stored text names no known language).
void FillLanguagePopup(PopupMenu& popup, const GText& sameAsHost, const GText& stored);
// The language code of an item; empty for the first two.
GText LanguageOfPopupItem(int32_t item);
