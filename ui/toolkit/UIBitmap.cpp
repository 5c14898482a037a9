/*
 * Turns a resource id into pixels in memory. LoadResourceBitmap finds the file and reads it whole,
 * then Parse checks the bytes and copies the rows out. Only a fully parsed bitmap enters the map
 * that is kept for the process; a failure at any step returns null and is not remembered, so the
 * next call tries the file again.
 */
#include "ui/toolkit/UIBitmap.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GFolderTable.h"

namespace {
// Bitmaps larger than a toolbar icon are not what the buttons expect.
constexpr int32_t kMaxSide = 256;
constexpr int32_t kMaxFileSize = 1 << 20;

// The top byte is widened to unsigned before the shift; as an int, a byte of 128 or more would run
// into the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads a "BM" file with an information header of 40 bytes or more, no
// compression, 24 or 32 bits per pixel; every size checked against the file.
std::unique_ptr<UIBitmap> Parse(int32_t id, const uint8_t* data, int32_t size) {
  // 54 is the file header of 14 bytes plus the smallest information header of 40, so the fixed
  // offsets read below all lie inside the data.
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return nullptr;
  const uint32_t offset = U32(data + 10), header = U32(data + 14);
  const auto width = static_cast<int32_t>(U32(data + 18)), rawHeight = static_cast<int32_t>(U32(data + 22));
  const uint16_t bits = U16(data + 28);
  if (header < 40 || U16(data + 26) != 1 || U32(data + 30) != 0 || (bits != 24 && bits != 32)) return nullptr;
  if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide)
    return nullptr;
  // The range test above has already turned away the lowest 32-bit value, which could not be
  // negated.
  const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  // Bits per row rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) /
  // 32 = 4 units, 16 bytes.
  const int32_t row = (bits * width + 31) / 32 * 4;
  if (offset < 14 + header || static_cast<int64_t>(offset) + static_cast<int64_t>(row) * height > size) return nullptr;
  auto bitmap = std::make_unique<UIBitmap>();
  bitmap->id = id, bitmap->width = width, bitmap->height = height, bitmap->bitsPerPixel = bits;
  bitmap->pixels.resize(static_cast<size_t>(row) * height);
  // Bottom-up files (positive height) are turned top-down.
  for (int32_t y = 0; y < height; ++y) {
    // With a height of 3 in a bottom-up file, row 0 comes from source row 2 and row 2 from source
    // row 0.
    const int32_t source = rawHeight > 0 ? height - 1 - y : y;
    std::copy_n(data + offset + static_cast<size_t>(source) * row, row, bitmap->pixels.begin() + static_cast<size_t>(y) * row);
  }
  return bitmap;
}
}  // namespace

const UIBitmap* LoadResourceBitmap(int32_t id) {
  static std::map<int32_t, std::unique_ptr<UIBitmap>> loaded;
  if (auto it = loaded.find(id); it != loaded.end()) return it->second.get();
  GFile file;
  if (!GetResourcesFolder(file)) return nullptr;
  GTextArray folders;
  file.GetFolders(folders);
  folders.Append(GText("Bitmaps"));
  file.SetFolders(folders);
  file.SetFileName(GText((std::to_string(id) + ".bmp").c_str()));
  if (!file.Exists()) return nullptr;
  GFileStream stream(file);
  const int32_t size = stream.GetSize();
  if (size <= 0 || size > kMaxFileSize) return nullptr;
  GBytes bytes;
  if (stream.Read(bytes, size) != size) return nullptr;
  std::unique_ptr<UIBitmap> bitmap = Parse(id, bytes.Data(), bytes.Length());
  if (!bitmap) return nullptr;
  // The map owns the bitmap through a pointer and no entry is erased, so the address handed out
  // stays good while others are loaded.
  return (loaded[id] = std::move(bitmap)).get();
}
