// Roots of the font technology's exceptions. GFException derives from
// GException, so a handler for GException also catches font errors;
// floating-point failures of the font interpreters are a family of their own
// that such a handler does not catch.
#pragma once

#include <cstdint>

#include "foundation/base/GException.h"

class GFException : public GException {
 public:
  explicit GFException(int32_t id);
};

class GFFloatingPointException {
 public:
  GFFloatingPointException();
  virtual ~GFFloatingPointException();
};
