// Encoding of stream data with the filters a stream dictionary names, for new
// streams whose bytes the host is asked to encode; decoding of stream data,
// qpdf's except for DCT, which is decoded here with libjpeg.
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

// The most bytes the host decodes of one stream: a few kilobytes of Flate
// data can inflate to gigabytes, which would take the memory of the process.
// Larger data raises kErrCosTooLarge (content streams, the decoded data the
// plug-ins ask for) or counts as undecodable (the Try form).
inline constexpr size_t kHostStreamLimit = size_t{256} << 20;

// The bytes of a stream decoded to the level, at most kHostStreamLimit of
// them. Answers false when the data could not be decoded whole (`out` then
// holds what could), with *tooLarge set when it passed the limit. A stream
// whose filters cannot be applied gives its stored bytes, with *filtered
// false.
bool HostPipeStreamBounded(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, std::string* out, bool* tooLarge,
                           bool* filtered = nullptr);

// Whether the stream's data decodes (to the level) within kHostStreamLimit,
// read through and counted rather than kept: the first `keep` decoded bytes
// go into *head when it is given. Data that cannot be decoded counts as
// within the limit (whoever reads it meets its fault).
bool HostStreamDecodesWithinLimit(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, size_t keep = 0,
                                  std::string* head = nullptr);

// Tells once, on standard error, that the host did not read a stream that
// decodes past its limit (`what` names the file and the stream), and notes
// it as the reason of the failure that follows.
void HostTellStreamNotRead(const std::string& what);

// The decoded bytes of a stream through every filter it names. DCT data
// decodes to its components with the colour transform that /ColorTransform
// asks for, else the one the JPEG's own markers say; Adobe CMYK and YCCK data
// gives the inverted values it stores, which such images' Decode arrays
// ([1 0 1 0 1 0 1 0]) turn back. Raises kErrCosFilter for data the host
// cannot decode; the Try form answers false instead and raises nothing.
std::string HostDecodeStreamData(QPDFObjectHandle stream);
bool HostTryDecodeStreamData(QPDFObjectHandle stream, std::string* out);
// A JPEG's samples; `parms` may carry /ColorTransform.
bool HostTryDecodeDCT(const std::string& data, QPDFObjectHandle parms, std::string* out);
