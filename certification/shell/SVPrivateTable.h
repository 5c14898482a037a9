// The private host function table "KWEL_SealifyPDF_Private": sixteen
// entries through which the main plug-in opens a client session, registers
// listeners, asks for the personal information and the document versions
// and hands over its client items. Records travel flattened (version 1
// only); entries answer 1 or -1, a byte count when asked for a size, and the
// public table's codes for the document-version entries.
#pragma once

#include "platform/hostapi/AcroSupport.h"

// Null for a version above 2, else the one table (made at the first
// request).
HFT ProvidePrivateHft(HFTServer server, ASVersion version, void* clientData);
void ServePrivateHft();
void WithdrawPrivateHft();

// The private table's own entries, beyond those the main plug-in names.
inline constexpr ASUns32 kEnginePrivateSel_GetLanguageName = 7;
inline constexpr ASUns32 kEnginePrivateSel_Count = 17;
