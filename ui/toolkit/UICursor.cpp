#include "ui/toolkit/UICursor.h"

#include <atomic>

namespace {
std::atomic<int32_t> gShownCursor{0};
}  // namespace

void SetResourceCursor(int32_t id) { gShownCursor = id; }
void SetArrowCursor() { gShownCursor = 0; }
int32_t GetShownCursor() { return gShownCursor; }
