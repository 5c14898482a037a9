/*
 * Merges the selected sub-paths of several paths into the first of them, and splits a path into
 * one path per sub-path. Each command has two routes: ExecuteOnSelection edits the page content
 * directly, while VisitPath handles one path at a time. In the combining walk the first marked
 * path of a page becomes the target, and later ones give it their marked sub-paths. What undo and
 * redo need lies in records that are copies of the command, told apart by fRole; the target's
 * record shares the merge counter with the running command.
 */
#include "tools/XAVSubpathCommands.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVChangeSteps.h"
#include "operations/framework/XAVSplitSubpathsPart.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XASubPath.h"

namespace {
constexpr uint32_t kCombineNameText = 410370, kSplitNameText = 410365;

// Registration takes two steps: the constructor hooks the module in and adds both makers while
// static objects are built, and the string table follows when Init is called.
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
    // The combine command removes sub-paths by these indexes, so a repeated one would take out a
    // second, wrong sub-path: 3, 1, 3 becomes 1, 3.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (!indexes.empty()) out.emplace_back(static_cast<PDEPath>(host), indexes);
  }
  return out;
}
}  // namespace

bool XAVCombineSubpaths::ExecuteOnSelection(XAEditContext& edit) {
  auto selected = SelectedSubPaths(edit);
  // Sub-paths of a single path are nothing to combine; the page stays as it is.
  if (selected.size() < 2) return false;
  PDEPath target = selected.front().first;
  PDEContent content = edit.GetContent();
  for (size_t p = 1; p < selected.size(); ++p) {
    auto& [path, indexes] = selected[p];
    // Taken before anything is removed, so the copying and the removing loop test the indexes
    // against the same limit.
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
    // The position is looked up only now, because removing an earlier emptied path shifts those
    // behind it.
    if (CountSubPaths(path) == 0) PDEContentRemoveElem(content, edit.IndexOf(path));
  }
  return true;
}

bool XAVSplitInSubpaths::ExecuteOnSelection(XAEditContext& edit) {
  auto selected = SelectedSubPaths(edit);
  if (selected.empty()) return false;
  PDEContent content = edit.GetContent();
  // The indexes merely show that a path is concerned: all its sub-paths are split off, selected or
  // not.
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
    // The old path goes last, since the pieces are placed relative to it. With the path at 4 and
    // three sub-paths, the pieces stand at 5 to 7 in their old order and move to 4 to 6 here.
    PDEContentRemoveElem(content, at);
  }
  return true;
}

namespace {
// Puts a copy of the piece's data into the path as its sub-path `index`.
void InsertPiece(XAPath& path, PDEPath piece, int32_t index) {
  // The path gets a copy, so the caller still owns the piece and can insert it again on a later
  // undo. If the copy fails, nothing is inserted.
  PDEPath copy = reinterpret_cast<PDEPath>(PDEElementCopy(reinterpret_cast<PDEElement>(piece), 0));
  if (copy == nullptr) return;
  path.InsertSubPath(new XASubPath(copy, 0, path.GetPageNumber()), index);
  PDERelease(reinterpret_cast<PDEObject>(copy));
}

// Whether the element is marked: every element when no edit runs.
bool Marked(const XANode& node) { return XAEditContext::Current() == nullptr || node.TopBit(); }
}  // namespace

// Copying the stores would make two destructors release the same pieces. The counter is a shared
// pointer, so a record copied from the running command sees merges made afterwards.
XAVCombineSubpaths::XAVCombineSubpaths(const XAVCombineSubpaths& other)
    : XAVOperation(other), XAVTarget(other), fRole(other.fRole), fMerged(other.fMerged) {
  // The stores belong to their record; a copy starts without.
}

XAVCombineSubpaths::~XAVCombineSubpaths() {
  for (PDEPath piece : fRedoStore) PDERelease(reinterpret_cast<PDEObject>(piece));
  for (auto& [index, piece] : fLeft) PDERelease(reinterpret_cast<PDEObject>(piece));
}

// Without a running edit there is nothing to record into, and the merge goes on without undo data.
void XAVCombineSubpaths::RecordTarget() {
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr || fTarget == nullptr) return;
  Capture(fTarget);
  auto* record = new XAVCombineSubpaths(*this);
  record->fRole = Role::kTarget;
  edit->RecordChange(record);
}

