// Shared by the ICC tests: hand-built profiles (a header, a tag table and tag
// data placed after it), the generic profiles of the build, and file helpers.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace icctest {

inline void Put32(std::string& bytes, size_t at, uint32_t v) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
  bytes[at] = char(v >> 24), bytes[at + 1] = char(v >> 16), bytes[at + 2] = char(v >> 8), bytes[at + 3] = char(v);
}

inline std::string Sig(uint32_t v) {
  std::string s(4, '\0');
  Put32(s, 0, v);
  return s;
}

// A profile of the given colour space with tags appended in order; the
// header's size is the real size unless overridden.
struct ProfileBuilder {
  struct Tag {
    std::string signature;
    std::string data;
    int64_t offset = -1;  // -1: placed after the table
    int64_t size = -1;    // -1: the data's size
  };
  std::string space = "RGB ";
  std::string deviceClass = "mntr";
  std::vector<Tag> tags;
  int64_t declaredSize = -1;
  int64_t declaredCount = -1;
  std::string profileId;  // 16 bytes, or none

  ProfileBuilder& Add(const std::string& signature, const std::string& data) {
    tags.push_back({signature, data});
    return *this;
  }

  std::string Bytes() const {
    std::string b(128, '\0');
    b.replace(12, 4, deviceClass);
    b.replace(16, 4, space);
    b.replace(20, 4, "XYZ ");
    b.replace(36, 4, "acsp");
    if (!profileId.empty()) b.replace(84, 16, profileId);
    Put32(b, 128, declaredCount >= 0 ? uint32_t(declaredCount) : uint32_t(tags.size()));
    size_t data = 132 + 12 * tags.size();
    std::string tail;
    for (size_t i = 0; i < tags.size(); ++i) {
      const Tag& t = tags[i];
      const size_t offset = t.offset >= 0 ? size_t(t.offset) : data + tail.size();
      b.replace(132 + 12 * i, 4, t.signature);
      Put32(b, 132 + 12 * i + 4, uint32_t(offset));
      Put32(b, 132 + 12 * i + 8, t.size >= 0 ? uint32_t(t.size) : uint32_t(t.data.size()));
      if (t.offset < 0) {
        tail += t.data;
        while (tail.size() % 4) tail += '\0';
      }
    }
    b += tail;
    Put32(b, 0, declaredSize >= 0 ? uint32_t(declaredSize) : uint32_t(b.size()));
    return b;
  }
};

// A text-description tag: its ASCII count (the NUL included) and text.
inline std::string DescTag(const std::string& text, int64_t count = -1) {
  std::string t = "desc" + std::string(4, '\0');
  Put32(t, 8, count >= 0 ? uint32_t(count) : uint32_t(text.size() + 1));
  return t + text + std::string(1, '\0');
}

// An XYZ tag of three s15Fixed16 numbers given as raw words.
inline std::string XYZTag(uint32_t x, uint32_t y, uint32_t z) {
  std::string t = "XYZ " + std::string(4, '\0');
  Put32(t, 8, x);
  Put32(t, 12, y);
  Put32(t, 16, z);
  return t;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::filesystem::path GenericProfile(const char* name) { return std::filesystem::path(DV_ICC_DIR) / name; }

}  // namespace icctest
