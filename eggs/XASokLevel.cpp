/*
 * Reads a level from its text lines into a grid of cells and plays the Sokoban rules on it. The
 * constructor takes the header lines and leaves the rest to ParseRows, which numbers the balls and
 * finds the agent. A cell holds a ball number and flags for wall, goal and agent together, so
 * moves change only the bits concerned. CanMove does the checking and ApplyMove relies on it, so
 * the first must be asked before the second.
 */
#include "eggs/XASokLevel.h"

namespace {

// The line's units (UTF-16), whatever its encoding.
GText Unicode(const GText& line) {
  GText text(line);
  text.EnsureUnicode();
  return text;
}

// Two bytes make one UTF-16 unit, so a length of 10 gives 5.
int32_t UnitCount(const GText& unicode) { return unicode.Length() / 2; }

uint16_t FirstUnit(const GText& line) {
  const GText text = Unicode(line);
  return UnitCount(text) > 0 ? text.UnitAt(0) : 0;
}

// The line after its first character, without blanks at either end.
GText RestTrimmed(const GText& line) {
  GText text = Unicode(line);
  GText rest;
  text.Mid(rest, 1, -1);
  rest.TrimLeft();
  rest.TrimRight();
  return rest;
}

}  // namespace

int32_t SokColumnStep(int32_t direction) { return direction == kSokLeft ? -1 : direction == kSokRight ? 1 : 0; }
// Rows count from the top, so up is -1. A direction that is none of the four gives 0 in both
// steps, which CanMove refuses.
int32_t SokRowStep(int32_t direction) { return direction == kSokUp ? -1 : direction == kSokDown ? 1 : 0; }

XASokLevel::XASokLevel(const std::vector<GText>& lines) {
  if (lines.empty() || FirstUnit(lines[0]) != '>') throw XASokExceptionInvalidBoard{};
  fId = RestTrimmed(lines[0]);
  size_t next = 1;
  for (; next < lines.size(); ++next) {
    const GText& line = lines[next];
    // Empty lines are refused only up to the start of the board; inside it one becomes a row of
    // empty floor.
    if (line.IsEmpty()) throw XASokExceptionInvalidBoard{};
    const uint16_t first = FirstUnit(line);
    if (first == ':') {
      if (!fName.IsEmpty()) throw XASokExceptionInvalidBoard{};
      fName = RestTrimmed(line);
    } else if (first == '=') {
      fTextLines.push_back(RestTrimmed(line));
    } else {
      // The first line with another start begins the board. From there on a line starting with :
      // or = is read as cells and refused by ParseRows.
      break;
    }
  }
  ParseRows(std::vector<GText>(lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end()));
}

void XASokLevel::ParseRows(const std::vector<GText>& rows) {
  fRows.clear();
  fWidth = fHeight = 0;
  fAgentColumn = fAgentRow = -1;
  uint32_t balls = 0;
  const XASokExceptionInvalidBoardLayout invalid{fId};
  // A board larger than the page is refused before its cells are made, so
  // that no line of the file decides how much is allocated.
  if (rows.size() > static_cast<size_t>(kSokMaxRows)) throw invalid;
  for (const GText& line : rows) {
    const GText text = Unicode(line);
    const int32_t length = UnitCount(text);
    if (length > kSokMaxColumns) throw invalid;
    std::vector<uint32_t> row;
    row.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
      uint32_t cell = 0;
      switch (text.UnitAt(i)) {
        case ' ': cell = 0; break;
        case '#': cell = kSokWall; break;
        case '.': cell = kSokGoal; break;
        // Balls are numbered from 1 in reading order, so 0 can mean no ball. The number also names
        // the ball's page object: the third is Ball3.
        case '$': cell = ++balls; break;
        case '*': cell = ++balls | kSokGoal; break;
        case '@': cell = kSokAgent; break;
        case '+': cell = kSokAgent | kSokGoal; break;
        default: throw invalid;
      }
      if (cell & kSokAgent) {
        // A second agent makes the level invalid, as does having none, which is checked after the
        // last row.
        if (fAgentColumn >= 0) throw invalid;
        fAgentColumn = i;
        fAgentRow = fHeight;
      }
      row.push_back(cell);
    }
    fRows.push_back(std::move(row));
    ++fHeight;
    if (length > fWidth) fWidth = length;
  }
  // Shorter rows are filled with floor on the right: rows of 5 and 8 cells both become 8 wide, so
  // each column below fWidth exists in every row.
  for (std::vector<uint32_t>& row : fRows) row.resize(static_cast<size_t>(fWidth), 0);
  if (fAgentColumn < 0) throw invalid;
}

