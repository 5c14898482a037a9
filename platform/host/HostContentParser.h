// Parses content streams into editing-layer elements: text with its runs,
// paths, images (XObject and inline), forms, PostScript, shadings, marked
// content, places and other XObjects, each with its graphics state, matrix
// and clip. Damaged content gives the elements read before the damage and a
// note of what went wrong; an unknown operator is kept as an element of its
// own and written back as read.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "platform/host/HostElements.h"

// The decoded bytes of a content: a stream, or an array of streams joined
// with line ends. A stream that cannot be decoded whole gives the bytes
// decoded before the failure.
std::string HostContentBytes(QPDFObjectHandle contents, std::vector<std::string>* warnings);

// A new content object (one reference) from content bytes and the resources
// their names refer to, for objects of the Cos document cosDoc.
PDEId HostParseContent(ASUns32 cosDoc, const std::string& bytes, QPDFObjectHandle resources,
                       std::vector<std::string>* warnings = nullptr);

// The glyph procedure of a Type 3 font's code, parsed on first ask and kept
// with the font (HostPDEObj::glyphs); 0 when the font has none for the code.
// Its content's attributes hold the d0 or d1 operands (cacheDevice 1 for
// d1; cacheDevParams wx wy llx lly urx ury), its elements what it paints in
// glyph space, which the font's glyph matrix maps to text space.
PDEId HostType3GlyphContent(PDEId font, unsigned code);

// The content of a form element, parsed on first ask; the form keeps it.
PDEId HostFormContent(HostPDEObj& form);
