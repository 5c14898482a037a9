// A Cos handle as a hash key. Two handles of the same value have the same
// two words; the hash mixes them, since the host numbers a document's values
// one after the other under one document word and numbers in a row would
// otherwise fill neighbouring slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hostapi/Cos.h"

inline uint32_t CosObjMixedHash(CosObj o) {
  const uint64_t words = (static_cast<uint64_t>(o.a) << 32) | o.b;
  return static_cast<uint32_t>((words * 0x9E3779B97F4A7C15ull) >> 32);
}

struct CosObjHash {
  size_t operator()(const CosObj& o) const { return CosObjMixedHash(o); }
};
