// PDF/X output intents: the table of registered output conditions (texts
// 500000 + row for the identifier, 500100 + row for the registry) and the
// reading of a document's one PDF/X output intent.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "platform/hostapi/Cos.h"

// The address of the registry of characterization data; every registry
// text of the table holds it.
inline constexpr const char kOutputConditionRegistry[] = "http://www.color.org";

// Registers the identifiers and registry texts of the table ("Neutral");
// the operation library's start does it.
void RegisterOutputConditionStrings();
// The number of rows: consecutive existing identifier texts from 500000.
int32_t CountOutputConditions();
// True when a row's identifier equals the bytes and its registry is the
// registry's address.
bool IsKnownOutputCondition(const GBytes& identifier);

// Reads the document's PDF/X output intent (the "OutputIntents" entry whose
// "S" is "GTS_PDFX"). count is the number of such entries; the intent is
// usable only when there is exactly one, its identifier is a string, and an
// unregistered condition carries "DestOutputProfile" or a registered one
// names the registry. profile is that entry, the null object when absent.
// Nothing is raised for malformed entries: the answer is false.
bool ReadPDFXOutputIntent(CosDoc document, int32_t& count, GBytes& identifier, GBytes& registry,
                          CosObj& profile);
