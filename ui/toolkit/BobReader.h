// The reader of layout files: "bob" files hold layout definitions in the
// line-oriented BOB language, "bos" files the percentages by which windows
// grow for one language. Every complete definition read is kept until the
// toolkit stops and filed in the definition store, replacing one of the same
// id and language. The reader never stops a file early and reports nothing:
// unknown words become -7, a definition left open at the end of a file is
// dropped, and one longer than the definition buffer is dropped too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"

class GFile;
class GTextReader;

// The most words one definition may have, its header included.
inline constexpr int32_t kBobDefinitionWords = 2047;

// Splits the lines of a file into the language's tokens. A token never spans
// a line end: at the end of a line the tokenizer yields empty tokens until
// the line is skipped.
class BobTokenizer {
 public:
  explicit BobTokenizer(std::vector<std::string> lines) : fLines(std::move(lines)) {}

  // The next token with its keyword value and kind ({-7, -7} for other
  // words; both -1 before the lookup). Answers -1 at the end of the input
  // and, with the comment flag, for a "//" comment (the token is then
  // empty); 0 otherwise.
  int32_t Next(std::string& token, int32_t& value, int32_t& kind, bool comment);
  // Goes past the rest of the line and its line end.
  void SkipLine();
  // Skips blanks, tabs and line ends.
  void SkipBlankLines();
  bool AtEnd() const { return fLine >= fLines.size(); }
  // Skips blanks and tabs; the character then at hand (0 at a line end).
  char Peek();
  // Reads a double-quoted text starting here; false when none stands here or
  // it is not closed on its line.
  bool ReadQuoted(std::string& out);

 private:
  std::vector<std::string> fLines;
  size_t fLine = 0;
  size_t fColumn = 0;
};

// Reads the lines of a text reader (its encoding detected from a byte-order
// mark, else the system code page), as bytes of the system code page.
std::vector<std::string> ReadBobLines(GTextReader& reader);

// Parses one layout file and files every complete definition. The path only
// names the file for whoever reads the code; symbols are those "#ifdef"
// tests, "WIN" always among them.
void ParseBobFile(GTextReader& reader, const GText& path, const GTextArray& symbols);
// Reads a scale file's dictionary block, after the line with its language,
// into that language's scale table (emptied first). True when the block was
// read to its end; entries before a fault stay.
bool ReadBobScaleFile(GTextReader& reader, const GText& language);

// Reads every "bob" and "bos" file of the folder whose name is the prefix
// and a number of `digits` digits between lowest and highest (names and
// extensions compared exactly).
void LoadBobFolder(const GFile& folder, const GText& prefix, int32_t lowest, int32_t highest, int32_t digits,
                   const GTextArray& symbols);

// Deletes every definition the reader kept (the toolkit's stop).
void ReleaseParsedDefinitions();
int32_t CountParsedDefinitions();
