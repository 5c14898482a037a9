// The CMap text encoding, both ways, as the PDF font code makes it: with the
// input as a ToUnicode CMap, and with a CID-keyed CMap (the input's own, or
// one of the host's CMap folder chosen by the first byte) and the Unicode
// CMap of a character collection. The host's CMap folder is registered once;
// its CMaps are parsed once and shared by all inputs.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/base/UnicodeEncoding.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapEncoding.h"
#include "fonts/GFCMapReader.h"
#include "fonts/GFCMapRegistry.h"
#include "fonts/GFFontFolder.h"
#include "tests/fonts/fuzz/FuzzSupport.h"

namespace {
const char* const kCIDCMaps[] = {"90ms-RKSJ-H", "UniJIS-UCS2-V", "UniGB-UTF8-H", "B5pc-H",
                                 "KSCms-UHC-H", "Identity-H", "Hojo-EUC-H", "UniKS-UTF32-H"};
const char* const kOrderings[] = {"Japan1", "GB1", "CNS1", "Korea1"};

GBytes Ordering(int choice) {
  const char* ordering = kOrderings[choice % std::size(kOrderings)];
  return GBytes(ordering, static_cast<int32_t>(std::strlen(ordering)));
}

void RegisterCMapFolder() {
  static const bool registered = [] {
    GFile folder;
    folder.SetNativePath(GText((std::string(DV_CMAP_DIR) + "/").c_str(), UTF8Encoding::Instance()));
    GFAddFontFolder(folder);
    GFRegisterFontLocation(folder, true);
    return true;
  }();
  (void)registered;
}

void Exercise(GFCMapEncoding& encoding, const GBytes& text) {
  GBytes utf16, codes, again;
  encoding.ConvertToUnicode(text, UnicodeEncoding::Instance(), utf16);
  // From Unicode, each unit searches every range of a Unicode CMap: a few do.
  utf16.SetLength(std::min<int32_t>(utf16.Length(), 64));
  encoding.FromUnicode(utf16, codes);
  encoding.FromUnicode(GBytes(text.Data(), std::min<int32_t>(text.Length(), 64)), again);  // the input as UTF-16
  for (int32_t i = 0; i + 1 < utf16.Length(); i += 2) {
    GCharCode code;
    encoding.CharacterToCode(GBytes(utf16.Data() + i, 2), code);
    GText character;
    encoding.CodeToCharacter(code, character);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  RegisterCMapFolder();
  if (size < 1) return 0;
  const GBytes bytes = FuzzBytes(data + 1, size - 1);
  const GBytes text(bytes.Data(), std::min<int32_t>(bytes.Length(), 256));
  FuzzStream stream(bytes);
  GFCMap* cmap = GFCMapReader().Parse(&stream);
  cmap->AddRef();

  auto* encoding = new GFCMapEncoding;
  encoding->AddRef();
  GFCMap* cid = cmap;
  if (cmap->GetKind() == GFCMap::kUnicode) {
    encoding->SetUnicodeCMap(static_cast<GFUnicodeCMap*>(cmap));
  } else if (cmap->GetKind() != GFCMap::kCIDKeyed) {
    const char* name = kCIDCMaps[data[0] % std::size(kCIDCMaps)];
    cid = GFCMapRegistry::Get()->Find(GFNormalizeName(GText(name)));
  }
  if (cid && cid->GetKind() == GFCMap::kCIDKeyed) {
    encoding->SetCIDCMap(cid);
    encoding->SetOrdering(GBytes("Adobe", 5), Ordering(data[0] >> 3), 0);
  }
  Exercise(*encoding, text);
  encoding->Release();
  cmap->Release();
  return 0;
}
