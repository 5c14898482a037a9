/*
 * Runs the Sokoban game from key presses, keeping the level in memory and the drawn page in step.
 * A move shifts the named page objects by one cell and applies the same step to fLevel, while
 * taking up, replaying or loading a level draws the page anew. fState decides which keys count,
 * and EndLevel picks the next level from the level list and the scores. Scores are loaded in the
 * constructor and saved in the destructor.
 */
#include "eggs/XASokGame.h"

#include <new>

#include "eggs/EggResources.h"
#include "eggs/SokobanFiles.h"
#include "eggs/XASokSkin.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GOSVersion.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/UIKeyboard.h"

namespace {
constexpr int32_t kSokobanWord = 2;

constexpr const char* kAgentTag = "Agent";
// The page object of ball 12 is tagged "Ball12".
std::string BallTag(int32_t ball) { return "Ball" + std::to_string(ball); }
// Flips the lowest bit, so opposite directions must be numbered in pairs such as 0 and 1 or 2 and
// 3.
int32_t SokOpposite(int32_t direction) { return direction ^ 1; }

// Being in the map is what marks a level as solved; EndLevel stores an empty text as its value.
bool IsSolvedId(const GTextMap& scores, const GText& id) { return scores.FindValue(id) != nullptr; }

// The game starts from the second trigger word while the plug-in runs.
GPluginModule gSokobanMakerModule(
    [] { SetEasterEggMaker(kSokobanWord, []() -> XAEasterEgg* { return new (std::nothrow) XASokGame(); }); },
    [] { SetEasterEggMaker(kSokobanWord, nullptr); });
}  // namespace

XASokGame::XASokGame() : XAEasterEgg(true) {
  fKeepScores = LoadSokobanScores(SokobanScoreFile(), fScores);
  RegisterDialogs();
  const GFile levels = SokobanLevelFile();
  // The plug-in's own levels, when the user has none.
  if (!levels.Exists())
    ExtractEggResource(kEggResourceType, kSokobanLevelsResource, levels, GetCosDocument());
  ParseSokobanLevelFile(levels);
  EndLevel(true);
}

XASokGame::~XASokGame() {
  fLevel.reset();
  fSnapshot.reset();
  // When loading reported false, the score file is not written.
  if (fKeepScores) SaveSokobanScores(SokobanScoreFile(), fScores);
  XASokSkin::Destroy();
}

void XASokGame::TakeLevel(size_t index) {
  // Play changes only this copy, so the list keeps the starting position that Replay needs.
  fLevel = std::make_unique<XASokLevel>(*XASokLevel::List()[index]);
  fScores.Set(SokCurrentGameKey(), fLevel->Id());
}

void XASokGame::EndLevel(bool draw) {
  const auto& levels = XASokLevel::List();
  // Must come before the reset below, which drops the level whose id is recorded.
  if (fState == kSolved && fLevel) fScores.Set(fLevel->Id(), GText());
  fLevel.reset();
  fUndo.clear();
  const GText current = fScores.Lookup(SokCurrentGameKey());
  const int32_t currentIndex = current.IsEmpty() ? -1 : XASokLevel::FindIndex(current);
  // At start the level chosen last is taken up again, solved or not.
  if (fState == kStarting && currentIndex >= 0) TakeLevel(static_cast<size_t>(currentIndex));
  // Searches from the start of the list, not from the level just solved: with only index 1 open,
  // solving index 3 leads back to 1.
  for (size_t i = 0; !fLevel && i < levels.size(); ++i)
    if (!IsSolvedId(fScores, levels[i]->Id())) TakeLevel(i);
  // Every level solved: the one after the level chosen last, if any.
  if (!fLevel && currentIndex >= 0 && static_cast<size_t>(currentIndex) + 1 < levels.size())
    TakeLevel(static_cast<size_t>(currentIndex) + 1);
  // When a level follows a solved one, fState stays kSolved, so arrows are refused until Enter
  // sets kPlaying.
  if (!fLevel)
    fState = levels.empty() ? kNoLevels : kAllPlayed;
  else if (fState == kStarting)
    fState = kPlaying;
  if (draw) Draw();
}

