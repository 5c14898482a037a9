// The PostScript layer's memory and names under a sequence of requests read
// from the input: names interned twice must give one reference and their
// own text; blocks must be tagged, aligned and never overlap.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "fonts/GFPSMemory.h"
#include "fonts/GFPostScript.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartFoundation();  // the layer's own start then only counts it
  GFPostScriptStart();
  GFPSMemory& memory = *GFPSGetMemory();
  std::map<uint32_t, uint32_t> used;
  size_t at = 0;
  auto next = [&](size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n && at < size; ++i) v = v << 8 | data[at++];
    return v;
  };
  while (at < size) {
    const uint32_t op = next(1);
    if (op % 3 == 0) {  // a name of the next bytes
      const size_t length = std::min<size_t>(next(1) * (op % 2 ? 64 : 1), size - at);
      const std::string text(reinterpret_cast<const char*>(data + at), length);
      at += length;
      const uint32_t name = GFPSInternName(text.data(), static_cast<int32_t>(text.size()));
      if (!name || GFPSInternName(text.data(), static_cast<int32_t>(text.size())) != name) __builtin_trap();
      if (std::memcmp(GFPSNameText(name), text.data(), text.size()) != 0) __builtin_trap();
    } else {  // a block of up to 64 KB
      const uint32_t request = next(op % 3 == 1 ? 1 : 2);
      const uint32_t block = memory.Alloc(request);
      const uint32_t rounded = (request + 3) & ~3u;
      if (block % 4 != 0 || memory.Read32(block - 4) != rounded) __builtin_trap();
      if (memory.Read16(block - 6) != GFPSMemory::kUsedTag) __builtin_trap();
      auto after = used.lower_bound(block);
      if (after != used.end() && block + rounded > after->first - 6) __builtin_trap();
      if (after != used.begin() && std::prev(after)->first + std::prev(after)->second > block - 6) __builtin_trap();
      used[block] = rounded;
      if (rounded) std::memset(memory.At(block), 0x5A, rounded);
    }
  }
  GFPostScriptStop();
  return 0;
}
