#include "foundation/system/GLanguageFileParser.h"

#include <cstdlib>

#include "foundation/base/GEncoding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GTextReader.h"

namespace {

// The platform code of this system: Windows, whose symbol is "WIN" (the
// codes 0 and 1 would name "MAC_ENV" and "Unix_ENV").
constexpr int kPlatformCode = 2;

const char* PlatformSymbol(int code) {
  switch (code) {
    case 0: return "MAC_ENV";
    case 1: return "Unix_ENV";
    default: return "WIN";
  }
}

GText Ascii(const char* text) { return GText(text); }

// The UTF-16 form, or empty when the text does not convert without loss.
GBytes Units(const GText& text) {
  GBytes out;
  if (text.ConvertTo(out, UnicodeEncoding::Instance()) != kConverted) out.SetLength(0);
  return out;
}

uint16_t FirstUnit(const GBytes& units) { return units.Length() >= 2 ? units[0] | (units[1] << 8) : 0; }

// Skips the block of an "#ifdef" or "#ifndef" whose condition failed, nested
// blocks included; ends at the end of the file.
void SkipBlock(GTextReader& reader) {
  int depth = 1;
  GText token;
  GText rest;
  while (depth > 0) {
    reader.SkipSeparators(true);
    if (!reader.ReadToken(token)) return;
    if (token == Ascii("#ifdef") || token == Ascii("#ifndef")) {
      ++depth;
    } else if (token == Ascii("#endif")) {
      --depth;
    }
    reader.ReadLine(rest);
  }
}

}  // namespace

GStringTableParser::GStringTableParser(const GFile& file) : fFile(file) {}

GStringTableParser::~GStringTableParser() { GEncoding::Assign(fEncoding, nullptr); }

bool GStringTableParser::IsDefined(const GText& symbol) const {
  for (const GText& s : fSymbols) {
    if (s == symbol) return true;
  }
  return false;
}

void GStringTableParser::DefineSymbols() {
  const GText symbol = Ascii(PlatformSymbol(kPlatformCode));
  if (!IsDefined(symbol)) fSymbols.Append(symbol);
}

void GStringTableParser::MapLanguageName() {
  static const char* const kNames[][2] = {{"English", "enUS"},
                                          {"French", "frFR"},
                                          {"German", "deDE"},
                                          {"Spanish", "esES"},
                                          {"\"Neutral\"", "Neutral"}};
  for (const auto& pair : kNames) {
    if (fLanguage == Ascii(pair[0])) {
      fLanguage = Ascii(pair[1]);
      return;
    }
  }
}

bool GStringTableParser::HandleToken(const GText& token, GTextReader& reader) {
  const GBytes units = Units(token);
  if (units.Length() < 4) return false;
  const uint16_t first = FirstUnit(units);
  if (first == '/') {
    GText rest;
    reader.ReadLine(rest);
    return true;
  }
  if (first == '#') return HandleDirective(token, reader) || HandleUnknownDirective(token, reader);
  return false;
}

bool GStringTableParser::HandleUnknownDirective(const GText&, GTextReader&) { return false; }

bool GStringTableParser::HandleDirective(const GText& token, GTextReader& reader) {
  GText rest;
  if (token == Ascii("#endif")) {
    reader.ReadLine(rest);
    return true;
  }
  const bool ifdef = token == Ascii("#ifdef");
  if (!ifdef && token != Ascii("#ifndef")) return false;
  GText symbol;
  reader.ReadToken(symbol);
  if (IsDefined(symbol) == ifdef) {
    reader.ReadLine(rest);
  } else {
    SkipBlock(reader);
  }
  return true;
}

void GStringTableParser::Parse() {
  BeginParse();
  DefineSymbols();
  GFileStream file(fFile);
  GBufferedStream buffer(&file, 1024);
  GTextReader reader(&buffer, nullptr);
  GText token;
  GText rest;
  while (reader.ReadToken(token)) {
    if (token != Ascii("StringTable")) continue;
    reader.ReadToken(fLanguage);
    MapLanguageName();
    GText encodingName;
    reader.ReadToken(encodingName);
    GBytes ascii;
    encodingName.ConvertTo(ascii, ASCIIEncoding::Instance());
    GEncoding* encoding = GetEncodingByName(ascii);
    GEncoding::Assign(fEncoding, encoding);
    reader.SetEncoding(encoding);
    reader.ReadLine(rest);
    BeginTable();
    int32_t previous = 0;
    while (reader.ReadToken(token)) {
      if (token == Ascii("String")) {
        GText idToken;
        reader.ReadToken(idToken);
        int32_t id = previous + 1;
        if (idToken != Ascii("Next,")) {
          GBytes digits;
          idToken.ConvertTo(digits, ASCIIEncoding::Instance());
          id = static_cast<int32_t>(std::atol(digits.CStr()));
        }
        previous = id;
        reader.SkipSeparators(false);
        GText text;
        // An entry without a quoted text adds nothing.
        if (reader.ReadDelimited(text)) AddString(id, text);
        reader.ReadLine(rest);
      } else if (!HandleToken(token, reader)) {
        break;
      }
    }
  }
  reader.SetEncoding(ASCIIEncoding::Instance());
  EndParse();
}

void GLanguageFileParser::BeginTable() { fTable = &GetLanguageTable(fLanguage); }

void GLanguageFileParser::AddString(int32_t id, const GText& text) {
  if (fTable == nullptr) return;
  fTable->Put(static_cast<uint32_t>(id), text, reinterpret_cast<intptr_t>(text.Encoding()));
}

bool IsLanguageFileName(const GFile& file, const GText& prefix, int32_t lowest, int32_t highest,
                        int32_t digits) {
  GText extension;
  file.GetExtension(extension);
  extension.MakeUpper();
  if (extension != Ascii("LNG")) return false;
  GText name;
  file.GetName(name);
  name.MakeUpper();
  GBytes nameBytes;
  if (name.ConvertTo(nameBytes, ASCIIEncoding::Instance()) != kConverted) return false;
  GBytes prefixBytes;
  prefix.ConvertTo(prefixBytes, ASCIIEncoding::Instance());
  const int32_t n = prefixBytes.Length();
  if (digits < 0 || nameBytes.Length() < n + digits) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (nameBytes[i] != prefixBytes[i]) return false;
  }
  const GBytes number = nameBytes.Substring(n, digits);
  const long value = std::atol(number.CStr());
  return value >= lowest && value <= highest;
}
