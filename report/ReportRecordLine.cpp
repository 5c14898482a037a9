/*
 * Splits a record line into its quoted fields and reads the numbers of a layout line. The
 * constructor copies the line once as UTF-16 units; ReadField then moves fPos over that copy, and
 * ReadNumberField goes through it, so fields come out strictly in file order. After one malformed
 * field fPos stands at fCount, so later reads fail too.
 */
#include "report/ReportRecordLine.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GTextBytes.h"

ReportRecordLine::ReportRecordLine(const GText& line) {
  GText unicode(line);
  unicode.EnsureUnicode();
  fUnits.AppendBytes(unicode.Data(), unicode.Length() & ~1);
  fCount = fUnits.Length() / 2;
}

bool ReportRecordLine::ReadField(GText& out) {
  if (fPos >= fCount || fUnits.UnitAt(fPos) != '"') {
    fPos = fCount;
    return false;
  }
  int32_t end = fPos + 1;
  // An escaped quote does not close the field: in "a\"b" the backslash sets escaped, so the scan
  // passes the inner quote and stops at the last.
  for (bool escaped = false; end < fCount; ++end) {
    const uint16_t unit = fUnits.UnitAt(end);
    if (unit == '"' && !escaped) break;
    escaped = unit == '\\' && !escaped;
  }
  // Also catches an unclosed field, where end has reached fCount.
  if (end + 1 >= fCount || fUnits.UnitAt(end + 1) != '\t') {
    fPos = fCount;
    return false;
  }
  GBytes inner(fUnits.Data() + 2 * (fPos + 1), 2 * (end - fPos - 1));
  UnescapeUnits(inner);
  out.AssignBytes(inner, UnicodeEncoding::Instance());
  fPos = end + 2;
  return true;
}

bool ReportRecordLine::ReadNumberField(GBytes& out) {
  GText field;
  if (!ReadField(field)) return false;
  field.ConvertTo(out, ASCIIEncoding::Instance());
  return true;
}

ReportColumnLayout ReadColumnLayout(const GText& line) {
  constexpr int32_t kPageWidth = 595;
  ReportColumnLayout layout;
  GBytes ascii;
  line.ConvertTo(ascii, ASCIIEncoding::Instance());
  const char* p = ascii.CStr();
  if (p == nullptr) return layout;
  char* end = nullptr;
  const long wanted = std::strtol(p, &end, 10);
  if (end == p || wanted <= 0) return layout;
  const int32_t limit = static_cast<int32_t>(std::min<long>(wanted, std::size(layout.offsets)));
  // "3 0 120 900" gives offsets 0, 120, 595; "5 0 100" stops at two columns.
  for (p = end; layout.count < limit; p = end) {
    const long offset = std::strtol(p, &end, 10);
    if (end == p) break;
    layout.offsets[layout.count++] = static_cast<int32_t>(std::clamp<long>(offset, 0, kPageWidth));
  }
  return layout;
}
