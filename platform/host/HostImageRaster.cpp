/*
 * Turns packed image samples into cairo pixels: an opaque colour layer with keyed-out pixels
 * cleared, plus an optional 8-bit alpha layer. HostImageSurfaces checks the size, decodes the
 * samples, settles Decode and the masks, then walks the rows from raw sample to component value to
 * RGB. The alpha layer is built first, because undoing a Matte needs its pixels while colours are
 * computed. Rows unpacks samples for both colour and soft masks, while stencils go through
 * HostStencilSurface. Failures are reported as a null surface, with a reason in the error string
 * where there is one.
 */
#include "platform/host/HostImageRaster.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host/HostColorSpace.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostCosNumbers.h"
#include "platform/hostapi/HostError.h"

namespace {
// Larger images are not drawn from their samples: their area is.
constexpr long long kMaxPixels = 1LL << 26;

// Packed rows of samples; samples past the end of damaged data read as 0.
struct Rows {
  // Held by reference, so the decoded string must outlive the Rows that reads it.
  const std::string& data;
  int width, comps, bpc;
  // Bytes per row, each row starting on a byte boundary: 3 pixels of 3 components at 4 bits are 36
  // bits, so 5 bytes.
  size_t stride;
  Rows(const std::string& d, int w, int n, int b)
      : data(d), width(w), comps(n), bpc(b), stride((static_cast<size_t>(w) * n * b + 7) / 8) {}
  // The undecoded sample, high bits first. With 3 components of 4 bits, pixel 1 component 0 starts
  // at bit 12: byte 1, shift 0, the low half. Depths of 1, 2 and 4 divide 8, so such a sample lies
  // within one byte; other depths must be refused by GoodDepth beforehand.
  unsigned Raw(int y, int x, int c) const {
    size_t bit = (static_cast<size_t>(x) * comps + c) * bpc;
    size_t at = static_cast<size_t>(y) * stride + bit / 8;
    auto byte = [&](size_t i) -> unsigned { return i < data.size() ? static_cast<unsigned char>(data[i]) : 0; };
    if (bpc == 8) return byte(at);
    if (bpc == 16) return byte(at) << 8 | byte(at + 1);
    return byte(at) >> (8 - bpc - bit % 8) & ((1u << bpc) - 1);
  }
};

bool GoodDepth(int bpc) { return bpc == 1 || bpc == 2 || bpc == 4 || bpc == 8 || bpc == 16; }

// Falls back to an empty dictionary, so key lookups by the caller find nothing and its defaults
// apply.
QPDFObjectHandle DictOf(const HostPDEObj& image) {
  QPDFObjectHandle cos = image.cos;
  return cos.isStream() ? cos.getDict() : cos.isDictionary() ? cos : QPDFObjectHandle::newDictionary();
}

// An A8 surface of w x h pixels whose alpha at (x, y) is alpha(x, y).
template <class Alpha>
cairo_surface_t* A8Surface(int w, int h, Alpha&& alpha) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_surface_flush(s);
  unsigned char* px = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Rows are stepped by cairo's stride, which may exceed the width because of padding.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * stride + x] = alpha(x, y);
  cairo_surface_mark_dirty(s);
  return s;
}

// A missing or non-integer entry gives 0, which the callers' size and depth checks then refuse.
int IntOf(QPDFObjectHandle dict, const char* key) {
  QPDFObjectHandle v = dict.getKey(key);
  return v.isInteger() ? v.getIntValueAsInt() : 0;
}

