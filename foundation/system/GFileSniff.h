// File kinds recognised by content, not by name: PDF and PostScript, the
// image formats, ICC profiles and the font formats. The tests work on a
// clone of the stream, so the caller's stream does not move; a stream that
// cannot be cloned matches nothing.
#pragma once

#include <cstdint>

class GFile;
class GStream;

enum : int32_t {
  kFileKindNone = 0,
  kFileKindEmpty = 1,
  kFileKindPDF = 2,
  kFileKindPostScript = 3,
  kFileKindEPS = 4,
  kFileKindJPEG = 5,
  kFileKindGIF = 6,
  kFileKindTIFF = 7,
  kFileKindBMP = 8,
  kFileKindCMap = 9,
  kFileKindMultipleMaster = 10,
  kFileKindPFB = 11,
  kFileKindPFA = 12,
  kFileKindOpenTypeCFF = 13,
  kFileKindTrueType = 14,
  kFileKindOpenTypeAndTrueType = 15,
  kFileKindTrueTypeCollection = 16,
  kFileKindTyp1Wrapper = 17,
  kFileKindTrueWrapper = 18,
  kFileKindMacResource = 19,
  kFileKindICCProfile = 20,
  kFileKindAFM = 21,
};

// Whether the content is of the kind; false for 0, 1 and unknown kinds.
bool MatchesFileKind(const GStream& stream, int32_t kind);
// The first kind whose test holds, in the order the font folder scan needs
// (empty, Mac resource file, PDF, CMap, fonts, EPS before PostScript,
// images, ICC, AFM); 0 when none does.
int32_t SniffFontFileKind(const GStream& stream);
// False when the file does not exist or is a folder; otherwise
// MatchesFileKind on a file stream over it.
bool IsFileOfKind(const GFile& file, int32_t kind);