bool XASokLevel::OnBoard(int32_t column, int32_t row) const {
  return column >= 0 && row >= 0 && column < fWidth && row < fHeight;
}

uint32_t XASokLevel::CellAt(int32_t column, int32_t row) const {
  // Outside the board everything reads as wall, so callers may ask for neighbours of edge cells
  // without a check of their own.
  return OnBoard(column, row) ? fRows[static_cast<size_t>(row)][static_cast<size_t>(column)] : kSokWall;
}

int32_t XASokLevel::BallAt(int32_t column, int32_t row) const {
  return static_cast<int32_t>(CellAt(column, row) & kSokBallBits);
}

int32_t XASokLevel::BallInDirection(int32_t direction) const {
  return BallAt(fAgentColumn + SokColumnStep(direction), fAgentRow + SokRowStep(direction));
}

bool XASokLevel::CanMove(int32_t direction) const {
  const int32_t dx = SokColumnStep(direction), dy = SokRowStep(direction);
  if (dx == 0 && dy == 0) return false;
  const int32_t column = fAgentColumn + dx, row = fAgentRow + dy;
  if (!OnBoard(column, row) || (CellAt(column, row) & kSokWall)) return false;
  if (!BallAt(column, row)) return true;
  const int32_t beyondColumn = column + dx, beyondRow = row + dy;
  // A ball can be pushed onto floor or a goal, but not into a wall or a second ball.
  return OnBoard(beyondColumn, beyondRow) && !(CellAt(beyondColumn, beyondRow) & (kSokWall | kSokBallBits));
}

void XASokLevel::ApplyMove(int32_t direction) {
  const int32_t dx = SokColumnStep(direction), dy = SokRowStep(direction);
  const int32_t column = fAgentColumn + dx, row = fAgentRow + dy;
  if (const uint32_t ball = static_cast<uint32_t>(BallAt(column, row))) {
    // Clears just the ball's number, so a goal under it remains. With the agent at column 2 and
    // ball 4 at column 3, a step right puts the ball at column 4 and the agent at 3.
    Cell(column, row) &= ~kSokBallBits;
    Cell(column + dx, row + dy) |= ball;
  }
  Cell(fAgentColumn, fAgentRow) &= ~kSokAgent;
  Cell(column, row) |= kSokAgent;
  fAgentColumn = column;
  fAgentRow = row;
}

void XASokLevel::UndoMove(int32_t ball, int32_t direction) {
  // Takes the direction of the original move and steps the other way. A negative ball means the
  // agent.
  const int32_t dx = -SokColumnStep(direction), dy = -SokRowStep(direction);
  if (ball < 0) {
    if (!OnBoard(fAgentColumn + dx, fAgentRow + dy)) return;
    Cell(fAgentColumn, fAgentRow) &= ~kSokAgent;
    fAgentColumn += dx;
    fAgentRow += dy;
    Cell(fAgentColumn, fAgentRow) |= kSokAgent;
    return;
  }
  // Columns from the first, each column's rows from the first.
  for (int32_t column = 0; column < fWidth; ++column)
    for (int32_t row = 0; row < fHeight; ++row) {
      // An undo record holds only the ball's number, not its place, so the board is searched for
      // it.
      if (BallAt(column, row) != ball) continue;
      if (!OnBoard(column + dx, row + dy)) return;
      Cell(column, row) &= ~kSokBallBits;
      Cell(column + dx, row + dy) |= static_cast<uint32_t>(ball);
      return;
    }
}

bool XASokLevel::IsSolved() const {
  for (const std::vector<uint32_t>& row : fRows)
    for (uint32_t cell : row)
      if (((cell & kSokBallBits) != 0) != ((cell & kSokGoal) != 0)) return false;
  return true;
}

// One list shared by all callers, created on the first call and handed out by reference so that it
// can be filled.
std::vector<std::unique_ptr<XASokLevel>>& XASokLevel::List() {
  static std::vector<std::unique_ptr<XASokLevel>> levels;
  return levels;
}

std::unique_ptr<XASokLevel> XASokLevel::CopyById(const GText& id) {
  const int32_t index = FindIndex(id);
  return index < 0 ? nullptr : std::make_unique<XASokLevel>(*List()[static_cast<size_t>(index)]);
}

// Where several levels share an id the first is found, and CopyById then copies that one.
int32_t XASokLevel::FindIndex(const GText& id) {
  const auto& levels = List();
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i]->Id() == id) return static_cast<int32_t>(i);
  return -1;
}
