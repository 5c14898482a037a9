#include "platform/host/HostCosFilters.h"

#include <qpdf/Pl_DCT.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_RunLength.hh>
#include <qpdf/Pl_String.hh>

#include <cmath>
#include <vector>

#include "platform/host/HostExceptions.h"
#include "platform/hostapi/PDModel.h"

namespace {
int IntParm(QPDFObjectHandle parms, const char* key, int fallback) {
  if (!parms.isDictionary()) return fallback;
  QPDFObjectHandle v = parms.getKey(key);
  return v.isInteger() ? static_cast<int>(v.getIntValue()) : fallback;
}

// The predictor of Flate data: TIFF 2 subtracts each 8-bit sample from the one
// a pixel before; PNG predictors (10 and up) are written with the "None" row
// filter, which every PNG predictor reader accepts.
std::string Predict(const std::string& data, QPDFObjectHandle parms) {
  int predictor = IntParm(parms, "/Predictor", 1);
  if (predictor <= 1) return data;
  int colors = IntParm(parms, "/Colors", 1), bpc = IntParm(parms, "/BitsPerComponent", 8);
  int columns = IntParm(parms, "/Columns", 1);
  if (colors < 1 || columns < 1 || bpc < 1 || colors > 64 || bpc > 16) HostExceptions::Raise(kErrCosFilter);
  size_t row = (static_cast<size_t>(colors) * static_cast<size_t>(bpc) * static_cast<size_t>(columns) + 7) / 8;
  std::string out;
  if (predictor == 2) {
    if (bpc != 8) HostExceptions::Raise(kErrCosFilter);
    out = data;
    for (size_t start = 0; start < out.size(); start += row) {
      size_t end = std::min(out.size(), start + row);
      for (size_t i = end; i-- > start + static_cast<size_t>(colors);)
        out[i] = static_cast<char>(static_cast<unsigned char>(data[i]) - static_cast<unsigned char>(data[i - static_cast<size_t>(colors)]));
    }
    return out;
  }
  if (predictor >= 10) {
    for (size_t start = 0; start < data.size(); start += row) {
      out += '\0';
      out.append(data, start, row);
    }
    return out;
  }
  HostExceptions::Raise(kErrCosFilter);
}

std::string Flate(const std::string& data) {
  std::string out;
  Pl_String sink("encoded", nullptr, out);
  Pl_Flate flate("flate", &sink, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  return out;
}

std::string RunLength(const std::string& data) {
  std::string out;
  Pl_String sink("encoded", nullptr, out);
  Pl_RunLength rl("runlength", &sink, Pl_RunLength::a_encode);
  rl.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  rl.finish();
  return out;
}

// JPEG with the quality a QFactor asks for (0.15 best, 1.3 low).
class QualityConfig : public Pl_DCT::CompressConfig {
 public:
  explicit QualityConfig(int quality) : quality_(quality) {}
  void apply(jpeg_compress_struct* cinfo) override { jpeg_set_quality(cinfo, quality_, TRUE); }

 private:
  int quality_;
};

std::string DCT(const std::string& data, QPDFObjectHandle parms, QPDFObjectHandle dict) {
  int columns = IntParm(parms, "/Columns", 0), rows = IntParm(parms, "/Rows", 0), colors = IntParm(parms, "/Colors", 0);
  if (dict.isDictionary()) {
    if (!columns) columns = IntParm(dict, "/Width", 0);
    if (!rows) rows = IntParm(dict, "/Height", 0);
    QPDFObjectHandle cs = dict.getKey("/ColorSpace");
    if (!colors && cs.isName())
      colors = cs.getName() == "/DeviceGray" ? 1 : cs.getName() == "/DeviceRGB" ? 3 : cs.getName() == "/DeviceCMYK" ? 4 : 0;
  }
  if (!colors) colors = 3;
  if (columns <= 0 || rows <= 0 || (colors != 1 && colors != 3 && colors != 4) ||
      data.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows) * static_cast<size_t>(colors))
    HostExceptions::Raise(kErrCosFilter);
  double q = 0.76;
  if (parms.isDictionary() && parms.getKey("/QFactor").isNumber()) q = parms.getKey("/QFactor").getNumericValue();
  int quality = static_cast<int>(std::lround(std::clamp(100.0 - q * 50.0, 5.0, 100.0)));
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
  for (unsigned char c : data) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + ">";
}

std::string ASCII85(const std::string& data) {
  std::string out;
  size_t i = 0;
  for (; i + 4 <= data.size(); i += 4) {
    uint32_t v = (static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 24) |
                 (static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 16) |
                 (static_cast<uint32_t>(static_cast<unsigned char>(data[i + 2])) << 8) |
                 static_cast<uint32_t>(static_cast<unsigned char>(data[i + 3]));
    if (v == 0) {
      out += 'z';
      continue;
    }
    char group[5];
    for (int k = 4; k >= 0; --k) {
      group[k] = static_cast<char>('!' + v % 85);
      v /= 85;
    }
    out.append(group, 5);
  }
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

std::string HostEncodeStreamData(std::string data, QPDFObjectHandle filters, QPDFObjectHandle parms,
                                 QPDFObjectHandle dict) {
  std::vector<QPDFObjectHandle> names, parmList;
  if (filters.isName()) {
    names.push_back(filters);
    parmList.push_back(parms.isArray() && parms.getArrayNItems() > 0 ? parms.getArrayItem(0) : parms);
  } else if (filters.isArray()) {
    for (int i = 0; i < filters.getArrayNItems(); ++i) {
      names.push_back(filters.getArrayItem(i));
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
    if (name == "/FlateDecode" || name == "/Fl")
      data = Flate(Predict(data, parmList[k]));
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
