// Builds version blocks as Windows resources hold them: nodes of a 16-bit
// length, value length and type, a UTF-16 key, values and children, each
// aligned to four bytes.
#pragma once

#include <cstdint>
#include <string>

struct BlockWriter {
  std::string out;
  void Word(uint16_t w) { out += static_cast<char>(w & 0xFF), out += static_cast<char>(w >> 8); }
  void Key(const std::string& k) {
    for (char c : k) Word(static_cast<uint8_t>(c));
    Word(0);
  }
  void Align() {
    while (out.size() % 4) out += '\0';
  }
  // Writes a node; body adds the value and children.
  template <typename F>
  void Node(const std::string& key, uint16_t valueLength, uint16_t type, F body) {
    Align();
    const size_t start = out.size();
    Word(0), Word(valueLength), Word(type);
    Key(key);
    Align();
    body();
    const size_t length = out.size() - start;
    out[start] = static_cast<char>(length & 0xFF);
    out[start + 1] = static_cast<char>(length >> 8);
  }
  void Text(const std::string& key, const std::string& value) {
    Node(key, static_cast<uint16_t>(value.size() + 1), 1, [&] { Key(value); });
  }
};

// A bare version block that holds only the fixed information, with its file
// and product versions.
inline std::string FixedVersionBlock(uint32_t fileMS, uint32_t fileLS, uint32_t productMS, uint32_t productLS) {
  BlockWriter w;
  w.Node("VS_VERSION_INFO", 52, 0, [&] {
    const uint32_t fixed[13] = {0xFEEF04BD, 0x10000, fileMS, fileLS, productMS, productLS, 0x3F, 0, 4, 2, 0, 0, 0};
    for (uint32_t v : fixed) w.Word(static_cast<uint16_t>(v)), w.Word(static_cast<uint16_t>(v >> 16));
  });
  return w.out;
}
