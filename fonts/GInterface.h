// The base of reference-counted objects that are shared through holders (the
// width tables of fonts, for one): a count that the holders keep and a
// virtual destructor through which the last holder deletes the object.
#pragma once

#include <cstdint>

class GInterface {
 public:
  GInterface() = default;
  GInterface(const GInterface&) = delete;
  GInterface& operator=(const GInterface&) = delete;
  virtual ~GInterface() { refCount = 0; }

  int32_t refCount = 0;
};
