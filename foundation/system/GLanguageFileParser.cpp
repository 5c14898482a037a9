/*
 * Reads string tables token by token and hands each text to a virtual AddString, so that
 * subclasses decide where the texts go. Parse drives everything: it looks for a table header, sets
 * language and encoding from it, calls BeginTable, then takes entries, comments and directives
 * until a token it cannot place ends the table. GLanguageFileParser writes straight into the
 * language tables. LoadLanguageFile uses a staged subclass instead, which collects the entries and
 * commits them after the whole file was read without a fault. Faults do not stop the reading; the
 * first one is kept for the caller to ask for.
 */
#include "foundation/system/GLanguageFileParser.h"

#include <cstdlib>
#include <vector>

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

// An id as the files write it: digits (a minus sign before them allowed),
// optionally followed by the comma.
bool IsIdToken(const GBytes& token) {
  int32_t i = 0, n = token.Length();
  // "1200," and "-5," pass; a lone comma, a lone minus sign and an empty token fail, because no
  // digit is left.
  if (n > 0 && token[n - 1] == ',') --n;
  if (i < n && token[i] == '-') ++i;
  if (i >= n) return false;
  for (; i < n; ++i)
    if (token[i] < '0' || token[i] > '9') return false;
  return true;
}

// The UTF-16 form, or empty when the text does not convert without loss.
GBytes Units(const GText& text) {
  GBytes out;
  if (text.ConvertTo(out, UnicodeEncoding::Instance()) != kConverted) out.SetLength(0);
  return out;
}

// Joins the first two bytes, low byte first; 0 stands for a text that is empty or did not convert.
uint16_t FirstUnit(const GBytes& units) { return units.Length() >= 2 ? units[0] | (units[1] << 8) : 0; }

