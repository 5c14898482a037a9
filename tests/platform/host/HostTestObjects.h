// Short makers of the Cos objects and values the host tests build pages
// and calls from.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/HostMatrix.h"

inline QPDFObjectHandle Name(const char* n) { return QPDFObjectHandle::newName(n); }
inline QPDFObjectHandle Int(long long v) { return QPDFObjectHandle::newInteger(v); }
inline QPDFObjectHandle Arr(std::vector<QPDFObjectHandle> v) { return QPDFObjectHandle::newArray(v); }
inline QPDFObjectHandle Dict(std::map<std::string, QPDFObjectHandle> m) { return QPDFObjectHandle::newDictionary(m); }
// A number as the host's fixed-point value.
inline ASFixed F(double v) { return HostFixed(v); }
// A pointer as the text a recorded call shows it by.
inline std::string Arg(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }
