// The names of the compared PDF Profiles as the document status joins them,
// with the plug-in's own texts: commas, " and " before the last name, and
// " and others" once the names taken reach 220 characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "certification/shell/SVStatusDialog.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
class SVStatusNames : public SealvantHostTest {};

std::string StatusNamesJoined(const std::vector<std::string>& names) {
  std::vector<GText> texts;
  for (const std::string& name : names) texts.emplace_back(name.c_str());
  GBytes bytes;
  JoinProfileNames(texts).ConvertTo(bytes, GetSystemEncoding());
  return bytes.CStr() ? bytes.CStr() : "";
}

struct StatusNamesCase {
  std::vector<std::string> names;
  std::string joined;
};

TEST_F(SVStatusNames, NamesAreJoinedUntilTheListIsLongEnough) {
  const std::string a100(100, 'a'), b100(100, 'b'), c30(30, 'c');
  const StatusNamesCase cases[] = {
      {{"Press"}, "Press"},
      {{"Press", "Web"}, "Press and Web"},
      {{"A", "B", "C"}, "A, B and C"},
      {{"A", "B", "C", "D"}, "A, B, C and D"},
      // 230 characters after the third name: the fourth is left out.
      {{a100, b100, c30, "D"}, a100 + ", " + b100 + ", " + c30 + " and  and others"},
      // The limit reached with the last name: nothing more is added.
      {{a100, b100, c30}, a100 + ", " + b100 + " and " + c30},
  };
  for (const StatusNamesCase& c : cases) EXPECT_EQ(StatusNamesJoined(c.names), c.joined);
}
}  // namespace
