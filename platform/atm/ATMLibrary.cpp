/*
 * Registers a library during static initialisation whose presence check answers false and whose
 * lookup by name finds no entry.
 */
#include "platform/atm/ATMLibrary.h"

#include "platform/win/WinStandIn.h"

namespace {
FARPROC NoEntry(const char*) { return nullptr; }
bool Absent() { return false; }

const bool gRegistered = (ATMStandInRegister(), true);
}  // namespace

void ATMStandInRegister() {
  StandInLibrary library;
  library.name = "ATMLIB";
  library.byName = NoEntry;
  library.byOrdinal = nullptr;
  library.present = Absent;
  StandInRegisterLibrary(library);
}
