// The select tool (id 1), the rectangular and polygonal area tools (17, 18)
// and the page-box steps of the move tool (19): their handlers of the
// session's tool dispatch. Each mouse-down of the select, move and
// rectangular-area tools first offers the click to page-box editing.
#pragma once

#include <cstdint>

#include "session/XAToolHandler.h"

// The move tool's page-box steps: a box move on a mouse-down and the
// four-way cursor over a box edge. The move tool's own drag and keys are
// the transform tools': they derive from this handler and register theirs
// under id 19 in its place.
class MoveToolPageBoxHandler : public XAToolHandler {
 public:
  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks) override;
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override;
};

// Registers the handlers of tools 1, 17, 18 and 19; Unregister withdraws
// them.
void RegisterSelectTools();
void UnregisterSelectTools();
