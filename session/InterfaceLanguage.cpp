/*
 * Turns the host's language code into a language name and makes one of the known languages
 * current. SetInterfaceLanguage asks the host on each call, because the answer serves both as the
 * meaning of an empty name and as the fallback for an unknown one. KeepOnlyLanguages shortens the
 * known list, which narrows what can be chosen later.
 */
#include "session/InterfaceLanguage.h"

#include <cstring>

#include "binding/HostBinding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/AcroView.h"

namespace {

struct HostLanguageCode {
  const char* code;
  const char* name;
};

const HostLanguageCode kHostLanguages[] = {
    {"FRA", "frFR"}, {"DEU", "deDE"}, {"ESP", "esES"}, {"JPN", "jaJA"},
    {"ITA", "itIT"}, {"NLD", "nlNL"}, {"SVE", "svSV"},
};

bool IsKnown(const GText& language) { return GetKnownLanguages().IndexOf(language) >= 0; }

}  // namespace

void HostLanguage(GText& out) {
  const char* name = "enUS";
  if (HFT table = gHostBinding.acroView.table) {
    char code[8] = {};
    // The zeroed buffer reads as an empty code if nothing is written, which leaves enUS.
    HostEntry<AVAppGetLanguageProc>(table, kAcroViewSel_AVAppGetLanguage)(code);
    for (const HostLanguageCode& language : kHostLanguages) {
      if (std::strcmp(code, language.code) == 0) name = language.name;
    }
  }
  out = GText(name);
}

void SetInterfaceLanguage(const GText& language) {
  GText host;
  HostLanguage(host);
  const GText& wanted = language.IsEmpty() ? host : language;
  // With "itIT" asked for but unknown and a "DEU" host, deDE is tried next.
  if (IsKnown(wanted)) {
    SetCurrentLanguage(wanted);
  } else if (IsKnown(host)) {
    SetCurrentLanguage(host);
  } else {
    SetCurrentLanguage(GText("enUS"));
  }
}

void KeepOnlyLanguages(const GText& language) {
  const GText english("enUS");
  // Copies: removing a language changes the known-language list.
  GTextArray doomed;
  for (const GText& known : GetKnownLanguages()) {
    if (known != language && known != english) doomed.Append(known);
  }
  for (const GText& name : doomed) RemoveLanguage(name);
}

void GetInterfaceLanguage(GText& out, const GText& requested) {
  if (requested.IsEmpty())
    HostLanguage(out);
  else
    out = requested;
}
