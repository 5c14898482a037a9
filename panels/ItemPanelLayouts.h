// The compiled layouts the two control panels share in form: the palette
// window with its list and tabs, the Managing and Description panes and the
// password, wrong-password and not-importable dialogs. Their ids and texts
// follow the kind's base (4000 or 14000).
#pragma once

#include "panels/ItemListKeeper.h"

void RegisterItemPanelLayouts(const ItemPanelKind& kind);
