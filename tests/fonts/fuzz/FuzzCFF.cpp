/*
 * Loads the input as a CFF font and reads the charset entry of every glyph; a GFException is an
 * accepted result.
 */
#include "fonts/GFCFFFont.h"
#include "fonts/GFException.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  const GBytes bytes = FuzzBytes(data, size);
  FuzzStream stream(bytes);
  try {
    GFCFFFont font;
    font.Load(&stream, GBytes());
    for (int32_t g = 0; g < font.GlyphCount(); ++g) font.CharsetAt(g);
    // The charset of a CID-keyed font holds CIDs, not glyph names.
    if (!font.IsCIDKeyed()) {
      GHashTable<GText, int32_t> map;
      font.BuildGlyphNameMap(map);
    }
  } catch (const GFException&) {
  }
  return 0;
}
