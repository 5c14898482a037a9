#include "tools/EditingTools.h"

#include "foundation/base/GLocalizedText.h"
#include "tools/PathTools.h"
#include "tools/SelectTools.h"

namespace {
// The names of the tools' edits (text 100000 + edit code).
const GStringTableEntry kEditNames[] = {
    {101021, "Remove"},
};
}  // namespace

void RegisterEditingTools() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kEditNames,
                      static_cast<int32_t>(sizeof kEditNames / sizeof kEditNames[0]));
  RegisterSelectTools();
  RegisterPathTools();
}

void UnregisterEditingTools() {
  UnregisterSelectTools();
  UnregisterPathTools();
}
