// The Sokoban game's two dialogs: the info dialog of the i key, three tabs
// of help and background, and the level chooser of the g key, which lists
// every level with whether it was solved.
#include <iterator>

#include "eggs/XASokGame.h"
#include "foundation/base/GLocalizedText.h"
#include "plugin/services/BuiltinStrings.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"

namespace {

constexpr int32_t kEnUS = 0x656E5553;
constexpr int32_t kOKText = 11, kCancelText = 12;

enum : int32_t {
  kInfoDefinition = 310000,
  kInfoOK = 310001,
  kInfoTabs = 310002,
  kChooserDefinition = 310100,
  kChooserOK = 310101,
  kChooserCancel = 310102,
  kLevelList = 310103,
  kLevelDoubleClick = 310104,
  // This and the next are text ids for GetLocalizedText, while the ids above name dialogs and
  // controls. That is why kSolvedRow can share 310104 with kLevelDoubleClick.
  kSolvedRow = 310104,
  kOpenRow = 310105,
};
// The info dialog's two groups of texts: how to play (tab 0) and about
// the game (tab 1).
constexpr int32_t kHowToPlay[] = {310005, 310006, 310007};
// These are control ids, which kInfoLayout pairs with other text ids: caption 310010 shows text
// 310020, while text 310010 stands in caption 310005.
constexpr int32_t kAboutGame[] = {310010, 310011, 310012};

// In the two row texts the tabs part number, title and Yes or No into the list's columns, so a
// changed text must keep both tabs, %1 and %2.
const GStringTableEntry kTexts[] = {
    {310000, "Tarlemo Sokoban Easter Egg Info"},
    {310001, "How to Play"},
    {310002, "About Sokoban"},
    {310003, "About the Levels"},
    {310010, "Sokoban understand the following commands:\n\ni: Get Info\nl: Load Game\nr: Replay\n"},
    {310011, "While the game is running:\narrow keys: Move the Sokoban\nBackspace: Undo Move\ns: Save Game\n"},
    {310012, "After finishing a level, press ENTER to proceed to the next level."},
    {310020, "Sokoban means warehouse keeper in Japanese. The player pushes objects (balls in this game) to their "
             "correct destinations in a crowded warehouse. You can only push one at a time and can't pull them at all."},
    {310021, "The puzzles range from very simple to extremely difficult ones requiring many hours of brain work."},
    {310022, "The game was invented in Japan by Hiroyuki Imabayashi and first published by Thinking Rabbit in 1982."},
    {310031, "Some stuff about the levels\n"},
    {310100, "Goto a level"},
    {310101, "Select the level to play"},
    {310102, "Level"},
    {310103, "Played"},
    {310104, "%1\t%2\tYes"},
    {310105, "%1\t%2\tNo"},
};
// The tab control takes its tabs' names from the language-independent table.
const GStringTableEntry kTabNames[] = {
    {310001, "How to Play"}, {310002, "About Sokoban"}, {310003, "About the Levels"}};

// A caption of several lines.
#define SOK_TEXT(id, x, y, w, h, text) kClassCaption, id, 30, 4, x, y, w, h, 2, 1, text, 6, 1, 1, 0

// A control is its class and id, then properties, each a key, a count and that many values: 30, 4,
// 220, 370, 70, 22 places the OK button. A value added or dropped must change its count too. The
// captions of both groups start at the same point, 20, 40, so they rely on Refresh showing one
// group at a time.
constexpr int32_t kInfoLayout[] = {
    kClassDialogWindow, kInfoDefinition, kEnUS,
    30, 4, 100, 100, 300, 400,  2, 1, 310000,  48, 1, 3,  20, 1, kInfoOK,  1,
    kClassTabPages, kInfoTabs,  30, 4, 10, 5, 280, 360,  7, 1, 310001,  0,
    SOK_TEXT(310005, 20, 40, 260, 95, 310010),
    SOK_TEXT(310006, 20, 140, 260, 95, 310011),
    SOK_TEXT(310007, 20, 240, 260, 100, 310012),
    SOK_TEXT(310010, 20, 40, 260, 65, 310020),
    SOK_TEXT(310011, 20, 150, 260, 60, 310021),
    SOK_TEXT(310012, 20, 215, 260, 100, 310022),
    kClassTextButton, kInfoOK,  30, 4, 220, 370, 70, 22,  2, 1, kOKText,  0,
    0};

// The column offsets count from the list's left edge at 15, and the captions above must match
// them: 15 + 33 = 48 for Level and 15 + 315 = 330 for Played. Moving the list or a column means
// moving its caption.
constexpr int32_t kChooserLayout[] = {
    kClassDialogWindow, kChooserDefinition, kEnUS,
    30, 4, 100, 100, 400, 350,  2, 1, 310100,  48, 1, 3,  20, 1, kChooserOK,  21, 1, kChooserCancel,  1,
    kClassCaption, 310110,  30, 4, 10, 5, 150, 16,  2, 1, 310101,  0,
    kClassCaption, 310111,  30, 4, 48, 25, 60, 16,  2, 1, 310102,  0,
    kClassCaption, 310112,  30, 4, 330, 25, 40, 16,  2, 1, 310103,  0,
    kClassTabListBox, kLevelList,  30, 4, 15, 43, 370, 270,
      40, 1, 3,  41, 2, 0, 3,  41, 2, 1, 33,  41, 2, 2, 315,  29, 1, kLevelDoubleClick,  0,
    kClassTextButton, kChooserCancel,  30, 4, 240, 320, 70, 22,  2, 1, kCancelText,  0,
    kClassTextButton, kChooserOK,  30, 4, 320, 320, 70, 22,  2, 1, kOKText,  0,
    0};

#undef SOK_TEXT

class SokInfoDialog : public UIModalDialog {
 public:
  SokInfoDialog() : UIModalDialog(kInfoDefinition, 0, kInfoOK, 0) {}

