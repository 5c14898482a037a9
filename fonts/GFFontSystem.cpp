#include "fonts/GFFontSystem.h"

#include "foundation/base/StandardEncoding.h"
#include "foundation/system/GFoundation.h"
#include "fonts/GFAFMReader.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFException.h"
#include "fonts/GFFontRecordTable.h"
#include "fonts/GFFontSource.h"
#include "fonts/GFPostScript.h"

namespace {
int gUseCount = 0;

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
  GFoundationStart();  // every start, balanced by the stop
  if (gUseCount++ > 0) return true;
  GFFontSourceStart();
  GFRegisterExceptionStrings();
  GFAFMKeywordsInit();
  GFCMapKeywordsInit();
  GFPostScriptStart();
  GFStartFontServices();
  GFStartFontDatabase();
  return true;
}

void GFFontSystemStop() {
  if (gUseCount <= 0) {
    gUseCount = 0;
    return;
  }
  if (--gUseCount == 0) StopFontSystem();
  GFoundationStop();
}
