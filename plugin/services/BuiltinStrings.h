// The shell's compiled-in string tables: every one is registered under its
// language with its texts in "WinAnsiEncoding", all of them at import (see
// RegisterBuiltinStringTables), so that no command depends on having run
// once before another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"

template <size_t N>
void RegisterBuiltinTable(const char* language, const GStringTableEntry (&table)[N]) {
  RegisterStringTable(GBytes(language), GBytes("WinAnsiEncoding"), table, static_cast<int32_t>(N));
}
