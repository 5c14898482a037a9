/*
 * Checks how dates are read from and written to PDF date strings, converted from local time,
 * compared and formatted. The date and time getters give UTC, while the zone is kept beside them
 * and is applied again when the date is written or shown in its own zone. Local times and the
 * current time depend on the zone of the process, so each test calls UseZone before it makes a
 * date. Fields gathers all the getters, so that one comparison covers the moment and the zone.
 */
#include "foundation/base/GDayTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

// Each test runs in its own process, so the zone can be set per test.
void UseZone(const char* zone) {
  setenv("TZ", zone, 1);
  // localtime_r need not read TZ by itself, so the new value has to be loaded here.
  tzset();
}

std::string Str(const GBytes& bytes) { return std::string(bytes.CStr(), bytes.Length()); }

// Takes the low byte of each UTF-16 unit, which is right just for characters below 0x100. The work
// is done on a copy because EnsureUnicode changes the text it is called on.
std::string Ascii(const GText& text) {
  GText copy(text);
  copy.EnsureUnicode();
  std::string out;
  for (int32_t i = 0; i + 1 < copy.Length(); i += 2) out += static_cast<char>(copy[i]);
  return out;
}

struct Fields {
  int year, month, day, hour, minute, second, sign, zoneHours, zoneMinutes;
};

Fields Of(const GDayTime& d) {
  return {d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second(), d.ZoneSign(), d.ZoneHours(),
          d.ZoneMinutes()};
}

bool operator==(const Fields& a, const Fields& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.sign == b.sign && a.zoneHours == b.zoneHours &&
         a.zoneMinutes == b.zoneMinutes;
}

std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":"
            << f.second << " zone " << f.sign << " " << f.zoneHours << ":" << f.zoneMinutes;
}

