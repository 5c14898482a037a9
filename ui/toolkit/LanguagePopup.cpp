/*
 * Fills a pop-up with the known languages and maps an item back to its language code. Both
 * functions rely on the order of GetKnownLanguages and on the two leading items, so they must
 * change together.
 */
#include "ui/toolkit/LanguagePopup.h"

#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kFirstLanguageItem = 2;
}

void FillLanguagePopup(PopupMenu& popup, const GText& sameAsHost, const GText& stored) {
  popup.DeleteAllItems();
  popup.AppendItem(sameAsHost);
  popup.AppendItem(GText("QsDt"));
  const GTextArray& languages = GetKnownLanguages();
  const uint32_t nameId = IsJapaneseCodePage() ? 921033 : 921032;
  int32_t chosen = 0;
  for (int32_t i = 0; i < languages.Count(); ++i) {
    GText name;
    // A language without its own name is listed by its code.
    if (!FindLanguageText(languages[i], nameId, name) || name.Length() == 0) name = languages[i];
    popup.AppendItem(name);
    if (stored.Length() != 0 && languages[i] == stored) chosen = i + kFirstLanguageItem;
  }
  // PopupMenu refuses an index past its entries, so the choice is set only after all are appended.
  popup.SetValue(chosen);
}

GText LanguageOfPopupItem(int32_t item) {
  const GTextArray& languages = GetKnownLanguages();
  const int32_t index = item - kFirstLanguageItem;
  return index >= 0 && index < languages.Count() ? languages[index] : GText();
}