 protected:
  // The value follows the tab control; each group shows on its tab only.
  void Refresh() override {
    // The user value holds the tab number; OnControl writes it from the tab control and the
    // captions are shown or hidden from it here.
    const int32_t tab = GetUserValue();
    SetControlValue(kInfoTabs, tab);
    for (int32_t id : kHowToPlay) ShowControl(id, tab == 0);
    for (int32_t id : kAboutGame) ShowControl(id, tab == 1);
  }
  void OnControl(int32_t id) override {
    if (id == kInfoTabs) SetUserValue(GetControlValue(kInfoTabs));
  }
};

class SokLevelChooser : public UIModalDialog {
 public:
  explicit SokLevelChooser(const GTextMap& scores)
      : UIModalDialog(kChooserDefinition, 0, kChooserOK, kChooserCancel), fScores(scores) {}
  int32_t GetChosen() const { return fChosen; }

 protected:
  // Set up once, when the window is first brought up to date: one row per
  // level, the list's selection kept.
  void FillList() {
    // Set before the list is touched, so a Refresh set off by the changes below would not fill it
    // a second time.
    fFilled = true;
    auto* list = dynamic_cast<ListBox*>(GetControl(kLevelList));
    if (!list) return;
    const int32_t selected = list->GetValue();
    list->DeleteAllItems();
    const auto& levels = XASokLevel::List();
    for (size_t i = 0; i < levels.size(); ++i) {
      GText row(GetLocalizedText(fScores.FindValue(levels[i]->Id()) ? kSolvedRow : kOpenRow));
      // Rows are added in the order of XASokLevel::List(), so the row number is the level's index,
      // which GotoLevel relies on. Only the shown number starts at 1: index 0 reads as 1.
      row.Format2(GText(static_cast<int32_t>(i + 1)), levels[i]->Title());
      list->AppendItem(row);
    }
    list->SetValue(selected);
  }
  // OK only while a row is selected.
  void Refresh() override {
    if (!fFilled) FillList();
    EnableControl(kChooserOK, GetControlValue(kLevelList) >= 0);
  }
  void OnControl(int32_t id) override {
    // Passes on the OK button's id, so that a double click on a row counts as OK. Without a
    // selected row it does nothing.
    if (id == kLevelDoubleClick && GetControlValue(kLevelList) >= 0) ListenToMessage(kChooserOK, nullptr);
  }
  bool CanAccept() override {
    // Copies the selection while the dialog is being accepted, because ChooseLevel asks for it
    // only after Run has returned. With no row selected the value is -1 and OK is refused.
    fChosen = GetControlValue(kLevelList);
    return fChosen >= 0;
  }

 private:
  // Held by reference, so the map must outlive the dialog; ChooseLevel passes the game's own
  // member to a local dialog.
  const GTextMap& fScores;
  bool fFilled = false;
  int32_t fChosen = -1;
};

}  // namespace

// Called by the game's constructor, before a key can open a dialog, because the dialog classes
// name their layouts only by definition id.
void XASokGame::RegisterDialogs() {
  RegisterDefinition(kInfoLayout, nullptr);
  RegisterDefinition(kChooserLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kTabNames);
}

void XASokGame::ShowInfo() {
  SokInfoDialog dialog;
  dialog.Run(0, false);
}

int32_t XASokGame::ChooseLevel() {
  SokLevelChooser dialog(fScores);
  return dialog.Run(0, false) == kChooserOK ? dialog.GetChosen() : -1;
}

void XASokGame::GotoLevel() {
  const int32_t chosen = ChooseLevel();
  if (chosen < 0 || static_cast<size_t>(chosen) >= XASokLevel::List().size()) return;
  // The level left is not counted as solved.
  fUndo.clear();
  TakeLevel(static_cast<size_t>(chosen));
  // The g key also works after a solved level or once all are played; in those states OnKey passes
  // no arrows to Move, so play has to be switched on again.
  fState = kPlaying;
  Draw();
}