TEST(GDayTimeTest, ReadsPdfDates) {
  UseZone("UTC0");
  struct Case {
    const char* text;
    int result;
    Fields fields;  // with the zone fields the date had before: +1 3:15
  };
  // The expected times are UTC: 14:30 at +05'30' is 9:00, and 00:30 at +01'00' falls on the day
  // before. Days past the end of a month run on, so 31 February is 3 March in 2005 and 2 March in
  // the leap year 2004. Result 2 marks the five-digit year: 19105 is 1900 + 105 = 2005, and in
  // 19105123 the rest is month 12 and a one-digit day 3.
  const Case cases[] = {
      {"D:2005", 1, {2005, 1, 1, 0, 0, 0, 1, 3, 15}},
      {"D:20050825", 1, {2005, 8, 25, 0, 0, 0, 1, 3, 15}},
      {"20050825", 1, {2005, 8, 25, 0, 0, 0, 1, 3, 15}},
      {"D:200508251430+05'30'", 1, {2005, 8, 25, 9, 0, 0, 1, 5, 30}},
      {"D:20050825143000Z", 1, {2005, 8, 25, 14, 30, 0, 0, 0, 0}},
      {"D:20050825143000-08'", 1, {2005, 8, 25, 22, 30, 0, -1, 8, 0}},
      {"D:20050825003000+01'00'", 1, {2005, 8, 24, 23, 30, 0, 1, 1, 0}},
      {"D:20050231", 1, {2005, 3, 3, 0, 0, 0, 1, 3, 15}},
      {"D:20040231", 1, {2004, 3, 2, 0, 0, 0, 1, 3, 15}},
      // The five-digit year of old writers: 19 and the years since 1900.
      {"D:19105", 2, {2005, 1, 1, 0, 0, 0, 1, 3, 15}},
      {"D:19105082514", 2, {2005, 8, 25, 14, 0, 0, 1, 3, 15}},
      {"D:19105123", 2, {2005, 12, 3, 0, 0, 0, 1, 3, 15}},
      // Correctly written years 1910-1919 stay four-digit years.
      {"D:19101231", 1, {1910, 12, 31, 0, 0, 0, 1, 3, 15}},
      {"D:1919", 1, {1919, 1, 1, 0, 0, 0, 1, 3, 15}},
      {"D:19150704120000Z", 1, {1915, 7, 4, 12, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    GDayTime d;
    // Gives the date a zone of +3:15 first. A string without a zone must leave it alone, and one
    // with a zone must replace it.
    d.FromPDFString(GBytes("D:20000101+03'15'"));
    EXPECT_EQ(d.FromPDFString(GBytes(c.text)), c.result) << c.text;
    EXPECT_EQ(Of(d), c.fields) << c.text;
  }
}

TEST(GDayTimeTest, RejectsInvalidDatesAndLeavesTheDate) {
  UseZone("UTC0");
  // The numeric cases break one range each, such as month 13, day 0, minute 60 or hour 24. The
  // last string fails in both readings: as 1910 it has month 13, as the five-digit year 19101 it
  // has month 33.
  const char* invalid[] = {"D20050825", "D:200", "+2005", "D:200+0100", "D:20051325", "D:20050800",
                           "D:200508251260", "D:200508252400", "D:abcd", "", "D",
                           "D:19101331"};
  for (const char* text : invalid) {
    GDayTime d(25, 8, 2005, true);
    const Fields before = Of(d);
    EXPECT_EQ(d.FromPDFString(GBytes(text)), 0) << text;
    EXPECT_EQ(Of(d), before) << text;
    EXPECT_EQ(GDayTime::CheckPDFString(GBytes(text)), 0) << text;
  }
  EXPECT_EQ(GDayTime::CheckPDFString(GBytes("D:19105")), 2);
  EXPECT_EQ(GDayTime::CheckPDFString(GBytes("D:2005")), 1);
}

TEST(GDayTimeTest, WritesPdfDatesInTheirOwnZone) {
  UseZone("CET-1CEST,M3.5.0,M10.5.0/3");  // the local zone must not matter
  // The fourth string is stored as 00:30 UTC on 1 January 2006, so writing has to go back over the
  // year's end to give 23:30 on 31 December.
  const char* roundTrips[] = {
      "D:20050825143000+05'30'", "D:20050825143000Z", "D:20050825143000-08'", "D:20051231233000-01'",
      "D:19150704120000+01'",
  };
  for (const char* text : roundTrips) {
    GDayTime d;
    ASSERT_NE(d.FromPDFString(GBytes(text)), 0) << text;
    GBytes out;
    d.ToPDFString(out);
    EXPECT_EQ(Str(out), text);
  }
  GDayTime partial;
  partial.FromPDFString(GBytes("D:200508251430+05'30'"));
  GBytes out;
  partial.ToPDFString(out);
  // The seconds missing from the input are written as 00, since output has the full form.
  EXPECT_EQ(Str(out), "D:20050825143000+05'30'");
}

TEST(GDayTimeTest, LocalZoneOffset) {
  struct Case {
    const char* zone;
    int sign, hours, minutes;
  };
  // POSIX zone strings count hours west of Greenwich as positive, so the sign turns around:
  // IST-5:30 is expected as +5:30 and EST5EDT as -5:00.
  const Case cases[] = {
      {"UTC0", 0, 0, 0},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1, 1, 0},
      {"EST5EDT,M3.2.0,M11.1.0", -1, 5, 0},
      {"IST-5:30", 1, 5, 30},
  };
  for (const Case& c : cases) {
    UseZone(c.zone);
    int32_t sign, hours, minutes;
    GetLocalZoneOffset(sign, hours, minutes);
    // The offset of today: zones with daylight-saving time are checked only
    // while it is not in force.
    const time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (local.tm_isdst > 0) continue;
    EXPECT_EQ(sign, c.sign) << c.zone;
    EXPECT_EQ(hours, c.hours) << c.zone;
    EXPECT_EQ(minutes, c.minutes) << c.zone;
  }
}

TEST(GDayTimeTest, LocalDatesBecomeUtc) {
  UseZone("IST-5:30");
  GDayTime noon(25, 8, 2005, false);
  // A date made without a time stands for noon. The last argument tells whether that noon is UTC;
  // here it is local, so 12:00 less 5:30 gives 6:30 UTC. The local zone is recorded in both cases.
  EXPECT_EQ(Of(noon), (Fields{2005, 8, 25, 6, 30, 0, 1, 5, 30}));
  GDayTime utcNoon(25, 8, 2005, true);
  EXPECT_EQ(Of(utcNoon), (Fields{2005, 8, 25, 12, 0, 0, 1, 5, 30}));
  GDayTime overflow(31, 4, 2005, true);
  EXPECT_EQ(overflow.Month(), 5);
  EXPECT_EQ(overflow.Day(), 1);

  GDayTime d;
  // The date now carries the zone Z. The SetFields calls below convert from the zone of the
  // process, +5:30, and still leave Z in place.
  d.FromPDFString(GBytes("D:20000101Z"));
  d.SetFields(GDayTimeFields{1, 1, 2006, 2, 0, 0, 0});  // local: 20:30 the day before
  EXPECT_EQ(Of(d), (Fields{2005, 12, 31, 20, 30, 0, 0, 0, 0}));
  // The last field set to 1 means the values are already UTC. Hour -1 is carried into the day
  // before, giving 23:00 on 31 December.
  d.SetFields(GDayTimeFields{1, 1, 2006, -1, 0, 0, 1});
  EXPECT_EQ(Of(d), (Fields{2005, 12, 31, 23, 0, 0, 0, 0, 0}));
}

TEST(GDayTimeTest, CompareIgnoresTheZone) {
  UseZone("UTC0");
  GDayTime a, b, c;
  a.FromPDFString(GBytes("D:20050825143000Z"));
  // 16:30 at +02 is 14:30 UTC, the same moment as a, so the two are equal in spite of their zones.
  b.FromPDFString(GBytes("D:20050825163000+02'"));
  c.FromPDFString(GBytes("D:20050825143001Z"));
  EXPECT_EQ(a.Compare(b), 0);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.Compare(c), -1);
  EXPECT_EQ(c.Compare(a), 1);
  GDayTime copy(b);
  EXPECT_EQ(copy.ZoneHours(), 2);
  GDayTime earlier;
  earlier.FromPDFString(GBytes("D:2004"));
  EXPECT_EQ(earlier.Compare(a), -1);
}

