/*
 * Encodes and decodes the data of PDF streams, one filter of the chain at a time. Encoding runs
 * the filter list backwards, handing the output of each step to the next, and raises kErrCosFilter
 * for what it cannot do. Decoding leaves the whole chain to qpdf unless a DCT filter ends it; then
 * qpdf undoes the filters before it and libjpeg reads the JPEG. What qpdf decodes is held to
 * kHostStreamLimit twice: predictor rows are measured before decoding starts, and the sinks throw
 * once too many bytes arrive. Failures on the decoding side are noted and answered with false, and
 * HostDecodeStreamData turns that answer into an exception.
 */
#include "platform/host/HostCosFilters.h"

#include <qpdf/Pl_DCT.hh>
#include <qpdf/Pl_RunLength.hh>
#include <qpdf/Pl_String.hh>

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <cmath>
#include <csetjmp>
#include <vector>

#include "platform/host/HostDocuments.h"
#include "platform/host/HostExceptions.h"
#include "platform/hostapi/PDModel.h"

namespace {
// The fallback covers parms that are no dictionary, a missing key and a value of another type
// alike, so a real number such as 8.0 also yields the fallback.
int IntParm(QPDFObjectHandle parms, const char* key, int fallback) {
  if (!parms.isDictionary()) return fallback;
  QPDFObjectHandle v = parms.getKey(key);
  return v.isInteger() ? static_cast<int>(v.getIntValue()) : fallback;
}

// A sample of `bits` (1, 2, 4, 8 or 16) at index i of a row, most
// significant bits first, and its setter.
unsigned SampleAt(const unsigned char* row, size_t i, int bits) {
  if (bits == 16) return (static_cast<unsigned>(row[2 * i]) << 8) | row[2 * i + 1];
  if (bits == 8) return row[i];
  size_t bit = i * static_cast<size_t>(bits);
  // For 4-bit samples and i = 3, bit is 12: byte 1, shifted right by 8 - 4 - 4 = 0, which leaves
  // the low half of that byte.
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}
void SetSampleAt(unsigned char* row, size_t i, int bits, unsigned v) {
  if (bits == 16) {
    row[2 * i] = static_cast<unsigned char>(v >> 8);
    row[2 * i + 1] = static_cast<unsigned char>(v);
    return;
  }
  if (bits == 8) {
    row[i] = static_cast<unsigned char>(v);
    return;
  }
  size_t bit = i * static_cast<size_t>(bits);
  int shift = 8 - bits - static_cast<int>(bit % 8);
  unsigned mask = ((1u << bits) - 1) << shift;
  // Only the sample's own bits change, since its neighbours share the byte. With bits = 2 and i =
  // 1 the shift is 8 - 2 - 2 = 4 and the mask 0x30.
  row[bit / 8] = static_cast<unsigned char>((row[bit / 8] & ~mask) | ((v << shift) & mask));
}

// The predictor of Flate data: TIFF 2 subtracts each sample from the one a
// pixel before, at the samples' depth (1, 2, 4, 8 or 16 bits, modulo that
// depth); PNG predictors (10 and up) are written with the "None" row filter,
// which every PNG predictor reader accepts.
std::string Predict(std::string data, QPDFObjectHandle parms) {
  int predictor = IntParm(parms, "/Predictor", 1);
  if (predictor <= 1) return data;
  int colors = IntParm(parms, "/Colors", 1), bpc = IntParm(parms, "/BitsPerComponent", 8);
  int columns = IntParm(parms, "/Columns", 1);
  // At least one colour and one column keep the row length above zero; the loops below advance by
  // it and would not end otherwise. The depths listed are the ones SampleAt and SetSampleAt can
  // address.
  if (colors < 1 || columns < 1 || colors > 64 || (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16))
    HostExceptions::Raise(kErrCosFilter);
  const size_t samples = static_cast<size_t>(colors) * static_cast<size_t>(columns);
  // Rows end on a byte boundary: 5 columns of 3 colours at 4 bits are 60 bits, which take 8 bytes.
  const size_t row = (samples * static_cast<size_t>(bpc) + 7) / 8;
  std::string out;
  if (predictor == 2) {
    // The differences go into a copy and are computed from the untouched input, because each
    // sample must be reduced by its original left neighbour and not by one already replaced.
    out = data;
    // A last partial row is predicted as far as it goes.
    for (size_t start = 0; start < out.size(); start += row) {
      size_t bytes = std::min(row, out.size() - start);
      // Padding bits at the end of a row are not samples and stay as copied. So does an incomplete
      // sample of a short last row: 5 bytes at 16 bits hold 2 samples, and the fifth byte is left
      // alone.
      size_t count = std::min(samples, bytes * 8 / static_cast<size_t>(bpc));
      const unsigned char* in = reinterpret_cast<const unsigned char*>(data.data()) + start;
      unsigned char* to = reinterpret_cast<unsigned char*>(&out[start]);
      const unsigned mask = bpc == 16 ? 0xFFFFu : (1u << bpc) - 1;
      // The first pixel of a row has no left neighbour and is stored as it is. The unsigned
      // subtraction wraps and the mask cuts it to the depth: at 8 bits, 5 - 10 becomes 251, and a
      // reader adding 10 modulo 256 gets 5 again.
      for (size_t i = static_cast<size_t>(colors); i < count; ++i)
        SetSampleAt(to, i, bpc, (SampleAt(in, i, bpc) - SampleAt(in, i - static_cast<size_t>(colors), bpc)) & mask);
    }
    return out;
  }
  if (predictor >= 10) {
    for (size_t start = 0; start < data.size(); start += row) {
      // The zero byte is the row's filter tag, so the data grows by one byte per row: 10 bytes in
      // rows of 4 become 13. The append takes just what is left for a short last row.
      out += '\0';
      out.append(data, start, row);
    }
    return out;
  }
  // Reached by predictors 3 to 9, which are neither TIFF nor PNG ones.
  HostExceptions::Raise(kErrCosFilter);
}

// zlib's default level, window and memory: the bytes qpdf's own Flate
// writer gives, so that saved files stay as they were. The stream and its
// output buffer are kept between uses: setting up a stream, or clearing a
// new buffer of the input's size, costs more than a good part of the
// compressing of a page's content (a fix writes back every page).
std::string Flate(const std::string& data) {
  struct Deflater {
    z_stream z{};
    bool ready = false;
    std::vector<unsigned char> buffer;
    ~Deflater() {
      // Runs when the thread ends; a stream that was never set up must not be handed to
      // deflateEnd.
      if (ready) deflateEnd(&z);
    }
  };
  // Each thread has its own stream and buffer, so concurrent calls need no lock.
  thread_local Deflater d;
  if (!d.ready) {
    if (deflateInit(&d.z, Z_DEFAULT_COMPRESSION) != Z_OK) HostExceptions::Raise(kErrCosFilter);
    d.ready = true;
  } else if (deflateReset(&d.z) != Z_OK) {
    HostExceptions::Raise(kErrCosFilter);
  }
  std::vector<unsigned char>& out = d.buffer;
  size_t used = 0;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(data.data());
  size_t left = data.size();
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // Input in pieces that fit zlib's counters; all of it before Z_FINISH.
    const uInt feed = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
    // zlib declares next_in without const but does not write through it.
    d.z.next_in = const_cast<Bytef*>(in);
    d.z.avail_in = feed;
    // The piece that takes all remaining input is the last one. Empty input arrives here with feed
    // and left both 0, so it still goes through Z_FINISH and gives a valid, empty zlib stream.
    const int flush = feed == left ? Z_FINISH : Z_NO_FLUSH;
    do {
      // Room is asked for anew in each round. When the input is used up but output is still
      // pending, the floor of 64 bytes makes sure the next call can get on.
      const size_t room = std::max<size_t>(deflateBound(&d.z, d.z.avail_in), 64);
      if (out.size() < used + room) out.resize(used + room);
      // Set after the resize, which may have moved the buffer.
      d.z.next_out = out.data() + used;
      d.z.avail_out = static_cast<uInt>(room);
      status = deflate(&d.z, flush);
      // Counts only the bytes deflate wrote. The buffer is often larger than that, and its tail
      // can hold bytes of an earlier use.
      used += room - d.z.avail_out;
      if (status == Z_STREAM_ERROR) HostExceptions::Raise(kErrCosFilter);
    } while (d.z.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    in += feed;
    left -= feed;
  }
  // Copied out before the buffer is released or used again.
  std::string compressed(reinterpret_cast<const char*>(out.data()), used);
  // A buffer grown for a large image is not kept.
  if (out.size() > (size_t{1} << 22)) std::vector<unsigned char>().swap(out);
  return compressed;
}

std::string RunLength(const std::string& data) {
  std::string out;
  Pl_String sink("encoded", nullptr, out);
  Pl_RunLength rl("runlength", &sink, Pl_RunLength::a_encode);
  rl.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // The encoder may hold back a run until it knows where it ends, so the output is complete only
  // after finish.
  rl.finish();
  return out;
}

// JPEG with the quality a QFactor asks for (0.15 best, 1.3 low).
class QualityConfig : public Pl_DCT::CompressConfig {
 public:
  explicit QualityConfig(int quality) : quality_(quality) {}
  // TRUE limits the quantization values to the range of baseline JPEG, which matters at low
  // qualities.
  void apply(jpeg_compress_struct* cinfo) override { jpeg_set_quality(cinfo, quality_, TRUE); }

