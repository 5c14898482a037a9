/*
 * Counts whole days between two dates by passing their fields through mktime as local times and
 * dividing the difference in seconds by 86400.
 */
#include "foundation/base/GDayTimeDays.h"

#include <cerrno>
#include <ctime>

#include "foundation/base/GDayTime.h"

namespace {
// The fields as a local calendar time; false when they cannot be converted.
bool LocalInstant(const GDayTime& date, time_t& out) {
  std::tm tm{};
  tm.tm_year = date.Year() - 1900;
  tm.tm_mon = date.Month() - 1;
  tm.tm_mday = date.Day();
  tm.tm_hour = date.Hour();
  tm.tm_min = date.Minute();
  tm.tm_sec = date.Second();
  tm.tm_isdst = -1;
  errno = 0;
  out = std::mktime(&tm);
  // The value -1 is also a real instant, one second before the epoch, so it means failure only
  // with errno set.
  return !(out == static_cast<time_t>(-1) && errno != 0);
}
}  // namespace

int32_t DaysBetween(const GDayTime& later, const GDayTime& earlier) {
  time_t a = 0, b = 0;
  if (!LocalInstant(later, a) || !LocalInstant(earlier, b)) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(std::difftime(a, b)) / 86400);
}
