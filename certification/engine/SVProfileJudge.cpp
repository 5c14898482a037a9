/*
 * Keeps the one installed judge in a function-local static, created at the first call and shared
 * by both functions.
 */
#include "certification/engine/SVProfileJudge.h"

#include <memory>

namespace {
std::unique_ptr<SVProfileJudge>& Slot() {
  static std::unique_ptr<SVProfileJudge> judge;
  return judge;
}
}  // namespace

void SVProfileJudge::Install(SVProfileJudge* judge) { Slot().reset(judge); }
SVProfileJudge* SVProfileJudge::Installed() { return Slot().get(); }