 private:
  int quality_;
};

// Expects plain 8-bit samples without row padding. Sizes in parms win, and the image dictionary
// fills in only those that are missing or zero.
std::string DCT(const std::string& data, QPDFObjectHandle parms, QPDFObjectHandle dict) {
  int columns = IntParm(parms, "/Columns", 0), rows = IntParm(parms, "/Rows", 0), colors = IntParm(parms, "/Colors", 0);
  if (dict.isDictionary()) {
    if (!columns) columns = IntParm(dict, "/Width", 0);
    if (!rows) rows = IntParm(dict, "/Height", 0);
    // Only a colour space given as one of the three device names tells the number of colours; an
    // array leaves it at 0, which then becomes 3.
    QPDFObjectHandle cs = dict.getKey("/ColorSpace");
    if (!colors && cs.isName())
      colors = cs.getName() == "/DeviceGray" ? 1 : cs.getName() == "/DeviceRGB" ? 3 : cs.getName() == "/DeviceCMYK" ? 4 : 0;
  }
  if (!colors) colors = 3;
  // The length must match exactly: 10 columns by 4 rows in 3 colours must be 120 bytes. Anything
  // else is refused before libjpeg sees it.
  if (columns <= 0 || rows <= 0 || (colors != 1 && colors != 3 && colors != 4) ||
      data.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows) * static_cast<size_t>(colors))
    HostExceptions::Raise(kErrCosFilter);
  double q = 0.76;
  if (parms.isDictionary() && parms.getKey("/QFactor").isNumber()) q = parms.getKey("/QFactor").getNumericValue();
  // Maps QFactor linearly to libjpeg's quality: the default 0.76 gives 62 and 1.3 gives 35, while
  // 2 would give 0 and is raised to 5.
  int quality = static_cast<int>(std::lround(std::clamp(100.0 - q * 50.0, 5.0, 100.0)));
  // Must outlive the pipeline below, which is given its address.
  QualityConfig config(quality);
  std::string out;
  Pl_String sink("encoded", nullptr, out);
  Pl_DCT dct("dct", &sink, static_cast<JDIMENSION>(columns), static_cast<JDIMENSION>(rows), colors,
             colors == 1 ? JCS_GRAYSCALE : colors == 3 ? JCS_RGB : JCS_CMYK, &config);
  dct.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  dct.finish();
  return out;
}

