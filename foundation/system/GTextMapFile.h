// Key/value text files: pairs of tokens separated by blanks, a token either
// quoted (up to the next double quote or line end) or bare (up to the next
// blank). A token that starts with the bytes FE FE is UTF-16 and is scanned
// by 16-bit units, so that its bytes never end it; other tokens are in the
// system encoding.
#pragma once

#include "foundation/base/GTextMap.h"

class GFile;

// Empties the map and reads the file into it through its file stream. A
// later key replaces the value of an earlier one; a last key without a value
// is dropped. A missing or unreadable file leaves the map empty.
void ReadTextMapFile(const GFile& file, GTextMap& map);
