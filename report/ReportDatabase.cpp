#include "report/ReportDatabase.h"

#include <string_view>
#include <utility>

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAParamStore.h"

namespace {
constexpr int32_t kTypeMarkKey = 2;
constexpr uint32_t kSingleErrorEntryText = 5500;
}  // namespace

void ReportDatabase::ListKeysOf(CosObj root, std::vector<int32_t>& keys) {
  keys.clear();
  GBytes singleError;
  GetLocalizedText(kSingleErrorEntryText).ConvertTo(singleError, ASCIIEncoding::Instance());
  for (const CosDictEntry& entry : CosDictEntriesOf(root)) {
    const ASAtom atom = static_cast<ASAtom>(entry.key);
    const char* name = ASAtomGetString(atom);
    if (name != nullptr && singleError.Length() > 0 && singleError.CStr() != nullptr &&
        std::string_view(name) == singleError.CStr())
      continue;
    const int32_t key = ParamKeyFromAtom(atom);
    if (key == kTypeMarkKey) continue;
    keys.push_back(key);
  }
}

const std::vector<int32_t>* ReportDatabase::FindSelection(int32_t key, int32_t arrayLength) const {
  auto it = fSelections.find(key);
  if (it == fSelections.end() || it->second.length != arrayLength) return nullptr;
  return &it->second.indices;
}

void ReportDatabase::StoreSelection(int32_t key, int32_t arrayLength, std::vector<int32_t> selection) {
  fSelections[key] = Selection{arrayLength, std::move(selection)};
}
