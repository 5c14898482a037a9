/*
 * Loads uncompressed bitmap files into 32-bit bitmaps. LoadImageA settles the path, from the
 * caller or from a resource id, then ReadFile fetches the whole file, Decode checks it and unpacks
 * the pixels, and the colour replacements run over them before CreateBitmap. A failure in the
 * path, the reading or the decoding ends in a null handle without setting an error here.
 */
#include "platform/win/WinImages.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Nothing larger than a dialog's picture is loaded.
constexpr int32_t kMaxSide = 4096;
constexpr long kMaxFileSize = 64L << 20;

// Little-endian. The top byte is widened to unsigned first, because 0x80 or more shifted by 24
// does not fit a signed int.
uint32_t U32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  // An empty file fails here as well as one over the limit, so the buffer is sized only for an
  // accepted length.
  ok = ok && size > 0 && size <= kMaxFileSize && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), file) == out.size();
  }
  std::fclose(file);
  return ok;
}

// The pixels (0x00RRGGBB, rows from the top) of a "BM" file with an
// information header of 40 bytes or more, uncompressed, 24 or 32 bits per
// pixel; every size is checked against the file.
bool Decode(const std::vector<unsigned char>& data, int& width, int& height, std::vector<uint32_t>& pixels) {
  const size_t size = data.size();
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offset = U32(&data[10]), header = U32(&data[14]);
  const auto w = static_cast<int32_t>(U32(&data[18])), rawHeight = static_cast<int32_t>(U32(&data[22]));
  const uint16_t bits = U16(&data[28]);
  if (header < 40 || U16(&data[26]) != 1 || U32(&data[30]) != 0 || (bits != 24 && bits != 32)) return false;
  // The range is tested before the sign is dropped below, because the lowest 32-bit value has no
  // positive counterpart.
  if (w <= 0 || w > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide) return false;
  const int32_t h = rawHeight < 0 ? -rawHeight : rawHeight;
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, so 16 bytes for 15 bytes of pixels.
  const size_t row = static_cast<size_t>((bits * w + 31) / 32 * 4);
  if (offset < 14 + header || offset + row * static_cast<size_t>(h) > size) return false;
  width = w;
  height = h;
  pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    // Bottom-up files (positive height) are turned top-down.
    const unsigned char* source = &data[offset + row * static_cast<size_t>(rawHeight > 0 ? h - 1 - y : y)];
    for (int32_t x = 0; x < w; ++x) {
      const unsigned char* p = source + static_cast<size_t>(x) * (bits / 8);
      // The file stores blue, green, red; the fourth byte of a 32-bit pixel is dropped.
      pixels[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    }
  }
  return true;
}

// A COLORREF keeps red in its low byte, the pixels keep blue there: 0x030201 becomes 0x010203.
uint32_t PixelOfColor(COLORREF color) { return (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF); }

// The module's resource folder: "Resources/Bitmaps" beside its file.
std::string ResourcePath(HINSTANCE instance, int id) {
  // For a module "/opt/a/b.so" and id 12 this gives "/opt/a/Resources/Bitmaps/12.bmp". An empty
  // result means no path, which LoadImageA takes as a missing image.
  char module[4096] = {};
  if (!instance || GetModuleFileNameA(instance, module, sizeof module) == 0) return std::string();
  std::string path(module);
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash) + "/Resources/Bitmaps/" + std::to_string(id) + ".bmp";
}

}  // namespace

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT flags) {
  if (type != IMAGE_BITMAP || name == nullptr) return nullptr;
  // The name is either a text pointer or a small number; values up to 0xFFFF count as resource ids
  // and must not be read as text.
  const auto id = reinterpret_cast<uintptr_t>(name);
  std::string path;
  if (flags & LR_LOADFROMFILE) {
    if (id <= 0xFFFF) return nullptr;
    path = name;
  } else {
    if (id > 0xFFFF) return nullptr;  // resources by name: none
    path = ResourcePath(instance, static_cast<int>(id));
  }
  std::vector<unsigned char> data;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (path.empty() || !ReadFile(path, data) || !Decode(data, width, height, pixels)) return nullptr;
  // Taken before the loop, which may change the first pixel itself. Decode accepts no empty
  // picture, so the pixel exists.
  const uint32_t transparent = pixels[0];
  for (uint32_t& p : pixels) {
    // Tests use the colour as loaded, so a replaced pixel is not mapped a second time. The
    // transparent test comes last and wins: with both flags and a first pixel of 0xC0C0C0, that
    // grey becomes the window colour.
    const uint32_t original = p;
    if (flags & LR_LOADMAP3DCOLORS) {
      if (original == 0x808080) p = PixelOfColor(GetSysColor(COLOR_BTNSHADOW));
      if (original == 0xC0C0C0) p = PixelOfColor(GetSysColor(COLOR_BTNFACE));
      if (original == 0xDFDFDF) p = PixelOfColor(GetSysColor(COLOR_3DLIGHT));
    }
    if ((flags & LR_LOADTRANSPARENT) && original == transparent) p = PixelOfColor(GetSysColor(COLOR_WINDOW));
  }
  return CreateBitmap(width, height, 1, 32, pixels.data());
}
