// Localised texts: one table of texts per language, keyed by string id, the
// languages the process knows, the current language, and the lookup that
// falls back from "Neutral" (texts that do not depend on the language) to the
// current language and then to "enUS". Modules fill the tables at start-up
// from compiled-in arrays; language files add further languages. The first
// registration of an id in a language wins; a language file replaces texts.
// Single-threaded; the state lives between InitLocalization and
// FreeLocalization.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"
#include "foundation/base/GText.h"

class GEncoding;

// One entry of a compiled-in string table; an id of -1 takes the previous
// entry's id plus one (the first such entry of a table gets 0).
struct GStringTableEntry {
  int32_t id;
  const char* text;
};

// A text of a string table and the tag stored beside it (the encoding a
// compiled-in table was registered in).
struct GIdText {
  GText text;
  intptr_t tag;
};

// String id to text, one table per language.
class GIdTextTable : public GHashTable<uint32_t, GIdText, GSpreadIntKey<uint32_t>> {
 public:
  // Stores only when the id is absent: a present id keeps its text and tag.
  void Set(uint32_t id, const GText& text, intptr_t tag);
  // Stores, replacing the text and tag of a present id.
  void Put(uint32_t id, const GText& text, intptr_t tag);
  // The text of an id, or null.
  const GText* FindText(uint32_t id) const;
};

// Language name to its table; owns the tables.
class GLanguageTables : public GHashTable<GText, GIdTextTable*> {
 public:
  GLanguageTables() = default;
  ~GLanguageTables();
  // Deletes every table and empties the map.
  void DeleteAll();
};

void InitLocalization();
void FreeLocalization();

// The text of an id: "Neutral", then the current language, then "enUS"; a
// table that holds the id ends the search even when its text is empty. The
// shared empty text when no table holds it. The reference stays valid until
// that table changes.
const GText& GetLocalizedText(uint32_t id);
void CopyLocalizedText(uint32_t id, GText& out);
// The same lookup into the caller's text; false (and the text emptied) when
// no table holds the id, so that callers can test whether an id exists.
bool GetNeutralText(uint32_t id, GText& out);
// The text of an id in one language only. Unknown language: false and out
// untouched; absent id: false and out emptied.
bool FindLanguageText(const GText& language, uint32_t id, GText& out);
const GText& GetLanguageText(const GText& language, uint32_t id);
// The text of an id in one language table; false and the text emptied when
// the table or the id is missing.
bool LanguageTextLookup(const GText& language, uint32_t id, GText& out);
// The table of a language, created empty (and added to the known languages)
// when missing.
GIdTextTable& GetLanguageTable(const GText& language);
void GetCurrentLanguage(GText& out);
// Makes a language current when it has a table, otherwise "enUS".
void SetCurrentLanguage(const GText& language);
// "enUS" and every language created later, in order of creation.
GTextArray& GetKnownLanguages();
// Discards a language and its texts; "enUS" and "Neutral" stay.
void RemoveLanguage(const GText& language);
// Adds a compiled-in table to a language, its texts in the named encoding.
// The texts are kept by reference (a text with line ends to normalise is
// copied): they must live until the localisation is freed, as compiled-in
// texts do.
void RegisterStringTable(const GBytes& language, const GBytes& encodingName,
                         const GStringTableEntry* entries, int32_t count);
// The foundation's own messages (2450-2461).
void RegisterFoundationStrings();

// The encoding of the system's default ANSI code page, from the platform
// services; null while none are installed.
GEncoding* GetSystemEncoding();
