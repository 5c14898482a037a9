// The reference-counted start and stop of the colour code: the first start
// binds the system colour management and starts the foundation; the last stop
// lets the colour management go and stops the foundation.
#pragma once

#include <cstdint>

bool XAColorSystemStart();
void XAColorSystemStop();
int32_t GetColorSystemUseCount();
