/*
 * Checks how version text is parsed and how the application version sets a table's version.
 */
#include <gtest/gtest.h>

#include "platform/host/HostSettings.h"

TEST(HostSettings, ParsesApplicationVersions) {
  struct Case {
    const char* text;
    bool ok;
    ASInt16 major, minor;
  };
  // The minor part is a plain integer, so "4.05" gives 5.
  const Case cases[] = {{"7", true, 7, 0},   {"6.0", true, 6, 0},  {"4.05", true, 4, 5},
                        {"5.1", true, 5, 1}, {"", false, 0, 0},    {"x.1", false, 0, 0},
                        {"5.", false, 0, 0}, {"-5", false, 0, 0},  {"99999", false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASInt16 major = -1, minor = -1;
    EXPECT_EQ(HostSettings::ParseAppVersion(c.text, &major, &minor), c.ok);
    if (c.ok) {
      EXPECT_EQ(major, c.major);
      EXPECT_EQ(minor, c.minor);
    }
  }
}

TEST(HostSettings, TablesFollowTheApplicationVersionButNeverBelowFiveOne) {
  HostSettings s;
  EXPECT_EQ(s.TableVersion("Cos"), 0x70000u);
  s.appMajor = 4;
  s.appMinor = 5;
  // 4.5 would pack as 0x40005, so the floor 0x50001 is answered.
  EXPECT_EQ(s.TableVersion("Cos"), 0x50001u);
  // An explicit entry beats the floor, even when it is 0.
  s.tableVersions["Cos"] = 0;
  EXPECT_EQ(s.TableVersion("Cos"), 0u);
}
