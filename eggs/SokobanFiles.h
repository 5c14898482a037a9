// The Sokoban game's files in the preferences folder: the level file
// "SokobanGame.sok", read into the level list, and the score file
// "SokobanScore.ini", the ids of the solved levels and the level last
// chosen. Both are outside input: a file too large for what it holds is not
// read, and a damaged part is reported and skipped.
#pragma once

#include <cstdint>

#include "foundation/base/GTextMap.h"

class GFile;

// The score map's entry that names the level chosen last,
// "KWEL:CurrentGame".
GText SokCurrentGameKey();

// The largest level file and score file that are read.
inline constexpr int32_t kSokLevelFileLimit = 4 * 1024 * 1024;
inline constexpr int32_t kSokScoreFileLimit = 1024 * 1024;

// The two files in the preferences folder.
GFile SokobanLevelFile();
GFile SokobanScoreFile();

// Empties the level list and fills it from the file. A block that is no
// level, a level whose rows are no board and a level id used twice are
// reported in an alert each, once while the plug-in is loaded; the valid
// levels are read all the same (a repeated id is kept). A missing file, or
// one larger than kSokLevelFileLimit (reported like a block that is no
// level), leaves the list empty.
void ParseSokobanLevelFile(const GFile& file);

// Empties the map and reads the score file into it; false, with the map
// empty, when the file is larger than kSokScoreFileLimit (reported in an
// alert): such a file is no score file and is to be left as it is. A
// missing file gives an empty map.
bool LoadSokobanScores(const GFile& file, GTextMap& scores);
// Writes the map, one "key" "value" line per entry in the system encoding,
// to a new file beside the score file that then replaces it, so that a
// failed write leaves the old file whole. An entry that would not read
// back (a double quote or a line end in its key or value) is left out.
// False when the file could not be written.
bool SaveSokobanScores(const GFile& file, const GTextMap& scores);
