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
  // Text runs are short: the lookups from CID to code search every range,
  // so the whole input as one text would only measure that search.
  const GBytes text(data, static_cast<int32_t>(size < 512 ? size : 512));
  std::vector<GCharCode> codes;
  cmap->SplitCodes(text, codes);
  std::vector<int32_t> cids;
  cmap->DecodeCodes(text, cids);
  GBytes out;
  cmap->DecodeList(cids, out);
  if (cmap->GetKind() == GFCMap::kUnicode) {
    auto* uni = static_cast<GFUnicodeCMap*>(cmap);
    uni->DecodeToUnicode(text, out);
    uni->EncodeUnicode(out, out);
  }
  cmap->Release();
  stream.Rewind();
  GText name;
  GFCMapReader().ReadName(&stream, name);
  return 0;
}
