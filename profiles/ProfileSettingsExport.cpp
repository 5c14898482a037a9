#include "profiles/ProfileSettingsExport.h"

#include <cstdlib>
#include <memory>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GTextReader.h"
#include "foundation/system/GTextWriter.h"
#include "profiles/JobProfile.h"

namespace {

// The first and last of the bare numbers that ResolveKey treats as information texts.
constexpr int32_t kInfoName = 10000, kInfoDescription = 10003;

std::u16string ToU16(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UnicodeEncoding::Instance());
  std::u16string out;
  // Takes two bytes at a time, low byte first; an odd last byte is ignored. FromU16 is the
  // inverse.
  for (int32_t i = 0; i + 1 < bytes.Length(); i += 2) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.CStr()) + i;
    out.push_back(static_cast<char16_t>(p[0] | (p[1] << 8)));
  }
  return out;
}

GText FromU16(const std::u16string& text) {
  GBytes bytes;
  for (char16_t c : text) {
    bytes.AppendByte(static_cast<uint8_t>(c & 0xFF));
    bytes.AppendByte(static_cast<uint8_t>(c >> 8));
  }
  return GText(bytes, UnicodeEncoding::Instance());
}

std::u16string Ascii16(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// Leading blanks, a sign and digits; anything else reads as 0.
std::string Narrow(const std::u16string& text) {
  std::string out;
  // A character outside ASCII becomes "?", which ends the number for strtol and strtod.
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}
// Reading stops at the first character that doesn't fit, so "12abc" gives 12 and "True" gives 0.
long IntegerOf(const std::u16string& text) { return std::strtol(Narrow(text).c_str(), nullptr, 10); }
double RealOf(const std::u16string& text) { return std::strtod(Narrow(text).c_str(), nullptr); }

std::u16string Trimmed(const std::u16string& piece) {
  const size_t first = piece.find_first_not_of(u' ');
  // A piece of blanks becomes an empty argument but still keeps its place in the list.
  if (first == std::u16string::npos) return {};
  return piece.substr(first, piece.find_last_not_of(u' ') - first + 1);
}

bool IsInfoName(const std::u16string& name) {
  return name == u"Info_Name" || name == u"Info_Author" || name == u"Info_Company" || name == u"Info_Description";
}

}  // namespace

ProfileSettingsExport::ProfileSettingsExport(const GFile& templateFile, const GFile& outputFile,
                                             const JobProfile& profile)
    : fTemplate(templateFile), fOutput(outputFile), fProfile(profile) {
  BuildProfileKeyNameTable(fKeyNames);
}

void ProfileSettingsExport::Run() {
  GFileStream file(fTemplate);
  GBufferedStream buffered(&file, 1024);
  GTextReader reader(&buffered, nullptr);
  // Throws when the output cannot be opened: nothing is then written.
  GFileOutputStream output(fOutput);
  // The output takes over the template's encoding, so the reader has to exist before the writer.
  GTextWriter writer(&output, reader.IsUTF16() ? UnicodeEncoding::Instance() : reader.Encoding());
  GText line;
  while (reader.ReadLine(line)) {
    ExpandEscapes(line);
    writer.Write(line);
    writer.WriteLineEnd();
  }
  // Pushes out what the writer still holds while the output stream is alive.
  writer.Flush();
}

void ProfileSettingsExport::ExpandEscapes(GText& line) const {
  // Finished text moves to output and is not searched again, so a profile value that contains "#$"
  // is copied as it is.
  std::u16string rest = ToU16(line), output;
  for (;;) {
    const size_t escape = rest.find(u"#$");
    if (escape == std::u16string::npos) {
      output += rest;
      break;
    }
    output += rest.substr(0, escape);
    rest.erase(0, escape);
    const size_t open = rest.find(u'('), close = rest.find(u')');
    if (open == std::u16string::npos || close == std::u16string::npos) break;
    Arguments arguments;
    if (open < close) {
      // "#$(Info_Name, String)" gives the arguments "Info_Name" and "String"; "#$()" gives one
      // empty argument.
      const std::u16string inside = rest.substr(open + 1, close - open - 1);
      size_t start = 0;
      for (;;) {
        const size_t comma = inside.find(u',', start);
        arguments.push_back(Trimmed(inside.substr(start, comma == std::u16string::npos ? comma : comma - start)));
        if (comma == std::u16string::npos) break;
        start = comma + 1;
      }
    } else {
      // A ")" before the "(": one empty argument; the "(" is scanned again.
      arguments.push_back(std::u16string());
    }
    // Everything up to the ")" is consumed, so each round shortens rest and the loop ends.
    rest.erase(0, close + 1);
    std::u16string result;
    RunCommand(arguments, result);
    output += result;
  }
  line = FromU16(output);
}

