// The Sokoban game, the egg of the second trigger word: the player pushes
// balls onto goals, the levels come from the level file and the solved ones
// are kept in the score file (eggs/SokobanFiles.h). All input comes from
// keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eggs/XAEasterEgg.h"
#include "eggs/XASokLevel.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GTextMap.h"

class XASokGame : public XAEasterEgg {
 public:
  enum State : int32_t {
    kStarting = 0,
    kPlaying = 1,
    kSolved = 2,     // a level was just solved; the next one is current
    kAllPlayed = 3,  // no level after the one played last
    kNoLevels = 4,
  };

  // Reads the score file and the level file and takes up the level chosen
  // last, else the first one not solved.
  XASokGame();
  // Writes the score file.
  ~XASokGame() override;

  // Arrows move, Backspace undoes a move, r replays, s saves and l loads a
  // snapshot, i shows the info and g the level chooser; after a solved
  // level Enter goes on. Any other key beeps.
  bool OnKey(const UIKeyMessage& message) override;

  int32_t GetState() const { return fState; }
  const XASokLevel* GetLevel() const { return fLevel.get(); }

 private:
  struct MoveRecord {
    int32_t ball;  // -1: the agent's own step
    int32_t direction;
  };

  // Takes the next level after a solved one (recording it as solved) or at
  // start; draws when asked.
  void EndLevel(bool draw);
  void Replay();
  void Move(int32_t direction);
  void Undo();
  void Save();
  void LoadGame();
  // The dialogs: their layouts and texts, the info dialog, the level
  // chooser (the chosen level's index, -1 when cancelled) and the change to
  // the chosen level.
  static void RegisterDialogs();
  void ShowInfo();
  int32_t ChooseLevel();
  void GotoLevel();
  // The current level becomes a copy of the list's level at the index.
  void TakeLevel(size_t index);

  // The page: cleared and drawn anew for the state, the agent's or a ball's
  // object moved by one cell, the notice of a solved level put on top.
  void Draw();
  void MoveNamedObject(const std::string& name, int32_t direction);
  void ShowGameOver();
  // The page position of a cell's column and row in the current level.
  double CellX(int32_t column) const;
  double CellY(int32_t row) const;
  // The background with the walls, goals and texts of the level, and the
  // balls, each in a content for the caller to release.
  PDEContent MakeBackground() const;
  PDEContent MakeBalls() const;

  GTextMap fScores;
  bool fKeepScores = true;
  int32_t fState = kStarting;
  std::unique_ptr<XASokLevel> fLevel;
  std::unique_ptr<XASokLevel> fSnapshot;
  std::vector<MoveRecord> fUndo;
  bool fBusy = false;
};
