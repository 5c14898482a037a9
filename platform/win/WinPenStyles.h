// Pen styles beyond the solid one that CreatePen takes.
#pragma once

// Every other pixel of the line, from its start.
inline constexpr int PS_DOT = 2;
