/*
 * Holds a moment as UTC calendar fields plus the offset of the zone it is shown in, and converts
 * it to and from PDF date strings and localized text. Input in local or zoned time is turned into
 * UTC on the way in and normalised; ZoneFields adds the offset again on the way out. Helpers pass
 * six-element arrays: f runs day, month, year, hour, minute, second, while the parser's v starts
 * with year, month, day. Formatting with an empty format takes its template and month names from
 * the string table registered at the end.
 */
#include "foundation/base/GDayTime.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GNumeric.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "platform/win/Windows.h"

namespace {

// The month number 1 to 12 is added to this, so January is 2401 and the table's month entries must
// stay in a row.
constexpr uint32_t kMonthNameBase = 2400;
constexpr uint32_t kDateTemplate = 2413;
constexpr uint32_t kTimeTemplate = 2414;

// In the date template %1 is the day, %2 the month name and %3 the year; in the time template they
// are second, minute and hour. FormatDate and FormatTime pass their arguments in that order.
const GStringTableEntry kDateStrings[] = {
    {2401, "January"},   {2402, "February"}, {2403, "March"},    {2404, "April"},
    {2405, "May"},       {2406, "June"},     {2407, "July"},     {2408, "August"},
    {2409, "September"}, {2410, "October"},  {2411, "November"}, {2412, "December"},
    {2413, "%2 %1, %3"}, {2414, "%3:%2:%1"},
};

std::tm ToTm(const int32_t f[6]) {
  std::tm tm{};
  tm.tm_mday = f[0];
  // std::tm counts months from 0 and years from 1900; FromTm undoes both shifts.
  tm.tm_mon = f[1] - 1;
  tm.tm_year = f[2] - 1900;
  tm.tm_hour = f[3];
  tm.tm_min = f[4];
  tm.tm_sec = f[5];
  // A negative flag lets mktime find out whether daylight saving applies; callers of timegm set it
  // to 0.
  tm.tm_isdst = -1;
  return tm;
}

void FromTm(const std::tm& tm, int32_t f[6]) {
  f[0] = tm.tm_mday;
  f[1] = tm.tm_mon + 1;
  f[2] = tm.tm_year + 1900;
  f[3] = tm.tm_hour;
  f[4] = tm.tm_min;
  f[5] = tm.tm_sec;
}

// Out-of-range fields carry over as an instant's would. The UTC calendar is
// used so that no daylight-saving gap of the local zone can shift them.
void NormalizeFields(int32_t f[6]) {
  std::tm tm = ToTm(f);
  tm.tm_isdst = 0;
  errno = 0;
  // -1 is also the valid instant one second before 1970, so errno, cleared above, decides whether
  // the call failed. On failure the fields stay as given.
  if (timegm(&tm) == static_cast<time_t>(-1) && errno != 0) return;
  FromTm(tm, f);  // timegm normalised the fields in place
}

// Local fields turned into UTC; false when the runtime cannot.
bool LocalToUtc(int32_t f[6]) {
  std::tm tm = ToTm(f);
  const time_t t = std::mktime(&tm);
  if (t == static_cast<time_t>(-1)) return false;
  std::tm out{};
  if (gmtime_r(&t, &out) == nullptr) return false;
  FromTm(out, f);
  return true;
}

// Reads an unsigned number as "%Nu" does: blanks skipped, a sign allowed, at
// most width characters of number; false when no digit was read.
bool ScanUnsigned(const char*& p, const char* end, int width, uint32_t& value) {
  while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  // The sign is taken on a second pointer, so p passes it only when a digit follows. The sign uses
  // up one character of the width.
  const char* q = p;
  bool negative = false;
  if (q < end && width > 1 && (*q == '+' || *q == '-')) {
    negative = *q == '-';
    ++q;
    --width;
  }
  uint32_t v = 0;
  int digits = 0;
  while (q < end && digits < width && *q >= '0' && *q <= '9') {
    v = v * 10 + static_cast<uint32_t>(*q - '0');
    ++q;
    ++digits;
  }
  if (digits == 0) return false;
  p = q;
  value = negative ? 0u - v : v;
  return true;
}

// The date part read with a year of yearWidth digits and five two-digit
// fields; absent fields keep their defaults. Answers false when not even the
// year could be read.
bool ScanDate(const char* p, const char* end, int yearWidth, uint32_t v[6]) {
  // "20240315" fills year 2024, month 3 and day 15, then stops and leaves the time at its
  // defaults. p is a copy, so the caller can scan the same text again with another year width.
  const int widths[6] = {yearWidth, 2, 2, 2, 2, 2};
  for (int i = 0; i < 6; ++i) {
    if (!ScanUnsigned(p, end, widths[i], v[i])) return i > 0;
  }
  return true;
}

// Checks ranges, not the length of the month: 31 February 2023 passes and Normalize later makes it
// 3 March.
bool ValidDate(const uint32_t v[6]) {
  return v[2] >= 1 && v[2] <= 31 && v[1] >= 1 && v[1] <= 12 && v[3] <= 23 && v[4] <= 59 &&
         v[5] <= 59;
}

void Defaults(uint32_t v[6]) {
  // What a date string leaves out reads as 1 January, midnight.
  v[0] = 0;
  v[1] = 1;
  v[2] = 1;
  v[3] = v[4] = v[5] = 0;
}

GText Decimal(int32_t value) { return GText(value); }

GText TwoDigits(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02u", static_cast<unsigned>(value));
  return GText(buffer);
}

}  // namespace

