/*
 * Keeps one shared table of entries, replaced whole by each set.
 */
#include "tools/ToolReadouts.h"

namespace {
ToolReadouts gReadouts;
}  // namespace

void SetToolReadouts(const ToolReadouts& readouts) { gReadouts = readouts; }

const ToolReadouts& GetToolReadouts() { return gReadouts; }