std::string ASCIIHex(const std::string& data) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 2 + 1);
  // Unsigned, so that bytes from 0x80 up do not become negative indexes into the digits.
  for (unsigned char c : data) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  // The closing mark is written for empty data too, which encodes as a lone mark.
  return out + ">";
}

std::string ASCII85(const std::string& data) {
  std::string out;
  size_t i = 0;
  // Takes whole groups of four bytes as one big-endian number, written as five base-85 digits from
  // '!' up. The text "Man " becomes 9jqo^.
  for (; i + 4 <= data.size(); i += 4) {
    uint32_t v = (static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 24) |
                 (static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 16) |
                 (static_cast<uint32_t>(static_cast<unsigned char>(data[i + 2])) << 8) |
                 static_cast<uint32_t>(static_cast<unsigned char>(data[i + 3]));
    // Four zero bytes shorten to one letter. This holds for full groups only.
    if (v == 0) {
      out += 'z';
      continue;
    }
    char group[5];
    // Division yields the lowest digit first, so the group is filled from its end.
    for (int k = 4; k >= 0; --k) {
      group[k] = static_cast<char>('!' + v % 85);
      v /= 85;
    }
    out.append(group, 5);
  }
  // A tail of 1 to 3 bytes is padded with zeros to a full group, of which one character more than
  // the tail's bytes is written; that count tells the reader how many bytes to keep. A single zero
  // byte gives "!!" and not the short form.
  if (size_t rest = data.size() - i) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k)
      v = (v << 8) | (k < rest ? static_cast<unsigned char>(data[i + k]) : 0u);
    char group[5];
    for (int k = 4; k >= 0; --k) {
      group[k] = static_cast<char>('!' + v % 85);
      v /= 85;
    }
    out.append(group, rest + 1);
  }
  return out + "~>";
}
}  // namespace

