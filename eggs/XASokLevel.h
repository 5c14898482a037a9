// The Sokoban game's levels: one board of cells read from a block of the
// level file, and the process-wide list of the levels of that file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/GText.h"


// A cell: the id of the ball on it (0: none) in the low 16 bits, and the
// bits of a wall, a goal and the agent.
enum : uint32_t {
  kSokBallBits = 0xFFFF,
  kSokWall = 0x10000,
  kSokGoal = 0x20000,
  kSokAgent = 0x40000,
};

// Directions of a move: a column less or more, a row less (up) or more.
enum : int32_t { kSokLeft = 0, kSokRight = 1, kSokUp = 2, kSokDown = 3 };

// The largest board: what the egg's page holds in 30-point cells.
inline constexpr int32_t kSokMaxColumns = 40;
inline constexpr int32_t kSokMaxRows = 33;

// A block that is no level: it does not start with ">", has an empty line or
// names the level twice.
struct XASokExceptionInvalidBoard {};
// A level whose rows are not a board; carries the level's id.
struct XASokExceptionInvalidBoardLayout {
  GText id;
};

class XASokLevel {
 public:
  // From the lines of one block: the ">" line with the id, the ":" (name)
  // and "=" (text) lines, then the rows.
  explicit XASokLevel(const std::vector<GText>& lines);
  XASokLevel(const XASokLevel&) = default;
  XASokLevel& operator=(const XASokLevel&) = default;

  // Reads the rows into cells: every row padded with floor to the widest.
  // A character outside the board's seven, no agent or a second one, or a
  // board larger than kSokMaxColumns by kSokMaxRows throws
  // XASokExceptionInvalidBoardLayout.
  void ParseRows(const std::vector<GText>& rows);

  const GText& Id() const { return fId; }
  const GText& Name() const { return fName; }
  // The name, or the id when the level has none.
  const GText& Title() const { return fName.IsEmpty() ? fId : fName; }
  const std::vector<GText>& TextLines() const { return fTextLines; }
  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  int32_t AgentColumn() const { return fAgentColumn; }
  int32_t AgentRow() const { return fAgentRow; }
  // The cell, or a wall off the board.
  uint32_t CellAt(int32_t column, int32_t row) const;
  // The ball id of the cell, 0 when it holds none or lies off the board.
  int32_t BallAt(int32_t column, int32_t row) const;
  // The ball id of the agent's neighbour in the direction, 0 when none.
  int32_t BallInDirection(int32_t direction) const;

  // Whether the agent may step (pushing at most one ball) in the direction.
  bool CanMove(int32_t direction) const;
  // Steps the agent, and the ball in front of it, in the direction.
  void ApplyMove(int32_t direction);
  // Takes back a step of the agent (ball -1) or of a ball.
  void UndoMove(int32_t ball, int32_t direction);
  // No ball off a goal and no goal without a ball.
  bool IsSolved() const;

  // The level list: the levels of the level file read last, in file order.
  static std::vector<std::unique_ptr<XASokLevel>>& List();
  // A copy of the first level of the list with the id, or null.
  static std::unique_ptr<XASokLevel> CopyById(const GText& id);
  // The index of the first level with the id, or -1.
  static int32_t FindIndex(const GText& id);

 private:
  uint32_t& Cell(int32_t column, int32_t row) { return fRows[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
  bool OnBoard(int32_t column, int32_t row) const;

  std::vector<std::vector<uint32_t>> fRows;
  GText fId;
  GText fName;
  std::vector<GText> fTextLines;
  int32_t fAgentColumn = -1, fAgentRow = -1;
  int32_t fWidth = 0, fHeight = 0;
};

// The column and row step of a direction.
int32_t SokColumnStep(int32_t direction);
int32_t SokRowStep(int32_t direction);
