/*
 * Runs one fuzz input through the sfnt name, CFF and collection readers in turn, all on one
 * stream; a GFException is accepted only from the CID check.
 */
#include "fonts/GFException.h"
#include "fonts/GFFontFileProbe.h"
#include "fonts/GFFontRecord.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  const GBytes bytes = FuzzBytes(data, size);
  FuzzStream stream(bytes);
  GFWinSfntFontRecord record(GForkSpec(), false);
  GFReadSfntNames(stream, record, 0);
  GPtrArray names;
  GFReadCFFFontNames(stream, names);
  // The array holds untyped pointers, so the names are deleted here.
  for (int i = 0; i < names.Count(); ++i) delete static_cast<GText*>(names[i]);
  try {
    GFIsCIDKeyedCFF(stream, GText());
  } catch (const GFException&) {
  }
  GFFontFileProbe probe;
  probe.OpenCollection(stream);
  int32_t offset, kind;
  for (int n = 0; n < 64 && probe.NextCollectionFont(record, offset, kind); ++n) {
  }
  return 0;
}
