// Whether a modifier key is held down now.
#pragma once

bool IsControlKeyDown();
