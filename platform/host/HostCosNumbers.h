// The numbers of Cos arrays the drawing code reads (ranges, Decode arrays,
// matrices, boxes, coordinates), in one place.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

// The numbers of an array; empty when it is no array or holds anything but
// numbers, so that a damaged entry falls back to its default whole.
inline std::vector<double> HostNumbers(QPDFObjectHandle a) {
  std::vector<double> out;
  if (!a.isArray()) return out;
  for (QPDFObjectHandle v : a.aitems()) {
    if (!v.isNumber()) return {};
    out.push_back(v.getNumericValue());
  }
  return out;
}
