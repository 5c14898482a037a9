/*
 * Turns a comparison mode from 1 to 6 into a test on two numbers, a word or a symbol, and reads a
 * mode back from a pop-up. The pop-up's item is the mode less one and both text lists follow the
 * same order, so modes, items and text ids must change together.
 */
#include "operations/selections/XAVComparisonMode.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GNumeric.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "ui/toolkit/UIDialog.h"

namespace {
// One below the first text, as modes count from 1: mode 1 gives 440000 here and 440100 for the
// symbols.
constexpr uint32_t kWordBase = 439999;
constexpr uint32_t kSymbolBase = 440099;

bool ValidMode(int32_t mode) { return mode >= 1 && mode <= 6; }
}  // namespace

bool CompareByMode(int32_t mode, double value, double parameter, double tolerance) {
  switch (mode) {
    case 1:
      return value < parameter - tolerance;
    case 2:
      return value <= parameter + tolerance;
    case 3:
      return NearlyEqual(value, parameter, tolerance);
    case 4:
      return !NearlyEqual(value, parameter, tolerance);
    case 5:
      return !(value < parameter - tolerance);
    case 6:
      return !(value <= parameter + tolerance);
    default:
      return false;
  }
}

void ComparisonWord(int32_t mode, GText& out) {
  if (ValidMode(mode))
    CopyLocalizedText(kWordBase + static_cast<uint32_t>(mode), out);
  else
    out = GText("");
}

bool TakeComparisonMode(UIDialog& dialog, int32_t popup, int32_t& mode) {
  const int32_t chosen = dialog.GetControlValue(popup) + 1;
  // A pop-up value of -1 gives 0 and ends here, before mode is touched.
  if (!ValidMode(chosen)) return false;
  mode = chosen;
  return true;
}

void ComparisonSymbol(int32_t mode, GText& out) {
  if (ValidMode(mode))
    CopyLocalizedText(kSymbolBase + static_cast<uint32_t>(mode), out);
  else
    out = GText("");
}

namespace {
// The words and symbols, shared by every numeric selection.
const GStringTableEntry kTexts[] = {
    {440000, "less than"}, {440001, "less than or equal to"}, {440002, "equal to"},
    {440003, "not equal to"}, {440004, "more than or equal to"}, {440005, "more than"},
    {440100, "<"}, {440101, "<="}, {440102, "="}, {440103, "!="}, {440104, ">="}, {440105, ">"},
};
constexpr int32_t kTextCount = static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]);
XAVSelectionRegistration gRegistration("", {}, kTexts, kTextCount);
}  // namespace

void RegisterComparisonTexts() { RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, kTextCount); }
