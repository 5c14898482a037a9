// Flate data that inflates to far more than it takes: the prefix followed by
// megabytes of blanks, in a few kilobytes a megabyte. One megabyte of blanks
// deflated with a full flush gives the same bytes every time, and repeated
// they inflate to that many megabytes.
#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace flatebomb {
// The bytes of a deflate stream (raw, or with zlib's header when `wrapped`)
// of the input, ended by a full flush.
inline std::string Deflated(const std::string& input, bool wrapped) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, wrapped ? 15 : -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, static_cast<uLong>(input.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FULL_FLUSH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  if (status != Z_OK) throw std::runtime_error("deflate");
  return out;
}
}  // namespace flatebomb

inline std::string FlateBomb(const std::string& prefix, int megabytes) {
  const std::string blanks(1 << 20, ' ');
  std::string data = flatebomb::Deflated(prefix + blanks, true);
  const std::string block = flatebomb::Deflated(blanks, false);
  uLong adler = adler32(1, reinterpret_cast<const Bytef*>(prefix.data()), static_cast<uInt>(prefix.size()));
  const uLong one = adler32(1, reinterpret_cast<const Bytef*>(blanks.data()), static_cast<uInt>(blanks.size()));
  adler = adler32_combine(adler, one, static_cast<z_off_t>(blanks.size()));
  for (int i = 1; i < megabytes; ++i) {
    data += block;
    adler = adler32_combine(adler, one, static_cast<z_off_t>(blanks.size()));
  }
  data += std::string("\x03\x00", 2);  // an empty final block
  for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>((adler >> shift) & 0xFF);
  return data;
}
