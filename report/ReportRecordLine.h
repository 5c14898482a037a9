// One line of a report record file, read field by field: double-quoted
// fields each followed by a TAB, with the record files' backslash escapes
// undone. Every read stays inside the line, so a damaged field never runs
// into the next line.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"

class ReportRecordLine {
 public:
  explicit ReportRecordLine(const GText& line);

  // The next field when one stands here, is closed and is followed by a TAB;
  // false otherwise, and the line is then spent.
  bool ReadField(GText& out);
  // The field's text in ASCII, for the numbers of the link fields.
  bool ReadNumberField(GBytes& out);
  bool AtEnd() const { return fPos >= fCount; }

 private:
  GBytes fUnits;  // UTF-16 in machine order
  int32_t fCount = 0;
  int32_t fPos = 0;
};

// The column count and offsets of a layout line: at most as many columns as
// offsets follow, each offset held between 0 and the page width. Empty when
// the line holds no usable column.
struct ReportColumnLayout {
  int32_t count = 0;
  int32_t offsets[32] = {};
};
ReportColumnLayout ReadColumnLayout(const GText& line);
