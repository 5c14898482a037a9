/*
 * Runs plughost's list command and checks exit code and output together: 0 with both plug-ins
 * named when they load, 1 when the handshake is refused, 2 with a message on stderr when the
 * command line is wrong.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/PlugHostRun.h"

using testing::HasSubstr;

TEST(PlugHostList, LoadsAndStartsBothPlugIns) {
  PlugHostResult r = RunPlugHost({"list"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Dorvane  ("));
  EXPECT_THAT(r.out, HasSubstr("extension: KWEL_Dorvane\n"));
  EXPECT_THAT(r.out, HasSubstr("SealvantPDF  ("));
  EXPECT_THAT(r.out, HasSubstr("extension: KWEL:PluginName_SealifyPDF\n"));
  // The refusal test below expects these same words on stdout; if the wording changes, this check
  // would pass without proving anything.
  EXPECT_EQ(r.out.find("not loaded"), std::string::npos) << r.out;
}

TEST(PlugHostList, OlderHostsLoadThePlugInsToo) {
  for (const char* version : {"6.0", "5.1"}) {
    PlugHostResult r = RunPlugHost({"--host-version", version, "--no-table-versions", "list"});
    // EXPECT rather than ASSERT, so 5.1 is still tried when 6.0 fails.
    EXPECT_EQ(r.exitCode, 0) << version << "\n" << r.out << r.err;
  }
}

TEST(PlugHostList, HostWithoutANeededTableRefusesThePlugIns) {
  PlugHostResult r = RunPlugHost({"--table", "PDSysFont=0", "list"});
  EXPECT_EQ(r.exitCode, 1);
  // The outcome goes to stdout, the table that caused it to stderr.
  EXPECT_THAT(r.out, HasSubstr("result: not loaded: refused the handshake"));
  EXPECT_THAT(r.err, HasSubstr("failed on PDSysFont version 40000\n"));
}

TEST(PlugHostList, BadCommandLinesGetAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each message is only a piece of stderr: the NoSuch row stops after two table names, so later
  // ones may change. The bytes EF BB BF are U+FEFF in UTF-8, which would be invisible if echoed
  // raw.
  const Case cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"--host-version", "seven", "list"}, "is not a version"},
      {{"--table", "Cos", "list"}, "--table wants NAME=VERSION"},
      {{"--table", "NoSuch=1", "list"}, "--table: the host has no table 'NoSuch'; its tables are Core, AcroSupport, "},
      {{"--table", "cos=0", "list"}, "--table: the host has no table 'cos'"},
      {{"\xEF\xBB\xBFlist"}, "unknown command '<U+FEFF>list'"},
      {{"--bogus", "list"}, "unknown option --bogus"},
      {{"--plugins", "/nonexistent/plug_ins", "list"}, "does not exist"},
      {{"list", "extra"}, "list takes no arguments"},
  };
  for (const Case& c : cases) {
    PlugHostResult r = RunPlugHost(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
}
