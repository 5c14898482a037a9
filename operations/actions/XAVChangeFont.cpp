/*
 * Sets a new font on text runs while keeping their text, and saves the chosen font with the action
 * as a sample element in a repository document. BeginRun clears the shared run data and
 * SaveOldValue stores a run's font and bytes. ApplyNewValue then sets the font and collects it,
 * WriteReportEntry groups the changes by font name, and EndRun completes the embedding of the
 * collected fonts. The run data exists from the module's Init to its Exit, so the methods that use
 * it check for null. Undo needs what SaveOldValue stored, and redo prefers the font that was
 * actually applied.
 */
#include "operations/actions/XAVChangeFont.h"

#include <vector>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVFontPicker.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "operations/framework/XARepositoryElements.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"
#include "pdfmodel/resources/XAFontName.h"

namespace {
// Besides marking the report records, this number is the base from which WriteProperties makes the
// name of the font sample in the repository.
constexpr int32_t kTypeCode = 1019;
constexpr uint32_t kNameText = 410250;
constexpr uint32_t kDescriptionText = 410251;
constexpr uint32_t kNoFontText = 410252;
constexpr uint32_t kSummaryText = 308115;

constexpr int32_t kFontNameField = 2;
constexpr int32_t kPickerButton = 4;
constexpr int32_t kEditorWords[] = {
    kClassView, 500034, kEditorLanguageEnUS,  30, 4, 0, 0, 360, 40,  1,
    kClassCaption, 1,  30, 4, 10, 10, 50, 16,  2, 1, 471220,  0,
    kClassEditField, kFontNameField,  30, 4, 65, 8, 180, 20,  0,
    kClassTextButton, kPickerButton,  30, 4, 255, 7, 95, 22,  2, 1, 471222,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// A font name that has a report record instance in this run, with the
// instance's index (a report may hold instances of earlier runs).
struct ReportedFont {
  GBytes name;
  // Counts from zero among the record's children of this type; WriteReportEntry uses it to open
  // the same instance again.
  int32_t instance;
};

// What one run of the edit keeps: the font names reported and every font
// set on a run.
struct ChangeFontRunData {
  std::vector<ReportedFont> reportedNames;
  // Filled before SetFont is tried, so a font that a run refused can be in here too.
  XAFontArray usedFonts;
  void Clear() {
    reportedNames.clear();
    usedFonts.RemoveAll();
  }
};
ChangeFontRunData* gRunData = nullptr;
// Runs that kept their font in the last run: the caller that runs the
// change for a user tells why (it outlives the run data, cleared at the end).
int32_t gRefusedRuns = 0;

class ChangeFontModule : public GModule {
 public:
  ChangeFontModule() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeFont",
                      [] { return static_cast<XAVOperation*>(new XAVChangeFont); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410250, "Change Font"},
        {410251, "Change Font to %1"},
        {410252, "Line %1: no font is selected"},
        {471220, "Font:"},
        {471222, "Font Picker"},
        {101019, "Change Font"},
        {111019, "Font was changed"},
        {121019, "Changing Font"},
        {308115, "Changed font to %1 (%2x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    gRunData = new ChangeFontRunData;
    SetStarted(true);
  }
  void Exit() override {
    delete gRunData;
    gRunData = nullptr;
    SetStarted(false);
  }
};
ChangeFontModule gModule;


// The font's name as bytes of the system's default code page, as the
// report keeps it.
}  // namespace

XAVChangeFont::XAVChangeFont() { SetTypeCode(kTypeCode); }

XAVChangeFont::XAVChangeFont(const XAFont& font) : fNewFont(font) { SetTypeCode(kTypeCode); }

// Names the virtual bases because the most derived class constructs them; otherwise they would
// start from their defaults. Clone depends on this constructor, so a new field must be added to
// the list.
XAVChangeFont::XAVChangeFont(const XAVChangeFont& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVMergeableChange(other),
      XAVTextRunChange(other),
      fNewFont(other.fNewFont),
      fOldFont(other.fOldFont),
      fOldText(other.fOldText),
      fAppliedFont(other.fAppliedFont) {}

void XAVChangeFont::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangeFont::GetDescription(GText& out) const {
  CopyLocalizedText(kDescriptionText, out);
  // Stands in for the name while no font is chosen, giving "Change Font to ...".
  GText name("...");
  if (fNewFont.IsSet()) fNewFont.GetName(name);
  out.Format1(name);
}

bool XAVChangeFont::Validate(GText& message) const {
  if (fNewFont.IsSet()) return true;
  CopyLocalizedText(kNoFontText, message);
  return false;
}

// The dictionary holds just a name; the font itself goes into the repository as a sample under
// that name. Without a repository or a chosen font, neither is written.
void XAVChangeFont::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  if (repository == nullptr || !fNewFont.IsSet()) return;
  const int32_t key = GetRepositoryKey();
  GBytes name;
  // A name already in the dictionary is used again, so the sample is stored under the name the
  // dictionary refers to.
  if (!dict.GetString(key, name)) {
    name = MakeRepositoryName(repository, GBytes(std::to_string(kTypeCode).c_str()));
    dict.SetString(key, name, true);
  }
  StoreFontSample(repository, name, fNewFont);
}

void XAVChangeFont::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  GBytes name;
  // Without a repository or a stored name, the font the object already has stays in place.
  if (repository == nullptr || !dict.GetString(GetRepositoryKey(), name)) return;
  ReadFontSample(repository, name, fNewFont);
}

