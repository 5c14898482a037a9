// The layout and texts of the colour remapping rule dialog, which the
// palettes and dialogs layer runs for the Remap Color editor: the window
// 15000 with the From and To kinds, the overprint and one sub-view per kind
// (15100-15400 the From kinds, 15500-15700 the To kinds).
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVRemapColor.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Values for the layout words, not tags: kInvisible goes with tag 34, kModalLayer with tag 48 of
// the window. The pages of a group share one rectangle, so they all start hidden, and only the
// page of the chosen kind can be shown without overlap.
constexpr int32_t kInvisible = 2, kModalLayer = 3;
// Each macro expands to bare words of the layout: class, id, then properties as tag, count and
// values (30, 4, x, y, w, h is the frame), then 0 for an element without children or 1 when
// children follow up to a closing 0. RR_PAGE ends in 1, so each use needs its own 0 after the
// children; RR_COLOR_PAGE already brings it, as the second 0 after its colour field. RR_POPUP
// stores the id before its first entry's text: 15080 becomes 15079.
#define RR_CAPTION(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, text, 0
#define RR_RADIO(id, x, y) kClassRadioButton, id, 30, 4, x, y, 16, 16, 0
#define RR_FIELD(id, x, y) kClassEditField, id, 30, 4, x, y, 40, 22, 3, 1, 4020, 5, 1, 6, 0
#define RR_POPUP(id, x, y, w, firstText) kClassPopupMenu, id, 30, 4, x, y, w, 22, 18, 1, (firstText) - 1, 0
// A page of one kind, as high as its group leaves room for (From 215, To 158).
#define RR_PAGE(id, h) kClassView, id, kEditorLanguageEnUS, 30, 4, 5, 50, 215, h, 34, 1, kInvisible, 1
// A colour page: the repository colour or a process colour with its
// component rows, and the colour's field; ids from the page's id.
#define RR_COLOR_PAGE(b, h)                                                                                 \
  RR_PAGE(b, h), RR_RADIO(b + 1, 5, 0), kClassCaption, b + 2, 30, 4, 25, 0, 120, 16, 2, 1, 15102, 14, 1, 1, 0, \
      kClassTextButton, b + 3, 30, 4, 150, 0, 60, 22, 2, 1, 15103, 0, RR_RADIO(b + 4, 5, 30),                \
      RR_POPUP(b + 5, 25, 27, 150, 15190), RR_CAPTION(b + 6, 25, 60, 20, 15180), RR_FIELD(b + 7, 50, 57),   \
      RR_CAPTION(b + 8, 25, 85, 20, 15180), RR_FIELD(b + 9, 50, 82), RR_CAPTION(b + 10, 25, 110, 20, 15180), \
      RR_FIELD(b + 11, 50, 107), RR_CAPTION(b + 12, 25, 135, 20, 15180), RR_FIELD(b + 13, 50, 132),         \
      kClassColorField, b + 14, 30, 4, 120, 60, 60, 40, 0, 0
// A range row: component caption, "from", field, "% to", field, "%".
#define RR_RANGE_ROW(b, y)                                                                               \
  RR_CAPTION(b, 5, y + 3, 20, 15180), RR_CAPTION(b + 1, 25, y + 3, 30, 15203), RR_FIELD(b + 2, 55, y), \
      RR_CAPTION(b + 3, 100, y + 3, 35, 15205), RR_FIELD(b + 4, 135, y), RR_CAPTION(b + 5, 180, y + 3, 20, 15207)

