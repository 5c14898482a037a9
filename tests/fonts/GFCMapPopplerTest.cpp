// Every CMap of poppler-data, as the host's CMap folder holds them, judged by
// a reader of this test: it reads the mapping lines of each file on its own
// (deliberately simple, line by line) and every code those lines map must
// map so through the registry's CMap of that name; codes of one and two
// bytes that no line maps must map to nothing.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "fonts/GCharCodeRange.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFFontFolder.h"
#include "tests/fonts/FontTestSupport.h"

namespace {

// A code as (length << 32 | big-endian number); poppler's codes have at most
// four bytes.
using CodeKey = uint64_t;
CodeKey Key(int length, uint32_t number) { return uint64_t(length) << 32 | number; }

bool Hex(const std::string& token, std::string& bytes) {
  if (token.size() < 2 || token.front() != '<' || token.back() != '>' || token.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 1; i + 1 < token.size(); i += 2) bytes += static_cast<char>(std::stoi(token.substr(i, 2), nullptr, 16));
  return true;
}

uint32_t Number(const std::string& bytes) {
  uint32_t n = 0;
  for (unsigned char b : bytes) n = n << 8 | b;
  return n;
}

std::string HexOf(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// What one file says: the family of its first mapping section (later
// sections of the other family are not its own), its parent, and every code
// its lines map, later lines overriding earlier ones. A CID is kept as its
// decimal text, a destination as hex.
struct FileMap {
  std::string name, parent;
  std::string family;  // "cid" or "bf"
  std::vector<int> codeLengths;
  std::unordered_map<CodeKey, std::string> codes;
  int unreadLines = 0;
};

FileMap ReadFile(const std::filesystem::path& path) {
  FileMap map;
  std::ifstream in(path, std::ios::binary);
  std::string line, section;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('%'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w.size() == 2 && w[1] == "usecmap") map.parent = w[0].substr(1);
    if (w.size() == 3 && w[0] == "/CMapName" && map.name.empty()) map.name = w[1].substr(1);
    if (w.back().rfind("begin", 0) == 0) {
      section = w.back().substr(5);
      const bool mapping = section == "cidrange" || section == "cidchar" || section == "bfrange" || section == "bfchar";
      if (mapping && map.family.empty()) map.family = section.rfind("cid", 0) == 0 ? "cid" : "bf";
      continue;
    }
    if (w.back().rfind("end", 0) == 0) {
      section.clear();
      continue;
    }
    std::string low, high, dest;
    if (section == "codespacerange" && w.size() == 2 && Hex(w[0], low)) {
      map.codeLengths.push_back(static_cast<int>(low.size()));
      continue;
    }
    const bool range = section == "cidrange" || section == "bfrange";
    if (map.family.empty() || section.rfind(map.family, 0) != 0) continue;
    if (w.size() != (range ? 3u : 2u) || !Hex(w[0], low) || (range && !Hex(w[1], high))) {
      ++map.unreadLines;  // such as a destination array: this reader does not know it
      continue;
    }
    if (!range) high = low;
    const std::string& value = w.back();
    for (uint32_t n = Number(low), offset = 0; n <= Number(high); ++n, ++offset) {
      std::string mapped;
      if (map.family == "cid") {
        mapped = std::to_string(std::stol(value) + offset);
      } else {
        if (!Hex(value, dest)) {
          ++map.unreadLines;
          break;
        }
        if (dest.size() == 1) dest.insert(dest.begin(), '\0');
        if (dest.size() == 2 || dest.size() == 4) {
          const uint32_t shifted = Number(dest) + offset;
          for (size_t i = 0; i < dest.size(); ++i) dest[i] = static_cast<char>(shifted >> (8 * (dest.size() - 1 - i)));
        }
        mapped = HexOf(dest);
      }
      map.codes[Key(static_cast<int>(low.size()), n)] = mapped;
      if (n == UINT32_MAX) break;
    }
  }
  return map;
}

GCharCode CodeOf(CodeKey key) {
  const int length = static_cast<int>(key >> 32);
  uint8_t bytes[4];
  for (int i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(key >> (8 * (length - 1 - i)));
  GCharCode code;
  code.SetBytes(bytes, length);
  return code;
}

// Our answer for a code, in the reader's form; empty when not found.
std::string Lookup(const GFCMap& cmap, const GCharCode& code) {
  if (cmap.GetKind() == GFCMap::kCIDKeyed) {
    int32_t cid;
    return cmap.LookupCode(code, cid) ? std::to_string(cid) : std::string();
  }
  GCharCode dest;
  if (cmap.GetKind() != GFCMap::kUnicode || !static_cast<const GFUnicodeCMap&>(cmap).LookupUnicode(code, dest)) {
    return {};
  }
  return HexOf(std::string(reinterpret_cast<const char*>(dest.Data()), dest.Length()));
}

class GFCMapPopplerTest : public FontFileTest {};

}  // namespace

TEST_F(GFCMapPopplerTest, EveryCodeOfEveryCMapMapsAsItsFileSays) {
  const std::filesystem::path folder = DV_CMAP_DIR;
  std::map<std::string, std::filesystem::path> files;  // by CMap name
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[ReadFile(entry.path()).name] = entry.path();
  }
  ASSERT_GE(files.size(), 200u) << "poppler-data's CMaps are missing in " << folder;
  ASSERT_TRUE(GFAddFontFolder(Native(folder / "")));
  GFRegisterFontLocation(Native(folder / ""), true);

  int64_t checked = 0;
  for (const auto& [name, path] : files) {
    SCOPED_TRACE(name);
    FileMap own = ReadFile(path);
    EXPECT_EQ(own.unreadLines, 0);
    // The parents' codes, under the codes of the nearer files.
    for (std::string parent = own.parent; !parent.empty();) {
      ASSERT_EQ(files.count(parent), 1u) << parent;
      FileMap up = ReadFile(files[parent]);
      if (own.family.empty()) own.family = up.family;  // a file of "usecmap" alone
      for (const auto& [code, value] : up.codes) own.codes.emplace(code, value);
      parent = up.parent;
    }
    // A file without the resource header ("%!PS-Adobe-... Resource-CMap") is
    // no CMap file to the folder scan; it is read as a ToUnicode stream is.
    GFCMap* cmap = GFCMapRegistry::Get()->Find(GFNormalizeName(GText(name.c_str())));
    if (!cmap) cmap = GFCMapReader().Parse(Mem(ReadFileBytes(path)).get());
    cmap->AddRef();
    EXPECT_EQ(cmap->GetKind(), own.family == "cid" ? GFCMap::kCIDKeyed : GFCMap::kUnicode);

    int wrong = 0;
    std::string first;
    auto check = [&](CodeKey code, const std::string& expected) {
      const std::string got = Lookup(*cmap, CodeOf(code));
      ++checked;
      if (got == expected) return;
      if (wrong++ == 0) {
        std::ostringstream text;
        text << "code " << std::hex << (code & 0xFFFFFFFF) << " (" << (code >> 32) << " bytes): " << got
             << " instead of " << expected;
        first = text.str();
      }
    };
    for (const auto& [code, value] : own.codes) check(code, value);
    // Codes of one and two bytes that no line maps.
    for (int length : {1, 2}) {
      for (uint32_t n = 0; n < (1u << (8 * length)); ++n) {
        if (!own.codes.count(Key(length, n))) check(Key(length, n), "");
      }
    }
    EXPECT_EQ(wrong, 0) << "first: " << first;
    cmap->Release();
  }
  EXPECT_GT(checked, 3'000'000);
}
