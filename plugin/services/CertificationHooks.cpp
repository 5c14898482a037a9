/*
 * Holds the one installed hooks object and translates between a host document and its position
 * among the host's views. Both directions walk AVAppEnumDocs with a ViewPlace as shared state, and
 * a callback ends the walk by returning false. A position leads back to the same document only
 * while the order of the views stays the same.
 */
#include "plugin/services/CertificationHooks.h"

#include "binding/ViewCalls.h"

namespace {
CertificationHooks* gCertificationHooks = nullptr;

struct ViewPlace {
  PDDoc document;
  int32_t index = 0;
  int32_t found = -1;
};
ASBool CountUntilDocument(AVDoc view, void* data) {
  auto* search = static_cast<ViewPlace*>(data);
  if (AVDocGetPDDoc(view) == search->document) {
    search->found = search->index;
    return false;
  }
  ++search->index;
  return true;
}
ASBool DocumentAtPlace(AVDoc view, void* data) {
  auto* search = static_cast<ViewPlace*>(data);
  // The counter advances on every visit: for word 2 the views at 0 and 1 return true and the third
  // is taken.
  if (search->index++ != search->found) return true;
  search->document = AVDocGetPDDoc(view);
  return false;
}
}  // namespace

void SetCertificationHooks(CertificationHooks* hooks) {
  if (gCertificationHooks != hooks) delete gCertificationHooks;
  gCertificationHooks = hooks;
}

CertificationHooks* GetCertificationHooks() { return gCertificationHooks; }

int32_t CertificationDocumentWord(PDDoc document) {
  ViewPlace search{document};
  if (document) AVAppEnumDocs(reinterpret_cast<ASCallback>(&CountUntilDocument), &search);
  return search.found;
}

PDDoc DocumentOfCertificationWord(int32_t word) {
  ViewPlace search{nullptr, 0, word};
  if (word >= 0) AVAppEnumDocs(reinterpret_cast<ASCallback>(&DocumentAtPlace), &search);
  return search.document;
}
