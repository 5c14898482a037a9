// Shared set-up of the font fuzz targets: the encodings and the font system
// are started once; every target reads the input through a memory stream and
// accepts only font exceptions as failures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GWinFileNode.h"
#include "fonts/GFFontSystem.h"

// The encodings and the foundation only, for targets that start and stop a
// font layer of their own for every input.
inline void FuzzStartFoundation() {
  static const bool started = [] {
    BuildSingleByteReverseMaps();
    WinAnsiEncoding::BuildTables();
    PDFDocEncoding::BuildTables();
    MacRomanEncoding::BuildTables();
    ASCIIEncoding::SetInstance(new ASCIIEncoding);
    MacRomanEncoding::SetInstance(new MacRomanEncoding);
    PDFDocEncoding::SetInstance(new PDFDocEncoding);
    UnicodeEncoding::SetInstance(new UnicodeEncoding);
    UTF8Encoding::SetInstance(new UTF8Encoding);
    WinAnsiEncoding::SetInstance(new WinAnsiEncoding);
    SetPlatformServices(new WinPlatformServices);
    SetFileNodePrototype(new GWinFileNode);
    GFoundationStart();
    return true;
  }();
  (void)started;
}

inline void FuzzStart() {
  static const bool started = [] {
    FuzzStartFoundation();
    GFFontSystemStart();
    return true;
  }();
  (void)started;
}

inline GBytes FuzzBytes(const uint8_t* data, size_t size) {
  return GBytes(data, static_cast<int32_t>(size > 1 << 24 ? 1 << 24 : size));
}
