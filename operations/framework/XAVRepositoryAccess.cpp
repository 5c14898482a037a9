#include "operations/framework/XAVRepositoryAccess.h"

namespace {
const XAVRepositoryCalls* gCalls = nullptr;
}  // namespace

void SetRepositoryCalls(const XAVRepositoryCalls* calls) { gCalls = calls; }

GBytes MakeUniqueRepositoryName(XARepositoryDocument& repository, const GBytes& base) {
  return gCalls != nullptr ? gCalls->makeUniqueName(repository, base) : base;
}

void StoreRepositoryElement(XARepositoryDocument& repository, const GBytes& name, PDEElement element) {
  if (gCalls != nullptr) gCalls->storeElement(repository, name, element);
}

PDEElement FindRepositoryElement(XARepositoryDocument& repository, const GBytes& name) {
  return gCalls != nullptr ? gCalls->findElement(repository, name) : nullptr;
}