// The alpha of a soft mask image: its gray samples through its Decode.
cairo_surface_t* SoftMaskSurface(QPDFObjectHandle smask, std::string& error) {
  QPDFObjectHandle d = smask.getDict();
  int w = IntOf(d, "/Width"), h = IntOf(d, "/Height"), bpc = IntOf(d, "/BitsPerComponent");
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels || !GoodDepth(bpc)) {
    error = "a soft mask of a size or depth the host cannot draw";
    return nullptr;
  }
  std::string data;
  if (!HostTryDecodeStreamData(smask, &data)) {
    error = "a soft mask whose samples cannot be decoded";
    return nullptr;
  }
  std::vector<double> decode = HostNumbers(d.getKey("/Decode"));
  if (decode.size() < 2) decode = {0, 1};
  const double max = (1 << bpc) - 1;
  Rows rows(data, w, 1, bpc);
  return A8Surface(w, h, [&](int x, int y) {
    // Maps raw 0..max linearly onto the Decode pair: at 8 bits with Decode [1 0], raw 255 gives 1
    // + 255 * -1 / 255 = 0, fully transparent. The clamp keeps a Decode outside 0..1 from wrapping
    // in the byte.
    double a = decode[0] + rows.Raw(y, x, 0) * (decode[1] - decode[0]) / max;
    return static_cast<unsigned char>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
  });
}

// An explicit stencil Mask: its own samples, size and Decode.
cairo_surface_t* ExplicitMaskSurface(QPDFObjectHandle mask, std::string& error) {
  QPDFObjectHandle d = mask.getDict();
  int w = IntOf(d, "/Width"), h = IntOf(d, "/Height");
  std::string data;
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels || !HostTryDecodeStreamData(mask, &data)) {
    error = "a stencil Mask that cannot be read";
    return nullptr;
  }
  std::vector<double> decode = HostNumbers(d.getKey("/Decode"));
  // Only the order of the Decode pair counts here; a missing or short array means not inverted.
  cairo_surface_t* s = HostStencilSurface(data, w, h, decode.size() >= 2 && decode[0] > decode[1]);
  if (!s) error = "a stencil Mask with too few samples";
  return s;
}
}  // namespace

// The layers own one reference to each surface, which is why copying is deleted: two copies would
// destroy the same surface twice.
HostImageLayers::~HostImageLayers() {
  if (color) cairo_surface_destroy(color);
  if (alpha) cairo_surface_destroy(alpha);
}

cairo_surface_t* HostStencilSurface(const std::string& samples, int width, int height, bool inverted) {
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return nullptr;
  const size_t row = (static_cast<size_t>(width) + 7) / 8;
  // Short data is refused here, whereas Rows reads the absent samples as 0; the lambda below
  // therefore indexes without a bounds check.
  if (samples.size() < row * static_cast<size_t>(height)) return nullptr;
  return A8Surface(width, height, [&](int x, int y) -> unsigned char {
    const bool one = (static_cast<unsigned char>(samples[static_cast<size_t>(y) * row + static_cast<size_t>(x / 8)]) >> (7 - x % 8)) & 1;
    return one == inverted ? 0xFF : 0x00;
  });
}