// With null filters the data comes back unchanged. Each filter is paired with its own parms first,
// and the encoding then runs over the pairs.
std::string HostEncodeStreamData(std::string data, QPDFObjectHandle filters, QPDFObjectHandle parms,
                                 QPDFObjectHandle dict) {
  std::vector<QPDFObjectHandle> names, parmList;
  if (filters.isName()) {
    names.push_back(filters);
    // A single filter name may still come with an array of parms, whose first entry is then meant.
    parmList.push_back(parms.isArray() && parms.getArrayNItems() > 0 ? parms.getArrayItem(0) : parms);
  } else if (filters.isArray()) {
    for (int i = 0; i < filters.getArrayNItems(); ++i) {
      names.push_back(filters.getArrayItem(i));
      // A lone dictionary beside an array of filters goes to the first filter; filters without an
      // entry get null and so the defaults.
      parmList.push_back(parms.isArray() && i < parms.getArrayNItems() ? parms.getArrayItem(i)
                         : parms.isDictionary() && i == 0                ? parms
                                                                         : QPDFObjectHandle::newNull());
    }
  } else if (!filters.isNull()) {
    HostExceptions::Raise(kErrCosFilter);
  }
  // The last filter decodes last, so it encodes first.
  for (size_t k = names.size(); k-- > 0;) {
    if (!names[k].isName()) HostExceptions::Raise(kErrCosFilter);
    const std::string name = names[k].getName();
    // The short names are the abbreviations that inline images use. The predictor is applied
    // before compressing because a reader inflates first and undoes the predictor afterwards.
    if (name == "/FlateDecode" || name == "/Fl")
      data = Flate(Predict(std::move(data), parmList[k]));
    else if (name == "/RunLengthDecode" || name == "/RL")
      data = RunLength(data);
    else if (name == "/ASCII85Decode" || name == "/A85")
      data = ASCII85(data);
    else if (name == "/ASCIIHexDecode" || name == "/AHx")
      data = ASCIIHex(data);
    else if (name == "/DCTDecode" || name == "/DCT")
      data = DCT(data, parmList[k], dict);
    else
      HostExceptions::Raise(kErrCosFilter);
  }
  return data;
}

