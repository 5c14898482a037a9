/*
 * Holds the shared dialog and pane layouts as integer arrays and registers the set of one panel
 * kind. A macro takes the base, 4000 or 14000, and derives the definition ids and most text
 * numbers from it, so both kinds keep the same geometry and control ids. A property is written as
 * its code, the number of its values and the values, as in 30, 4, x, y, width, height. In a window
 * or pane a 1 then leads to the child controls and a final 0 closes them; a child ends with its
 * own 0. A wrong count would shift everything after it.
 */
#include "panels/ItemPanelLayouts.h"

#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "panels/PanelLayoutMacros.h"

namespace {
// The ASCII letters e, n, U and S, one to a byte; it follows the class and the id in each window
// or pane layout.
constexpr int32_t kEnglish = 0x656E5553;

// The palette: the list of entries over the tabs; the panes stand below the
// tabs.
#define PANEL_WINDOW(b)                                                                      \
  {kClassDialogWindow, b, kEnglish,  30, 4, 100, 100, 300, 505,  2, 1, b,  48, 1, 2,  1,      \
   kClassListBox, (b) + 5,  30, 4, 10, 10, 280, 170,  29, 1, (b) + 6,  0,                     \
   kClassTabPages, (b) + 10,  30, 4, 10, 188, 280, 24,  7, 1, (b) + 1,  0,                    \
   0}
// Base 4000 gives window 4000, list 4005 with double-click message 4006, and tabs 4010. Control
// ids are separate from definition ids: the password dialog's definition is 4005 too. The tabs end
// at y 212, which leaves room for the panes at y 220.
constexpr int32_t kProfileWindow[] = PANEL_WINDOW(4000);
constexpr int32_t kActionListWindow[] = PANEL_WINDOW(14000);

// Fields start at x 105 in the panes, and 105 + 175 reaches the pane's full width of 280.
#define FIELD(id, x, y) kClassEditField, id, 30, 4, x, y, 175, 20, 0
#define BUTTON(id, x, y, w, text) kClassTextButton, id, 30, 4, x, y, w, 22, 2, 1, text, 0

// Caption 5 covers y 0 to 120, the same area as the fields, so the two must not be visible
// together. The lower buttons form columns at 0, 95 and 190, each 90 wide with a gap of 5. The
// control ids must match those the Managing pane uses.
#define MANAGING_PANE(b)                                                                      \
  {kClassView, (b) + 2, kEnglish,  30, 4, 10, 220, 280, 270,  1,                               \
   kClassCaption, 5,  30, 4, 0, 0, 280, 120,  2, 1, (b) + 125,  34, 1, 2,  0,                   \
   LABEL(10, 0, 5, 100, (b) + 100), FIELD(11, 105, 3),                                          \
   LABEL(20, 0, 32, 100, (b) + 101), FIELD(21, 105, 30),                                        \
   LABEL(30, 0, 59, 100, (b) + 102), FIELD(31, 105, 57),                                        \
   LABEL(40, 0, 87, 100, (b) + 103), BUTTON(41, 105, 84, 175, (b) + 114),                       \
   LABEL(50, 0, 114, 100, (b) + 104), kClassCaption, 51, 30, 4, 105, 114, 175, 16, 0,                            \
   BUTTON(60, 0, 150, 90, (b) + 105), BUTTON(61, 95, 150, 90, (b) + 106),                       \
   BUTTON(62, 190, 150, 90, (b) + 107), BUTTON(63, 0, 180, 90, (b) + 108),                      \
   BUTTON(64, 95, 180, 90, (b) + 109), BUTTON(65, 190, 180, 90, (b) + 110),                     \
   0}
constexpr int32_t kProfileManaging[] = MANAGING_PANE(4000);
constexpr int32_t kActionListManaging[] = MANAGING_PANE(14000);

// The definition id is base + 8, although the pane's number is 3: the two numberings are
// independent. Caption 5 again overlaps the controls it replaces.
#define DESCRIPTION_PANE(b)                                                                   \
  {kClassView, (b) + 8, kEnglish,  30, 4, 10, 220, 280, 270,  1,                               \
   kClassCaption, 5,  30, 4, 0, 0, 280, 120,  2, 1, (b) + 125,  34, 1, 2,  0,                   \
   LABEL(10, 0, 5, 280, (b) + 150),                                                            \
   kClassEditText, 11,  30, 4, 0, 25, 280, 200,  6, 1, 1,  0,                                  \
   0}
constexpr int32_t kProfileDescription[] = DESCRIPTION_PANE(4000);
constexpr int32_t kActionListDescription[] = DESCRIPTION_PANE(14000);

// The password dialog: the typed characters are not shown.
#define PASSWORD_DIALOG(b)                                                                    \
  {kClassDialogWindow, (b) + 5, kEnglish,  30, 4, 100, 100, 260, 110,  2, 1, (b) + 117,         \
   48, 1, 3,  20, 1, 4,  21, 1, 3,  1,                                                          \
   LABEL(1, 10, 10, 240, (b) + 118),                                                           \
   kClassEditField, 2,  30, 4, 10, 32, 240, 20,  23, 1, 1,  0,                                  \
   BUTTON(3, 60, 75, 90, 12), BUTTON(4, 160, 75, 90, 11),                                      \
   0}
// The ids become 4005 and 14005, base + 5 as the Managing pane's code expects, and the entry field
// is control 2.
constexpr int32_t kProfilePassword[] = PASSWORD_DIALOG(4000);
constexpr int32_t kActionListPassword[] = PASSWORD_DIALOG(14000);

// A notice: the stop icon, the message and OK.
#define NOTICE_DIALOG(id, title, text)                                                        \
  {kClassDialogWindow, id, kEnglish,  30, 4, 100, 100, 340, 120,  2, 1, title,                  \
   48, 1, 3,  20, 1, 3,  21, 1, 3,  1,                                                          \
   kClassIconButton, 1,  30, 4, 10, 10, 32, 32,  8, 1, 1001,  0,                                \
   kClassCaption, 2,  30, 4, 52, 10, 278, 56,  2, 1, text,  0,                                  \
   BUTTON(3, 240, 85, 90, 11),                                                                 \
   0}
// The title is passed before the message although its text number is the higher one. Base + 6 is
// the wrong-password notice, base + 7 the one for a file that cannot be imported.
constexpr int32_t kProfileWrongPassword[] = NOTICE_DIALOG(4006, 4122, 4121);
constexpr int32_t kActionListWrongPassword[] = NOTICE_DIALOG(14006, 14122, 14121);
constexpr int32_t kNotAProfile[] = NOTICE_DIALOG(4007, 4124, 4123);
constexpr int32_t kNotAnActionList[] = NOTICE_DIALOG(14007, 14124, 14123);

#undef PANEL_WINDOW
#undef MANAGING_PANE
#undef DESCRIPTION_PANE
#undef PASSWORD_DIALOG
#undef NOTICE_DIALOG
#undef LABEL
#undef FIELD
#undef BUTTON
}  // namespace

// Registers six layouts for the given kind and none of the other, so each panel has to call it
// with its own kind. A new layout must be added to both branches if both panels use it.
void RegisterItemPanelLayouts(const ItemPanelKind& kind) {
  if (kind.actionLists) {
    RegisterDefinition(kActionListWindow, nullptr);
    RegisterDefinition(kActionListManaging, nullptr);
    RegisterDefinition(kActionListDescription, nullptr);
    RegisterDefinition(kActionListPassword, nullptr);
    RegisterDefinition(kActionListWrongPassword, nullptr);
    RegisterDefinition(kNotAnActionList, nullptr);
  } else {
    RegisterDefinition(kProfileWindow, nullptr);
    RegisterDefinition(kProfileManaging, nullptr);
    RegisterDefinition(kProfileDescription, nullptr);
    RegisterDefinition(kProfilePassword, nullptr);
    RegisterDefinition(kProfileWrongPassword, nullptr);
    RegisterDefinition(kNotAProfile, nullptr);
  }
}
