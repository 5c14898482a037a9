// The choice of the interface language: the host's language, the languages
// kept when memory is short, and the language made current at start-up.
#pragma once

class GText;

// The language name of the host's three-letter language code: "FRA" frFR,
// "DEU" deDE, "ESP" esES, "JPN" jaJA, "ITA" itIT, "NLD" nlNL, "SVE" svSV,
// any other code (or no host) enUS.
void HostLanguage(GText& out);
// Makes current the given language when it is known, else the host's
// language when known, else "enUS". An empty name means the host's language.
void SetInterfaceLanguage(const GText& language);
// The requested language, or the host's when the request is empty.
void GetInterfaceLanguage(GText& out, const GText& requested);
// Discards every known language except the given one and "enUS".
void KeepOnlyLanguages(const GText& language);
