// The one result line that a check posts for a record standing for all its
// hits: the severity of key 7, the message, the hit count of key 8 and a
// link to the first hit.
#pragma once

#include "foundation/base/GText.h"

class XACosDict;
class ReportWriter;

// Posts the line and, in record mode, clears the flag of record file 300001;
// true when the record is a warning.
bool PostLocatedCheckLine(XACosDict& record, ReportWriter& writer, const GText& message);
