/*
 * Keeps pairs of document and file, and deletes a file when the host reports its document closed
 * or when RemoveTemporaryCopies is called. The first kept file registers the close notification;
 * removal unregisters it and clears the callback, so a later file would register anew.
 */
#include "certification/engine/SVTemporaryCopies.h"

#include <utility>
#include <vector>

#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"

namespace {
struct KeptCopies {
  std::vector<std::pair<PDDoc, GFile>> files;
  ASCallback documentClosed = nullptr;
};
KeptCopies& Kept() {
  static KeptCopies kept;
  return kept;
}

// A document can have several files, so the loop runs to the end. The handle is only compared.
void DocumentClosed(PDDoc doc, void*) {
  auto& files = Kept().files;
  for (auto it = files.begin(); it != files.end();) {
    if (it->first != doc) {
      ++it;
      continue;
    }
    // Copied before the erase, which destroys the pair that holds it.
    GFile file = it->second;
    it = files.erase(it);
    if (file.Exists()) file.Delete();
  }
}
}  // namespace

void KeepTemporaryCopy(PDDoc doc, const GFile& file) {
  KeptCopies& kept = Kept();
  if (!kept.documentClosed) {
    kept.documentClosed = MakeHostCallback(&DocumentClosed);
    RunInHostFrame([&] {
      AVAppRegisterNotification(kPDDocDidClose, gHostBinding.extension, kept.documentClosed, nullptr);
    });
  }
  kept.files.emplace_back(doc, file);
}

void RemoveTemporaryCopies() {
  KeptCopies& kept = Kept();
  for (auto& [doc, file] : kept.files)
    if (file.Exists()) file.Delete();
  kept.files.clear();
  if (kept.documentClosed) {
    RunInHostFrame([&] {
      AVAppUnregisterNotification(kPDDocDidClose, gHostBinding.extension, kept.documentClosed, nullptr);
    });
    kept.documentClosed = nullptr;
  }
}
