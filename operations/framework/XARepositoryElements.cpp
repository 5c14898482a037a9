/*
 * Passes repository requests on to a replaceable table of function pointers, so this layer needs
 * no link to the sessions.
 */
#include "operations/framework/XARepositoryElements.h"

namespace {
XARepositoryElementCalls& Calls() {
  // Built on first use, so the calls can be installed even during static initialisation.
  static XARepositoryElementCalls calls;
  return calls;
}
}  // namespace

void SetRepositoryElementCalls(const XARepositoryElementCalls& calls) { Calls() = calls; }

// Without an installed maker the base comes back unchanged, and nothing ensures that it is unique.
GBytes MakeRepositoryName(XARepositoryDocument* repository, const GBytes& base) {
  return repository != nullptr && Calls().makeUniqueName ? Calls().makeUniqueName(repository, base) : base;
}

void StoreRepositoryElement(XARepositoryDocument* repository, const GBytes& name, PDEElement element) {
  if (repository != nullptr && element != nullptr && Calls().storeElement)
    Calls().storeElement(repository, name, element);
}

PDEElement FindRepositoryElement(XARepositoryDocument* repository, const GBytes& name) {
  return repository != nullptr && Calls().findElement ? Calls().findElement(repository, name) : nullptr;
}
