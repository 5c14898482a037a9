// A document certified as the engine does it, for the tests that drive the
// certification plug-in through plughost.
#pragma once

#include <cstring>
#include <string>

#include "certification/engine/SVStampValue.h"
#include "tests/support/CertifiedFileBytes.h"

// The original one-page file, then a revision whose catalog holds the
// certification dictionary with the stamp of the original bytes.
inline std::string CertifiedPdf(std::string* original) {
  *original = OnePagePdf("Certified");
  uint8_t stamp[16];
  const std::string digest = Md4(*original);
  std::memcpy(stamp, digest.data(), 12);
  SetStampLength(stamp, static_cast<uint32_t>(original->size()));
  uint8_t check[4];
  MakeStampCheckValue(stamp, check);
  std::string array;
  for (int i = 0; i < 20; ++i) array += std::to_string(i < 16 ? stamp[i] : check[i - 16]) + " ";
  return AppendRevision(*original, 1,
                        "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /SealvantWF << /Version 1 /Stamp [" + array +
                            "] >> >> >>",
                        6);
}
