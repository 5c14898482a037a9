// The board egg, the egg of the third trigger word: a board of 19 by 19
// lines with its star points, on which white and black stones fill the
// middle one after another and are then taken away again, as the egg
// starts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "eggs/XAEasterEgg.h"

// A stone on the board: its colour (1 white, 2 black), centre and radius.
// On the page it is a marked-content container tagged by its grid position,
// by which its removal finds it.
struct XABoardStone {
  int32_t kind = 1;
  ASFixedPoint centre{};
  ASFixed radius = 0;
};

class XABoard {
 public:
  // n lines from (x0, y0), width by height, in 16.16 page units, on the
  // page of the document.
  XABoard(PDDoc doc, int32_t lines, ASFixed x0, ASFixed y0, ASFixed width, ASFixed height);
  // Removes every stone still on the board.
  ~XABoard();
  XABoard(const XABoard&) = delete;
  XABoard& operator=(const XABoard&) = delete;

  // The frame, the lines and the star points, as one undoable edit.
  void Draw() const;
  // A stone of the kind at the grid position, as one undoable edit.
  void PlaceStone(int32_t a, int32_t b, int32_t kind);
  // The stone at the grid position taken away, as one undoable edit.
  void RemoveStone(int32_t a, int32_t b);
  void RemoveAllStones();
  // The page point of a grid position.
  ASFixedPoint PointAt(int32_t a, int32_t b) const;
  const XABoardStone* StoneAt(int32_t a, int32_t b) const;
  int32_t Lines() const { return fLines; }

 private:
  PDDoc fDoc;
  int32_t fLines;
  ASFixed fX0, fY0, fWidth, fHeight;
  ASFixed fStepX, fStepY;
  std::vector<std::unique_ptr<XABoardStone>> fGrid;
};

class XABoardEgg : public XAEasterEgg {
 public:
  XABoardEgg();
  // Takes the stones still on the board away.
  ~XABoardEgg() override;
  // While the animation runs a key is taken (true) and clears its flag;
  // otherwise keys go on to the viewer.
  bool OnKey(const UIKeyMessage& message) override;
  // Fills the middle of the board with stones one after another, then takes
  // them away.
  void Animate();

 private:
  std::unique_ptr<XABoard> fBoard;
  bool fAnimating = false;
};
