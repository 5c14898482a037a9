// Language files: string tables in a source syntax, read into the language
// tables of the localised texts.
//
//   StringTable English WinAnsiEncoding
//   String 1200, "Text with \"escapes\"\n"
//   String Next, "the previous id plus one"
//   // a comment line
//   #ifdef WIN
//   String 1202, "only where WIN is defined"
//   #endif
//
// Text outside tables is ignored up to the next "StringTable". The language
// tokens English, French, German, Spanish and "Neutral" (with its quotes)
// mean enUS, frFR, deDE, esES and Neutral; any other token is the language
// name itself. From the encoding token on, the file is read in that encoding
// (a byte-order mark at the start makes it UTF-16 from the first byte).
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"

class GEncoding;
class GIdTextTable;
class GTextReader;

class GStringTableParser {
 public:
  explicit GStringTableParser(const GFile& file);
  GStringTableParser(const GStringTableParser&) = delete;
  GStringTableParser& operator=(const GStringTableParser&) = delete;
  virtual ~GStringTableParser();

  // Reads the whole file. A file that cannot be opened reads as empty.
  void Parse();

  // Adds the platform's symbol ("WIN").
  virtual void DefineSymbols();
  virtual void MapLanguageName();
  // A token inside a table other than "String"; true: the table goes on.
  virtual bool HandleToken(const GText& token, GTextReader& reader);
  virtual bool HandleUnknownDirective(const GText& token, GTextReader& reader);
  // "#ifdef", "#ifndef" and "#endif"; false for any other token.
  virtual bool HandleDirective(const GText& token, GTextReader& reader);
  virtual void BeginParse() {}
  virtual void EndParse() {}
  virtual void BeginTable() {}
  virtual void AddString(int32_t id, const GText& text) = 0;

  bool IsDefined(const GText& symbol) const;
  const GText& Language() const { return fLanguage; }
  // What made the file malformed (the first fault met by Parse: an unknown
  // encoding, an id that is no number, a text whose closing quote is
  // missing), or empty. Parse reads on past a fault as before.
  const GText& Fault() const { return fFault; }
  // The number of "StringTable" headers read.
  int32_t TableCount() const { return fTableCount; }

 protected:
  void NoteFault(const char* what);

  GFile fFile;
  GTextArray fSymbols;
  GText fLanguage;
  GEncoding* fEncoding = nullptr;
  GText fFault;
  int32_t fTableCount = 0;
};

class GLanguageFileParser : public GStringTableParser {
 public:
  explicit GLanguageFileParser(const GFile& file) : GStringTableParser(file) {}

  // Takes the table of the current language, creating the language.
  void BeginTable() override;
  // Stores the text, replacing one of the same id.
  void AddString(int32_t id, const GText& text) override;

 private:
  GIdTextTable* fTable = nullptr;
};

// Whether a file's name is "<prefix><digits>.lng" (letter case ignored; the
// prefix given in upper case) with the number of its `digits` characters
// after the prefix between lowest and highest.
bool IsLanguageFileName(const GFile& file, const GText& prefix, int32_t lowest, int32_t highest,
                        int32_t digits);

// Loads one file of the language folder. False when its name is not that of
// a language file to load (IsLanguageFileName with the same arguments; the
// error stays empty), and when the file cannot be read, holds no string
// table or is malformed (see Fault): then nothing of it is registered and
// the error, when asked for, names the file and the fault. Otherwise its
// tables are registered as GLanguageFileParser does and the answer is true.
bool LoadLanguageFile(const GFile& file, const GText& prefix, int32_t lowest, int32_t highest, int32_t digits,
                      GText* error = nullptr);
