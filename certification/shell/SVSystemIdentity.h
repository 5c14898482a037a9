// Who works on this computer: the user's logon name, the computer's network
// name and the physical address of its first network adapter, as the
// system gives them.
#pragma once

#include "foundation/base/GText.h"

struct SVSystemIdentity {
  GText logonName, networkName, macAddress;
  void Assign(const SVSystemIdentity& other);
};

// Each text is empty when the system gives none. The address is written as
// six two-digit upper-case hexadecimal numbers joined by "-" (17
// characters).
void LoadSystemIdentity(SVSystemIdentity& out);
