#include "operations/framework/ReportWriterText.h"

#include "foundation/base/GLocalizedText.h"

GText IdText(int32_t id) {
  GText text;
  CopyLocalizedText(static_cast<uint32_t>(id), text);
  return text;
}

GText MessageText(uint32_t messageId, std::initializer_list<GText> arguments) {
  GText message = IdText(static_cast<int32_t>(messageId));
  GPtrArray list;
  for (const GText& argument : arguments) list.Append(const_cast<GText*>(&argument));
  message.FormatList(list);
  return message;
}

GText RealText(double value, int32_t decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  return GText(value, static_cast<int>(decimals));
}

GText WithCountSuffix(const GText& text, int32_t count, bool blankForm) {
  GText line(text);
  line.Append(GText(" ("));
  line.Append(GText(count));
  line.Append(GText(blankForm ? " x)" : "x)"));
  return line;
}
