// PDF/X output intents: the table of registered output conditions (texts
// 500000 + row for the identifier, 500100 + row for the registry, 500200 +
// row for the info, 500300 + row for the description, 500400 + row for the
// colour space), the reading of a document's one PDF/X output intent, the
// colour class an output intent stands for, and the test of an output
// intent profile against the PDF/X version a caller checks for.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/Cos.h"

class XAColor;

// Colour classes of output intents.
inline constexpr int32_t kOutputIntentUnknown = 1;
inline constexpr int32_t kOutputIntentNone = 2;
inline constexpr int32_t kOutputIntentGray = 3;
inline constexpr int32_t kOutputIntentCMYK = 4;
inline constexpr int32_t kOutputIntentRGB = 5;

// "Line %1: ICC Profile incompatible with PDF/X version"
inline constexpr uint32_t kIncompatibleProfileText = 472460;

// The address of the registry of characterization data; every registry
// text of the table holds it.
inline constexpr const char kOutputConditionRegistry[] = "http://www.color.org";

// Registers the table's columns (identifier, registry and colour space in
// "Neutral", info and description in "enUS") and the profile message; the
// operation library's start does it.
void RegisterOutputConditionStrings();
// The number of rows: consecutive existing identifier texts from 500000.
int32_t CountOutputConditions();
// The texts of row i; empty when no table has them.
void GetOutputConditionIdentifier(int32_t row, GText& out);
void GetOutputConditionRegistry(int32_t row, GText& out);
void GetOutputConditionColorSpace(int32_t row, GText& out);
// The first row whose identifier and registry equal the texts; -1 for none.
int32_t FindOutputCondition(const GText& identifier, const GText& registry);
// The colour class of the first row whose identifier and registry (as PDF
// string bytes) equal the bytes; unknown when none does.
int32_t GetOutputConditionColorClass(const GBytes& identifier, const GBytes& registry);
// The colour class of an ICC-based colour: from its profile's data colour
// space; unknown for any other colour.
int32_t GetProfileColorClass(const XAColor& color);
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
// The colour class of the document's PDF/X output intent: none without one,
// unknown when it cannot be used, else from its profile or, for a
// registered condition without one, from the table.
int32_t GetOutputIntentColorClass(CosDoc document);
// Tests an output intent's profile and condition for the PDF/X version the
// caller checks for (requireCmyk for the versions that allow only CMYK).
// False with message = "Line %1: ICC Profile incompatible with PDF/X
// version" (the caller puts in the line) when a test fails.
bool ValidateOutputIntentProfile(bool requireCmyk, bool checkCondition, const GText& identifier,
                                 const GText& registry, bool useProfile, const XAColor& profile, GText& message);
