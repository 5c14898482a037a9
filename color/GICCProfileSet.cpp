#include "color/GICCProfileSet.h"

#include "foundation/base/GText.h"

namespace {

// The stand-by set: the base's behaviour, never available.
class GGenericProfileSet final : public GICCProfileSet {};

GICCProfileSet* gGenericSet = nullptr;

constexpr uint32_t Signature(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

}  // namespace

GICCProfileList& GetSharedProfileList() {
  static GICCProfileList list;
  return list;
}

uint32_t ProfileKindSignature(int32_t kind) {
  switch (kind) {
    case 0:
    case 3:
      return Signature("GRAY");
    case 1:
    case 4:
      return Signature("RGB ");
    case 2:
      return Signature("CMYK");
    case 5:
      return Signature("Lab ");
    default:
      return 0;
  }
}

GICCProfileSet::~GICCProfileSet() = default;

void GICCProfileSet::ListProfiles(int32_t kind, GICCProfileList& out) {
  Scan();
  const uint32_t wanted = ProfileKindSignature(kind);
  if (wanted == 0) return;
  for (const GICCProfileEntry& entry : GetSharedProfileList()) {
    if (entry.colorSpace == wanted) out.push_back(entry);
  }
}

bool GICCProfileSet::FindProfile(const GText& name, GFile& out) {
  Scan();
  for (const GICCProfileEntry& entry : GetSharedProfileList()) {
    GText fileName;
    entry.file.GetFileName(fileName);
    if (GText::EqualsIgnoreCase(fileName, name)) {
      out = entry.file;
      return true;
    }
  }
  return false;
}

GICCProfileSet* GetGenericProfileSet() {
  if (gGenericSet == nullptr) gGenericSet = new GGenericProfileSet;
  return gGenericSet;
}

void FreeGenericProfileSet() {
  delete gGenericSet;
  gGenericSet = nullptr;
}
