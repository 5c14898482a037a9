// Image actions over small documents written for them: image samples made
// here and encoded with qpdf's own pipelines (or by hand where qpdf has no
// encoder), written as image XObjects or inline images, and the results
// judged by poppler (pdfimages, pdftoppm) and qpdf.
#pragma once

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_DCT.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_RunLength.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <map>
#include <sstream>

#include "tests/operations/actions/ActionFixture.h"
#include "tests/support/ToolOutput.h"

namespace image_test {

using action_test::OnePage;
using action_test::Stream;

inline std::string Piped(Pipeline& pipe, Pl_Buffer& sink, const std::string& data) {
  pipe.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  pipe.finish();
  std::unique_ptr<Buffer> out(sink.getBuffer());
  return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
}

inline std::string Flate(const std::string& data) {
  Pl_Buffer sink("sink");
  Pl_Flate flate("flate", &sink, Pl_Flate::a_deflate);
  return Piped(flate, sink, data);
}

inline std::string RunLength(const std::string& data) {
  Pl_Buffer sink("sink");
  Pl_RunLength rl("rl", &sink, Pl_RunLength::a_encode);
  return Piped(rl, sink, data);
}

inline std::string Jpeg(const std::string& data, int width, int height, int components) {
  Pl_Buffer sink("sink");
  const J_COLOR_SPACE space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  Pl_DCT dct("dct", &sink, static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height), components, space);
  return Piped(dct, sink, data);
}

// LZW of literal codes only (9 bits each, a clear code every 200 codes so the
// code width never grows), which every LZW decoder reads back.
inline std::string Lzw(const std::string& data) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  auto put = [&](uint32_t code) {
    bits = (bits << 9) | code;
    count += 9;
    while (count >= 8) {
      out.push_back(static_cast<char>((bits >> (count - 8)) & 0xFF));
      count -= 8;
    }
  };
  put(256);
  int run = 0;
  for (unsigned char c : data) {
    put(c);
    if (++run == 200) {
      put(256);
      run = 0;
    }
  }
  put(257);
  if (count > 0) out.push_back(static_cast<char>((bits << (8 - count)) & 0xFF));
  return out;
}

// Smooth samples: each component a gradient over the image, so that lossy
// encodings stay close.
inline std::string Gradient(int width, int height, int components, int bits = 8) {
  std::string out;
  if (bits == 1) {
    const int rowBytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y)
      for (int b = 0; b < rowBytes; ++b) out.push_back(static_cast<char>(y < height / 2 ? 0xF0 : 0x0F));
    return out;
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        const int v = (x * 255 / std::max(1, width - 1) + y * 40 + c * 60) % 256;
        out.push_back(static_cast<char>(v));
        if (bits == 16) out.push_back(static_cast<char>(v));
      }
  return out;
}

// An image XObject dictionary and its (encoded) data.
inline std::string ImageXObject(const std::string& dict, const std::string& data) {
  return Stream("/Type /XObject /Subtype /Image " + dict, data);
}

// One line of `pdfimages -list`.
struct ListedImage {
  int page = 0;
  std::string type, color, enc;
  int width = 0, height = 0, bpc = 0;
};

inline std::vector<ListedImage> ListImages(const std::string& path) {
  std::vector<ListedImage> out;
  std::istringstream lines(ToolOutput("pdfimages -list '" + path + "' 2>/dev/null"));
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    if (++n <= 2) continue;
    std::istringstream fields(line);
    ListedImage image;
    int num = 0, comp = 0;
    fields >> image.page >> num >> image.type >> image.width >> image.height >> image.color >> comp >> image.bpc >>
        image.enc;
    if (fields) out.push_back(image);
  }
  return out;
}

// A gray rendering of a page (width, height, pixels).
struct Gray {
  int width = 0, height = 0;
  std::string pixels;
};

// Mean and largest difference of two renderings of one size; -1 otherwise.
inline double MeanDifference(const Gray& a, const Gray& b, int* largest = nullptr) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size() || a.pixels.empty())
    return -1;
  double sum = 0;
  int most = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const int d = std::abs(static_cast<unsigned char>(a.pixels[i]) - static_cast<unsigned char>(b.pixels[i]));
    sum += d;
    most = std::max(most, d);
  }
  if (largest) *largest = most;
  return sum / static_cast<double>(a.pixels.size());
}