GDayTime::GDayTime(int32_t day, int32_t month, int32_t year, bool utc) {
  // A bare date stands for noon, in UTC or in local time as the caller says.
  int32_t f[6] = {day, month, year, 12, 0, 0};
  if (!utc) LocalToUtc(f);  // when that fails the given fields are used
  fDay = f[0], fMonth = f[1], fYear = f[2], fHour = f[3], fMinute = f[4], fSecond = f[5];
  Normalize();
  GetLocalZoneOffset(fZoneSign, fZoneHours, fZoneMinutes);
}

void GDayTime::SetNow() {
  const time_t now = std::time(nullptr);
  if (now == static_cast<time_t>(-1)) return;
  std::tm tm{};
  if (gmtime_r(&now, &tm) == nullptr) return;
  int32_t f[6];
  FromTm(tm, f);
  fDay = f[0], fMonth = f[1], fYear = f[2], fHour = f[3], fMinute = f[4], fSecond = f[5];
  GetLocalZoneOffset(fZoneSign, fZoneHours, fZoneMinutes);
}

// The zone fields are left as they were; only the moment is replaced.
void GDayTime::SetFields(const GDayTimeFields& fields) {
  int32_t f[6] = {fields.day, fields.month, fields.year, fields.hour, fields.minute, fields.second};
  if (!fields.utc) LocalToUtc(f);
  fDay = f[0], fMonth = f[1], fYear = f[2], fHour = f[3], fMinute = f[4], fSecond = f[5];
  Normalize();
}

void GDayTime::Assign(const GDayTime& other) {
  fDay = other.fDay, fMonth = other.fMonth, fYear = other.fYear;
  fHour = other.fHour, fMinute = other.fMinute, fSecond = other.fSecond;
  Normalize();
  fZoneSign = other.fZoneSign, fZoneHours = other.fZoneHours, fZoneMinutes = other.fZoneMinutes;
}

void GDayTime::Normalize() {
  int32_t f[6] = {fDay, fMonth, fYear, fHour, fMinute, fSecond};
  NormalizeFields(f);
  fDay = f[0], fMonth = f[1], fYear = f[2], fHour = f[3], fMinute = f[4], fSecond = f[5];
}

