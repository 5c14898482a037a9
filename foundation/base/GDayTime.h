// The date and time value: a calendar date and time of day in UTC together
// with the offset of the zone in which it is shown and written. Converts to
// and from PDF date strings ("D:" YYYYMMDDHHmmSS and a zone designator) and
// formats dates and times for the user through localised templates.
// Comparison looks at the UTC fields only.
#pragma once

#include <cstdint>

class GBytes;
class GText;

// Calendar fields handed to GDayTime::SetFields; utc set when they are UTC,
// clear when they are local time.
struct GDayTimeFields {
  int32_t day;
  int32_t month;
  int32_t year;
  int32_t hour;
  int32_t minute;
  int32_t second;
  uint8_t utc;
};

class GDayTime {
 public:
  // Results of FromPDFString.
  static constexpr int kInvalid = 0;
  static constexpr int kValid = 1;
  static constexpr int kValidFiveDigitYear = 2;

  // 1 January 1970, 00:00:00 UTC.
  GDayTime() = default;
  // Noon of a date; local unless utc. The zone becomes the local zone.
  GDayTime(int32_t day, int32_t month, int32_t year, bool utc);
  GDayTime(const GDayTime& other) { Assign(other); }
  GDayTime& operator=(const GDayTime& other) {
    Assign(other);
    return *this;
  }

  // The current time, with the local zone; unchanged when the clock fails.
  void SetNow();
  // The given fields (local ones turned into UTC), normalised; the zone stays.
  void SetFields(const GDayTimeFields& fields);
  void Assign(const GDayTime& other);

  // Parses a PDF date: kInvalid (unchanged), kValid, or kValidFiveDigitYear
  // for the form of old writers that put "19" before the years since 1900.
  int FromPDFString(const GBytes& text);
  static int CheckPDFString(const GBytes& text);
  // Writes the PDF date in the date's own zone.
  void ToPDFString(GBytes& out) const;
  // The date (template 2413 when empty: "%2 %1, %3") and the time (template
  // 2414: "%3:%2:%1") for the user, in the date's own zone unless utc.
  void FormatDate(GText& out, bool utc, const GText& format) const;
  void FormatDate(GText& out, bool utc) const;
  void FormatTime(GText& out, bool utc, const GText& format) const;
  void FormatTime(GText& out, bool utc) const;

  // -1, 0 or 1 over year, month, day, hour, minute, second; the zone is not
  // compared.
  int Compare(const GDayTime& other) const;
  bool operator==(const GDayTime& other) const { return Compare(other) == 0; }
  bool operator!=(const GDayTime& other) const { return Compare(other) != 0; }

  int32_t Day() const { return fDay; }
  int32_t Month() const { return fMonth; }
  int32_t Year() const { return fYear; }
  int32_t Hour() const { return fHour; }
  int32_t Minute() const { return fMinute; }
  int32_t Second() const { return fSecond; }
  // +1 east of UTC, -1 west, 0 UTC.
  int32_t ZoneSign() const { return fZoneSign; }
  int32_t ZoneHours() const { return fZoneHours; }
  int32_t ZoneMinutes() const { return fZoneMinutes; }

 private:
  void Normalize();
  // The fields moved to the date's own zone.
  void ZoneFields(int32_t fields[6]) const;

  int32_t fDay = 1;
  int32_t fMonth = 1;
  int32_t fYear = 1970;
  int32_t fHour = 0;
  int32_t fMinute = 0;
  int32_t fSecond = 0;
  int32_t fZoneSign = 0;
  int32_t fZoneHours = 0;
  int32_t fZoneMinutes = 0;
};

// The local zone now: sign, hours and minutes east (+1) or west (-1) of UTC.
void GetLocalZoneOffset(int32_t& sign, int32_t& hours, int32_t& minutes);
// Whole seconds since the process started (0 or less unchanged).
int32_t GetClockSeconds();
// The month names and the date and time templates (2401-2414), "enUS".
void RegisterDateStrings();
