/*
 * Starts from a lone line feed, then overwrites both characters and the byte length for kind 3.
 */
#include "pdfmodel/elements/ReportLineEnd.h"

ReportLineEnd::ReportLineEnd(uint8_t kind) : fLength(2), fChars{u'\n', 0} {
  if (kind == 3) {
    fLength = 4;
    fChars[0] = u'\r';
    fChars[1] = u'\n';
  }
}
