// Shared set-up of the font fuzz targets: the encodings, the foundation and
// the font system are started once and stopped again at exit, so that what
// their stops free (the code-page converters among it) is no leak report;
// the stand-in's folders lie under a temporary root, never under the home
// folder. Every target reads the input through a stream over it and accepts
// only font exceptions as failures.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GWinFileNode.h"
#include "fonts/GFAFMReader.h"
#include "fonts/GFFontRecordTable.h"
#include "fonts/GFFontSystem.h"

// A folder of this process under the temporary folder, removed at exit.
inline const std::filesystem::path& FuzzTemporaryFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvfuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(FuzzTemporaryFolder(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// The encodings and the foundation only, for targets that start and stop a
// font layer of their own for every input.
inline void FuzzStartFoundation() {
  static const bool started = [] {
    setenv("DV_WIN_ROOT", (FuzzTemporaryFolder() / "win").c_str(), 1);
    BuildSingleByteReverseMaps();
    WinAnsiEncoding::BuildTables();
    PDFDocEncoding::BuildTables();
    MacRomanEncoding::BuildTables();
    ASCIIEncoding::SetInstance(new ASCIIEncoding);
    MacRomanEncoding::SetInstance(new MacRomanEncoding);
    PDFDocEncoding::SetInstance(new PDFDocEncoding);
    UnicodeEncoding::SetInstance(new UnicodeEncoding);
    UTF8Encoding::SetInstance(new UTF8Encoding);
    WinAnsiEncoding::SetInstance(new WinAnsiEncoding);
    SetPlatformServices(new WinPlatformServices);
    SetFileNodePrototype(new GWinFileNode);
    GFoundationStart();
    std::atexit([] { GFoundationStop(); });
    return true;
  }();
  (void)started;
}

inline void FuzzStart() {
  static const bool started = [] {
    FuzzStartFoundation();
    GFFontSystemStart();
    // The tables the stop empties are made on first use; made now, they are
    // destroyed only after the exit handler has emptied them.
    GFUnknownFileTable();
    GFMetricsList();
    std::atexit([] { GFFontSystemStop(); });
    return true;
  }();
  (void)started;
}

inline GBytes FuzzBytes(const uint8_t* data, size_t size) {
  return GBytes(data, static_cast<int32_t>(size > 1 << 24 ? 1 << 24 : size));
}

// A stream over the input whose clones read the same bytes, as the clones of
// a file's stream read the same file: the readers clone their stream for
// every window they open (a member of a collection, a resource), and the
// clone of a memory stream copies all of its bytes.
class FuzzStream : public GStream {
 public:
  explicit FuzzStream(const GBytes& input) : fInput(input) {}
  GStream* Clone() const override {
    auto* clone = new FuzzStream(fInput);
    clone->fPos = fPos;
    return clone;
  }
  int32_t Read(GBytes& out, int32_t count) override {
    const int32_t n = std::min(count, fInput.Length() - fPos);
    if (n <= 0) {
      out.SetLength(0);
      return -1;
    }
    out.Assign(fInput.Data() + fPos, n);
    fPos += n;
    return n;
  }
  // As a read of count bytes would move, without copying them.
  int32_t Skip(int32_t count) override {
    if (count <= 0) return 0;
    const int32_t n = std::min(count, fInput.Length() - fPos);
    if (n <= 0) return -1;
    fPos += n;
    return n;
  }
  void Rewind() override { fPos = 0; }

 private:
  const GBytes& fInput;
  int32_t fPos = 0;
};
