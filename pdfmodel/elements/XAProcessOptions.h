// The process-wide table of numbered options that the report asks before it
// adds its optional parts. Nothing adds entries, so every answer is 0; the
// table lives from the engine's start to its stop.
#pragma once

#include <cstdint>

// The value of the last entry with the id; 0 when there is none.
int32_t GetProcessOption(int32_t id);