class ImageTest : public action_test::ActionTest {
 protected:
  // Runs the action as an edit of the pages first..last with a report.
  void RunOn(XAVOperation* action, int first, int last) {
    if (!records_)
      records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    ASSERT_EQ(RunActionAsEdit(action, 0, 0, first, last, records_.get()), 0);
  }
  // The count of instance n of a type code's report record.
  int32_t ReportedAt(int32_t typeCode, int32_t n) {
    int32_t count = 0;
    return records_ && XACosDict::OpenChildAt(records_.get(), typeCode, n).GetInt(kRecordOccurrencesKey, count) ? count
                                                                                                                : 0;
  }
  // Every stream of the saved file that the pages reach (XObjects and their
  // masks, forms followed), as its dictionary and undecoded bytes, by
  // page and resource name (the page's content first unless left out).
  std::vector<std::string> RawStreams(bool withContent = true) {
    std::vector<std::string> out;
    for (int p = 0; p < PDDocGetNumPages(pd_); ++p) {
      PDPage page = PDDocAcquirePage(pd_, p);
      QPDFObjectHandle dict = host_->Documents().PageDict(page);
      PDPageRelease(page);
      const std::string content = HostContentBytes(dict.getKey("/Contents"), nullptr);
      std::string text = "page " + std::to_string(p) + ": " + (withContent ? content : "");
      Collect(content, dict.getKey("/Resources"), text, 0);
      out.push_back(text);
    }
    return out;
  }
  static void Collect(const std::string& content, QPDFObjectHandle resources, std::string& out, int depth) {
    if (!resources.isDictionary() || depth > 4) return;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return;
    for (const std::string& name : xobjects.getKeys()) {
      QPDFObjectHandle x = xobjects.getKey(name);
      if (!x.isStream() || !Draws(content, name)) continue;
      out += "\n" + name + " " + Raw(x);
      QPDFObjectHandle mask = x.getDict().getKey("/SMask");
      if (mask.isStream()) out += "\n" + name + "/SMask " + Raw(mask);
      if (x.getDict().getKey("/Subtype").unparse() != "/Form") continue;
      std::shared_ptr<Buffer> data = x.getStreamData(qpdf_dl_all);
      Collect(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
              x.getDict().getKey("/Resources"), out, depth + 1);
    }
  }
  static std::string Raw(QPDFObjectHandle stream) {
    std::shared_ptr<Buffer> data = stream.getRawStreamData();
    QPDFObjectHandle dict = stream.getDict();
    std::string keys;
    // Entries with their references followed, so that equal objects under
    // other numbers compare equal; a rewritten form's time stamp is left out.
    for (const std::string& key : dict.getKeys())
      if (key != "/SMask" && key != "/Length" && key != "/LastModified")
        keys += key + " " + Deep(dict.getKey(key)) + " ";
    return keys + "[" + std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()) + "]";
  }
  // The decoded samples of the image XObjects that a saved page draws, as
  // qpdf reads the file (in resource-name order).
  static std::vector<std::string> DecodedSamples(const std::string& path, int page) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    Pl_Buffer sink("content");
    pages.at(static_cast<size_t>(page)).pipeContents(&sink);
    std::unique_ptr<Buffer> bytes(sink.getBuffer());
    const std::string content(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
    std::vector<std::string> out;
    for (auto& [name, image] : pages.at(static_cast<size_t>(page)).getImages()) {
      if (!Draws(content, name)) continue;
      std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_all);
      out.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return out;
  }
  // The page rendered by poppler at 72 dpi in gray.
  Gray RenderPage(const std::string& path, int page) {
    const std::string prefix = (root_ / ("page" + std::to_string(files_++))).string();
    const std::string n = std::to_string(page + 1);
    const std::string command =
        "pdftoppm -r 72 -gray -singlefile -f " + n + " -l " + n + " '" + path + "' '" + prefix + "' 2>/dev/null";
    Gray out;
    if (std::system(command.c_str()) != 0) return out;
    std::ifstream file(prefix + ".pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    file >> magic >> out.width >> out.height >> maxValue;
    file.get();
    out.pixels.assign(std::istreambuf_iterator<char>(file), {});
    return out;
  }
  // qpdf's verdict on a saved file: true when it finds no error.
  static bool QpdfAccepts(const std::string& path) {
    int status = -1;
    ToolOutput("qpdf --check '" + path + "' >/dev/null 2>&1", &status);
    return status == 0;
  }
  // The entry `key` of every image XObject of a page (forms followed), as
  // qpdf reads the open document; "-" for an image without it.
  // Only the XObjects that the content draws ("/Name Do") count.
  std::vector<std::string> ImageEntries(int page, const std::string& key) {
    PDPage p = PDDocAcquirePage(pd_, page);
    QPDFObjectHandle dict = host_->Documents().PageDict(p);
    PDPageRelease(p);
    std::vector<std::string> out;
    Entries(HostContentBytes(dict.getKey("/Contents"), nullptr), dict.getKey("/Resources"), key, out, 0);
    return out;
  }
  static bool Draws(const std::string& content, const std::string& name) {
    static const std::regex kSpace("\\s+");
    return (" " + std::regex_replace(content, kSpace, " ") + " ").find(" " + name + " Do ") != std::string::npos;
  }
  static void Entries(const std::string& content, QPDFObjectHandle resources, const std::string& key,
                      std::vector<std::string>& out, int depth) {
    if (!resources.isDictionary() || depth > 4) return;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return;
    for (const std::string& name : xobjects.getKeys()) {
      QPDFObjectHandle x = xobjects.getKey(name);
      if (!x.isStream() || !Draws(content, name)) continue;
      QPDFObjectHandle dict = x.getDict();
      if (dict.getKey("/Subtype").unparse() == "/Form") {
        std::shared_ptr<Buffer> data = x.getStreamData(qpdf_dl_all);
        Entries(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
                dict.getKey("/Resources"), key, out, depth + 1);
        continue;
      }
      out.push_back(dict.hasKey(key) ? dict.getKey(key).unparse() : "-");
    }
  }
};

}  // namespace image_test
