// The folder scan over files made of the input: the first byte gives the
// number of files (1 to 4) among which the rest is divided. They lie in a
// subfolder, and the last of them also one folder up under the first one's
// name, as the companion that a Mac resource file's "POST" resources need.
// Each input starts a font system of its own, so that no path is taken as
// scanned before; the CMaps the scan registers are then looked up.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fonts/GFCMap.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFFontFolder.h"
#include "fonts/GFFontRecordTable.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {
GFile Native(const fs::path& path) {
  GFile file;
  file.SetNativePath(GText(path.string().c_str(), UTF8Encoding::Instance()));
  return file;
}

void WriteFile(const fs::path& path, const GBytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.Data()), static_cast<std::streamsize>(bytes.Length()));
}

// The CMaps that the scan registered from the files, each by the name the
// scan read, parsed with its parents.
void FindScannedCMaps(const std::vector<GBytes>& files) {
  for (const GBytes& content : files) {
    FuzzStream stream(content);
    GText name;
    GFCMapReader().ReadName(&stream, name);
    if (name.IsEmpty()) continue;
    if (GFCMap* cmap = GFCMapRegistry::Get()->Find(GFNormalizeName(name))) {
      int32_t cid;
      cmap->LookupCode(GCharCode(static_cast<uint16_t>(0x4141)), cid);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartFoundation();
  if (size < 1 || size > 1 << 20) return 0;
  const fs::path root = FuzzTemporaryFolder() / "scan";
  const fs::path folder = root / "fonts";
  fs::create_directories(folder);
  const size_t count = 1 + data[0] % 4;
  std::vector<GBytes> files;
  files.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t from = 1 + (size - 1) * i / count;
    const size_t to = 1 + (size - 1) * (i + 1) / count;
    files.emplace_back(data + from, static_cast<int32_t>(to - from));
    WriteFile(folder / std::to_string(i), files.back());
  }
  if (count > 1) WriteFile(root / "0", files.back());

  GFFontSystemStart();
  GFAddFontFolder(Native(folder / ""));  // skips the files that throw
  GFRegisterFontLocation(Native(folder / ""), true);
  FindScannedCMaps(files);
  GFRegisterFontLocation(Native(folder / ""), false);
  GFFontSystemStop();
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