void XAVCombineSubpaths::VisitPath(XAElement& element) {
  auto* path = dynamic_cast<XAPath*>(&element);
  if (fRole != Role::kRunning || path == nullptr || !Marked(element) || path->GetSubPathCount() == 0) return;
  // A path on another page starts a new target with a fresh counter, which leaves the count held
  // by the previous target's record alone.
  if (fTarget == nullptr || fTargetPage != element.GetPageNumber()) {
    fTarget = path;
    fTargetPage = element.GetPageNumber();
    fMerged = std::make_shared<int32_t>(0);
    return;
  }
  std::vector<int32_t> marked;
  for (int32_t i = 0; i < path->GetSubPathCount(); ++i)
    if (Marked(*path->GetSubPath(i))) marked.push_back(i);
  if (marked.empty()) return;
  // The record is made before the target first changes. Later source paths find the counter above
  // 0 and are covered by the same record.
  if (*fMerged == 0) RecordTarget();
  ChangeAndRedraw(*fTarget, [&] {
    // Each piece goes in front of the earlier ones, so marked sub-paths 0 and 2 end up as 2, 0,
    // followed by what the target held before.
    for (int32_t index : marked) {
      PDEPath piece = ExtractSubPath(path->GetHostPath(), index);
      if (piece == nullptr) continue;
      InsertPiece(*fTarget, piece, 0);
      PDERelease(reinterpret_cast<PDEObject>(piece));
      ++*fMerged;
    }
    return true;
  });
  // A path that gives up all its sub-paths is removed whole instead of staying behind empty, and
  // needs no source record.
  if (static_cast<int32_t>(marked.size()) == path->GetSubPathCount()) {
    XAVRemoveSelection().RemovePath(element);
    return;
  }
  // Some sub-paths stay: the path keeps its place, and its record gives it
  // back the ones that left.
  auto* record = new XAVCombineSubpaths(*this);
  record->fRole = Role::kSource;
  record->Capture(&element);
  ChangeAndRedraw(element, [&] {
    // Deleting from the highest index keeps the lower ones valid, and inserting at the front of
    // fLeft leaves the store in ascending order, which undo relies on.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
      record->fLeft.insert(record->fLeft.begin(), {*it, ExtractSubPath(path->GetHostPath(), *it)});
      path->DeleteSubPath(*it);
    }
    return true;
  });
  // With no edit to take the record it is deleted here, and its destructor releases the pieces
  // just extracted.
  if (XAEditContext* edit = XAEditContext::Current())
    edit->RecordChange(record);
  else
    delete record;
}

void XAVCombineSubpaths::UndoPath(XAElement& element) {
  auto* path = dynamic_cast<XAPath*>(&element);
  if (path == nullptr) return;
  ChangeAndRedraw(element, [&] {
    if (fRole == Role::kTarget) {
      // The merged sub-paths stand in front of the target's own.
      const int32_t merged = fMerged ? *fMerged : 0;
      // With B and A merged in front of T, taking index 0 twice stores B, A and leaves T. The
      // count test keeps at least one sub-path in the path.
      for (int32_t i = 0; i < merged && path->GetSubPathCount() > 1; ++i) {
        fRedoStore.push_back(ExtractSubPath(path->GetHostPath(), 0));
        path->DeleteSubPath(0);
      }
    } else if (fRole == Role::kSource) {
      // Ascending order makes each index fit when its turn comes: if 1 and 3 left a path of four,
      // two remain, 1 brings it to three, and 3 then goes at the end. The pieces stay in fLeft for
      // the next undo.
      for (const auto& [index, piece] : fLeft)
        if (piece != nullptr && index <= path->GetSubPathCount()) InsertPiece(*path, piece, index);
    }
    return true;
  });
}

void XAVCombineSubpaths::RedoPath(XAElement& element) {
  auto* path = dynamic_cast<XAPath*>(&element);
  if (path == nullptr) return;
  ChangeAndRedraw(element, [&] {
    if (fRole == Role::kTarget) {
      // From the last taken out (the target's first own neighbour) to the
      // first, each in front: the merged order comes back.
      for (auto it = fRedoStore.rbegin(); it != fRedoStore.rend(); ++it) {
        if (*it != nullptr) InsertPiece(*path, *it, 0);
        PDERelease(reinterpret_cast<PDEObject>(*it));
      }
      // The handles were released in the loop, so they must not stay for the destructor to release
      // again; the next undo fills the store anew.
      fRedoStore.clear();
    } else if (fRole == Role::kSource) {
      // Runs from the highest index down, as the first removal did, and stops short of emptying
      // the path.
      for (auto it = fLeft.rbegin(); it != fLeft.rend(); ++it)
        if (it->first < path->GetSubPathCount() && path->GetSubPathCount() > 1) path->DeleteSubPath(it->first);
    }
    return true;
  });
}

void XAVSplitInSubpaths::VisitPath(XAElement& element) {
  auto* path = dynamic_cast<XAPath*>(&element);
  // A path without a parent is left alone.
  if (path == nullptr || !Marked(element) || element.GetParent() == nullptr) return;
  const int32_t count = path->GetSubPathCount();
  if (count == 0) return;
  // From the last sub-path, each new path directly after the path.
  for (int32_t i = count; i-- > 0;) {
    PDEPath piece = ExtractSubPath(path->GetHostPath(), i);
    if (piece == nullptr) continue;
    XAVSplitSubpathsPart part(reinterpret_cast<PDEElement>(piece));
    // The local reference ends before the part is placed, so the part has to hold the piece by
    // itself from its construction on.
    PDERelease(reinterpret_cast<PDEObject>(piece));
    part.VisitPath(element);
  }
  // The path must stay until its parts are in, since each is placed by visiting it.
  XAVRemoveSelection().RemovePath(element);
}

void XAVCombineSubpaths::GetName(GText& out) const { CopyLocalizedText(kCombineNameText, out); }
void XAVSplitInSubpaths::GetName(GText& out) const { CopyLocalizedText(kSplitNameText, out); }
