#include "fonts/GFException.h"

GFException::GFException(int32_t id) : GException(id) {}

GFFloatingPointException::GFFloatingPointException() = default;

GFFloatingPointException::~GFFloatingPointException() = default;
