/*
 * Passes a text id on through one of two function pointers held here; setting replaces both
 * together, and a null one silences its call.
 */
#include "plugin/services/InspectorToolEntries.h"

namespace {
AttributeChoiceReceiver gCopied = nullptr;
AttributeChoiceReceiver gSimilar = nullptr;
}  // namespace

void ShowCopiedAttributes(int32_t textId) {
  if (gCopied) gCopied(textId);
}

void ShowSelectSimilarAttributes(int32_t textId) {
  if (gSimilar) gSimilar(textId);
}

void SetAttributeChoiceReceivers(AttributeChoiceReceiver copied, AttributeChoiceReceiver similar) {
  gCopied = copied;
  gSimilar = similar;
}
