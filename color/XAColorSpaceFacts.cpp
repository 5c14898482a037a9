/*
 * Caches, per colour space, the answer of the family query passed in by the caller, in one
 * process-wide map that keeps a reference on each key until the facts are forgotten.
 */
#include "color/XAColorSpaceFacts.h"

#include <unordered_map>

#include "binding/PDFEditCalls.h"

namespace {

bool gSharing = false;

// A kept space holds a reference, so its address names no other space.
std::unordered_map<PDEColorSpace, int32_t>& Store() {
  static std::unordered_map<PDEColorSpace, int32_t> store;
  return store;
}

}  // namespace

void ShareColorSpaceFacts(bool share) {
  // Emptying the store on either switch means sharing starts without entries kept from before.
  ForgetColorSpaceFacts();
  gSharing = share;
}

void ForgetColorSpaceFacts() {
  auto& store = Store();
  if (store.empty()) return;
  for (const auto& kept : store) PDERelease(kept.first);
  store.clear();
}

int32_t SharedColorSpaceFamily(PDEColorSpace space, int32_t (*ask)(PDEColorSpace)) {
  if (!gSharing || space == nullptr) return ask(space);
  auto& store = Store();
  if (const auto found = store.find(space); found != store.end()) return found->second;
  const int32_t family = ask(space);
  if (family < 0) return family;
  PDEAcquire(space);
  store.emplace(space, family);
  return family;
}
