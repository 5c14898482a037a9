#include "operations/actions/XAVSplitText.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
// Splits every selected run of the page's texts at the character indexes
// (within the run) that `cuts` gives for its bytes; true when a run split.
template <typename Cuts>
bool SplitSelectedRuns(XAEditContext& edit, Cuts cuts) {
  std::vector<std::pair<PDEText, ASInt32>> runs;
  for (XAElement* element : edit.GetSelection())
    if (element->IsKindOf(kTextRunKind)) {
      auto* run = static_cast<XATextRun*>(element);
      runs.emplace_back(run->GetHostText(), run->GetRunIndex());
    }
  // From the last run of each text, so that the runs still to split keep
  // their indexes.
  std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
  bool changed = false;
  for (auto [text, run] : runs) {
    if (run < 0 || run >= PDETextGetNumRuns(text)) continue;
    const ASInt32 first = PDETextRunGetCharOffset(text, run), count = PDETextRunGetNumChars(text, run);
    std::string bytes(static_cast<size_t>(PDETextGetText(text, kPDETextRun, run, nullptr)), '\0');
    if (!bytes.empty()) PDETextGetText(text, kPDETextRun, run, reinterpret_cast<ASUns8*>(bytes.data()));
    std::vector<ASInt32> at = cuts(bytes, count);
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
      PDETextSplitRunAt(text, first + *it);
      changed = true;
    }
  }
  return changed;
}
}  // namespace

XAVTextSplitChange::XAVTextSplitChange(bool log) { SetEnabled(log); }

XAVTextSplitChange::XAVTextSplitChange(const XAVTextSplitChange& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextChange(other),
      fSavedText(other.fSavedText) {
  if (fSavedText != nullptr) PDEAcquire(fSavedText);
}

XAVTextSplitChange::~XAVTextSplitChange() {
  if (fSavedText != nullptr) PDERelease(fSavedText);
}

void XAVTextSplitChange::SaveOldValue(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr) return;
  if (fSavedText != nullptr) PDERelease(fSavedText);
  fSavedText = PDEElementCopy(text->GetHostElement(), 0);
}

// The text takes the saved host text and hands back its own, which is kept
// for the next swap.
void XAVTextSplitChange::SwapSavedText(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr || fSavedText == nullptr) return;
  fSavedText = text->ReplaceHostText(static_cast<PDEText>(fSavedText));
}

XAVSplitInCharacters::XAVSplitInCharacters(bool log) : XAVTextSplitChange(log) { SetTypeCode(1100); }

XAVSplitInCharacters::XAVSplitInCharacters(const XAVSplitInCharacters& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextSplitChange(other) {}

bool XAVSplitInCharacters::ApplyNewValue(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr) return false;
  text->SplitSelectedRunsIntoCharacters();
  return true;
}

XAVSplitInWords::XAVSplitInWords(bool log) : XAVTextSplitChange(log) { SetTypeCode(1101); }

XAVSplitInWords::XAVSplitInWords(const XAVSplitInWords& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextSplitChange(other) {}

bool XAVSplitInWords::ApplyNewValue(XANode& element) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr) return false;
  text->SplitSelectedRunsAtSpaces();
  return true;
}

bool XAVSplitInCharacters::ExecuteOnSelection(XAEditContext& edit) {
  return SplitSelectedRuns(edit, [](const std::string&, ASInt32 count) {
    std::vector<ASInt32> at;
    for (ASInt32 i = 1; i < count; ++i) at.push_back(i);
    return at;
  });
}

bool XAVSplitInWords::ExecuteOnSelection(XAEditContext& edit) {
  return SplitSelectedRuns(edit, [](const std::string& bytes, ASInt32 count) {
    std::vector<ASInt32> at;
    // Words are found in one-byte codes only; a run of wider codes stays.
    if (static_cast<ASInt32>(bytes.size()) != count) return at;
    for (ASInt32 i = 1; i < count; ++i)
      if (bytes[i - 1] == ' ' && bytes[i] != ' ') at.push_back(i);
    return at;
  });
}

namespace {
constexpr int32_t kAlignmentCode = 1107;


class SetParagraphAlignmentTexts : public GModule {
 public:
  SetParagraphAlignmentTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {{111100, "-"}, {111101, "-"}, {111107, "-"}};
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, 3);
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
SetParagraphAlignmentTexts gAlignmentTexts;

XAText* TextOf(XANode& node) { return dynamic_cast<XAText*>(&node); }
}  // namespace

XAVSetParagraphAlignment::XAVSetParagraphAlignment(int32_t alignment, bool log) : fAlignment(alignment) {
  SetTypeCode(kAlignmentCode);
  SetEnabled(log);
}

XAVSetParagraphAlignment::XAVSetParagraphAlignment(const XAVSetParagraphAlignment& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVTextChange(other),
      fAlignment(other.fAlignment),
      fOldAlignment(other.fOldAlignment) {}

bool XAVSetParagraphAlignment::ApplyNewValue(XANode& element) {
  XAText* text = TextOf(element);
  if (text == nullptr) return false;
  XAParagraphRecord& paragraph = text->GetParagraphRecord();
  fOldAlignment = paragraph.GetAlignment();
  paragraph.SetAlignment(fAlignment);
  return true;
}

void XAVSetParagraphAlignment::WriteReportEntry(XANode& element, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, element);
}

void XAVSetParagraphAlignment::RestoreOldValue(XANode& element) {
  if (XAText* text = TextOf(element)) text->GetParagraphRecord().SetAlignment(fOldAlignment);
}

void XAVSetParagraphAlignment::ReapplyNewValue(XANode& element) {
  if (XAText* text = TextOf(element)) text->GetParagraphRecord().SetAlignment(fAlignment);
}
