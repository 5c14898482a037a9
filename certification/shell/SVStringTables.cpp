/*
 * Holds the English menu and command texts by number and registers them as one table under "enUS"
 * with their encoding. The entry count is taken from the array itself, so a new row needs no other
 * change here.
 */
#include "certification/shell/SVStringTables.h"

#include <iterator>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"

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
}  // namespace

void RegisterCommandStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kCommandTexts,
                      static_cast<int32_t>(std::size(kCommandTexts)));
}

