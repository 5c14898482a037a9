// The call service through which a client of the exported table acts on a
// control panel as a user does (1506): the steps of a dialog answer (press,
// choose, type, draw, close) played on the PDF Profile or the Action List
// control panel, or on the Inspector or Global Change palette, while it is
// shown. The argument is a PanelStepsRequest; the call answers 1 when the
// panel was shown and took the steps.
#pragma once

#include <cstdint>

inline constexpr int32_t kPanelStepsServiceId = 1506;

struct PanelStepsRequest {
  // "profiles", "actionlists", "inspector" or "globalchange".
  const char* panel;
  // The steps, joined by commas, in the system code page.
  const char* steps;
  // Answer: the steps that could not be done, or why none was.
  char message[1024];
};

// Registers the service (at start-up).
void RegisterPanelStepsService();
