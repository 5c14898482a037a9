#include "operations/actions/XAVSplitText.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "color/XAUndoEntry.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
// The host writes runs that go on right after the one before in one state
// as one show; setting a run's font again (its own) tells it that the runs
// after it no longer go on from it as read, so each is written as a show of
// its own, as the user's split asks.
void WriteRunsApartAfter(PDEText text, ASInt32 run) {
  if (run < 0 || run >= PDETextGetNumRuns(text)) return;
  PDETextRunSetFont(text, run, PDETextGetFont(text, kPDETextRun, run));
}

// The codes of a text's runs, run by run.
std::string RunsPrint(PDEText text) {
  std::string out;
  for (ASInt32 run = 0, n = PDETextGetNumRuns(text); run < n; ++run) {
    std::string bytes(static_cast<size_t>(PDETextGetText(text, kPDETextRun, run, nullptr)), '\0');
    if (!bytes.empty()) PDETextGetText(text, kPDETextRun, run, reinterpret_cast<ASUns8*>(bytes.data()));
    out += std::to_string(bytes.size()) + ":" + bytes;
  }
  return out;
}

// Splits every selected run of the page's texts at the character indexes
// (within the run) that `cuts` gives for its bytes; true when a run split.
template <typename Cuts>
bool SplitSelectedRuns(XAEditContext& edit, bool apart, Cuts cuts) {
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
  for (size_t k = 0; k < runs.size(); ++k) {
    const auto [text, run] = runs[k];
    if (run < 0 || run >= PDETextGetNumRuns(text)) continue;
    const ASInt32 first = PDETextRunGetCharOffset(text, run), count = PDETextRunGetNumChars(text, run);
    std::string bytes(static_cast<size_t>(PDETextGetText(text, kPDETextRun, run, nullptr)), '\0');
    if (!bytes.empty()) PDETextGetText(text, kPDETextRun, run, reinterpret_cast<ASUns8*>(bytes.data()));
    std::vector<ASInt32> at = cuts(bytes, count);
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
      PDETextSplitRunAt(text, first + *it);
      changed = true;
    }
    // The text's first selected run comes last (runs go from the last).
    const bool lastOfText = k + 1 == runs.size() || runs[k + 1].first != text;
    if (apart && lastOfText) WriteRunsApartAfter(text, run);
  }
  return changed;
}
}  // namespace

XAVTextSplitChange::XAVTextSplitChange(bool log) { SetEnabled(log); }

XAVTextSplitChange::XAVTextSplitChange(const XAVTextSplitChange& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextChange(other),
      fSavedText(other.fSavedText), fForEditing(other.fForEditing), fWholePrint(other.fWholePrint),
      fSplitPrint(other.fSplitPrint) {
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
  fWholePrint = RunsPrint(text->GetHostText());
}

// The text takes the saved host text and hands back its own, which is kept
// for the next swap.
void XAVTextSplitChange::SwapSavedText(XANode& element, const std::string& expected) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr || fSavedText == nullptr) return;
  if (RunsPrint(text->GetHostText()) != expected) {
    SetPendingFlag(1);
    return;
  }
  fSavedText = text->ReplaceHostText(static_cast<PDEText>(fSavedText));
}

XAVSplitInCharacters::XAVSplitInCharacters(bool log) : XAVTextSplitChange(log) { SetTypeCode(1100); }

XAVSplitInCharacters::XAVSplitInCharacters(const XAVSplitInCharacters& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextSplitChange(other) {}

template <typename Split>
bool XAVTextSplitChange::SplitText(XANode& element, Split split) {
  auto* text = dynamic_cast<XAText*>(&element);
  if (text == nullptr) return false;
  int32_t first = 0;
  while (first < text->GetRunCount() && !text->GetRun(first)->TopBit()) ++first;
  split(*text);
  // The runs before the first selected one stay as they were.
  if (!fForEditing) WriteRunsApartAfter(text->GetHostText(), first);
  fSplitPrint = RunsPrint(text->GetHostText());
  // A text with no word to part keeps its runs: nothing to undo.
  return fSplitPrint != fWholePrint;
}

bool XAVSplitInCharacters::ApplyNewValue(XANode& element) {
  return SplitText(element, [](XAText& text) { text.SplitSelectedRunsIntoCharacters(); });
}

XAVSplitInWords::XAVSplitInWords(bool log) : XAVTextSplitChange(log) { SetTypeCode(1101); }

XAVSplitInWords::XAVSplitInWords(const XAVSplitInWords& other)
    : XAVOperation(other), XAVTarget(other), XAVCommandChange(other), XAVTextSplitChange(other) {}

bool XAVSplitInWords::ApplyNewValue(XANode& element) {
  return SplitText(element, [](XAText& text) { text.SplitSelectedRunsAtSpaces(); });
}

bool XAVSplitInCharacters::ExecuteOnSelection(XAEditContext& edit) {
  return SplitSelectedRuns(edit, !fForEditing, [](const std::string&, ASInt32 count) {
    std::vector<ASInt32> at;
    for (ASInt32 i = 1; i < count; ++i) at.push_back(i);
    return at;
  });
}

bool XAVSplitInWords::ExecuteOnSelection(XAEditContext& edit) {
  return SplitSelectedRuns(edit, !fForEditing, [](const std::string& bytes, ASInt32 count) {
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
