// Pages drawn by the host and by poppler, compared within anti-aliasing.
// The host draws a page through its drawing entry into the 32-bit bitmap of
// a memory device context cleared white, as the plug-ins' off-screen
// drawing does; poppler's pdftoppm renders the same page at the same
// resolution, without annotations.
//
// Two renders match when no more than `maxFraction` of their pixels differ.
// A pixel differs when no pixel of the other render within one pixel of it
// (its own place or a neighbour), nor a blend of two such pixels, is
// within `threshold` of it in every channel, either way round; or when,
// inside an area of one flat colour (the pixel and its neighbours alike in
// the reference), its own colour is more than `kHostRenderFlatThreshold`
// apart. Edges anti-aliased a little differently, or shifted by less than a
// pixel, are within a pixel of a like colour or of a blend of the colours
// on either side; a wrong colour, a missing or extra glyph, stroke or image
// is not.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <string>
#include <vector>

#include "binding/PDModelCalls.h"
#include "platform/win/Windows.h"

// The tolerance of the drawing tests: a channel within this of the other
// render's, and at most this share of a page's pixels apart.
constexpr int kHostRenderThreshold = 40;
constexpr int kHostRenderFlatThreshold = 6;
constexpr double kHostRenderMaxFraction = 0.002;

struct HostRgbImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows top down
  const unsigned char* At(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

// A binary PPM (P6, maximum 255); empty when the file is no such image.
inline HostRgbImage ReadPpm(const std::string& path) {
  HostRgbImage img;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  if (!(in >> magic >> img.width >> img.height >> max) || magic != "P6" || max != 255) return HostRgbImage();
  in.get();
  img.rgb.resize(3 * static_cast<size_t>(img.width) * img.height);
  in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
  return in ? img : HostRgbImage();
}

inline void WritePpm(const std::string& path, const HostRgbImage& img) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << img.width << " " << img.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
}

// pdftoppm's render of a page (from 1) at `dpi`.
inline HostRgbImage PopplerRender(const std::string& pdf, int page, double dpi, const std::string& prefix) {
  std::ostringstream cmd;
  cmd << "pdftoppm -r " << dpi << " -f " << page << " -l " << page << " -singlefile -hide-annotations '" << pdf
      << "' '" << prefix << "' 2>/dev/null";
  if (std::system(cmd.str().c_str()) != 0) return HostRgbImage();
  return ReadPpm(prefix + ".ppm");
}

// The host's drawing of a page (from 0) of an open document at `dpi`, into
// a bitmap of `width` x `height` (poppler's size), the crop box's top-left
// corner at the bitmap's.
inline HostRgbImage HostRender(PDDoc doc, int page, double dpi, int width, int height) {
  HostRgbImage img;
  PDPage p = PDDocAcquirePage(doc, page);
  ASFixedRect crop;
  PDPageGetCropBox(p, &crop);
  const double s = dpi / 72.0;
  const double left = std::min(crop.left, crop.right) / 65536.0, top = std::max(crop.top, crop.bottom) / 65536.0;
  auto fx = [](double v) { return static_cast<ASFixed>(std::lround(v * 65536.0)); };
  ASFixedMatrix m{fx(s), 0, 0, fx(-s), fx(-left * s), fx(top * s)};
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  HGDIOBJ first = SelectObject(dc, bitmap);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, GetStockObject(WHITE_BRUSH));
  PDPageDrawContentsToWindow(p, nullptr, dc, false, &m, nullptr, nullptr, nullptr);
  WinBitmapBits bits;
  if (WinGdiSelectedBitmap(dc, bits)) {
    img.width = bits.width, img.height = bits.height;
    img.rgb.resize(3 * static_cast<size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        uint32_t v;
        std::memcpy(&v, bits.bits + static_cast<size_t>(y) * bits.stride + 4 * x, 4);
        unsigned char* o = &img.rgb[3 * (static_cast<size_t>(y) * img.width + x)];
        o[0] = static_cast<unsigned char>(v >> 16), o[1] = static_cast<unsigned char>(v >> 8), o[2] = static_cast<unsigned char>(v);
      }
  }
  SelectObject(dc, first);
  DeleteObject(bitmap);
  DeleteDC(dc);
  PDPageRelease(p);
  return img;
}

