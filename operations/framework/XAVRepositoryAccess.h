// What operations with object-valued parameters need of the repository
// document that keeps their host elements by name. The repository belongs
// to the document sessions, which install these calls at start-up; without
// them nothing is stored and nothing is found.
#pragma once

#include "binding/PDFEditCalls.h"
#include "foundation/base/GBytes.h"

class XARepositoryDocument;

struct XAVRepositoryCalls {
  // A name that no stored element has, made from the base.
  GBytes (*makeUniqueName)(XARepositoryDocument& repository, const GBytes& base);
  // Stores a copy of the element, replacing one of the same name.
  void (*storeElement)(XARepositoryDocument& repository, const GBytes& name, PDEElement element);
  // A copy of the named element for the caller to release, or null.
  PDEElement (*findElement)(XARepositoryDocument& repository, const GBytes& name);
};

void SetRepositoryCalls(const XAVRepositoryCalls* calls);

GBytes MakeUniqueRepositoryName(XARepositoryDocument& repository, const GBytes& base);
void StoreRepositoryElement(XARepositoryDocument& repository, const GBytes& name, PDEElement element);
PDEElement FindRepositoryElement(XARepositoryDocument& repository, const GBytes& name);
