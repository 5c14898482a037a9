/*
 * Reads the input as AFM metrics and looks up every character by its own code; nothing is caught,
 * so an exception ends the run.
 */
#include <memory>

#include "fonts/GFAFMReader.h"
#include "fonts/GFFontMetrics.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  const GBytes bytes = FuzzBytes(data, size);
  FuzzStream stream(bytes);
  std::unique_ptr<GFFontMetrics> metrics(GFReadAFM(&stream));
  for (int32_t i = 0; i < metrics->CharCount(); ++i) metrics->FindCode(metrics->CharAt(i)->fCode);
  return 0;
}