bool XASokGame::OnKey(const UIKeyMessage& message) {
  // Turns away keys that arrive while an earlier one is still being handled, for instance while a
  // dialog is open.
  if (fBusy) return false;
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetView() != GetView() || !message.IsKeyEvent()) return false;
  fBusy = true;
  const bool isChar = message.message == WM_CHAR;
  const auto code = static_cast<uint32_t>(message.wParam);
  if (isChar && (code == 'i' || code == 'I')) {
    ShowInfo();
  } else if (isChar && (code == 'l' || code == 'L')) {
    LoadGame();
  } else if (isChar && (code == 'g' || code == 'G')) {
    GotoLevel();
  } else if (fState == kPlaying) {
    if (message.IsLeftArrow()) Move(kSokLeft);
    else if (message.IsRightArrow()) Move(kSokRight);
    else if (message.IsUpArrow()) Move(kSokUp);
    else if (message.IsDownArrow()) Move(kSokDown);
    else if (message.IsBackspace()) Undo();
    else if (isChar && (code == 'r' || code == 'R')) Replay();
    else if (isChar && (code == 's' || code == 'S')) Save();
    else GBeep();
  } else if (message.IsEnterKey()) {
    if (fState == kSolved) fState = kPlaying;
    Draw();
  } else {
    GBeep();
  }
  fBusy = false;
  return true;
}

void XASokGame::Move(int32_t direction) {
  if (!fLevel || !fLevel->CanMove(direction)) {
    GBeep();
    return;
  }
  // Asked before ApplyMove, which changes both positions. Ball numbers start at 1, so 0 means
  // nothing is pushed.
  if (const int32_t ball = fLevel->BallInDirection(direction)) {
    MoveNamedObject(BallTag(ball), direction);
    fUndo.push_back({ball, direction});
  }
  MoveNamedObject(kAgentTag, direction);
  fUndo.push_back({-1, direction});
  fLevel->ApplyMove(direction);
  if (!fLevel->IsSolved()) return;
  fState = kSolved;
  // Not drawn, so that the notice appears over the solved board; Enter draws what comes next.
  EndLevel(false);
  ShowGameOver();
}

void XASokGame::Undo() {
  if (fUndo.empty() || !fLevel) {
    GBeep();
    return;
  }
  // The agent's step, then the ball it pushed with it.
  MoveNamedObject(kAgentTag, SokOpposite(fUndo.back().direction));
  fLevel->UndoMove(-1, fUndo.back().direction);
  fUndo.pop_back();
  // Move records a pushed ball before the agent's step: pushing ball 3 gives {3, direction}, {-1,
  // direction}. Once the step is popped, a ball on top belongs to it; after a plain step the top
  // is -1 or nothing.
  if (!fUndo.empty() && fUndo.back().ball >= 0) {
    MoveNamedObject(BallTag(fUndo.back().ball), SokOpposite(fUndo.back().direction));
    fLevel->UndoMove(fUndo.back().ball, fUndo.back().direction);
    fUndo.pop_back();
  }
}

void XASokGame::Replay() {
  if (!fLevel) {
    GBeep();
    return;
  }
  const GText id = fLevel->Id();
  fLevel = XASokLevel::CopyById(id);
  fUndo.clear();
  if (fLevel) fState = kPlaying;
  Draw();
}

void XASokGame::Save() {
  if (fLevel) fSnapshot = std::make_unique<XASokLevel>(*fLevel);
}

void XASokGame::LoadGame() {
  if (!fSnapshot) return;
  // Copied, so the same snapshot can be loaded again. The undo records belong to the position left
  // and are dropped.
  fLevel = std::make_unique<XASokLevel>(*fSnapshot);
  fUndo.clear();
  fState = kPlaying;
  Draw();
}
