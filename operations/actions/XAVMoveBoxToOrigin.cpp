/*
 * Shifts a page's contents and its boxes by one common translation, so that a chosen corner
 * reaches its target. ApplyNewValue remembers the old corner and the old boxes, then lets
 * MoveCorner do the shift; RestoreOldValue relies on both, so it must follow an ApplyNewValue on
 * the same page. Each reported page raises a counter for its box in the record, and Report later
 * turns those counters into text lines. The operation and its texts become known through a
 * registration object built at load time.
 */
#include "operations/actions/XAVMoveBoxToOrigin.h"

#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "binding/HostCalls.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAVMatrixVisitor.h"

namespace {
constexpr int32_t kTypeCode = 2056;
constexpr int32_t kBoxKey = 0, kTargetXKey = 1, kTargetYKey = 2;
// The record's count of moves per box number (five entries, box 1 first).
constexpr int32_t kBoxCountsKey = 17;
// A page counts as in place only when both distances are below this. A corner at (0.0004, 5) with
// the target (0, 0) is still moved, by both distances.
constexpr double kThreshold = 0.001;
// The box words follow the line text: 308107 "Media" to 308111 "Bleed".
constexpr uint32_t kLineText = 308106;

// The constructor only hooks the module in and names the maker; the texts are registered later,
// when Init runs.
class MoveBoxToOriginRegistration : public GModule {
 public:
  MoveBoxToOriginRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVMoveBoxToOrigin",
                      [] { return static_cast<XAVOperation*>(new XAVMoveBoxToOrigin()); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {412056, "Move Box To Origin"},
        {112056, "Moved box to origin"},
        {102056, "Move Box To Origin"},
        {122056, "Moving Box To Origin"},
        {308106, "Moved %1Box to origin (%2x)"},
        {308107, "Media"},
        {308108, "Crop"},
        {308109, "Art"},
        {308110, "Trim"},
        {308111, "Bleed"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
MoveBoxToOriginRegistration gRegistration;

XARect Moved(const XARect& r, double dx, double dy) { return XARect{r.left + dx, r.bottom + dy, r.right + dx, r.top + dy}; }
}  // namespace

XAVMoveBoxToOrigin::XAVMoveBoxToOrigin() { SetTypeCode(kTypeCode); }

void XAVMoveBoxToOrigin::GetName(GText& out) const { CopyLocalizedText(412056, out); }

void XAVMoveBoxToOrigin::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kBoxKey, fBox);
  dict.SetReal(kTargetXKey, fTargetX);
  dict.SetReal(kTargetYKey, fTargetY);
}

void XAVMoveBoxToOrigin::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A dictionary without the key gives box 0, not the 1 of a new object. WriteReportEntry counts
  // nothing for box 0.
  if (!dict.GetInt(kBoxKey, fBox)) fBox = 0;
  if (!dict.GetReal(kTargetXKey, fTargetX)) fTargetX = 0;
  if (!dict.GetReal(kTargetYKey, fTargetY)) fTargetY = 0;
}

bool XAVMoveBoxToOrigin::MoveCorner(XANode& node, double x, double y) {
  auto* page = dynamic_cast<XAPage*>(&node);
  XARect box{};
  if (page == nullptr || !page->GetBox(fBox, false, box)) return false;
  // A corner at (20, 30) with the target (0, 0) gives dx = -20 and dy = -30, and a media box of 0
  // 0 612 792 becomes -20 -30 592 762.
  const double dx = x - box.left, dy = y - box.bottom;
  if (std::fabs(dx) < kThreshold && std::fabs(dy) < kThreshold) return false;
  const double move[6] = {1, 0, 0, 1, dx, dy};
  if (XAContent* content = page->GetContent()) {
    XAVMatrixVisitor visitor(move, 0);
    content->AcceptExecute(visitor);
  }
  // The boxes move in doubles: a translation through 16.16 fixed point
  // would leave a negative move short by one step. All are read before the
  // media box moves, which would limit the others.
  static const char* const kKeys[4] = {"CropBox", "ArtBox", "TrimBox", "BleedBox"};
  XARect media{}, boxes[4]{};
  bool present[4] = {};
  page->GetMediaBox(media);
  for (int i = 0; i < 4; ++i) present[i] = page->GetBoxFromDict(ASAtomFromString(kKeys[i]), false, boxes[i]);
  page->SetMediaBox(Moved(media, dx, dy));
  // Only boxes found in the page's dictionary are written, so the move adds no box entry the page
  // did not have.
  for (int i = 0; i < 4; ++i)
    if (present[i]) page->SetBoxInDict(ASAtomFromString(kKeys[i]), Moved(boxes[i], dx, dy));
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
  return true;
}

bool XAVMoveBoxToOrigin::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  XARect box{};
  if (page == nullptr || !page->GetBox(fBox, false, box)) return false;
  // The corner must be read before the move, because MoveCorner changes the very box it is read
  // from.
  fOldX = box.left;
  fOldY = box.bottom;
  fKeptBoxes.Keep(*page);
  return MoveCorner(node, fTargetX, fTargetY);
}

void XAVMoveBoxToOrigin::RestoreOldValue(XANode& node) {
  // The contents go back first. MoveCorner measures from where the box lies now, so with the old
  // boxes already in place it would find no distance and leave the contents shifted. PutBack then
  // replaces the recomputed boxes by the kept values.
  MoveCorner(node, fOldX, fOldY);
  if (auto* page = dynamic_cast<XAPage*>(&node)) fKeptBoxes.PutBack(*page);
}

void XAVMoveBoxToOrigin::WriteReportEntry(XANode& page, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, page, true);
  GArray<int32_t> counts;
  record.GetIntList(kBoxCountsKey, counts);
  while (counts.Count() < 5) counts.Append(0);
  // Box 3 raises counts[2]; the padding above makes that index valid even for a new record.
  if (fBox >= 1 && fBox <= 5) ++counts[fBox - 1];
  record.SetIntList(kBoxCountsKey, counts);
}

bool XAVMoveBoxToOrigin::Report(XACosDict& record, ReportWriter& writer) {
  GArray<int32_t> counts;
  record.GetIntList(kBoxCountsKey, counts);
  for (int32_t box = 0; box < 5 && box < counts.Count(); ++box) {
    if (counts[box] <= 0) continue;
    GText line, word;
    CopyLocalizedText(kLineText, line);
    // Index 2 reads text 308109, so a count of 4 there gives "Moved ArtBox to origin (4x)".
    CopyLocalizedText(kLineText + 1 + static_cast<uint32_t>(box), word);
    line.Format2(word, GText(counts[box]));
    writer.AddResult(kFixedSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