namespace {
// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the decoder, which holds no C++ objects.
struct JpegError {
  // Must stay the first member: libjpeg knows only the address of this part, and JpegFail casts it
  // back to the whole struct.
  jpeg_error_mgr pub;
  jmp_buf jump;
};
void JpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// Keeps libjpeg's messages off standard error.
void JpegQuiet(j_common_ptr) {}

// Fills `out` (sized by the caller's second call) with the samples; false on
// damaged data. colorTransform: -1 as the markers say, 0 none, 1 YCC.
bool DecodeJpeg(const unsigned char* data, size_t size, int colorTransform, std::vector<unsigned char>* out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegFail;
  err.pub.output_message = JpegQuiet;
  // Set before the decompressor is created, since creating it can already fail. All failures
  // below, libjpeg's and those found here, come back to this point and share its cleanup.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  const int comps = cinfo.num_components;
  // Called directly to take the same way out as libjpeg's own errors.
  if (comps != 1 && comps != 3 && comps != 4) JpegFail(reinterpret_cast<j_common_ptr>(&cinfo));
  // An override has to come after the header is read, which sets libjpeg's own guess, and before
  // decompression starts, which fixes the conversion. One-component data has no transform to
  // choose.
  if (comps == 3 && colorTransform >= 0) cinfo.jpeg_color_space = colorTransform ? JCS_YCbCr : JCS_RGB;
  if (comps == 4 && colorTransform >= 0) cinfo.jpeg_color_space = colorTransform ? JCS_YCCK : JCS_CMYK;
  cinfo.out_color_space = comps == 1 ? JCS_GRAYSCALE : comps == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_start_decompress(&cinfo);
  const size_t row = static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(cinfo.output_components);
  // Bounds the allocation below by what the header claims: 30000 by 30000 pixels in 3 components
  // would be 2.7 billion bytes, over the 2147483648 allowed.
  if (row == 0 || cinfo.output_height == 0 || row * cinfo.output_height > (size_t{1} << 31))
    JpegFail(reinterpret_cast<j_common_ptr>(&cinfo));
  out->resize(row * cinfo.output_height);
  // libjpeg advances output_scanline with each line read, which both places the next line and ends
  // the loop.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW line = out->data() + row * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Lets a single filter name and an array of names be handled alike; null gives an empty list.
std::vector<QPDFObjectHandle> ListOf(QPDFObjectHandle o) {
  if (o.isArray()) return o.getArrayAsVector();
  if (o.isNull()) return {};
  return {o};
}
}  // namespace

bool HostTryDecodeDCT(const std::string& data, QPDFObjectHandle parms, std::string* out) {
  int transform = IntParm(parms, "/ColorTransform", -1);
  std::vector<unsigned char> samples;
  // A missing or negative /ColorTransform leaves the choice to the JPEG's markers, and any value
  // above zero counts as 1. The samples go to a local buffer first, so out is untouched when
  // decoding fails.
  if (!DecodeJpeg(reinterpret_cast<const unsigned char*>(data.data()), data.size(), transform < 0 ? -1 : transform != 0,
                  &samples))
    return false;
  out->assign(samples.begin(), samples.end());
  return true;
}

namespace {
// Whether the rows a predictor of the stream works on fit the host's limit:
// qpdf sets two rows aside (of /Columns samples of /Colors components of
// /BitsPerComponent bits) before it decodes a byte, so that one small
// stream (/Predictor 12 /Columns 2147483647) would take a gigabyte. A row
// beyond the limit could not fit the data the host reads anyway.
bool PredictorRowsWithinLimit(QPDFObjectHandle stream) {
  QPDFObjectHandle dict = stream.getDict();
  QPDFObjectHandle parms = dict.getKey("/DecodeParms");
  std::vector<QPDFObjectHandle> list = parms.isArray() ? parms.getArrayAsVector() : std::vector<QPDFObjectHandle>{parms};
  auto number = [](QPDFObjectHandle p, const char* key, long long fallback) {
    QPDFObjectHandle v = p.getKey(key);
    return v.isInteger() ? v.getIntValue() : fallback;
  };
  for (QPDFObjectHandle& p : list) {
    // Without a predictor no rows are set aside, so /Columns is of no concern.
    if (!p.isDictionary() || number(p, "/Predictor", 1) < 2) continue;
    const long long columns = number(p, "/Columns", 1), colors = number(p, "/Colors", 1),
                    bits = number(p, "/BitsPerComponent", 8);
    // (Values qpdf refuses are its to refuse.)
    if (columns <= 0 || colors <= 0 || bits <= 0 || bits > 16 || colors > 64) continue;
    const unsigned long long rowBits = static_cast<unsigned long long>(columns) *
                                       static_cast<unsigned long long>(colors) * static_cast<unsigned long long>(bits);
    // The 2 added bytes leave room for a partly filled last byte and the row's filter tag. For
    // /Columns 2147483647 with one 8-bit colour this comes to 4294967298 bytes, far over the limit
    // of 268435456.
    if (2 * (rowBits / 8 + 2) > kHostStreamLimit) return false;
  }
  return true;
}

// Tells that a stream was not read for its predictor's rows (see above).
void TellRowsNotRead(QPDFObjectHandle stream) {
  QPDF* owner = stream.getOwningQPDF();
  // The limit holds two rows, hence the shift by 21: one row may take half of it, 128 MB. A stream
  // without an owning document is named without a file.
  const std::string text = (owner ? owner->getFilename() + ": " : std::string()) + "stream " +
                           stream.getObjGen().unparse(' ') + " asks its predictor for rows of more than " +
                           std::to_string(kHostStreamLimit >> 21) + " MB, beyond what the host reads of one stream";
  HostNoteError(text);
  static std::set<std::string> told;
  // The error is noted on each call, but a given message is printed only the first time it enters
  // the set.
  if (told.insert(text).second) std::fprintf(stderr, "host: %s; it is not read\n", text.c_str());
}

// Collects decoded bytes up to the limit; past it, the decoding stops.
class BoundedSink : public Pipeline {
 public:
  // The last stage of a pipeline, with nothing after it. It writes into the caller's string, which
  // must outlive it.
  explicit BoundedSink(std::string& out) : Pipeline("bounded", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t len) override {
    // Written as a subtraction so that no sum can overflow. It cannot go below zero, as the stored
    // size never passes the limit.
    if (len > kHostStreamLimit - out_.size()) {
      // Set before throwing, so the caller can tell this stop from damaged data whatever becomes
      // of the exception on its way through qpdf.
      tooLarge_ = true;
      throw std::length_error("the decoded data passes the host's limit of one stream");
    }
    out_.append(reinterpret_cast<const char*>(data), len);
  }
  void finish() override {}
  bool TooLarge() const { return tooLarge_; }

