// The Inspector's compiled-in layouts and its string table, registered with
// the toolkit by the Inspector's module at plug-in start.
#pragma once

#include <cstdint>

// The BOB language word of the layouts ("enUS").
inline constexpr int32_t kInspectorLanguage = 0x656E5553;

// Registers every layout, then the texts (under "enUS", "WinAnsiEncoding").
void RegisterInspectorResources();
