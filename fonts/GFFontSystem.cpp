/*
 * Brings the font technology up and down under two counts: each start takes a foundation count,
 * while gFontStart runs the set-up steps for the first start and StopFontSystem for the last stop.
 * Clients pair each successful start with one stop.
 */
#include "fonts/GFFontSystem.h"

#include "foundation/base/StandardEncoding.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GLibraryStart.h"
#include "fonts/GFAFMReader.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFException.h"
#include "fonts/GFFontRecordTable.h"
#include "fonts/GFFontSource.h"
#include "fonts/GFPostScript.h"

namespace {
GLibraryStart gFontStart;

// The stop steps, in the reverse order of the start steps' owners.
void StopFontSystem() {
  GFStopFontDatabase();
  ZapfDingbatsEncoding::SetInstance(nullptr);
  SymbolEncoding::SetInstance(nullptr);
  StandardEncoding::SetInstance(nullptr);
  MacExpertEncoding::SetInstance(nullptr);
  GFCMapRegistry::Install(nullptr);
  GFPostScriptStop();
  GFCMapKeywordsFree();
  GFMetricsListClear();
  GFAFMKeywordsFree();
  GFFontSourceStop();
}
}  // namespace

void GFStartFontServices() {
  MacExpertEncoding::SetInstance(new MacExpertEncoding);
  StandardEncoding::SetInstance(new StandardEncoding);
  SymbolEncoding::SetInstance(new SymbolEncoding);
  ZapfDingbatsEncoding::SetInstance(new ZapfDingbatsEncoding);
  GFCMapRegistry::Install(new GFCMapRegistry);
}

bool GFFontSystemStart() {
  // Every start holds a foundation count, balanced by its stop.
  if (!GLibraryStart::StartFoundation()) return false;
  try {
    return gFontStart.Start([] {
      GFFontSourceStart();
      GFRegisterExceptionStrings();
      GFAFMKeywordsInit();
      GFCMapKeywordsInit();
      GFPostScriptStart();
      GFStartFontServices();
      GFStartFontDatabase();
      return true;
    });
  } catch (...) {
    // A start that throws is not paired with a stop, so the foundation count taken above is given
    // back here before the exception goes on.
    GFoundationStop();
    throw;
  }
}

void GFFontSystemStop() {
  // A surplus stop ends here, so it cannot give back a foundation count that this library does not
  // hold.
  if (gFontStart.Count() <= 0) return;
  gFontStart.Stop(StopFontSystem);
  GFoundationStop();
}
