// Builds small CFF fonts byte by byte for the tests: INDEXes, DICTs with
// 5-byte integers (so sizes do not depend on values), and a whole font whose
// Top DICT offsets are filled in after the layout is known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cff {

inline std::string Index(const std::vector<std::string>& items) {
  std::string out;
  out += static_cast<char>(items.size() >> 8);
  out += static_cast<char>(items.size() & 255);
  if (items.empty()) return out;
  out += static_cast<char>(4);
  uint32_t offset = 1;
  auto put = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 255);
  };
  put(offset);
  for (const auto& item : items) put(offset += static_cast<uint32_t>(item.size()));
  for (const auto& item : items) out += item;
  return out;
}

inline std::string Int(int32_t v) {
  std::string out(1, static_cast<char>(29));
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((static_cast<uint32_t>(v) >> s) & 255);
  return out;
}
inline std::string Op(int op) {
  return op >= 3072 ? std::string{static_cast<char>(12), static_cast<char>(op - 3072)}
                    : std::string(1, static_cast<char>(op));
}
inline std::string Entry(std::vector<int32_t> operands, int op) {
  std::string out;
  for (int32_t v : operands) out += Int(v);
  return out + Op(op);
}

struct Font {
  std::vector<std::string> names{"Test"};
  std::string topExtra;              // further Top DICT entries, at its end
  std::vector<std::string> strings;  // custom strings (SID 391 on)
  std::vector<std::string> globals;
  std::vector<std::string> charStrings{"\x0e", "\x0e", "\x0e"};
  std::string privateDict;           // without Subrs
  std::vector<std::string> subrs;    // local subroutines
  std::string charset;               // raw charset bytes, empty for ISOAdobe
  std::vector<std::string> fdArray;  // font DICTs of a CID font (ROS goes in topExtra)
  int topDicts = -1;                 // number of Top DICTs (-1: one per name)

  std::string Build() const {
    std::string top;
    std::string tail;
    size_t fixed = 0;
    for (int pass = 0; pass < 2; ++pass) {
      const std::string head = std::string("\x01\x00\x04\x01", 4);
      const std::string names1 = Index(names);
      auto topDict = [&](size_t charStringsAt, size_t charsetAt, size_t privSize, size_t privAt, size_t fdAt) {
        std::string d = Entry({static_cast<int32_t>(charStringsAt)}, 17);
        if (!charset.empty()) d += Entry({static_cast<int32_t>(charsetAt)}, 15);
        if (!privateDict.empty() || !subrs.empty()) {
          d += Entry({static_cast<int32_t>(privSize), static_cast<int32_t>(privAt)}, 18);
        }
        if (!fdArray.empty()) d += Entry({static_cast<int32_t>(fdAt)}, 3072 + 36);
        return d + topExtra;
      };
      std::string priv = privateDict;
      if (!subrs.empty()) priv += Entry({0}, 19);  // placeholder, fixed below
      const size_t privSize = priv.size();
      auto layout = [&](const std::string& t) {
        const int count = topDicts < 0 ? static_cast<int>(names.size()) : topDicts;
        std::vector<std::string> tops(static_cast<size_t>(count), t);
        return head + names1 + Index(tops) + Index(strings) + Index(globals);
      };
      std::string before = layout(topDict(0, 0, 0, 0, 0));
      const size_t charStringsAt = before.size();
      const std::string cs = Index(charStrings);
      const size_t charsetAt = charStringsAt + cs.size();
      const size_t privAt = charsetAt + charset.size();
      if (!subrs.empty()) {
        priv = privateDict + Entry({static_cast<int32_t>(privSize)}, 19);
      }
      const size_t subrsAt = privAt + priv.size();
      const std::string localSubrs = subrs.empty() ? "" : Index(subrs);
      const size_t fdAt = subrsAt + localSubrs.size();
      top = topDict(charStringsAt, charsetAt, priv.size(), privAt, fdAt);
      tail = layout(top) + cs + charset + priv + localSubrs + (fdArray.empty() ? "" : Index(fdArray));
      fixed = tail.size();
    }
    (void)fixed;
    return tail;
  }
};

}  // namespace cff