// Skips the block of an "#ifdef" or "#ifndef" whose condition failed, nested
// blocks included; ends at the end of the file.
void SkipBlock(GTextReader& reader) {
  // The opening directive has already been read, so the count starts at 1. With one nested block
  // inside, it runs 1, 2, 1, 0, and only the outer "#endif" ends the loop.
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

// Gives up the encoding that Parse set through the same Assign call.
GStringTableParser::~GStringTableParser() { GEncoding::Assign(fEncoding, nullptr); }

void GStringTableParser::NoteFault(const char* what) {
  if (fFault.IsEmpty()) fFault = Ascii(what);
}

bool GStringTableParser::IsDefined(const GText& symbol) const {
  for (const GText& s : fSymbols) {
    if (s == symbol) return true;
  }
  return false;
}

void GStringTableParser::DefineSymbols() {
  const GText symbol = Ascii(PlatformSymbol(kPlatformCode));
  // The check keeps the symbol single when the list already holds it, as on a second Parse.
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
  // Four bytes are two UTF-16 units. A one-character token is therefore refused, which ends the
  // table in Parse.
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
  // Reached for a block whose condition held: its lines were read as normal entries, so only the
  // closing line is left to pass over. SkipBlock consumes the "#endif" of a failed block itself.
  if (token == Ascii("#endif")) {
    reader.ReadLine(rest);
    return true;
  }
  const bool ifdef = token == Ascii("#ifdef");
  if (!ifdef && token != Ascii("#ifndef")) return false;
  GText symbol;
  reader.ReadToken(symbol);
  // One comparison serves both directives: "#ifdef" reads on when the symbol is defined (true ==
  // true), "#ifndef" when it is not (false == false). In the other two cases the block is skipped.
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
  // A table's header can end the table before it; the header token is then
  // already read.
  bool header = false;
  while (header || reader.ReadToken(token)) {
    header = false;
    if (token != Ascii("StringTable")) continue;
    reader.ReadToken(fLanguage);
    MapLanguageName();
    GText encodingName;
    reader.ReadToken(encodingName);
    GBytes ascii;
    encodingName.ConvertTo(ascii, ASCIIEncoding::Instance());
    GEncoding* encoding = GetEncodingByName(ascii);
    if (encoding == nullptr) NoteFault("a string table names an unknown encoding");
    ++fTableCount;
    GEncoding::Assign(fEncoding, encoding);
    // The encoding is switched before the rest of the header line is read, so that the entries
    // below are already decoded with it.
    reader.SetEncoding(encoding);
    reader.ReadLine(rest);
    BeginTable();
    // Numbering starts anew in each table: a first entry "String Next," gets id 1, and one after
    // id 1200 gets 1201.
    int32_t previous = 0;
    while (reader.ReadToken(token)) {
      if (token == Ascii("String")) {
        GText idToken;
        reader.ReadToken(idToken);
        int32_t id = previous + 1;
        if (idToken != Ascii("Next,")) {
          GBytes digits;
          idToken.ConvertTo(digits, ASCIIEncoding::Instance());
          if (!IsIdToken(digits)) NoteFault("a string id is not a number");
          // atol stops at the comma, so "1200," gives 1200. For a token already noted as a fault
          // it gives the leading digits or 0, and reading goes on with that id.
          id = static_cast<int32_t>(std::atol(digits.CStr()));
        }
        previous = id;
        reader.SkipSeparators(false);
        GText text;
        // An entry without a quoted text adds nothing; a quoted text that is
        // never closed takes the rest of the file with it.
        if (reader.ReadDelimited(text)) {
          AddString(id, text);
          // Drops what follows the closing quote, so that the next token read begins a new line.
          reader.ReadLine(rest);
        } else if (!reader.ReadLine(rest)) {
          NoteFault("a text has no closing quote");
        }
      } else if (token == Ascii("StringTable")) {
        // Leaves the token in place for the outer loop, which would otherwise read past this
        // header and lose the table.
        header = true;
        break;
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
  // Parse calls BeginTable before the first entry; the test covers a call made without it.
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
  // A name with characters outside ASCII is refused here, before the comparison byte by byte.
  if (name.ConvertTo(nameBytes, ASCIIEncoding::Instance()) != kConverted) return false;
  GBytes prefixBytes;
  prefix.ConvertTo(prefixBytes, ASCIIEncoding::Instance());
  const int32_t n = prefixBytes.Length();
  if (digits < 0 || nameBytes.Length() < n + digits) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (nameBytes[i] != prefixBytes[i]) return false;
  }
  // With the prefix "APP" and 3 digits, "app012.lng" has the upper-case name "APP012"; the part
  // from index 3 is "012", which reads as 12 and is held against the limits, both inclusive.
  const GBytes number = nameBytes.Substring(n, digits);
  const long value = std::atol(number.CStr());
  return value >= lowest && value <= highest;
}

namespace {
// Keeps the entries of a file until the whole file has been read.
class StagedLanguageParser : public GStringTableParser {
 public:
  explicit StagedLanguageParser(const GFile& file) : GStringTableParser(file) {}
  void BeginTable() override { fTableLanguage = fLanguage; }
  // The language is stored with each entry because one file may hold tables of several languages.
  void AddString(int32_t id, const GText& text) override { fEntries.push_back({fTableLanguage, id, text}); }
  // Entries go in file order, so for a repeated id the later text replaces the earlier one. A
  // table without entries does not touch the language tables.
  void Commit() const {
    for (const Entry& e : fEntries)
      GetLanguageTable(e.language).Put(static_cast<uint32_t>(e.id), e.text, reinterpret_cast<intptr_t>(e.text.Encoding()));
  }

 private:
  struct Entry {
    GText language;
    int32_t id;
    GText text;
  };
  GText fTableLanguage;
  std::vector<Entry> fEntries;
};

void RefuseFile(const GFile& file, const GText& fault, GText* error) {
  if (error == nullptr) return;
  GText path;
  file.GetNativePath(path);
  *error = Ascii("The language file \"");
  error->Append(path);
  error->Append(Ascii("\" was not loaded: "));
  error->Append(fault);
  error->Append(Ascii("."));
}
}  // namespace

bool LoadLanguageFile(const GFile& file, const GText& prefix, int32_t lowest, int32_t highest, int32_t digits,
                      GText* error) {
  if (error != nullptr) *error = GText();
  if (!IsLanguageFileName(file, prefix, lowest, highest, digits)) return false;
  // Parse reads a file it cannot open as empty, so without this test a missing file would be
  // reported as one without a string table.
  if (!file.Exists()) {
    RefuseFile(file, Ascii("it cannot be read"), error);
    return false;
  }
  StagedLanguageParser parser(file);
  parser.Parse();
  // Both tests come before Commit, so a refused file leaves the language tables as they were.
  if (!parser.Fault().IsEmpty()) {
    RefuseFile(file, parser.Fault(), error);
    return false;
  }
  if (parser.TableCount() == 0) {
    RefuseFile(file, Ascii("it holds no string table"), error);
    return false;
  }
  parser.Commit();
  return true;
}
