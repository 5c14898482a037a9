// What an element's ExtGState writes into a content: the entries of the
// ExtGState it was read with (their objects as read where the values are the
// same) and what changed since. An entry the read one lacked is left out
// when it holds the value a reader assumes without it (overprint off, blend
// mode Normal, full opacity, the device's black generation, ...): a plug-in
// that completes every ExtGState for its own reading adds no key to the file.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

// A direct dictionary (its values as `now` and `read` hold them); `read` is
// null for an element that was not read from a content or had none.
QPDFObjectHandle HostWrittenExtGState(QPDFObjectHandle now, QPDFObjectHandle read);

// Whether two Cos values are alike: numbers by value, containers entry by
// entry, streams by their dictionaries and raw data (or as the same object).
bool HostSameCos(QPDFObjectHandle a, QPDFObjectHandle b);
