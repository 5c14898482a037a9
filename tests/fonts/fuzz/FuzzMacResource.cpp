/*
 * Walks the input's "sfnt" resources, then reads its "POST" resources as one program to find a
 * font name.
 */
#include "fonts/GFFontFileProbe.h"
#include "fonts/GFMacResourceStream.h"
#include "fonts/GFSfnt.h"
#include "foundation/base/GException.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  const GBytes bytes = FuzzBytes(data, size);
  FuzzStream stream(bytes);
  try {
    GFMacResourceIterator sfnts(stream, GFTag("sfnt"));
    // A small input can declare thousands of resources, so the walk is capped.
    for (int n = 0; n < 256 && sfnts.Next(); ++n) {
    }
    GMacResourceFile file(stream);
    GFPostResourceStream program(GForkSpec(), file);
    GText name;
    GFReadType1FontName(program, name);
  } catch (const GException&) {
  }
  return 0;
}
