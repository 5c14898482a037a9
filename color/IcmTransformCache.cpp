#include "color/IcmTransformCache.h"

#include <deque>
#include <string>

#include "binding/HostFrame.h"
#include "color/XAColorSystem.h"

namespace {

// A handful of pairs covers a document's conversions; each transform holds a
// table of about a megabyte.
constexpr size_t kKeptTransforms = 8;

struct Entry {
  std::string key;
  IcmSharedTransform transform;
};

// Most recently used first. Emptied when ICM is released; never destroyed, so
// that nothing is deleted through the system after it has gone at exit.
std::deque<Entry>& Kept() {
  static auto* kept = new std::deque<Entry>;
  return *kept;
}

void AppendSized(std::string& key, const void* data, size_t size) {
  key.append(std::to_string(size)).push_back(':');
  key.append(static_cast<const char*>(data), size);
}

// The key of a side; a file side is opened to read its header, and the
// handle is left in *opened (null when it does not open).
bool SideKey(const IcmProfileSide& side, std::string& key, HPROFILE* opened) {
  if (side.bytes != nullptr) {
    key.push_back('D');
    AppendSized(key, side.bytes, side.size);
    return true;
  }
  if (side.path == nullptr) return false;
  HPROFILE profile = nullptr;
  if (RunInHostFrame([&] { profile = IcmOpenProfileFile(side.path); }) != 0 || profile == nullptr) return false;
  *opened = profile;
  PROFILEHEADER header{};
  IcmApi.GetColorProfileHeader(profile, &header);
  key.push_back('F');
  AppendSized(key, side.path, std::char_traits<char>::length(side.path));
  AppendSized(key, &header, sizeof header);
  return true;
}

HPROFILE OpenSide(const IcmProfileSide& side, HPROFILE opened) {
  if (opened != nullptr || side.bytes == nullptr) return opened;
  return IcmOpenProfileMemory(side.bytes, side.size);
}

}  // namespace

IcmSharedTransform IcmTransformFor(const IcmProfileSide& source, const IcmProfileSide& destination) {
  if (!IcmAvailable) return nullptr;
  HPROFILE opened[2] = {nullptr, nullptr};
  auto closeOpened = [&] {
    for (HPROFILE& profile : opened) {
      if (profile != nullptr) IcmApi.CloseColorProfile(profile);
      profile = nullptr;
    }
  };
  std::string key;
  if (!SideKey(source, key, &opened[0]) || !SideKey(destination, key, &opened[1])) {
    closeOpened();
    return nullptr;
  }
  std::deque<Entry>& kept = Kept();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->key != key) continue;
    Entry hit = std::move(*it);
    kept.erase(it);
    kept.push_front(std::move(hit));
    closeOpened();
    return kept.front().transform;
  }
  HPROFILE profiles[2] = {OpenSide(source, opened[0]), OpenSide(destination, opened[1])};
  HTRANSFORM made = nullptr;
  if (profiles[0] != nullptr && profiles[1] != nullptr) made = IcmCreateTransform(profiles[0], profiles[1]);
  // Memory sides opened only now are closed here too.
  for (int i = 0; i < 2; ++i)
    if (profiles[i] != nullptr && opened[i] == nullptr) IcmApi.CloseColorProfile(profiles[i]);
  closeOpened();
  if (made == nullptr) return nullptr;
  IcmSharedTransform transform(made, [](HTRANSFORM t) { IcmApi.DeleteColorTransform(t); });
  SetIcmReleaseHook(&IcmClearTransformCache);
  kept.push_front(Entry{std::move(key), transform});
  if (kept.size() > kKeptTransforms) kept.pop_back();
  return transform;
}

void IcmClearTransformCache() { Kept().clear(); }

int32_t IcmCachedTransformCount() { return static_cast<int32_t>(Kept().size()); }
