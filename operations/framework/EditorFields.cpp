#include "operations/framework/EditorFields.h"

#include <cmath>

#include "ui/toolkit/UIDialog.h"

int32_t GetControlInteger(UIDialog& dialog, int32_t control, int32_t lowest, int32_t highest) {
  const double value = std::trunc(dialog.GetControlReal(control));
  if (!(value >= lowest)) return lowest;
  if (value >= highest) return highest;
  return static_cast<int32_t>(value);
}