struct HostRenderComparison {
  size_t differing = 0, pixels = 0;
  int firstX = -1, firstY = -1;
  double Fraction() const { return pixels ? static_cast<double>(differing) / pixels : 1; }
  std::string Describe() const {
    std::ostringstream s;
    s << differing << " of " << pixels << " pixels differ (" << 100 * Fraction() << "%)";
    if (firstX >= 0) s << ", the first at " << firstX << "," << firstY;
    return s.str();
  }
};

// `b` is the reference (poppler's render).
inline HostRenderComparison CompareRenders(const HostRgbImage& a, const HostRgbImage& b, int threshold) {
  HostRenderComparison c;
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) {
    c.pixels = 0;
    return c;
  }
  c.pixels = static_cast<size_t>(a.width) * a.height;
  // Whether some pixel of `other` within one pixel of (x, y) is like it,
  // or a blend of two such pixels is (an edge anti-aliased in one render
  // across pixels where the other render has either colour).
  auto near = [&](const HostRgbImage& self, const HostRgbImage& other, int x, int y) {
    const unsigned char* p = self.At(x, y);
    const unsigned char* around[9];
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int qx = x + dx, qy = y + dy;
        if (qx < 0 || qy < 0 || qx >= other.width || qy >= other.height) continue;
        const unsigned char* q = other.At(qx, qy);
        if (std::abs(p[0] - q[0]) <= threshold && std::abs(p[1] - q[1]) <= threshold && std::abs(p[2] - q[2]) <= threshold)
          return true;
        around[n++] = q;
      }
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        // The blend of the two nearest to p.
        double num = 0, den = 0;
        for (int k = 0; k < 3; ++k) {
          const double d = around[j][k] - around[i][k];
          num += (p[k] - around[i][k]) * d, den += d * d;
        }
        const double t = den > 0 ? std::clamp(num / den, 0.0, 1.0) : 0;
        bool like = true;
        for (int k = 0; k < 3 && like; ++k) like = std::fabs(around[i][k] + t * (around[j][k] - around[i][k]) - p[k]) <= threshold;
        if (like) return true;
      }
    return false;
  };
  auto flat = [&](int x, int y) {
    const unsigned char* p = b.At(x, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int qx = x + dx, qy = y + dy;
        if (qx < 0 || qy < 0 || qx >= b.width || qy >= b.height) return false;
        const unsigned char* q = b.At(qx, qy);
        if (std::abs(p[0] - q[0]) > 2 || std::abs(p[1] - q[1]) > 2 || std::abs(p[2] - q[2]) > 2) return false;
      }
    return true;
  };
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned char *p = a.At(x, y), *q = b.At(x, y);
      const bool wrongFlat = flat(x, y) && (std::abs(p[0] - q[0]) > kHostRenderFlatThreshold ||
                                            std::abs(p[1] - q[1]) > kHostRenderFlatThreshold ||
                                            std::abs(p[2] - q[2]) > kHostRenderFlatThreshold);
      if (wrongFlat || !near(a, b, x, y) || !near(b, a, x, y)) {
        if (c.differing++ == 0) c.firstX = x, c.firstY = y;
      }
    }
  return c;
}

// The greatest difference of any channel at one pixel, without excuse.
inline int ChannelDifference(const HostRgbImage& a, const HostRgbImage& b, int x, int y) {
  int d = 0;
  for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(a.At(x, y)[k] - b.At(x, y)[k]));
  return d;
}

// Expects the host's render like poppler's. With DV_RENDER_DIFF_DIR set,
// prints each comparison and keeps the two renders of those that fail
// there as NAME-host.ppm and NAME-poppler.ppm.
inline void ExpectRendersAlike(const HostRgbImage& host, const HostRgbImage& poppler, const std::string& name) {
  HostRenderComparison c = CompareRenders(host, poppler, kHostRenderThreshold);
  EXPECT_LE(c.Fraction(), kHostRenderMaxFraction) << c.Describe();
  const char* keep = std::getenv("DV_RENDER_DIFF_DIR");
  if (!keep) return;
  std::printf("%s: %s\n", name.c_str(), c.Describe().c_str());
  if (c.Fraction() > kHostRenderMaxFraction) {
    WritePpm(std::string(keep) + "/" + name + "-host.ppm", host);
    WritePpm(std::string(keep) + "/" + name + "-poppler.ppm", poppler);
  }
}