int GDayTime::FromPDFString(const GBytes& text) {
  const char* p = reinterpret_cast<const char*>(text.Data());
  const char* end = p + text.Length();
  // The "D:" prefix may be missing, but a D followed by anything other than a colon is refused.
  if (text.Length() > 1 && p[0] == 'D') {
    if (p[1] != ':') return kInvalid;
    p += 2;
  }
  if (end - p < 4) return kInvalid;
  // Ends up at the first +, - or Z, or at the end of the text; the date part is what lies before
  // it.
  const char* zone = p;
  while (zone < end && *zone != '+' && *zone != '-' && *zone != 'Z') ++zone;
  if (zone < end && zone - p < 4) return kInvalid;

  // Old writers put "19" before the number of years since 1900 (19105 for
  // 2005). A date part whose year starts 191 is read that way only when the
  // ordinary reading cannot apply: an odd number of digits, or fields that
  // are out of range. A correctly written year 1910-1919 stays what it is.
  uint32_t v[6];
  bool fiveDigits = false;
  Defaults(v);
  const bool ordinary = ScanDate(p, zone, 4, v);
  if (zone - p >= 3 && p[1] == '9' && p[2] == '1') {
    const char* digitsEnd = p;
    while (digitsEnd < zone && *digitsEnd >= '0' && *digitsEnd <= '9') ++digitsEnd;
    // "191050315" has nine digits, so it is read again with a five-digit year: 19105 - 17100 =
    // 2005, March 15. "19150315" has eight and is in range, so it stays 1915.
    if ((digitsEnd - p) % 2 == 1 || !ordinary || !ValidDate(v)) {
      uint32_t w[6];
      Defaults(w);
      if (ScanDate(p, zone, 5, w)) {
        w[0] -= 17100;
        for (int i = 0; i < 6; ++i) v[i] = w[i];
        fiveDigits = true;
      }
    }
  }
  if (!fiveDigits && !ordinary) return kInvalid;
  // The last way to fail, and no member has been changed up to here, so an invalid text leaves the
  // object as it was.
  if (!ValidDate(v)) return kInvalid;

  int32_t f[6] = {static_cast<int32_t>(v[2]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[0]),
                  static_cast<int32_t>(v[3]), static_cast<int32_t>(v[4]), static_cast<int32_t>(v[5])};
  // Without a zone part the fields are taken as UTC and the stored zone is kept.
  if (zone < end) {
    if (*zone == 'Z') {
      fZoneSign = 0, fZoneHours = 0, fZoneMinutes = 0;
    } else {
      const int32_t sign = *zone == '+' ? 1 : -1;
      uint32_t hours = 0, minutes = 0;
      const char* q = zone + 1;
      // Minutes are read only after hours and an apostrophe; parts that are absent count as 0.
      if (ScanUnsigned(q, end, 2, hours) && q < end && *q == '\'') {
        ++q;
        if (!ScanUnsigned(q, end, 2, minutes)) minutes = 0;
      }
      fZoneSign = sign;
      fZoneHours = static_cast<int32_t>(hours);
      fZoneMinutes = static_cast<int32_t>(minutes);
      // Zone time minus its offset is UTC. For 20240101020000+09'00' the hour becomes 2 - 9 = -7,
      // which Normalize turns into 17:00 on 31 December 2023.
      f[3] -= sign * fZoneHours;
      f[4] -= sign * fZoneMinutes;
    }
  }
  fDay = f[0], fMonth = f[1], fYear = f[2], fHour = f[3], fMinute = f[4], fSecond = f[5];
  Normalize();
  return fiveDigits ? kValidFiveDigitYear : kValid;
}

int GDayTime::CheckPDFString(const GBytes& text) {
  // Parses into a throwaway object, so the caller gets the verdict without any date being changed.
  GDayTime scratch;
  scratch.SetNow();
  return scratch.FromPDFString(text);
}

void GDayTime::ZoneFields(int32_t f[6]) const {
  // Filled first, so that a failing conversion below still hands back usable UTC fields.
  f[0] = fDay, f[1] = fMonth, f[2] = fYear, f[3] = fHour, f[4] = fMinute, f[5] = fSecond;
  std::tm tm = ToTm(f);
  tm.tm_isdst = 0;
  errno = 0;
  time_t t = timegm(&tm);
  if (t == static_cast<time_t>(-1) && errno != 0) return;  // the stored fields as they are
  // The offset in seconds, added where FromPDFString subtracted it: +05'30' gives (5 * 60 + 30) *
  // 60 = 19800.
  t += static_cast<time_t>(fZoneSign) * (fZoneHours * 60 + fZoneMinutes) * 60;
  std::tm out{};
  if (gmtime_r(&t, &out) != nullptr) FromTm(out, f);
}

void GDayTime::ToPDFString(GBytes& out) const {
  int32_t f[6];
  ZoneFields(f);
  const char signChar = fZoneSign < 0 ? '-' : '+';
  char buffer[64];
  const auto u = [](int32_t v) { return static_cast<unsigned>(v); };
  // The zone is written as short as it can be: minutes when there are any, hours alone as in +09',
  // or Z when both are 0.
  if (fZoneMinutes > 0) {
    std::snprintf(buffer, sizeof buffer, "D:%04u%02u%02u%02u%02u%02u%c%02u'%02u'", u(f[2]), u(f[1]),
                  u(f[0]), u(f[3]), u(f[4]), u(f[5]), signChar, u(fZoneHours), u(fZoneMinutes));
  } else if (fZoneHours > 0) {
    std::snprintf(buffer, sizeof buffer, "D:%04u%02u%02u%02u%02u%02u%c%02u'", u(f[2]), u(f[1]),
                  u(f[0]), u(f[3]), u(f[4]), u(f[5]), signChar, u(fZoneHours));
  } else {
    std::snprintf(buffer, sizeof buffer, "D:%04u%02u%02u%02u%02u%02uZ", u(f[2]), u(f[1]), u(f[0]),
                  u(f[3]), u(f[4]), u(f[5]));
  }
  out.AssignCString(buffer);
}

