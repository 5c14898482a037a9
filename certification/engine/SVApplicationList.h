// The applications registered with the certification engine, each with four
// texts. Indexes are never reused; the certification plug-in itself registers
// first and holds index 0.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

struct SVApplication {
  GText cryptic, longUser, shortUser, version;
};

class SVApplicationList {
 public:
  // The new entry's index.
  static int32_t Add(const GText& cryptic, const GText& longUser, const GText& shortUser, const GText& version);
  static int32_t AddRecord(const SVApplication& application);
  // False for an index that is not registered (freed, negative, past the
  // end). Removing an application closes the change batches it left open.
  static bool Remove(int32_t index);
  static bool IsValid(int32_t index);
  // The texts an index was registered with, also after it was removed (the
  // sessions still name the application of their descriptions); null for an
  // index never given.
  static const SVApplication* Get(int32_t index);
  // Forgets every entry and starts the indexes at 0 again (core library
  // stop).
  static void Clear();
};
