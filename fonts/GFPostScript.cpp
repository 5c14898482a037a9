#include "fonts/GFPostScript.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int32_t kBuckets = 1777;
constexpr int32_t kMaxName = 16355;
constexpr int32_t kErrorNames = 43;

const char* const kErrorNameTexts[kErrorNames] = {
    "none", "undefined", "configurationerror", "dictstackoverflow", "dictstackunderflow",
    "execstackoverflow", "interrupt", "invalidaccess", "invalidexit", "invalidfileaccess",
    "invalidfont", "invalidrestore", "ioerror", "limitcheck", "nocurrentpoint", "printererror",
    "rangecheck", "stackoverflow", "stackunderflow", "syntaxerror", "timeout", "typecheck",
    "undefinedfilename", "undefinedresource", "undefinedresult", "unimplemented", "unmatchedmark",
    "VMerror", "internalerror", "CQSerror", "PCCScrerror", "", "inputwait", "outputwait",
    "eventwait", "processwait", "monitorwait", "", "pause", "suspend", "terminated", "", ""};

struct NameLayer {
  // Each bucket keeps its names in creation order; the strings never move.
  std::vector<std::vector<std::unique_ptr<std::string>>> buckets{kBuckets};
  char single[256][4] = {};
  const char* errors[kErrorNames] = {};
};

int gStartCount = 0;
NameLayer* gLayer = nullptr;
}  // namespace

int32_t GFPSNameBucket(const uint8_t* c, int32_t n) {
  int32_t h;
  switch (n) {
    case 0: return 0;
    case 1: return c[0];
    case 2: return 4 * c[0] + c[1];
    case 3: h = 16 * c[0] + 4 * c[1] + c[2]; break;
    case 4: h = 8 * c[0] + 4 * c[1] + 2 * c[2] + c[3]; break;
    default: h = 16 * c[0] + 8 * c[1] + 4 * c[2] + 2 * c[3] + c[4]; break;
  }
  return h >= kBuckets ? h % kBuckets : h;
}

const char* GFPSInternName(const void* bytes, int32_t length) {
  if (!gLayer || length < 0 || length > kMaxName || (length > 0 && !bytes)) return nullptr;
  const auto* c = static_cast<const uint8_t*>(bytes);
  if (length == 1) return gLayer->single[c[0]];
  auto& chain = gLayer->buckets[GFPSNameBucket(c, length)];
  for (const auto& name : chain) {
    if (name->size() == static_cast<size_t>(length) && std::memcmp(name->data(), c, length) == 0) return name->c_str();
  }
  chain.push_back(std::make_unique<std::string>(reinterpret_cast<const char*>(c), static_cast<size_t>(length)));
  return chain.back()->c_str();
}

const char* GFPSInternNameText(const char* text) {
  return GFPSInternName(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

void GFPostScriptStart() {
  if (gStartCount++ > 0) return;
  gLayer = new NameLayer;
  for (int i = 0; i < 256; ++i) gLayer->single[i][0] = static_cast<char>(i);
  for (int i = 0; i < kErrorNames; ++i) gLayer->errors[i] = GFPSInternNameText(kErrorNameTexts[i]);
}

void GFPostScriptStop() {
  if (gStartCount <= 0 || --gStartCount > 0) return;
  delete gLayer;
  gLayer = nullptr;
}

const char* GFPSErrorName(int32_t code) {
  const char* name = nullptr;
  if (code >= 0 && code < kErrorNames) name = gLayer ? gLayer->errors[code] : kErrorNameTexts[code];
  return name && *name ? name : "unknownerror";
}
