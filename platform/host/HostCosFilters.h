// Encoding of stream data with the filters a stream dictionary names, for new
// streams whose bytes the host is asked to encode. Decoding is qpdf's.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

// Encodes decoded bytes so that the filters (a name or an array of names,
// applied in order when decoding) give them back; parms is the matching
// DecodeParms (a dictionary, an array, or null). Raises kErrCosFilter for a
// filter the host cannot encode.
// DCT takes Columns, Rows, Colors and QFactor from parms, or the image's
// Width, Height and ColorSpace from its dictionary.
std::string HostEncodeStreamData(std::string data, QPDFObjectHandle filters, QPDFObjectHandle parms,
                                 QPDFObjectHandle dict = QPDFObjectHandle::newNull());
