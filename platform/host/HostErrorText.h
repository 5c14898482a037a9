// Texts of the host's errors: the last failure's own words, and the text of
// the document entries' error codes.
#pragma once

#include <exception>
#include <string>

#include "platform/hostapi/HostTypes.h"

// Keeps the text of the last failure (a file's name and what went wrong).
void HostNoteError(const std::string& text);
const std::string& HostLastErrorText();
// What a failure underneath (qpdf's, the library's) says happened to the
// file, in the user's words: not the names of the program's inside (a
// container's limit, the function that noticed), nor the file's name, which
// the message it goes into gives.
std::string HostFailureWords(const std::exception& failure);
// The text of an error code of the document, Cos and file entries, or null.
const char* HostDocumentErrorText(ASInt32 code);
// The text of any error code of the host, as ASGetErrorString gives it.
std::string HostErrorString(ASInt32 code);
