// The file header of a document and its version: recognised in the first
// 1056 bytes as "%PDF-" and a version, or "%!PS-Adobe-" and a level followed
// by " PDF-" and a version; rewritten in place after a save that raised the
// document's version (only the digits, so no length or offset changes).
#pragma once

#include <cstdint>
#include <string>

#include "platform/hostapi/AcroSupport.h"

struct SVHeaderVersion {
  int64_t position = -1;  // of the version text
  int32_t length = 0;     // of the version text, 3 to 5
  int32_t major = 0, minor = 0;
};

// A version text at the position: one or two digits, ".", one or two
// digits (a third digit after the point is not part of it).
bool ParseVersionText(const std::string& bytes, size_t at, SVHeaderVersion& out);
// The header's version in the bytes (the file's first 1056), false without
// a header.
bool ProbeHeaderVersion(const std::string& bytes, SVHeaderVersion& out);
// Where the version text begins: just after "%PDF-", else after "PDF-"
// following "%!PS-Adobe"; -1 when neither occurs.
int64_t FindHeaderVersionPosition(const std::string& bytes);
// The version text written over the header's (a major below 1 as "1", a
// minor below 1 as "3"); false when the file cannot be written or has no
// header. Host errors reach the caller.
bool RewriteHeaderVersion(ASFile file, int32_t major, int32_t minor);
// The header's version of an open file; false without a header.
bool ProbeFileHeader(ASFile file, SVHeaderVersion& out);
