// Font metrics (AFM) files: the reader that fills a GFFontMetrics, and the
// process-wide font metrics list that the folder scan registers AFM files in.
// The reader works line by line: a line's first word is its keyword, comment
// lines are skipped, names take the rest of their line, and each character
// metric line ("C 32 ; WX 250 ; N space ; B 0 0 0 0 ;") is one character.
#pragma once

#include <cstdint>

#include "fonts/GFFontRecordTable.h"

class GFFontMetrics;
class GForkSpec;
class GStream;

void GFAFMKeywordsInit();
void GFAFMKeywordsFree();
// A new record owned by the caller; never null. Reads at most 16 MB.
GFFontMetrics* GFReadAFM(GStream* stream);
// Reads the fork and lists it in the font metrics list under its FontName.
// False when nothing was listed.
bool GFRegisterAFMFile(const GForkSpec& fork, bool inSystemFolder);
GFFontRecordTable& GFMetricsList();
void GFMetricsListSetActiveInFolder(const GFile& folder, bool active);
void GFMetricsListClear();
