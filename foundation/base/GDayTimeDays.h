// Whole days between two dates, for schedules that run daily or weekly.
#pragma once

#include <cstdint>

class GDayTime;

// The whole days from the earlier date to the later one, both dates' fields
// taken as local calendar times; truncated toward zero (negative when the
// "earlier" date is later), 0 when either date cannot be converted.
int32_t DaysBetween(const GDayTime& later, const GDayTime& earlier);
