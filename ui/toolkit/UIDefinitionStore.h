// The layout definitions by interface language, from which windows and views
// are built, and the per-language scale percentages of windows. Compiled-in
// definitions are static data that the store only refers to; definitions
// read from layout files belong to the layout reader.
#pragma once

#include <cstddef>
#include <cstdint>

class GText;

// The words of a definition: class code, id, language word, entries. The
// store keeps each definition's length beside it, so that whoever builds from
// it reads no further, a layout file being outside input.
using UIDefinition = const int32_t*;
struct UIDefinitionWords {
  UIDefinition words = nullptr;
  int32_t length = 0;
};

// The language "enUS" with its table (definitions that modules registered
// before the toolkit started stay); ReleaseDefinitionStore forgets every
// table (never the definitions themselves).
void CreateDefinitionStore();
void ReleaseDefinitionStore();

// Files a compiled-in definition under the language of its language word
// (name "Unknown" when null).
void RegisterDefinition(UIDefinition definition, int32_t length, const char* name);
template <std::size_t N>
void RegisterDefinition(const int32_t (&definition)[N], const char* name) {
  RegisterDefinition(definition, static_cast<int32_t>(N), name);
}
// Files a definition under a language, creating its table on first use.
// Another definition of the same id in that language is removed first when
// replace is set; without replace the one filed first stays.
void FileDefinition(const GText& language, UIDefinition definition, int32_t length, bool replace,
                    const char* name);
// The definition of the current interface language, else the "enUS" one;
// null when neither has the id.
UIDefinition FindDefinition(int32_t id);
// The same with its length (0 when none is found).
UIDefinitionWords FindDefinitionWords(int32_t id);
// The name a definition was filed with (empty when the id is not found).
void GetDefinitionName(int32_t id, GText& out);

// Scale percentages of a window definition in the current language; 100
// when the language or the id has no entry. The width is widened by 10 % on
// a Japanese system whose interface is not Japanese (except definition 1900).
int32_t GetWindowScaleX(int32_t definitionId);
int32_t GetWindowScaleY(int32_t definitionId);
// The layout reader's entry: sets the percentages of an id in a language.
void SetWindowScale(const GText& language, int32_t definitionId, int32_t x, int32_t y);
// Forgets every scale entry of a language.
void ClearWindowScales(const GText& language);
void ReleaseWindowScales();
