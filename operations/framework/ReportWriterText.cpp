/*
 * Turns ids and numbers into report text. Messages are looked up by id and filled with arguments,
 * while numbers are given enough decimals to make a comparison readable. LimitDecimals finds the
 * decimals that show a limit faithfully, and TellingDecimals adds more until a differing value no
 * longer looks equal to it. ComparedText then drops the surplus zeros.
 */
#include "operations/framework/ReportWriterText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/base/GLocalizedText.h"

GText IdText(int32_t id) {
  GText text;
  CopyLocalizedText(static_cast<uint32_t>(id), text);
  return text;
}

GText MessageText(uint32_t messageId, std::initializer_list<GText> arguments) {
  GText message = IdText(static_cast<int32_t>(messageId));
  GPtrArray list;
  // The list holds pointers to the caller's arguments, not copies, so it must not outlive this
  // call.
  for (const GText& argument : arguments) list.Append(const_cast<GText*>(&argument));
  message.FormatList(list);
  return message;
}

GText RealText(double value, int32_t decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  return GText(value, static_cast<int>(decimals));
}

namespace {
constexpr int32_t kMostComparedDecimals = 6;

double Scaled(double value, int32_t decimals) { return std::round(value * std::pow(10.0, decimals)); }
}  // namespace

// Example: 0.3333 with least 2 is off by 0.0033 at two decimals and 0.0003 at three, both above
// the slack, so the result is 4.
int32_t LimitDecimals(double limit, int32_t least) {
  int32_t decimals = std::clamp(least, 0, kMostComparedDecimals);
  if (!std::isfinite(limit)) return decimals;
  // A limit kept as a 16.16 fixed number or a short real is off from the
  // one set by less than this.
  const double slack = std::max(1.0, std::fabs(limit)) / 65536;
  while (decimals < kMostComparedDecimals && std::fabs(Scaled(limit, decimals) / std::pow(10.0, decimals) - limit) > slack)
    ++decimals;
  return decimals;
}

// Example: 1.004 against 1 with least 2 rounds to 100 on both sides; at three decimals 1004
// differs from 1000, so the result is 3. Values still alike at six decimals stay at 6.
int32_t TellingDecimals(const double* values, const double* others, int32_t count, int32_t least) {
  int32_t decimals = std::clamp(least, 0, kMostComparedDecimals);
  const auto apart = [&](int32_t d) {
    for (int32_t i = 0; i < count; ++i)
      if (!std::isfinite(values[i]) || !std::isfinite(others[i]) || Scaled(values[i], d) != Scaled(others[i], d))
        return true;
    return false;
  };
  bool differ = false;
  for (int32_t i = 0; i < count; ++i) differ = differ || values[i] != others[i];
  while (differ && decimals < kMostComparedDecimals && !apart(decimals)) ++decimals;
  return decimals;
}

int32_t ComparedDecimals(double value, double limit, int32_t least) {
  return TellingDecimals(&value, &limit, 1, LimitDecimals(limit, least));
}

GText ComparedText(double value, int32_t decimals, int32_t least) {
  const GText text = RealText(value, decimals);
  // The number's text is plain ASCII.
  std::string digits(text.IsEmpty() ? "" : text.CStr());
  const size_t point = digits.find('.');
  if (point == std::string::npos) return text;
  // With least 2, "2.500000" becomes "2.50". With least 0, "2.000" shrinks to "2." and then loses
  // its point.
  const size_t keep = least > 0 ? point + 1 + static_cast<size_t>(least) : point;
  while (digits.size() > keep && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
  return GText(digits.c_str());
}

GText LimitText(double limit, int32_t least) {
  return ComparedText(limit, LimitDecimals(limit, least), least);
}

GText WithCountSuffix(const GText& text, int32_t count, bool blankForm) {
  GText line(text);
  line.Append(GText(" ("));
  line.Append(GText(count));
  line.Append(GText(blankForm ? " x)" : "x)"));
  return line;
}