void GDayTime::FormatDate(GText& out, bool utc, const GText& format) const {
  int32_t f[6] = {fDay, fMonth, fYear, fHour, fMinute, fSecond};
  if (!utc) ZoneFields(f);
  // The template is put into out first and then filled in place.
  out = format.IsEmpty() ? GetLocalizedText(kDateTemplate) : format;
  out.Format3(Decimal(f[0]), GetLocalizedText(kMonthNameBase + static_cast<uint32_t>(f[1])),
              Decimal(f[2]));
}

void GDayTime::FormatDate(GText& out, bool utc) const { FormatDate(out, utc, gEmptyText); }

void GDayTime::FormatTime(GText& out, bool utc, const GText& format) const {
  int32_t f[6] = {fDay, fMonth, fYear, fHour, fMinute, fSecond};
  if (!utc) ZoneFields(f);
  out = format.IsEmpty() ? GetLocalizedText(kTimeTemplate) : format;
  out.Format3(TwoDigits(f[5]), TwoDigits(f[4]), TwoDigits(f[3]));
}

void GDayTime::FormatTime(GText& out, bool utc) const { FormatTime(out, utc, gEmptyText); }

int GDayTime::Compare(const GDayTime& other) const {
  // Largest unit first, so the first difference decides. The zones are not compared, as the fields
  // are UTC.
  const int32_t a[6] = {fYear, fMonth, fDay, fHour, fMinute, fSecond};
  const int32_t b[6] = {other.fYear, other.fMonth, other.fDay, other.fHour, other.fMinute, other.fSecond};
  for (int i = 0; i < 6; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void GetLocalZoneOffset(int32_t& sign, int32_t& hours, int32_t& minutes) {
  sign = hours = minutes = 0;
  const time_t now = std::time(nullptr);
  std::tm g{}, l{};
  if (now == static_cast<time_t>(-1) || gmtime_r(&now, &g) == nullptr ||
      localtime_r(&now, &l) == nullptr) {
    return;
  }
  // Both broken-down times through the local normalisation, each with the
  // daylight-saving flag it carries.
  const time_t localInstant = std::mktime(&l);
  // Reads the UTC clock as if it were local time, so the difference of the two instants is the
  // offset: one hour east of UTC gives d = 3600.
  const time_t utcInstant = std::mktime(&g);
  double d = 0;
  if (localInstant != static_cast<time_t>(-1) && utcInstant != static_cast<time_t>(-1)) {
    d = std::difftime(localInstant, utcInstant);
  }
  if (NearlyEqual(d, 0.0, FoundationTolerance)) {
    sign = 0;
  } else {
    sign = d > 0 ? 1 : -1;
  }
  const double a = std::fabs(d);
  // The half second keeps the cut to whole numbers from falling one short. For 19800 seconds this
  // gives 5 hours, and the rest of 1800.5 gives 30 minutes.
  hours = static_cast<int32_t>((a + 0.5) / 3600);
  minutes = static_cast<int32_t>((a + 0.5 - 3600.0 * hours) / 60);
  // gmtime_r clears the daylight flag, so d holds the standard offset; mktime then sets the flag
  // in g to what is in force. The missing hour moves the offset eastwards: 1 ahead of UTC becomes
  // 2, 5 behind becomes 4.
  if (g.tm_isdst > 0 && l.tm_isdst > 0) hours += sign == -1 ? -1 : 1;
}

int32_t GetClockSeconds() {
  const int32_t ms = static_cast<int32_t>(GetTickCount());
  return ms <= 0 ? ms : ms / 1000;
}

void RegisterDateStrings() {
  // The count comes from the array itself, so a new entry needs no change here.
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kDateStrings,
                      static_cast<int32_t>(sizeof kDateStrings / sizeof kDateStrings[0]));
}
