// Localised texts as plain bytes in the system's ANSI encoding, for the
// host calls (toolbar button names and help texts) that take byte strings.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"

// The text of the string id in the system encoding; no NUL counted in its
// length. An id that no table holds gives an empty byte string.
GBytes GetLocalizedTextInSystemEncoding(int32_t id);
