/*
 * Passes an operation's layout table to the toolkit's definition store, for first filing or for
 * replacement.
 */
#include "ui/toolkit/XAVEditorTable.h"

#include "foundation/base/GText.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDefinitionStore.h"

void RegisterUIStringTable(const XAVEditorTable& table) {
  if (table.words == nullptr || table.length <= 0) return;
  RegisterDefinition(table.words, table.length, nullptr);
}

void ReplaceUIStringTable(const XAVEditorTable& table) {
  // The language word is words[2], so a shorter table is ignored.
  if (table.words == nullptr || table.length < 3) return;
  GText language;
  LanguageCodeToText(table.words[2], language);
  FileDefinition(language, table.words, table.length, true, nullptr);
}
