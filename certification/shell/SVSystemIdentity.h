// Who works on this computer: the user's logon name, the computer's network
// name and the physical address of its first network adapter, as the
// system gives them.
#pragma once

#include "foundation/base/GText.h"

struct SVSystemIdentity {
  GText logonName, networkName, macAddress;
  void Assign(const SVSystemIdentity& other);
};

// The user's logon name and the computer's network name as the system
// gives them; false, with an empty text, when the system gives none.
bool GetLoginUserName(GText& out);
bool GetComputerNetworkName(GText& out);

// Each text is empty when the system gives none. The address is written as
// six two-digit upper-case hexadecimal numbers joined by "-" (17
// characters).
void LoadSystemIdentity(SVSystemIdentity& out);
