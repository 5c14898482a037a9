// The edit log of a certified document: a PDF that shows the file's general
// information, one page per session (the stored ones and the active one)
// with its people, system, times, profile, comment, products and changes,
// and a summary of every session's changes. Each change line links back to
// the regions of the certified document that it concerns.
//
// The pages are written as tab-separated text files in the temporary folder
// and laid out by the report writer as "Edit Log.pdf", which is then opened
// in a view of its own; only one edit log is open at a time.
#pragma once

#include <vector>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "platform/hostapi/AcroView.h"

class SVCertData;
class SVSessionInterface;

// The texts of the edit log's pages and titles.
void RegisterEditLogStrings();

// Writes and opens the edit log of the certified document; profiles is the
// compare-with list of the workflow. False when the report writer failed or
// the written file could not be opened (nothing is opened then).
bool WriteEditLogDocument(SVCertData& data, const std::vector<GFile>& profiles);

// The edit log document and view now open, or null.
PDDoc OpenEditLogDocument();
AVDoc OpenEditLogView();

// The page note of a change on the pages (0-based): empty without pages,
// else "(Page:1)" or "(Pages:3-5)" with the pages counted from 1.
GText EditLogPageNote(const std::vector<int32_t>& pages);
// The value cut into pieces for the lines of a wrapped field: a piece ends
// before a line break (CR, LF or CR LF, dropped) or after 50 characters.
std::vector<GText> WrapEditLogValue(const GText& value);
