// The pages of the Global Change palette's two categories, made by each
// category when its view is built, in tab order.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GBytes.h"

class GlobalChangePage;
class GlobalChangePalette;
class UIPanel;
class UIViewObject;

// The BOB language word of the layouts ("enUS").
inline constexpr int32_t kGlobalChangeLanguage = 0x656E5553;
// The frame every page takes inside its category: left, top, width, height.
#define GLOBAL_CHANGE_PAGE_VIEW(id) kClassView, id, kGlobalChangeLanguage, 30, 4, 5, 30, 490, 320, 34, 1, 2

// "Color", "Font", "Prepress" and "Image".
std::vector<GlobalChangePage*> MakeObjectPages(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette);
// "Position", "Page Boxes", "Remove" and "Page Numbers".
std::vector<GlobalChangePage*> MakePagePages(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette);

// The name under which a grab (a colour or a font taken from the
// selection) is kept in the clipboard document: the text of the id with one
// 16-bit unit of the counter's value appended, in the platform encoding.
GBytes GlobalChangeGrabName(int32_t textId, int32_t counter);

// Every page's layout and texts, registered at the palette module's start.
void RegisterGlobalChangePageLayouts();
// Releases what the pages keep of the document host (at unload).
void ReleaseGlobalChangePages();
