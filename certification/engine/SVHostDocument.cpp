#include "certification/engine/SVHostDocument.h"

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XADocument.h"
#include "report/ReportDatabase.h"

namespace {
constexpr ASInt32 kNeedsSave = 0x1;
// A whole save that also collects the objects nothing refers to.
constexpr ASUns16 kFullSaveFlags = 33;
}  // namespace

bool IsHostDocumentFlagSet(const XADocument& document) {
  PDDoc doc = document.GetHostDocument();
  if (!doc) return false;
  ASInt32 flags = 0;
  if (RunInHostFrame([&] { flags = PDDocGetFlags(doc); }) != 0) return false;
  return (flags & kNeedsSave) != 0;
}

void TryRun(ReportDatabase& database, bool full) {
  try {
    PDDoc doc = database.HostDocument();
    if (!doc || !database.GetFile().HasPath()) return;
    ASPathName path = CreateHostPathName(database.GetFile());
    if (!path) return;
    RunInHostFrame([&] { PDDocSave(doc, full ? kFullSaveFlags : 0, path, ASGetDefaultFileSys(), nullptr, nullptr); });
    RunInHostFrame([&] { ASFileSysReleasePath(ASGetDefaultFileSys(), path); });
  } catch (...) {
    // The caller goes on with the database as it is.
  }
}
