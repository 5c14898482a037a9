// The stream rewriter of Optimize Document Structure: makes a new stream
// whose data is stored Flate-compressed (and ASCII85-encoded on request)
// in place of a stream stored without a modern filter, keeping the filters
// it cannot decode (images in DCT, JBIG2, JPX, CCITT or unknown filters)
// after the new ones. Other operations call it to recompress one stream.
#pragma once

#include "binding/CosCalls.h"

class XACosFilterWalker {
 public:
  // True when a new indirect stream was made in doc; result is the new
  // stream, or the given one when the answer is false. The given stream's
  // "Filter" and "DecodeParms" are changed while its data is read and are
  // always put back, also when a host error interrupts the rewrite; the
  // error is then passed on after the temporary file is removed.
  //   keepAscii: a stream that was ASCII-encoded first stays so (ASCII85);
  //   asciiAlways: every new stream is ASCII85-encoded;
  //   skipUnfiltered: streams without filters are left alone.
  static bool Run(CosObj stream, CosObj& result, CosDoc doc, bool keepAscii, bool asciiAlways,
                  bool skipUnfiltered);
};
