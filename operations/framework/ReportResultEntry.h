// An entry of the report writer's result lists: a result text and the id of
// the action that produced it.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

struct ReportResultEntry {
  ReportResultEntry(const GText& entryText, int32_t entryActionId) : text(entryText), actionId(entryActionId) {}

  GText text;
  int32_t actionId;
};