TEST(GDayTimeTest, FormatsForTheUser) {
  UseZone("UTC0");
  InitLocalization();
  RegisterDateStrings();
  GDayTime d;
  d.FromPDFString(GBytes("D:20050825143005+02'"));  // 12:30:05 UTC
  GText out;
  // With false the text shows the date's own zone, with true it shows UTC. That is why the times
  // below differ by two hours.
  d.FormatDate(out, false);
  EXPECT_EQ(Ascii(out), "August 25, 2005");
  d.FormatTime(out, false);
  EXPECT_EQ(Ascii(out), "14:30:05");
  d.FormatTime(out, true);
  EXPECT_EQ(Ascii(out), "12:30:05");
  // In a pattern %1 is the day, %2 the month name and %3 the year, whatever order they stand in.
  d.FormatDate(out, true, GText("%1.%2.%3"));
  EXPECT_EQ(Ascii(out), "25.August.2005");
  GDayTime late;
  late.FromPDFString(GBytes("D:20051231233000-01'"));  // 00:30 UTC on 1 January
  late.FormatDate(out, true);
  EXPECT_EQ(Ascii(out), "January 1, 2006");
  late.FormatDate(out, false);
  EXPECT_EQ(Ascii(out), "December 31, 2005");
  FreeLocalization();
}

TEST(GDayTimeTest, NowCarriesTheLocalZone) {
  UseZone("IST-5:30");
  GDayTime now;
  now.SetNow();
  EXPECT_EQ(now.ZoneSign(), 1);
  EXPECT_EQ(now.ZoneHours(), 5);
  EXPECT_EQ(now.ZoneMinutes(), 30);
  GBytes out;
  now.ToPDFString(out);
  // The full form is 2 characters for D:, 14 digits and 7 for +05'30', together 23.
  EXPECT_EQ(out.Length(), 23);
  GDayTime back;
  EXPECT_EQ(back.FromPDFString(out), 1);
  // The string holds whole seconds, so equality after the round trip also shows that Compare sees
  // nothing finer in the current time.
  EXPECT_EQ(back.Compare(now), 0);
  EXPECT_GE(GetClockSeconds(), 0);
}

}  // namespace