// The pages are not in the order of the From popup: its entries follow FromKind (1000 to 1003),
// but kFromSpace uses page 15400, kFromColor 15100, kFromRange 15200 and kFromSpecial 15300. All
// Other Colors has no entry; caption 15015 lies over the popup's place instead. Ids inside a page
// count from its base, so colour page 15600 has its Load button at 15603 and range rows start 6
// apart. A To page must fit 158: the last field of a colour page ends at 132 + 22 = 154.
constexpr int32_t kDialogWords[] = {
    kClassDialogWindow, 15000, kEditorLanguageEnUS,  30, 4, 100, 100, 480, 340,  2, 1, 15000,  48, 1, kModalLayer,
        20, 1, 15001,  21, 1, 15002,  1,
    kClassGroupBox, 15011,  30, 4, 10, 10, 225, 275,  2, 1, 15011,  1,
        RR_POPUP(15012, 10, 20, 200, 15080),
        kClassCaption, 15015,  30, 4, 10, 23, 200, 16,  2, 1, 15015,  34, 1, kInvisible,  0,
        RR_COLOR_PAGE(15100, 215),
        RR_PAGE(15200, 215),
            RR_POPUP(15201, 5, 0, 150, 15190),
            RR_RANGE_ROW(15202, 35), RR_RANGE_ROW(15208, 65), RR_RANGE_ROW(15214, 95), RR_RANGE_ROW(15220, 125),
        0,
        RR_PAGE(15300, 215),
            RR_RADIO(15301, 5, 0), RR_CAPTION(15302, 25, 0, 180, 15302),
            RR_RADIO(15303, 5, 25), RR_CAPTION(15304, 25, 25, 180, 15304),
        0,
        RR_PAGE(15400, 215),
            RR_RADIO(15416, 5, 0), RR_CAPTION(15401, 25, 0, 180, 15401),
            RR_RADIO(15402, 5, 22), RR_CAPTION(15403, 25, 22, 180, 15403),
            RR_RADIO(15404, 5, 44), RR_CAPTION(15405, 25, 44, 180, 15405),
            RR_RADIO(15406, 5, 66), RR_CAPTION(15407, 25, 66, 180, 15407),
            RR_RADIO(15408, 5, 88), RR_CAPTION(15409, 25, 88, 180, 15409),
            RR_RADIO(15410, 5, 110), RR_CAPTION(15411, 25, 110, 180, 15411),
            RR_RADIO(15412, 5, 132), RR_CAPTION(15413, 25, 132, 180, 15413),
            RR_RADIO(15414, 5, 154), RR_CAPTION(15415, 25, 154, 190, 15415),
        0,
    0,
    kClassGroupBox, 15013,  30, 4, 245, 10, 225, 210,  2, 1, 15013,  1,
        RR_POPUP(15014, 10, 20, 200, 15090),
        RR_PAGE(15500, 158),  0,
        RR_COLOR_PAGE(15600, 158),
        RR_PAGE(15700, 158),
            RR_RADIO(15717, 5, 0), RR_CAPTION(15701, 25, 0, 180, 15401),
            RR_RADIO(15702, 5, 20), RR_CAPTION(15703, 25, 20, 180, 15403),
            RR_RADIO(15704, 5, 40), RR_CAPTION(15705, 25, 40, 180, 15405),
            RR_RADIO(15706, 5, 60), RR_CAPTION(15707, 25, 60, 180, 15407),
            RR_RADIO(15708, 5, 80), RR_CAPTION(15709, 25, 80, 180, 15409),
            RR_RADIO(15710, 5, 100), RR_CAPTION(15711, 25, 100, 180, 15411),
            RR_RADIO(15712, 5, 120),
            kClassCaption, 15715,  30, 4, 25, 120, 110, 16,  2, 1, 15715,  14, 1, 1,  0,
            kClassTextButton, 15716,  30, 4, 140, 117, 60, 22,  2, 1, 15716,  0,
        0,
    0,
    kClassGroupBox, 15003,  30, 4, 245, 225, 225, 70,  2, 1, 15003,  1,
        RR_RADIO(15004, 10, 20), RR_CAPTION(15005, 30, 20, 50, 15005),
        RR_RADIO(15006, 80, 20), RR_CAPTION(15007, 100, 20, 50, 15007),
        RR_RADIO(15008, 150, 20), RR_CAPTION(15009, 170, 20, 50, 15009),
    0,
    kClassTextButton, 15002,  30, 4, 280, 305, 90, 22,  2, 1, 15002,  0,
    kClassTextButton, 15001,  30, 4, 380, 305, 90, 22,  2, 1, 15001,  0,
    0};
#undef RR_CAPTION
#undef RR_RADIO
#undef RR_FIELD
#undef RR_POPUP
#undef RR_PAGE
#undef RR_COLOR_PAGE
#undef RR_RANGE_ROW
// Being constexpr, the table is made at compile time, so every word above must be a constant
// expression too.
constexpr XAVEditorTable kDialogTable = MakeEditorTable(kDialogWords);

// Popup entries need consecutive ids in the order of their enum: kToSpace is 2002 - 2000 = 2,
// hence text 15090 + 2 = 15092. The overprint texts run Keep, On, Off, unlike the Overprint values
// 1, 2, 0, so a value cannot be worked out from the position of its radio button. Pages 15400 and
// 15700 share the space names 15401 to 15411, so a changed text shows on both sides.
const GStringTableEntry kDialogTexts[] = {
    {15000, "Color Remapping Rule Dialog"}, {15001, "OK"}, {15002, "Cancel"}, {15003, "Overprint"},
    {15005, "Keep"}, {15007, "On"}, {15009, "Off"}, {15011, "From"}, {15013, "To"},
    {15015, "All Other Colors"}, {15080, "Color Space"}, {15081, "Color"}, {15082, "Color Range"},
    {15083, "Special Color"}, {15090, "Keep"}, {15091, "Color"}, {15092, "Color Space"},
    {15102, "Repository Color"}, {15103, "Load"}, {15180, "G:"}, {15181, "R:"}, {15182, "B:"}, {15183, "C:"},
    {15184, "M:"}, {15185, "Y:"}, {15186, "K:"}, {15190, "Device Gray"}, {15191, "Device RGB"},
    {15192, "Device CMYK"}, {15193, "Calibrated Gray"}, {15194, "Calibrated RGB"}, {15203, "from"},
    {15205, "% to"}, {15207, "%"}, {15302, "RGB and CMYK gray"}, {15304, "RGB and CMYK black"},
    {15401, "Device Gray"}, {15403, "Device RGB"}, {15405, "Device CMYK"}, {15407, "Calibrated Gray"},
    {15409, "Calibrated RGB"}, {15411, "Lab"}, {15413, "ICC tagged"}, {15415, "Separation, DeviceN and NChannel"},
    {15715, "Separation"}, {15716, "Load"},
};

}  // namespace

// Layout and texts are registered apart and meet only through the text ids, so an id used in the
// layout needs an entry in kDialogTexts as well.
void XAVRemapColor::RegisterDialogTables() {
  // The language matches the kEditorLanguageEnUS of the window and its pages. The count comes from
  // the array's size, so added entries are included without further change; a text with characters
  // beyond ASCII has to be written in the encoding named here.
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kDialogTexts,
                      static_cast<int32_t>(sizeof kDialogTexts / sizeof kDialogTexts[0]));
  // In spite of the function's name, this passes the layout with window 15000 as its root, not the
  // texts.
  RegisterUIStringTable(kDialogTable);
}