void XAVChangeFont::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeFont::ToEditor(UIDialog& editor) const {
  if (!fNewFont.IsSet()) {
    editor.ClearControlText(kFontNameField);
    return;
  }
  editor.SetControlText(kFontNameField, GText(FontNameBytes(fNewFont), GetSystemEncoding()));
}

void XAVChangeFont::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kPickerButton) {
    uint8_t option = 0;
    // The picker returns a font that this method has to delete. A null result keeps the current
    // font.
    if (XAFont* picked = RunFontPicker(option)) {
      fNewFont = *picked;
      delete picked;
    }
  }
  editor.Update();
}

bool XAVChangeFont::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    // Selects the instance that the reads below take their values from. An instance with the name
    // Arial and the count 3 gives "Changed font to Arial (3x)".
    record.SelectChild(GetTypeCode(), i);
    GBytes name;
    record.GetString(kRecordValueKey, name);
    int32_t count = 0;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    GText line = IdText(kSummaryText);
    line.Format2(GText(name, GetSystemEncoding()), GText(count));
    writer.AddResult(kFixedSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

int32_t XAVChangeFont::RefusedRuns() { return gRefusedRuns; }

void XAVChangeFont::BeginRun() {
  // Reset ahead of the null check, so the count starts at zero even when there is no run data.
  gRefusedRuns = 0;
  if (gRunData != nullptr) gRunData->Clear();
}

void XAVChangeFont::EndRun() {
  if (gRunData == nullptr) return;
  XAEditContext* edit = XAEditContext::Current();
  // Embedding is completed once the runs have been changed, and needs host version 5 or later and
  // an open document. The collected fonts are dropped in either case.
  if (HostIsAtLeast5() && edit != nullptr && edit->GetDocument() != nullptr) {
    const CosDoc doc = PDDocGetCosDoc(edit->GetDocument());
    for (int32_t i = 0; i < gRunData->usedFonts.Count(); ++i) CompleteDeferredEmbedding(gRunData->usedFonts[i], doc);
  }
  gRunData->Clear();
}

// The bytes are kept along with the font because character codes have meaning only in the font
// they were written for. This has to run before ApplyNewValue, which replaces both.
void XAVChangeFont::SaveOldValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run == nullptr) return;
  fOldFont = run->GetFont();
  run->GetTextBytes(fOldText);
}

bool XAVChangeFont::ApplyNewValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run == nullptr) return false;
  // Works on a copy: a system font is realized against the current font of each run, and fNewFont
  // has to stay the general choice for the next run.
  XAFont font = fNewFont;
  if (font.IsSystemFont()) font.RealizeFor(run->GetFont());
  if (!font.IsSet()) return false;
  // A run already in the font stays as it is: set again, its codes would be
  // shown anew, without the gaps the file set between them.
  if (run->GetFont() == font) return false;
  if (gRunData != nullptr) gRunData->usedFonts.Append(font);
  // Kept for redo, which would otherwise have to start from fNewFont again.
  fAppliedFont = font;
  // The text must read as before: a run whose characters the font cannot
  // all encode keeps its font.
  if (run->SetFont(font, true)) return true;
  // Counts just the runs whose SetFont failed; a run already in the font, or a font that could not
  // be realized, returns earlier and is not counted.
  ++gRefusedRuns;
  return false;
}

