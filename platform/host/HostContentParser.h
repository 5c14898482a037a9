// Parses content streams into editing-layer elements: text with its runs,
// paths, images (XObject and inline), forms, PostScript, shadings, marked
// content, places and other XObjects, each with its graphics state, matrix
// and clip, in painting order. Every element keeps where it was read (its
// operators and the stream states around them, HostSpan) and the state it
// was painted in with its numbers as read, so that what nobody changes is
// written back as it was. Damaged content gives what viewers read of it and
// a note of what could not be read; an unknown operator is kept as an
// element of its own.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

#include "platform/host/HostElements.h"

// The decoded bytes of a content: a stream, or an array of streams joined
// with line ends. A stream that cannot be decoded whole gives the bytes
// decoded before the failure.
std::string HostContentBytes(QPDFObjectHandle contents, std::vector<std::string>* warnings);
// The same for a content made into elements, which may be written back in
// its place: a stream that cannot be decoded whole raises kErrCosFilter
// (noted), now and at each later request for the content.
std::string HostWholeContentBytes(QPDFObjectHandle contents, std::vector<std::string>* warnings);

// A new content object (one reference) from content bytes and the resources
// their names refer to, for objects of the Cos document cosDoc. What could
// not be read goes to `warnings`, each with its offset in the bytes. The
// content keeps the bytes (moved in when the caller has no more use for them).
// `copiable` (when given) tells whether a copy of the objects made could
// stand for another parse of the same bytes (see HostKeptParses).
PDEId HostParseContent(ASUns32 cosDoc, std::string bytes, QPDFObjectHandle resources,
                       std::vector<std::string>* warnings = nullptr, bool* copiable = nullptr);

// The glyph procedure of a Type 3 font's code, parsed on first ask and kept
// with the font (HostPDEObj::glyphs); 0 when the font has none for the code.
// Its content's attributes hold the d0 or d1 operands (cacheDevice 1 for
// d1; cacheDevParams wx wy llx lly urx ury), its elements what it paints in
// glyph space, which the font's glyph matrix maps to text space.
PDEId HostType3GlyphContent(PDEId font, unsigned code);

// The content of a form element, parsed on first ask (or made from the parse
// kept of the same form, HostKeptParses); the form keeps it.
PDEId HostFormContent(HostPDEObj& form);

// A form XObject's box and matrix, read from its dictionary.
struct HostFormGeometry {
  bool hasBox = false;
  double box[4] = {0, 0, 0, 0};  // left, bottom, right, top
  HostMatrix matrix;
};
HostFormGeometry HostFormGeometryOf(QPDFObjectHandle form);
