/*
 * Reads layout and scale files into the toolkit's stores. LoadBobFolder picks files by name and
 * extension and handles the layouts before the scales. For a layout, ReadBobLines hands its lines
 * to BobFileParser, which pulls tokens from a BobTokenizer, turns statements into integer words
 * and passes the finished list to FileDefinition. The list in Parsed owns those arrays until
 * ReleaseParsedDefinitions. Tokens carry the value and kind of the keyword table, so
 * BuildBobKeywordTable has to run before a file is read.
 */
#include "ui/toolkit/BobReader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GTextReader.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDefinitionStore.h"

namespace {

constexpr const char* kFileTableName = "External BOB definition file";
// Has to equal the number of Frame2 in the keyword table, since the parser recognises the tag by
// its value.
constexpr int32_t kTagFrame2 = 31;

std::vector<std::unique_ptr<std::vector<int32_t>>>& Parsed() {
  static std::vector<std::unique_ptr<std::vector<int32_t>>> parsed;
  return parsed;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The vertical bar is no separator: atWordWrap|atReadOnly without blanks is a single unknown word,
// which NumberOf reads as 0.
bool EndsToken(char c) { return IsBlank(c) || c == ','; }
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A number where one is needed: a keyword of positive value stands for it,
// anything else reads as atol reads it.
int32_t NumberOf(const std::string& token, int32_t value, int32_t kind) {
  // Words of value 0, such as EndView, go to atol too. An empty token at the line's end gives 0,
  // 42 gives 42, and poAlert gives 3.
  if (kind != kBobKindUnknown && value > 0) return value;
  return static_cast<int32_t>(std::atol(token.c_str()));
}

// The language of a definition header.
GText HeaderLanguage(const std::string& token) {
  static const struct {
    const char* keyword;
    const char* language;
  } kNames[] = {{"GUIEnglish", "enUS"}, {"GUIFrench", "frFR"}, {"GUIGerman", "deDE"}, {"GUISpanish", "esES"}};
  for (const auto& name : kNames)
    if (token == name.keyword) return GText(name.language);
  return GText(token.c_str());
}

bool IsDefinitionWord(const std::string& token) {
  return token == "Window" || token == "DialogWindow" || token == "StringTableView" || token == "View" ||
         token == "ActionView";
}

// One file's statements, collected into definitions.
class BobFileParser {
 public:
  BobFileParser(std::vector<std::string> lines, const GTextArray& symbols) : fTokens(std::move(lines)) {
    for (int i = 0; i < symbols.Count(); ++i) fSymbols.Append(symbols[i]);
    fSymbols.Append(GText("WIN"));
  }

  void Run() {
    std::string token;
    int32_t value = 0, kind = 0;
    while (fTokens.Next(token, value, kind, false) != -1) {
      if (token.size() >= 2 && StartsWith(token, "//")) {
        fTokens.SkipLine();
        continue;
      }
      if (token == "#ifdef" || token == "#ifndef") {
        // Conditional has already moved past its line, so the usual SkipLine would lose the line
        // after it.
        Conditional(token == "#ifdef");
        continue;
      }
      if (!token.empty() && token != "#endif") Statement(token, value, kind);
      // Drops what the statement left unread and moves the loop forward; Next alone would yield
      // empty tokens at the line's end for ever.
      fTokens.SkipLine();
    }
  }

 private:
  bool Defined(const std::string& symbol) const {
    const GText name(symbol.c_str());
    for (int i = 0; i < fSymbols.Count(); ++i)
      if (fSymbols[i] == name) return true;
    return false;
  }

  void Conditional(bool wantDefined) {
    fTokens.SkipBlankLines();
    std::string symbol;
    int32_t value = 0, kind = 0;
    fTokens.Next(symbol, value, kind, false);
    fTokens.SkipLine();
    if (Defined(symbol) != wantDefined) SkipConditionalBlock();
  }

  // Lines inside a false block are not parsed; the block ends after the line
  // of its matching "#endif", or at the end of the input.
  void SkipConditionalBlock() {
    // Counts nested blocks: an #ifdef inside the skipped one raises the depth to 2, and its own
    // #endif brings it back to 1. Only the first word of a line is looked at.
    int depth = 1;
    std::string token;
    int32_t value = 0, kind = 0;
    while (depth > 0 && !fTokens.AtEnd()) {
      fTokens.SkipBlankLines();
      fTokens.Next(token, value, kind, false);
      if (token == "#ifdef" || token == "#ifndef") ++depth;
      if (token == "#endif") --depth;
      fTokens.SkipLine();
    }
  }

  void Append(int32_t word) {
    // Words past the limit are not stored, and the flag makes Complete drop the whole definition,
    // so a truncated list is never filed.
    if (static_cast<int32_t>(fWords.size()) >= kBobDefinitionWords) {
      fOverflow = true;
      return;
    }
    fWords.push_back(word);
  }

  void Begin(int32_t classCode) {
    std::string token;
    int32_t value = 0, kind = 0;
    fTokens.Next(token, value, kind, false);
    const auto id = static_cast<int32_t>(std::atol(token.c_str()));
    fTokens.Next(token, value, kind, false);
    fLanguage = HeaderLanguage(token);
    // Assigning the header also discards the words of a definition that was still open.
    fWords = {classCode, id, -1};
    fOpen = true;
    fOverflow = false;
  }

  void Statement(const std::string& token, int32_t value, int32_t kind) {
    if (IsDefinitionWord(token)) {
      Begin(value);
      return;
    }
    // Statements outside a definition belong to none: they are passed over.
    if (!fOpen) return;
    Append(value);
    std::string next;
    int32_t nextValue = 0, nextKind = 0;
    if (kind > 0) {
      // The count precedes the values: MinSize 100 50 becomes 50, 2, 100, 50.
      Append(kind);
      Values(kind, value == kTagFrame2);
    } else if (kind == kBobKindPlain || kind == kBobKindSubView) {
      fTokens.Next(next, nextValue, nextKind, false);
      // Caption 1001 gives the class code and 1001, while a bare class word gets 0 as its number.
      // A keyword of positive value in this place is not stored.
      if (nextKind == kBobKindUnknown || nextValue <= 0) Append(NumberOf(next, nextValue, nextKind));
      if (kind == kBobKindSubView) {
        fTokens.Next(next, nextValue, nextKind, false);
        Append(NumberOf(next, nextValue, nextKind));
      }
    }
    // Only these End words close a definition; others, such as EndSubView, close inner objects.
    // The word's 0 is already appended, so the filed list ends with it.
    if (token == "EndWindow" || token == "EndDialogWindow" || token == "EndStringTableView" || token == "EndView" ||
        token == "EndActionView")
      Complete();
  }

  // The values of a tag: separated by blanks or commas, flag constants
  // combined by a vertical bar standing between separators, missing values
  // at the end of the line taken as 0. Values beyond the tag's count are
  // dropped so that the entry keeps the length its count says, except for
  // "Frame2", whose language words vary in number: the view builder finds
  // its true length from the values.
  void Values(int32_t count, bool variable) {
    std::string token;
    int32_t value = 0, kind = 0;
    // A turn may take two values, because the token read to look for a bar can be the next value
    // itself; the extra increment accounts for it. bgColor 10, 20, 30 takes 10 and 20 in one turn
    // and 30 in the next, and ScrollIndent 1 2 is filled up to 1, 2, 0, 0.
    for (int32_t taken = 0; taken < count; ++taken) {
      fTokens.Next(token, value, kind, false);
      Append(NumberOf(token, value, kind));
      fTokens.Next(token, value, kind, true);
      while (StartsWith(token, "|")) {
        fTokens.Next(token, value, kind, true);
        // After a dropped word, back() would be an earlier value, hence the overflow test.
        // atWordWrap | atReadOnly gives 1 | 2 = 3.
        if (kind != kBobKindUnknown && value > 0 && !fWords.empty() && !fOverflow) fWords.back() |= value;
        fTokens.Next(token, value, kind, true);
      }
      if (!token.empty() && (taken + 1 < count || variable)) {
        Append(NumberOf(token, value, kind));
        ++taken;
      }
    }
    while (variable) {
      fTokens.Next(token, value, kind, true);
      if (token.empty()) break;
      Append(NumberOf(token, value, kind));
    }
  }

  void Complete() {
    if (!fOverflow) {
      // Copies the words because fWords is reused. Moving the pointer into Parsed later does not
      // move the array, so the address just filed stays valid.
      auto stored = std::make_unique<std::vector<int32_t>>(fWords);
      FileDefinition(fLanguage, stored->data(), static_cast<int32_t>(stored->size()), true, kFileTableName);
      Parsed().push_back(std::move(stored));
    }
    fWords.clear();
    fOpen = false;
  }

  BobTokenizer fTokens;
  GTextArray fSymbols;
  std::vector<int32_t> fWords;
  GText fLanguage;
  bool fOpen = false;
  bool fOverflow = false;
};

// The name filter of layout files: exact prefix, then a number within the
// range read from the next `digits` characters.
bool IsBobFileName(const GFile& file, const GText& prefix, int32_t lowest, int32_t highest, int32_t digits) {
  GText name;
  file.GetName(name);
  GBytes nameBytes, prefixBytes;
  name.ConvertTo(nameBytes, GetSystemEncoding());
  prefix.ConvertTo(prefixBytes, GetSystemEncoding());
  const std::string text(nameBytes.CStr()), start(prefixBytes.CStr());
  // A negative count is refused before its cast could turn it into a huge size, and the length
  // test keeps the substr below within the name.
  if (digits < 0 || text.size() < start.size() + static_cast<size_t>(digits) || !StartsWith(text, start.c_str()))
    return false;
  // With prefix ui and 3 digits, ui042.bob yields 042 and so 42. What follows the digits is not
  // examined.
  const long number = std::atol(text.substr(start.size(), static_cast<size_t>(digits)).c_str());
  return number >= lowest && number <= highest;
}

void ReadScaleFile(GTextReader& reader) {
  GText language;
  if (!reader.ReadToken(language) || language.IsEmpty()) return;
  GText rest;
  reader.ReadLine(rest);
  ReadBobScaleFile(reader, language);
}

}  // namespace

int32_t BobTokenizer::Next(std::string& token, int32_t& value, int32_t& kind, bool comment) {
  value = -1;
  kind = -1;
  token.clear();
  if (AtEnd()) return -1;
  // A run of commas with the blanks around it is one separator, so 10,20 and 10 ,, 20 both give
  // two tokens. At the line's end the token is empty and the line does not advance.
  const std::string& line = fLines[fLine];
  while (fColumn < line.size() && IsBlank(line[fColumn])) ++fColumn;
  while (fColumn < line.size() && line[fColumn] == ',') ++fColumn;
  while (fColumn < line.size() && IsBlank(line[fColumn])) ++fColumn;
  const size_t start = fColumn;
  while (fColumn < line.size() && !EndsToken(line[fColumn])) ++fColumn;
  token = line.substr(start, fColumn - start);
  if (comment && token.size() >= 2 && StartsWith(token, "//")) {
    token.clear();
    return -1;
  }
  const BobKeyword keyword = LookupBobKeyword(token);
  value = keyword.value;
  kind = keyword.kind;
  return 0;
}

void BobTokenizer::SkipLine() {
  if (AtEnd()) return;
  ++fLine;
  fColumn = 0;
}

void BobTokenizer::SkipBlankLines() {
  while (!AtEnd()) {
    const std::string& line = fLines[fLine];
    while (fColumn < line.size() && IsBlank(line[fColumn])) ++fColumn;
    if (fColumn < line.size()) return;
    SkipLine();
  }
}

char BobTokenizer::Peek() {
  if (AtEnd()) return 0;
  // The column moves to the character without consuming it; ReadQuoted depends on this to find the
  // quote at fColumn.
  const std::string& line = fLines[fLine];
  while (fColumn < line.size() && IsBlank(line[fColumn])) ++fColumn;
  return fColumn < line.size() ? line[fColumn] : 0;
}

bool BobTokenizer::ReadQuoted(std::string& out) {
  if (Peek() != '"') return false;
  const std::string& line = fLines[fLine];
  // There are no escapes: the next quote closes the text. If none follows, the column stays on the
  // opening quote and out keeps its contents.
  const size_t close = line.find('"', fColumn + 1);
  if (close == std::string::npos) return false;
  out = line.substr(fColumn + 1, close - fColumn - 1);
  fColumn = close + 1;
  return true;
}

std::vector<std::string> ReadBobLines(GTextReader& reader) {
  std::vector<std::string> lines;
  GText line;
  GBytes bytes;
  while (reader.ReadLine(line)) {
    line.ConvertTo(bytes, GetSystemEncoding());
    lines.emplace_back(bytes.CStr());
  }
  return lines;
}

void ParseBobFile(GTextReader& reader, const GText&, const GTextArray& symbols) {
  BobFileParser parser(ReadBobLines(reader), symbols);
  parser.Run();
}

bool ReadBobScaleFile(GTextReader& reader, const GText& language) {
  ClearWindowScales(language);
  BobTokenizer tokens(ReadBobLines(reader));
  tokens.SkipBlankLines();
  std::string token;
  int32_t value = 0, kind = 0;
  tokens.Next(token, value, kind, false);
  if (token != "#BEGINDICT") return false;
  tokens.SkipLine();
  while (!tokens.AtEnd()) {
    std::string key, entry;
    // A line starting with # ends the dictionary properly; any other unquoted line, an empty one
    // included, is a fault and stops the read.
    if (tokens.Peek() != '"') {
      tokens.Next(token, value, kind, false);
      return StartsWith(token, "#");
    }
    if (!tokens.ReadQuoted(key) || !tokens.ReadQuoted(entry)) return false;
    double width = 0, height = 0;
    // An entry of 150 120 sets both percentages; 150 alone sets 150 and 100. The casts cut off
    // fractions, so 112.5 becomes 112.
    const int read = std::sscanf(entry.c_str(), "%lf %lf", &width, &height);
    // A value with the width alone leaves the height as designed.
    if (read == 1) height = 100;
    SetWindowScale(language, static_cast<int32_t>(std::atol(key.c_str())), static_cast<int32_t>(width),
                   static_cast<int32_t>(height));
    tokens.SkipLine();
  }
  return false;
}

void LoadBobFolder(const GFile& folder, const GText& prefix, int32_t lowest, int32_t highest, int32_t digits,
                   const GTextArray& symbols) {
  if (folder.IsEmpty() || !folder.IsFolderPath()) return;
  GFile listed(folder);
  if (!listed.BeginListing(kListFiles, 0)) return;
  GFile entry;
  GArray<GFile> layouts, scales;
  while (listed.NextListed(entry)) {
    const GText& extension = entry.ExtensionRef();
    const bool layout = extension == GText("bob");
    if (!layout && extension != GText("bos")) continue;
    if (!IsBobFileName(entry, prefix, lowest, highest, digits)) continue;
    (layout ? layouts : scales).Append(entry);
  }
  listed.EndListing();
  for (int i = 0; i < layouts.Count(); ++i) {
    GFileStream file(layouts[i]);
    // The buffer points to the file and the reader to the buffer, so this order of declaration
    // destroys each user before what it uses.
    GBufferedStream buffer(&file, 1024);
    GTextReader reader(&buffer, nullptr);
    GText path;
    layouts[i].GetNativePath(path);
    ParseBobFile(reader, path, symbols);
  }
  for (int i = 0; i < scales.Count(); ++i) {
    GFileStream file(scales[i]);
    GBufferedStream buffer(&file, 1024);
    GTextReader reader(&buffer, nullptr);
    ReadScaleFile(reader);
  }
}

// Frees the arrays whose addresses went to FileDefinition, so nothing may use those addresses
// after this call.
void ReleaseParsedDefinitions() { Parsed().clear(); }

int32_t CountParsedDefinitions() { return static_cast<int32_t>(Parsed().size()); }
