#include <vector>

#include "fonts/GFCMap.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFException.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  const GBytes bytes = FuzzBytes(data, size);
  GMemoryStream stream(&bytes);
  GFCMap* cmap = GFCMapReader().Parse(&stream);
  cmap->AddRef();
  std::vector<GCharCode> codes;
  cmap->SplitCodes(bytes, codes);
  std::vector<int32_t> cids;
  cmap->DecodeCodes(bytes, cids);
  GBytes out;
  cmap->DecodeList(cids, out);
  if (cmap->GetKind() == GFCMap::kUnicode) {
    auto* uni = static_cast<GFUnicodeCMap*>(cmap);
    uni->DecodeToUnicode(bytes, out);
    uni->EncodeUnicode(out, out);
  }
  cmap->Release();
  stream.Rewind();
  GText name;
  GFCMapReader().ReadName(&stream, name);
  return 0;
}
