// The report lines of fixes that log the objects they changed: one counted
// line per record instance, linked to its first object, "Fixed" for a
// record of a fix and "Error" for any other.
#pragma once

#include <cstdint>

class XACosDict;
class ReportWriter;

// Every instance under the type code, or only the first one; a preflight
// run-and-report clears the writer's "xchgError" mark afterwards. Answers
// whether every line written was a "Fixed" one.
bool ReportFixedObjects(XACosDict& record, ReportWriter& writer, int32_t typeCode, uint32_t textId, bool firstOnly);