 private:
  std::string& out_;
  bool tooLarge_ = false;
};
}  // namespace

bool HostPipeStreamBounded(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, std::string* out, bool* tooLarge,
                           bool* filtered) {
  out->clear();
  if (filtered) *filtered = false;
  // At level none no filter is applied, so the predictor's rows do not matter.
  if (level != qpdf_dl_none && !PredictorRowsWithinLimit(stream)) {
    *tooLarge = true;
    TellRowsNotRead(stream);
    return false;
  }
  BoundedSink sink(*out);
  bool ok = false;
  bool attempted = false;
  try {
    // The arguments after the level suppress qpdf's warnings and say that no second attempt will
    // follow.
    ok = stream.pipeStreamData(&sink, &attempted, 0, level, true, false);
    // Skipped when decoding throws, so *filtered then stays false even if filters were being
    // applied.
    if (filtered) *filtered = attempted;
  } catch (const std::exception& e) {
    // Passing the limit is reported further down with the stream's name, so the sink's own
    // exception text is not noted.
    if (!sink.TooLarge()) HostNoteError(e.what());
  }
  *tooLarge = sink.TooLarge();
  if (*tooLarge) {
    // Clearing alone would keep the memory, which can be close to 256 MB here. After other
    // failures the partial data stays for the caller.
    out->clear();
    out->shrink_to_fit();
    QPDF* owner = stream.getOwningQPDF();
    HostTellStreamNotRead((owner ? owner->getFilename() + ": " : std::string()) + "stream " +
                          stream.getObjGen().unparse(' '));
  }
  return ok && !*tooLarge;
}

void HostTellStreamNotRead(const std::string& what) {
  const std::string text =
      what + " decodes to more than " + std::to_string(kHostStreamLimit >> 20) + " MB, the most the host reads of one stream";
  HostNoteError(text);
  // The user learns it once per stream, however often it is asked for.
  static std::set<std::string> told;
  if (told.insert(text).second) std::fprintf(stderr, "host: %s; it is not read\n", text.c_str());
}

namespace {
// Counts decoded bytes up to the limit, keeping the first few; past the
// limit, the decoding stops.
class CountingSink : public Pipeline {
 public:
  // head may be null, in which case bytes are only counted.
  CountingSink(size_t keep, std::string* head) : Pipeline("counting", nullptr), keep_(keep), head_(head) {}
  void write(unsigned char const* data, size_t len) override {
    if (len > kHostStreamLimit - count_) {
      tooLarge_ = true;
      throw std::length_error("the decoded data passes the host's limit of one stream");
    }
    count_ += len;
    // Takes only what is still missing: with keep at 10 and 8 bytes held, a piece of 5 adds 2.
    // Counting goes on after the head is full, since the limit concerns the whole stream.
    if (head_ && head_->size() < keep_)
      head_->append(reinterpret_cast<const char*>(data), std::min(len, keep_ - head_->size()));
  }
  void finish() override {}
  bool TooLarge() const { return tooLarge_; }

