#include "certification/shell/SVStringTables.h"

#include <iterator>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
const GStringTableEntry kCommandTexts[] = {
    {21000, "Sealvant PDF"},
    {21001, "Start..."},
    {21002, "Edit Properties..."},
    {21003, "Preflight and Save"},
    {21004, "Show Status"},
    {21005, "Show Preflight Report"},
    {21006, "Show Edit Log"},
    {21007, "Show History"},
    {21008, "Show Personal Info..."},
    {21009, "Verify Original Document"},
    {21010, "Start..."},
    {21011, "Show Status"},
    {21012, "Show Status"},
    {21015, "%1..."},
    {21016, "Show Job Info..."},
    {21250, "SealvantHub unregistered"},
};

enum : int32_t { kStatusWindow = 320500, kStatusCaption = 320502 };
const GStringTableEntry kStatusWindowTexts[] = {
    {kStatusWindow, "SealvantHub"},
    {kStatusCaption, "Updating the SealvantHub status"},
};
// A regular (modeless) window of 220 by 65 with its one caption.
constexpr int32_t kRegularWindowLayer = 1;
constexpr int32_t kStatusWindowDefinition[] = {
    kClassDialogWindow, kStatusWindow, 0x656E5553,
    30, 4, 100, 100, 220, 65,  2, 1, kStatusWindow,  48, 1, kRegularWindowLayer,  1,
    kClassCaption, kStatusCaption,  30, 4, 10, 24, 200, 16,  2, 1, kStatusCaption,  0,
    0};

template <size_t N>
void RegisterEnglish(const GStringTableEntry (&table)[N]) {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), table, static_cast<int32_t>(N));
}
}  // namespace

void RegisterCommandStrings() { RegisterEnglish(kCommandTexts); }

void RegisterWorkflowStrings() {
  RegisterEnglish(kStatusWindowTexts);
  RegisterDefinition(kStatusWindowDefinition, nullptr);
}