void HostImageSurfaces(HostPDEObj& image, const HostColorSpace& space, HostImageLayers& out) {
  const PDEImageAttrs& a = image.image;
  QPDFObjectHandle dict = DictOf(image);
  const int w = a.width, h = a.height, bpc = a.bitsPerComponent, n = space.Components();
  out.interpolate = dict.getKey("/Interpolate").isBool() && dict.getKey("/Interpolate").getBoolValue();
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels || !GoodDepth(bpc) || n <= 0) {
    out.error = "an image of a size, depth or colour space the host cannot draw";
    return;
  }
  std::string data;
  try {
    data = HostImageSamples(image);
  } catch (const HostError&) {
    out.error = "an image whose samples cannot be decoded";
    return;
  } catch (const std::exception&) {
    out.error = "an image whose samples cannot be decoded";
    return;
  }
  Rows rows(data, w, n, bpc);
  const double max = (1 << bpc) - 1;
  std::vector<double> decode = HostNumbers(dict.getKey("/Decode"));
  // Decode needs a pair per component. Failing that, the element's own attributes serve for up to
  // 4 components, then the colour space's default for this depth.
  if (decode.size() < 2 * static_cast<size_t>(n)) {
    decode.clear();
    if (a.flags & kPDEImageHaveDecode && n <= 4)
      for (int i = 0; i < 2 * n; ++i) decode.push_back(HostReal(a.decode[i]));
    else
      decode = space.DefaultDecode(bpc);
  }

  // A colour-key Mask: ranges of raw samples; a stencil Mask or a soft mask
  // (the element's own, else the dictionary's): an alpha layer.
  std::vector<double> key;
  QPDFObjectHandle mask = dict.getKey("/Mask");
  if (mask.isArray()) key = HostNumbers(mask);
  // The key test below indexes a pair per component, so a shorter array is dropped whole.
  if (key.size() < 2 * static_cast<size_t>(n)) key.clear();
  QPDFObjectHandle smask = dict.getKey("/SMask");
  if (HostPDEObj* own = HostElements::Of().Find(image.smask); own && own->cos.isStream()) smask = own->cos;
  // A soft mask takes precedence over a stencil Mask, even when it fails to load. A failed mask
  // sets the error, yet the colour layer is still built.
  if (smask.isStream()) out.alpha = SoftMaskSurface(smask, out.error);
  else if (mask.isStream()) out.alpha = ExplicitMaskSurface(mask, out.error);

  // A soft mask with a Matte holds colours premultiplied by it: they are
  // taken back where the mask has the image's own size.
  std::vector<double> matte;
  const unsigned char* alphaPx = nullptr;
  int alphaStride = 0;
  if (smask.isStream() && out.alpha && cairo_image_surface_get_width(out.alpha) == w &&
      cairo_image_surface_get_height(out.alpha) == h) {
    matte = HostNumbers(smask.getDict().getKey("/Matte"));
    if (matte.size() != static_cast<size_t>(n)) matte.clear();
    cairo_surface_flush(out.alpha);
    alphaPx = cairo_image_surface_get_data(out.alpha);
    alphaStride = cairo_image_surface_get_stride(out.alpha);
  }

  // One-component samples of 8 bits or fewer: every value's colour once.
  std::vector<double> table;
  // At 8 bits this converts 256 values instead of one per pixel. A Matte rules it out, since the
  // colour then depends on the pixel's alpha as well as its sample.
  if (n == 1 && bpc <= 8 && matte.empty()) {
    std::vector<double> values(static_cast<size_t>(max) + 1);
    for (size_t v = 0; v < values.size(); ++v) values[v] = decode[0] + v * (decode[1] - decode[0]) / max;
    table.resize(3 * values.size());
    space.ToRGB(values.data(), table.data(), values.size());
  }

  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char* px = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<double> comps(static_cast<size_t>(w) * n), rgb(3 * static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    if (table.empty()) {
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < n; ++c) {
          double v = decode[2 * c] + rows.Raw(y, x, c) * (decode[2 * c + 1] - decode[2 * c]) / max;
          if (!matte.empty()) {
            double al = alphaPx[static_cast<size_t>(y) * alphaStride + x] / 255.0;
            // Works on decoded values: with matte 0, value 0.1 and alpha byte 51 (0.2), the colour
            // becomes 0.5. At alpha 0 the value is left alone, avoiding a division by zero.
            if (al > 0) v = matte[static_cast<size_t>(c)] + (v - matte[static_cast<size_t>(c)]) / al;
          }
          comps[static_cast<size_t>(x) * n + c] = v;
        }
      // Converts a whole row per call; the buffers are reused from row to row.
      space.ToRGB(comps.data(), rgb.data(), static_cast<size_t>(w));
    }
    uint32_t* line = reinterpret_cast<uint32_t*>(px + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      // Starts true only if there is a key, and stays so while each component lies in its
      // inclusive range. Raw samples are compared, before Decode: with 250..255 for three
      // components, 252 251 249 fails on the last and is drawn.
      bool keyed = !key.empty();
      for (int c = 0; c < n && keyed; ++c) {
        unsigned r = rows.Raw(y, x, c);
        keyed = r >= key[2 * c] && r <= key[2 * c + 1];
      }
      if (keyed) {
        line[x] = 0;
        continue;
      }
      const double* p = table.empty() ? &rgb[3 * static_cast<size_t>(x)] : &table[3 * rows.Raw(y, x, 0)];
      auto b = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      // ARGB32 holds premultiplied colour in a native-endian word; with alpha 255 the components
      // need no scaling.
      line[x] = 0xFF000000u | b(p[0]) << 16 | b(p[1]) << 8 | b(p[2]);
    }
  }
  cairo_surface_mark_dirty(s);
  out.color = s;
}
