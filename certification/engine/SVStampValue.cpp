/*
 * Makes the check value of a stamp and stores or reads the length in its last four bytes.
 */
#include "certification/engine/SVStampValue.h"

#include <md4.h>

namespace {
constexpr uint8_t kCheckConstants[4] = {0x5A, 0xC3, 0x96, 0x3C};
}  // namespace

// The length bytes are digested too, so call this after SetStampLength.
void MakeStampCheckValue(const uint8_t stamp[16], uint8_t out[4]) {
  MD4_CTX context;
  uint8_t digest[16];
  MD4Init(&context);
  MD4Update(&context, stamp, 16);
  MD4Final(digest, &context);
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<uint8_t>(digest[i] ^ digest[4 + i] ^ digest[8 + i] ^ digest[12 + i] ^ kCheckConstants[i]);
}

// Length 10000 is 0x2710 and is stored as 00 00 27 10.
void SetStampLength(uint8_t stamp[16], uint32_t length) {
  for (int i = 0; i < 4; ++i) stamp[12 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
}

uint32_t GetStampLength(const uint8_t stamp[16]) {
  return uint32_t(stamp[12]) << 24 | uint32_t(stamp[13]) << 16 | uint32_t(stamp[14]) << 8 | stamp[15];
}
