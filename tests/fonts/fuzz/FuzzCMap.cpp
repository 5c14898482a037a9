// The CMap reader over the input, with a registry that knows a few CMaps of
// the host's CMap folder and the input itself (under the name it gives
// itself and under "Fuzz"), so that the input's "usecmap" lines find parents
// and may name the input again; then the CMap's code splitting and its
// lookups both ways, and Unicode text decoded and encoded again.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/base/UnicodeEncoding.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFFontRecord.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

namespace {
// Small and large ones, horizontal and vertical, CID-keyed and Unicode.
const char* const kRegistered[] = {"UniJIS-UCS2-H", "UniJIS-UCS2-V", "UniGB-UTF8-H", "Adobe-Japan1-UCS2",
                                   "B5pc-UCS2C", "Identity-H"};

// The input as a CMap file of the registry.
class InputCMapFile : public GFCMapFileInfo {
 public:
  InputCMapFile(const GText& name, const GBytes& input) : GFCMapFileInfo(GForkSpec(), name, false), fInput(input) {
    SetActive(true);
  }
  GStream* Open() const override { return new FuzzStream(fInput); }

 private:
  const GBytes& fInput;
};

// A fresh registry for each input: its parsed CMaps include the input.
GFCMapRegistry* InstallRegistry(const GBytes& input) {
  auto* registry = new GFCMapRegistry;
  GFile folder;
  folder.SetNativePath(GText((std::string(DV_CMAP_DIR) + "/").c_str(), UTF8Encoding::Instance()));
  for (const char* name : kRegistered) {
    GFile file(folder);
    file.SetFileName(GText(name, ASCIIEncoding::Instance()));
    registry->Add(new GFCMapFileInfo(GForkSpec(GText(), file), GText(name, ASCIIEncoding::Instance()), false));
  }
  registry->SetActiveAt(folder, true);
  FuzzStream stream(input);
  GText own;
  GFCMapReader().ReadName(&stream, own);
  if (!own.IsEmpty()) registry->Add(new InputCMapFile(own, input));
  registry->Add(new InputCMapFile(GText("Fuzz"), input));
  GFCMapRegistry::Install(registry);
  return registry;
}

void Exercise(const GFCMap& cmap, const GBytes& text) {
  std::vector<GCharCode> codes;
  cmap.SplitCodes(text, codes);
  std::vector<int32_t> cids;
  cmap.DecodeCodes(text, cids);
  GBytes encoded;
  cmap.DecodeList(cids, encoded);
  if (cmap.GetKind() != GFCMap::kUnicode) return;
  const auto& uni = static_cast<const GFUnicodeCMap&>(cmap);
  GBytes utf16, back;
  uni.DecodeToUnicode(text, utf16);
  // Each unit searches every range of the CMap and its parents: a few do.
  utf16.SetLength(std::min<int32_t>(utf16.Length(), 64));
  uni.EncodeUnicode(utf16, back);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  const GBytes bytes = FuzzBytes(data, size);
  GFCMapRegistry* registry = InstallRegistry(bytes);
  // Text runs are short: the lookups from CID to code search every range,
  // so the whole input as one text would only measure that search.
  const GBytes text(data, static_cast<int32_t>(size < 512 ? size : 512));
  FuzzStream stream(bytes);
  GFCMap* cmap = GFCMapReader().Parse(&stream);
  cmap->AddRef();
  Exercise(*cmap, text);
  cmap->Release();
  if (GFCMap* registered = registry->Find(GFNormalizeName(GText("Fuzz")))) Exercise(*registered, text);
  GFCMapRegistry::Install(nullptr);
  return 0;
}