void XAVChangeFont::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr || gRunData == nullptr) return;
  const GBytes name = FontNameBytes(fNewFont);
  std::vector<ReportedFont>& names = gRunData->reportedNames;
  // The first change to a font in a run opens a new record instance, and later ones with the same
  // name are added to it. Instances left by earlier runs are not in this list, so they are not
  // extended.
  for (const ReportedFont& reported : names) {
    if (!(reported.name == name)) continue;
    XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), reported.instance);
    WriteObjectEntry(record, *element, true);
    return;
  }
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  // The new instance is the last one: with two instances from earlier runs the count is now 3 and
  // the stored index 2.
  names.push_back({name, record.CountChildren(GetTypeCode()) - 1});
  WriteObjectEntry(record, *element, false);
  record.SetString(kRecordValueKey, name);
}

void XAVChangeFont::RestoreOldValue(XANode& node) {
  // Text and font go back together; the old bytes shown in the new font could read as other
  // characters.
  if (auto* run = dynamic_cast<XATextRun*>(&node)) run->ReplaceText(fOldText, fOldFont);
}

// The document font the change made for this run, so that redo gives the
// run what the change gave it, not a font made anew from an installed one.
void XAVChangeFont::ReapplyNewValue(XANode& node) {
  if (auto* run = dynamic_cast<XATextRun*>(&node)) run->SetFont(fAppliedFont.IsSet() ? fAppliedFont : fNewFont, true);
}

bool XAVChangeFont::AnswersKind(int32_t kind, const XAVMergeableChange& asking) const {
  // Unlike the fill changes, no old values are compared: the font handed over does not depend on
  // what a run had before, and the target keeps its own old font and text for undo.
  return kind == kMergeChangeFont && dynamic_cast<const XAVChangeFont*>(&asking) != nullptr;
}

void XAVChangeFont::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  if (kind != kMergeChangeFont) return;
  if (auto* other = dynamic_cast<XAVChangeFont*>(&target)) {
    other->fNewFont = fNewFont;
    // Has to go along with fNewFont, because ReapplyNewValue prefers the applied font and the
    // target would otherwise redo its earlier one.
    other->fAppliedFont = fAppliedFont;
  }
}

void StoreFontSample(XARepositoryDocument* repository, const GBytes& name, const XAFont& font) {
  // One run showing "A" in the font, with default states.
  XAFont sample = font;
  RunInHostFrame([&] {
    PDEFont host = sample.GetPDEFont();
    if (host == nullptr) return;
    GBytes codes;
    // The sample exists to carry the font, so its text hardly matters. If the font cannot encode
    // "A", the plain byte is used and the run still has one code.
    if (!XAFont::EncodeText(host, GText("A"), codes) || codes.IsEmpty()) codes = GBytes("A");
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    PDETextState ts{};
    // These matrices use 16.16 fixed-point numbers, so 1 << 16, which is 65536, stands for 1.0.
    const ASFixedMatrix identity{1 << 16, 0, 0, 1 << 16, 0, 0};
    PDEText text = PDETextCreate();
    // The text object created above is released on both paths, after storing it and when a call
    // throws. The exception is passed on so that RunInHostFrame sees the failure.
    try {
      PDETextAdd(text, kPDETextRun, 0, reinterpret_cast<const ASUns8*>(codes.Data()), codes.Length(), host, &gs,
                 sizeof gs, &ts, sizeof ts, &identity, &identity);
      StoreRepositoryElement(repository, name, reinterpret_cast<PDEElement>(text));
    } catch (...) {
      PDERelease(reinterpret_cast<PDEObject>(text));
      throw;
    }
    PDERelease(reinterpret_cast<PDEObject>(text));
  });
}

// Returns false and leaves the font in out untouched when the name is not found, the element is
// not text or the text has no runs.
bool ReadFontSample(XARepositoryDocument* repository, const GBytes& name, XAFont& out) {
  bool read = false;
  RunInHostFrame([&] {
    PDEElement element = FindRepositoryElement(repository, name);
    if (element == nullptr) return;
    try {
      const auto text = reinterpret_cast<PDEText>(element);
      if (PDEObjectGetType(reinterpret_cast<PDEObject>(element)) == kPDEText && PDETextGetNumRuns(text) > 0) {
        // The font is reached through the text element, so it has to be taken before the element
        // is released below.
        out = XAFont(PDETextGetFont(text, kPDETextRun, 0));
        read = true;
      }
    } catch (...) {
      PDERelease(reinterpret_cast<PDEObject>(element));
      throw;
    }
    PDERelease(reinterpret_cast<PDEObject>(element));
  });
  return read;
}
