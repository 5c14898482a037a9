// What a font answered while the checks of a page share their reads: its
// type, name, embedding, subsetting, OpenType program and flags. Some forty
// checks ask the same fonts the same questions element after element; while
// facts are shared, the first answer of a document font is kept and given
// again. The page model shares them with the elements' own reads and forgets
// them whenever it forgets those (any visit that may change something, any
// change of an element), and every change of a font forgets them too.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "pdfmodel/resources/XAFont.h"

struct XAFontFacts {
  static constexpr uint32_t kType = 1, kName = 2, kEmbedded = 4, kSubset = 8, kOpenType = 16, kFlags = 32;
  uint32_t held = 0;
  int32_t type = 0;
  GText name;
  bool embedded = false;
  bool subset = false;
  bool openType = false;
  uint32_t flags = 0;
};

// Keeps facts from now on (true) or stops and forgets them (false).
void ShareFontFacts(bool share);
// Whatever was kept is forgotten (the fonts it held released).
void ForgetFontFacts();
// The facts kept for a document font while sharing (made empty on first
// use; the store holds a reference on the font), else null.
XAFontFacts* KeptFontFacts(PDEFont font);