ProfileSettingsExport::Key ProfileSettingsExport::ResolveKey(const std::u16string& argument) const {
  Key key;
  int32_t number = 0;
  if (fKeyNames.Lookup(FromU16(argument), number)) {
    key.number = number;
    // Decided by the name and not the number, because a setting in the table may share its number
    // with an information text.
    key.info = IsInfoName(argument);
  } else {
    const long value = IntegerOf(argument);
    // A number outside 32 bits becomes 0, which callers reject as below 1.
    key.number = value > INT32_MAX || value < INT32_MIN ? 0 : static_cast<int32_t>(value);
    key.info = key.number >= kInfoName && key.number <= kInfoDescription;
  }
  return key;
}

std::u16string ProfileSettingsExport::ValueOf(const Key& key) const {
  if (!key.info) return GetValueText(key.number);
  GText text;
  switch (key.number - kInfoName) {
    case 0: fProfile.GetName(text); break;
    case 1: fProfile.GetAuthor(text); break;
    case 2: fProfile.GetCompany(text); break;
    default: fProfile.GetCreator(text); break;
  }
  return ToU16(text);
}

std::u16string ProfileSettingsExport::GetValueText(int32_t key) const {
  try {
    return ToU16(fProfile.GetValue(key));
  } catch (...) {
    return u"???";
  }
}

void ProfileSettingsExport::RunCommand(const Arguments& arguments, std::u16string& result) const {
  // Stands as the answer for the early returns: no arguments, or a key that resolves below 1, as
  // an unknown word does.
  result = u"???";
  if (arguments.empty()) return;
  const Key key = ResolveKey(arguments[0]);
  if (key.number < 1) return;
  result = ValueOf(key);
  size_t position = 1;
  bool stop = false;
  while (position < arguments.size() && !stop) {
    // Each formatter returns false without touching anything when the word isn't its own;
    // otherwise it advances or stops, so the loop can't stall. Formats chain: "Bool, Int" on 5
    // gives "True" and then "0".
    if (FormatValue(arguments, position, stop, result) || FormatRequired(arguments, position, stop, result)) continue;
    result = u"???Unknown Command???";
    return;
  }
}

bool ProfileSettingsExport::FormatValue(const Arguments& arguments, size_t& position, bool& stop,
                                        std::u16string& result) const {
  const std::u16string& word = arguments[position];
  if (word == u"String") {
  } else if (word == u"Bool") {
    result = IntegerOf(result) != 0 ? u"True" : u"False";
  } else if (word == u"YesNo") {
    result = IntegerOf(result) != 0 ? u"Yes" : u"No";
  } else if (word == u"Int") {
    result = Ascii16(std::to_string(IntegerOf(result)).c_str());
  } else if (word == u"Real") {
    char text[64];
    std::snprintf(text, sizeof text, "%f", RealOf(result));
    result = Ascii16(text);
  } else if (word == u"Severity") {
    const long value = IntegerOf(result);
    // Other numbers keep the text they came with.
    if (value == 0) result = u"Warning";
    if (value == 1) result = u"Error";
  } else if (word == u"Enum") {
    const long count = position + 1 < arguments.size() ? IntegerOf(arguments[position + 1]) : 0;
    // The count test comes first: a count of 1 or more proves that position + 2 is within the
    // size, so the unsigned subtraction can't wrap.
    if (count < 1 || arguments.size() - (position + 2) < static_cast<size_t>(count)) {
      stop = true;
      result = u"???Enum Args???";
      return true;
    }
    const long value = IntegerOf(result);
    // With "Enum, 3, A, B, C" a value of 1 picks "B" and position moves on by 5. A value outside
    // the list is shown as its number.
    if (value >= 0 && value < count)
      result = arguments[position + 2 + static_cast<size_t>(value)];
    else
      result = Ascii16(std::to_string(value).c_str());
    position += 2 + static_cast<size_t>(count);
    return true;
  } else {
    return false;
  }
  ++position;
  return true;
}

bool ProfileSettingsExport::FormatRequired(const Arguments& arguments, size_t& position, bool& stop,
                                           std::u16string& result) const {
  if (arguments[position] != u"Required") return false;
  const long count = position + 1 < arguments.size() ? IntegerOf(arguments[position + 1]) : 0;
  // One more argument than the count is needed: the text that replaces the result when a required
  // value is missing.
  if (count < 1 || arguments.size() - (position + 2) < static_cast<size_t>(count) + 1) {
    stop = true;
    result = u"???Required Args???";
    return true;
  }
  bool missing = false;
  for (long i = 0; i < count; ++i) {
    const Key key = ResolveKey(arguments[position + 2 + static_cast<size_t>(i)]);
    if (key.number < 1) {
      stop = true;
      result = u"???Required Profile ID???";
      break;
    }
    // A value that reads as 0 counts as missing, which includes text that doesn't begin with a
    // number. Once one is missing, later keys are still resolved but their values aren't fetched.
    missing = missing || IntegerOf(ValueOf(key)) == 0;
  }
  if (missing) result = arguments[position + 2 + static_cast<size_t>(count)];
  // "Required, 2, first, second, none" takes five arguments: the word, the count, two keys and the
  // text.
  position += 3 + static_cast<size_t>(count);
  return true;
}
