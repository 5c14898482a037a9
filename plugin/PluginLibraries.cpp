/*
 * Starts the plug-in's libraries as one all-or-nothing sequence driven by a table of start and
 * stop pairs, and takes them down again at unload. StartInUseMarkers and
 * RegisterOperationPrototypes run after a successful start. The stop sequence is written out
 * separately and must be kept in step with the table by hand.
 */
#include "plugin/PluginLibraries.h"

#include "color/XAColorSystem.h"
#include "fonts/GFFontSystem.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GInUseMarkers.h"
#include "operations/actions/XAVSequenceSeparator.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "plugin/services/PluginFolders.h"
#include "report/ReportLibrary.h"
#include "session/CoreLibrary.h"

namespace {
constexpr int32_t kProfileDatabaseMarker = 1;
constexpr int32_t kActionListDatabaseMarker = 2;

struct Library {
  bool (*start)();
  void (*stop)();
};
bool StartCore() { return CoreLibrary::Start(); }
void StopCore() { CoreLibrary::Stop(); }
void StopCos() { StopCosUtilities(); }

// In the order of init.
const Library kLibraries[] = {
    {&StartCosUtilities, &StopCos},         {&GFFontSystemStart, &GFFontSystemStop},
    {&XAColorSystemStart, &XAColorSystemStop}, {&StartEngine, &StopEngine},
    {&StartCore, &StopCore},                {&ReportLibraryStart, &ReportLibraryStop},
    {&InitOperationLibrary, &TermOperationLibrary},
};
// Taken from the table itself, so a new row is started and rolled back without another change
// here; StopPluginLibraries still needs its own line.
constexpr int kLibraryCount = static_cast<int>(sizeof kLibraries / sizeof kLibraries[0]);
}  // namespace

bool StartPluginLibraries() {
  // Declared outside the try block because the rollback needs it after a throw. It counts
  // completed starts only: if StartEngine, at index 3, fails or throws, it stays 3 and the rows 2,
  // 1 and 0 are stopped.
  int started = 0;
  try {
    for (; started < kLibraryCount; ++started)
      if (!kLibraries[started].start()) break;
  } catch (...) {
    // The library that threw left itself stopped; the earlier ones go below.
  }
  if (started == kLibraryCount) return true;
  for (int i = started - 1; i >= 0; --i) kLibraries[i].stop();
  return false;
}

void StartInUseMarkers() {
  CreateInUseMarkers();
  GInUseMarkers* markers = GetInUseMarkers();
  if (!markers) return;
  // The folder and both names are set before the first Acquire, which works on a marker by its
  // number.
  markers->SetFolder(GetFolder(kPreferencesFolderKind));
  markers->RegisterName(kProfileDatabaseMarker, GetLocalizedText(kPDFProfileMarkerTextId));
  markers->RegisterName(kActionListDatabaseMarker, GetLocalizedText(kActionListMarkerTextId));
  markers->Acquire(kProfileDatabaseMarker);
  markers->Acquire(kActionListDatabaseMarker);
}

// Follows the table backwards, with two stops the table lacks: the marker object goes between the
// report and core libraries, and the system services, started apart from the table, go last.
void StopPluginLibraries() {
  TermOperationLibrary();
  ReportLibraryStop();
  DestroyInUseMarkers();
  CoreLibrary::Stop();
  StopEngine();
  XAColorSystemStop();
  GFFontSystemStop();
  StopCosUtilities();
  GSystemServicesStop();
}

void RegisterOperationPrototypes() {
  // What the evaluation lists of action sequences insert.
  RegisterSequenceSeparatorMaker();
  RegisterSelectionOperatorMaker();
  RegisterOperationPrototypeGroups();
}
