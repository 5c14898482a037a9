/*
 * Probes the repository with numbered names until a lookup finds nothing.
 */
#include "operations/framework/XAVPreviewName.h"

#include <string>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "operations/framework/XARepositoryElements.h"

GBytes FreePreviewName(XARepositoryDocument* repository) {
  GBytes base;
  // Trailing zero bytes are cut so that the digits directly follow the text.
  GetLocalizedText(5405).ConvertTo(base, GetSystemEncoding());
  while (base.Length() > 0 && base.Data()[base.Length() - 1] == 0) base.SetLength(base.Length() - 1);
  GBytes name = base;
  for (int32_t counter = 0;; ++counter) {
    PDEElement existing = FindRepositoryElement(repository, name);
    if (existing == nullptr) return name;
    PDERelease(reinterpret_cast<PDEObject>(existing));
    // Restarting from the base makes suffix 1 follow 0, not 01.
    name = base;
    name.AppendCString(std::to_string(counter).c_str());
  }
}
