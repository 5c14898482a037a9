/*
 * One flag, false at start; engaging is not counted, so one release clears it.
 */
#include "plugin/services/PageBoxTool.h"

namespace {
bool gEngaged = false;
}  // namespace

bool IsPageBoxToolEngaged() { return gEngaged; }
void SetPageBoxToolEngaged(bool engaged) { gEngaged = engaged; }
