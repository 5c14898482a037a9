#include "ui/toolkit/XAVEditorTable.h"

#include "ui/toolkit/UIDefinitionStore.h"

void RegisterUIStringTable(const XAVEditorTable& table) {
  if (table.words == nullptr || table.length <= 0) return;
  RegisterDefinition(table.words, table.length, nullptr);
}
