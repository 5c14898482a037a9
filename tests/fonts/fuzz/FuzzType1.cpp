/*
 * Reads a Type 1 font name from each fuzz input; an exception escapes as a failure.
 */
#include "fonts/GFFontFileProbe.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  const GBytes bytes = FuzzBytes(data, size);
  FuzzStream stream(bytes);
  GText name;
  GFReadType1FontName(stream, name);
  return 0;
}
