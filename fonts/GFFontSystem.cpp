#include "fonts/GFFontSystem.h"

#include "foundation/base/StandardEncoding.h"

namespace {
int gUseCount = 0;
}  // namespace

bool GFFontSystemStart() {
  if (gUseCount++ > 0) return true;
  MacExpertEncoding::SetInstance(new MacExpertEncoding);
  StandardEncoding::SetInstance(new StandardEncoding);
  SymbolEncoding::SetInstance(new SymbolEncoding);
  ZapfDingbatsEncoding::SetInstance(new ZapfDingbatsEncoding);
  return true;
}

void GFFontSystemStop() {
  if (gUseCount <= 0) {
    gUseCount = 0;
    return;
  }
  if (--gUseCount > 0) return;
  ZapfDingbatsEncoding::SetInstance(nullptr);
  SymbolEncoding::SetInstance(nullptr);
  StandardEncoding::SetInstance(nullptr);
  MacExpertEncoding::SetInstance(nullptr);
}
