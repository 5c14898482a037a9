// Readers of a PDF Profile's settings for its conversion into operations.
// Every setting is a text under an integer key; a missing key reads as an
// empty text, which reads as 0.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"

class JobProfile;

// True when the setting's integer value is not 0.
bool GetSettingFlag(const JobProfile& profile, int32_t key);
int32_t GetSettingNumber(const JobProfile& profile, int32_t key);
double GetSettingReal(const JobProfile& profile, int32_t key);
// The text in the system encoding (font and colour names).
GBytes GetSettingName(const JobProfile& profile, int32_t key);
// A report key as a check severity: 0 gives 2 (caution), 1 gives 3 (error),
// any other value 1 (off).
int32_t GetSettingSeverity(const JobProfile& profile, int32_t key);
// A report key as the report kind of a fix: 0 gives 1, any other value 2.
int32_t GetSettingReportKind(const JobProfile& profile, int32_t key);
// Older profiles' levels: 2 and 3 stand, anything else reads as 1 (off).
int32_t GetVersion1Level(const JobProfile& profile, int32_t key);
// Older profiles' size texts: "width height" in points. Numbers that are
// missing or unreadable count as 0.
void GetSettingSize(const JobProfile& profile, int32_t key, double& width, double& height);

// Region box code of a page box value: 0 MediaBox gives 1, 1 CropBox 2,
// 2 TrimBox 4, 3 BleedBox 5, 4 ArtBox 3; any other value leaves the output.
void PageBoxToRegionBox(int32_t pageBox, int32_t& regionBox);
