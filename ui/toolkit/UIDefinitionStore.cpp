/*
 * Keeps layout definitions and window scale percentages in two lists, each keyed by language. Both
 * ways of filing end in FileDefinition, which holds at most one definition per id in a language.
 * Lookups ask for the current interface language at each call, so a language change needs no
 * refiling. Only the pointer to a definition's words is stored, so the words must outlive their
 * entry.
 */
#include "ui/toolkit/UIDefinitionStore.h"

#include <map>
#include <utility>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "platform/win/Windows.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIToolkit.h"

namespace {

constexpr int32_t kUnscaledWindow = 1900;

struct Filed {
  UIDefinition definition;
  int32_t length;
  GText name;
};

struct LanguageTable {
  GText language;
  std::vector<Filed> definitions;
};

// A function-local static is built on first use, so modules can file definitions before
// CreateDefinitionStore has run.
std::vector<LanguageTable>& Tables() {
  static std::vector<LanguageTable> tables;
  return tables;
}

using ScaleTable = std::map<int32_t, std::pair<int32_t, int32_t>>;
std::vector<std::pair<GText, ScaleTable>>& Scales() {
  static std::vector<std::pair<GText, ScaleTable>> scales;
  return scales;
}

// The scale table of a language; null when it has none and none is made.
ScaleTable* ScalesOf(const GText& language, bool create) {
  for (auto& [name, table] : Scales())
    if (name == language) return &table;
  if (!create) return nullptr;
  Scales().emplace_back(language, ScaleTable());
  return &Scales().back().second;
}

// The reference holds only until another language is added, since push_back may move the tables.
LanguageTable& TableOf(const GText& language) {
  for (LanguageTable& table : Tables())
    if (table.language == language) return table;
  Tables().push_back({language, {}});
  return Tables().back();
}

const std::pair<int32_t, int32_t>* FindScale(int32_t id) {
  GText current;
  GetCurrentLanguage(current);
  const ScaleTable* table = ScalesOf(current, false);
  if (!table) return nullptr;
  const auto entry = table->find(id);
  return entry == table->end() ? nullptr : &entry->second;
}

const Filed* FindFiled(int32_t id) {
  GText current;
  GetCurrentLanguage(current);
  const GText english("enUS");
  const Filed* found = nullptr;
  bool foundInCurrent = false;
  // The order of the tables does not decide the result: an enUS match is taken only while nothing
  // is found, and a match in the current language replaces it. With "deDE" current and the id in
  // both tables, the German one is answered either way.
  for (auto table = Tables().rbegin(); table != Tables().rend(); ++table) {
    const bool isCurrent = table->language == current;
    if (!isCurrent && table->language != english) continue;
    for (const Filed& filed : table->definitions) {
      if (filed.definition[1] != id) continue;
      if (isCurrent && !foundInCurrent) {
        found = &filed;
        foundInCurrent = true;
      } else if (!found) {
        found = &filed;
      }
      // An id occurs once in a table, so the rest of it need not be read.
      break;
    }
  }
  return found;
}

}  // namespace

void CreateDefinitionStore() { TableOf(GText("enUS")); }

void ReleaseDefinitionStore() { Tables().clear(); }

void RegisterDefinition(UIDefinition definition, int32_t length, const char* name) {
  // The id and the language word are words 1 and 2, so fewer than three words cannot be filed.
  if (!definition || length < 3) return;
  GText language;
  LanguageCodeToText(definition[2], language);
  FileDefinition(language, definition, length, false, name);
}

void FileDefinition(const GText& language, UIDefinition definition, int32_t length, bool replace,
                    const char* name) {
  if (!definition || length < 3) return;
  LanguageTable& table = TableOf(language);
  auto& filed = table.definitions;
  for (auto it = filed.begin(); it != filed.end();) {
    if (it->definition[1] != definition[1]) {
      ++it;
      continue;
    }
    // An id already filed wins here, and the new definition is dropped without a report.
    if (!replace) return;
    it = filed.erase(it);
  }
  filed.push_back({definition, length, GText(name ? name : "Unknown")});
}

UIDefinition FindDefinition(int32_t id) {
  const Filed* filed = FindFiled(id);
  return filed ? filed->definition : nullptr;
}

UIDefinitionWords FindDefinitionWords(int32_t id) {
  const Filed* filed = FindFiled(id);
  return filed ? UIDefinitionWords{filed->definition, filed->length} : UIDefinitionWords{};
}

void GetDefinitionName(int32_t id, GText& out) {
  const Filed* filed = FindFiled(id);
  out = filed ? filed->name : GText();
}

int32_t GetWindowScaleX(int32_t definitionId) {
  const auto* scale = FindScale(definitionId);
  int32_t x = scale ? scale->first : 100;
  GText current;
  GetCurrentLanguage(current);
  // The widening applies on top of the stored percentage, in whole numbers: 100 becomes 110, and
  // 95 becomes 104.
  if (IsJapaneseCodePage() && current != GText("jaJA") && definitionId != kUnscaledWindow)
    x = x * 110 / 100;
  return x;
}

int32_t GetWindowScaleY(int32_t definitionId) {
  const auto* scale = FindScale(definitionId);
  return scale ? scale->second : 100;
}

void SetWindowScale(const GText& language, int32_t definitionId, int32_t x, int32_t y) {
  (*ScalesOf(language, true))[definitionId] = {x, y};
}

void ClearWindowScales(const GText& language) { ScalesOf(language, true)->clear(); }

void ReleaseWindowScales() { Scales().clear(); }