 private:
  size_t keep_;
  std::string* head_;
  size_t count_ = 0;
  bool tooLarge_ = false;
};
}  // namespace

bool HostStreamDecodesWithinLimit(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, size_t keep,
                                  std::string* head) {
  if (head) head->clear();
  if (level != qpdf_dl_none && !PredictorRowsWithinLimit(stream)) {
    TellRowsNotRead(stream);
    return false;
  }
  CountingSink sink(keep, head);
  try {
    // Exceptions are dropped because the sink's flag alone decides the answer; damaged data that
    // stays below the limit counts as within it.
    stream.pipeStreamData(&sink, nullptr, 0, level, true, false);
  } catch (const std::exception&) {
  }
  return !sink.TooLarge();
}

namespace {
// Common path of both public decoding functions. Exceptions end here as a noted error and false;
// tooLarge tells the caller whether the limit was the cause.
bool TryDecode(QPDFObjectHandle stream, std::string* out, bool* tooLarge) {
  *tooLarge = false;
  try {
    QPDFObjectHandle dict = stream.getDict();
    std::vector<QPDFObjectHandle> filters = ListOf(dict.getKey("/Filter"));
    QPDFObjectHandle parmsObj = dict.getKey("/DecodeParms");
    // The size of the list stands for "no DCT filter"; otherwise this becomes the index of the
    // last one.
    size_t dct = filters.size();
    for (size_t i = 0; i < filters.size(); ++i)
      if (filters[i].isName() && (filters[i].getName() == "/DCTDecode" || filters[i].getName() == "/DCT")) dct = i;
    // Pairs a filter with its parms by index. Parms that are not an array belong to the first
    // filter, and the others get null.
    auto parmsAt = [&](size_t i) {
      if (parmsObj.isArray())
        return i < static_cast<size_t>(parmsObj.getArrayNItems()) ? parmsObj.getArrayItem(static_cast<int>(i))
                                                                   : QPDFObjectHandle::newNull();
      return i == 0 ? parmsObj : QPDFObjectHandle::newNull();
    };
    if (dct == filters.size()) {
      bool filtered = false;
      // Success alone is not enough: when qpdf cannot apply the filters it passes on the stored
      // bytes, and these must not be taken for decoded data.
      return HostPipeStreamBounded(stream, qpdf_dl_all, out, tooLarge, &filtered) && filtered;
    }
    // Nothing decodes after DCT: a JPEG's samples are the data's end.
    if (dct + 1 != filters.size()) return false;
    std::shared_ptr<Buffer> raw = stream.getRawStreamData();
    std::string data(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
    // For the filters /ASCII85Decode and /DCTDecode, dct is 1: the scratch stream carries only the
    // first filter, and its decoded bytes are the JPEG.
    if (dct > 0) {
      // The filters before DCT, through a stream of a scratch document.
      QPDF scratch;
      scratch.emptyPDF();
      std::vector<QPDFObjectHandle> before(filters.begin(), filters.begin() + static_cast<long>(dct)), parms;
      // An indirect dictionary belongs to the source document and cannot be put into an object of
      // another one, so a direct copy goes in its place.
      for (size_t i = 0; i < dct; ++i) parms.push_back(parmsAt(i).isIndirect() ? parmsAt(i).shallowCopy() : parmsAt(i));
      QPDFObjectHandle s = QPDFObjectHandle::newStream(&scratch);
      s.replaceStreamData(data, QPDFObjectHandle::newArray(before), QPDFObjectHandle::newArray(parms));
      // The result replaces data, which holds the JPEG from here on. Passing the limit at this
      // stage reaches the caller through tooLarge.
      if (!HostPipeStreamBounded(s, qpdf_dl_all, &data, tooLarge)) return false;
    }
    return HostTryDecodeDCT(data, parmsAt(dct), out);
  } catch (const std::exception& e) {
    HostNoteError(e.what());
    return false;
  }
}

}  // namespace

// Answers false for oversized data just as for damaged data; the difference is not passed on.
bool HostTryDecodeStreamData(QPDFObjectHandle stream, std::string* out) {
  bool tooLarge = false;
  return TryDecode(stream, out, &tooLarge);
}

std::string HostDecodeStreamData(QPDFObjectHandle stream) {
  std::string out;
  bool tooLarge = false;
  // The flag picks the error, so callers can tell a stream over the limit from one that could not
  // be decoded.
  if (!TryDecode(stream, &out, &tooLarge)) HostExceptions::Raise(tooLarge ? kErrCosTooLarge : kErrCosFilter);
  return out;
}
