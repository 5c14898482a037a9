// What operations keep in a repository document: host elements under names
// (object-valued parameters such as grabbed functions or samples). The
// repository document belongs to the sessions, which fill these calls in
// when their library is linked; without them nothing is stored or found.
#pragma once

#include "binding/PDFEditCalls.h"
#include "foundation/base/GBytes.h"

class XARepositoryDocument;

struct XARepositoryElementCalls {
  // A name no item has yet, made from the base.
  GBytes (*makeUniqueName)(XARepositoryDocument* repository, const GBytes& base) = nullptr;
  // Stores a copy of the element under the name, replacing one of that name.
  void (*storeElement)(XARepositoryDocument* repository, const GBytes& name, PDEElement element) = nullptr;
  // A copy of the named element for the caller to release, or null.
  PDEElement (*findElement)(XARepositoryDocument* repository, const GBytes& name) = nullptr;
};

void SetRepositoryElementCalls(const XARepositoryElementCalls& calls);

GBytes MakeRepositoryName(XARepositoryDocument* repository, const GBytes& base);
void StoreRepositoryElement(XARepositoryDocument* repository, const GBytes& name, PDEElement element);
PDEElement FindRepositoryElement(XARepositoryDocument* repository, const GBytes& name);
