// What operations need of the repository document that keeps their
// object-valued parameters (colours, sample elements) as page elements under
// names. The document belongs to the sessions above this layer, which
// install the access at their start; without it operations keep no objects.
#pragma once

#include "binding/PDFEditCalls.h"
#include "foundation/base/GBytes.h"

class XARepositoryDocument;

class XAVRepositoryAccess {
 public:
  virtual ~XAVRepositoryAccess() = default;
  // The name with a time stamp and the first free number.
  virtual GBytes MakeUniqueName(XARepositoryDocument& repository, const GBytes& name) = 0;
  // Stores a copy of the element under the name, replacing an item of it.
  virtual void StoreElement(XARepositoryDocument& repository, const GBytes& name, PDEElement element) = 0;
  // A copy of the named element for the caller to release, or null.
  virtual PDEElement FindElement(XARepositoryDocument& repository, const GBytes& name) = 0;

  // The installed access (not owned), or null.
  static XAVRepositoryAccess* Get();
  static void Install(XAVRepositoryAccess* access);
};
