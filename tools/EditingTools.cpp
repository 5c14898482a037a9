/*
 * Starts and stops the editing tools as one unit. The start registers the text of an edit name and
 * then calls each tool family, which adds its own handlers; the stop calls the matching
 * withdrawals. Order matters at the start, where the transform tools must come before the select
 * tools.
 */
#include "tools/EditingTools.h"

#include "foundation/base/GLocalizedText.h"
#include "tools/AttributeTools.h"
#include "tools/EyeDropperTool.h"
#include "tools/GuidesTool.h"
#include "tools/MeasureTool.h"
#include "tools/PathTools.h"
#include "tools/SelectTools.h"
#include "tools/ShapeTools.h"
#include "tools/TransformTools.h"
#include "tools/TextTools.h"

namespace {
// The names of the tools' edits (text 100000 + edit code).
const GStringTableEntry kEditNames[] = {
    {101021, "Remove"},
};
}  // namespace

void RegisterEditingTools() {
  // The count comes from the array, so a new entry needs no change here.
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kEditNames,
                      static_cast<int32_t>(sizeof kEditNames / sizeof kEditNames[0]));
  // The move tool's handler first: the select tools then keep it.
  RegisterTransformTools();
  RegisterShapeTools();
  RegisterAttributeTools();
  RegisterMeasureTool();
  RegisterGuidesTool();
  RegisterEyeDropperTool();
  RegisterSelectTools();
  RegisterTextTools();
  RegisterPathTools();
}

void UnregisterEditingTools() {
  UnregisterSelectTools();
  UnregisterTransformTools();
  UnregisterShapeTools();
  UnregisterAttributeTools();
  UnregisterMeasureTool();
  UnregisterGuidesTool();
  UnregisterEyeDropperTool();
  UnregisterTextTools();
  UnregisterPathTools();
}
