// Builds small sfnt fonts and "name" tables for the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A minimal sfnt: the given tables in directory order.
inline std::string Sfnt(const std::vector<std::pair<std::string, std::string>>& tables, const char* version = "\0\1\0\0") {
  auto be = [](uint32_t v, int n) {
    std::string s;
    for (int i = n - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 255);
    return s;
  };
  std::string out(version, 4);
  out += be(static_cast<uint32_t>(tables.size()), 2) + std::string(6, '\0');
  uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
  std::string data;
  for (const auto& [tag, bytes] : tables) {
    out += tag + be(0, 4) + be(offset, 4) + be(static_cast<uint32_t>(bytes.size()), 4);
    std::string padded = bytes + std::string((4 - bytes.size() % 4) % 4, '\0');
    data += padded;
    offset += static_cast<uint32_t>(padded.size());
  }
  return out + data;
}

// A "name" table of Mac Roman records (platform 1) with the given strings.
inline std::string NameTable(const std::vector<std::pair<int, std::string>>& names, int countOverride = -1) {
  auto be16 = [](int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 255)}; };
  const int count = countOverride < 0 ? static_cast<int>(names.size()) : countOverride;
  std::string out = be16(0) + be16(count) + be16(6 + 12 * static_cast<int>(names.size()));
  std::string strings;
  for (const auto& [id, text] : names) {
    out += be16(1) + be16(0) + be16(0) + be16(id) + be16(static_cast<int>(text.size())) +
           be16(static_cast<int>(strings.size()));
    strings += text;
  }
  return out + strings;
}
