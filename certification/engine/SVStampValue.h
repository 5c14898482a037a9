// The 16 bytes of a stamp and the check value kept beside a certification
// stamp: MD4 only, nothing of the host.
#pragma once

#include <cstdint>

// The 4-byte check value of a certification stamp: MD4 of the 16 stamp
// bytes, its four 4-byte groups folded together with a constant per
// position.
void MakeStampCheckValue(const uint8_t stamp[16], uint8_t out[4]);
// Bytes 12 to 15: the covered length, big-endian.
void SetStampLength(uint8_t stamp[16], uint32_t length);
uint32_t GetStampLength(const uint8_t stamp[16]);
