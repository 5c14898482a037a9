#include "tools/XAVSubpathCommands.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XASubPath.h"

namespace {
constexpr uint32_t kCombineNameText = 410370, kSplitNameText = 410365;

class SubpathCommandsRegistration : public GModule {
 public:
  SubpathCommandsRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kSubpathCommands, "XAVCombineSubpaths",
                      [] { return static_cast<XAVOperation*>(new XAVCombineSubpaths); });
    AddOperationMaker(OperationGroup::kSubpathCommands, "XAVSplitInSubpaths",
                      [] { return static_cast<XAVOperation*>(new XAVSplitInSubpaths); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {{kCombineNameText, "Combine Subpaths"},
                                               {kSplitNameText, "Split in Subpaths"}};
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
SubpathCommandsRegistration gRegistration;

// The selected sub-paths by path, in content order of the paths and index
// order inside each path.
std::vector<std::pair<PDEPath, std::vector<ASInt32>>> SelectedSubPaths(XAEditContext& edit) {
  std::vector<std::pair<PDEPath, std::vector<ASInt32>>> out;
  for (PDEElement host : edit.SelectedTopLevelElements()) {
    if (PDEObjectGetType(host) != kPDEPath) continue;
    std::vector<ASInt32> indexes;
    for (XAElement* element : edit.GetSelection())
      if (element->GetHostElement() == host && element->IsKindOf(kSubPathKind))
        indexes.push_back(static_cast<XASubPath*>(element)->GetSubPathIndex());
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (!indexes.empty()) out.emplace_back(static_cast<PDEPath>(host), indexes);
  }
  return out;
}
}  // namespace

bool XAVCombineSubpaths::ExecuteOnSelection(XAEditContext& edit) {
  auto selected = SelectedSubPaths(edit);
  if (selected.size() < 2) return false;
  PDEPath target = selected.front().first;
  PDEContent content = edit.GetContent();
  for (size_t p = 1; p < selected.size(); ++p) {
    auto& [path, indexes] = selected[p];
    const ASInt32 count = CountSubPaths(path);
    for (ASInt32 index : indexes) {
      if (index < 0 || index >= count) continue;
      PDEPath piece = ExtractSubPath(path, index);
      if (!piece) continue;
      InsertPathData(target, -1, piece);
      PDERelease(piece);
    }
    // From the last, so that the indexes still to remove stay valid.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
      if (*it >= 0 && *it < count) RemoveSubPath(path, *it);
    if (CountSubPaths(path) == 0) PDEContentRemoveElem(content, edit.IndexOf(path));
  }
  return true;
}

bool XAVSplitInSubpaths::ExecuteOnSelection(XAEditContext& edit) {
  auto selected = SelectedSubPaths(edit);
  if (selected.empty()) return false;
  PDEContent content = edit.GetContent();
  for (auto& entry : selected) {
    PDEPath path = entry.first;
    const ASInt32 at = edit.IndexOf(path);
    const ASInt32 count = CountSubPaths(path);
    // From the last sub-path, each new path directly after the old one.
    for (ASInt32 i = count; i-- > 0;) {
      PDEPath piece = ExtractSubPath(path, i);
      if (!piece) continue;
      PDEContentAddElem(content, at, piece);
      PDERelease(piece);
    }
    PDEContentRemoveElem(content, at);
  }
  return true;
}

void XAVCombineSubpaths::GetName(GText& out) const { CopyLocalizedText(kCombineNameText, out); }
void XAVSplitInSubpaths::GetName(GText& out) const { CopyLocalizedText(kSplitNameText, out); }
