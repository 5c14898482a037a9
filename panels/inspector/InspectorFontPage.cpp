/*
 * Reads the selected text runs into the font, size and spacing controls and applies changes made
 * there. Refresh takes the first run as the reference, compares the rest with it, and blanks the
 * read-outs whose values differ. One run's text then decides whether the alignment popup or the
 * split buttons appear. OnControl maps a control's id to an action on the selection, to a split by
 * the document session, or to the font picker. The alignment table is shared by both directions,
 * so a popup item and its code stay paired.
 */
#include "panels/inspector/InspectorFontPage.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangePointSize.h"
#include "operations/actions/XAVLightAttributeAction.h"
#include "operations/actions/XAVSplitText.h"
#include "panels/FontPicker.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/elements/XANode.h"
#include "pdfmodel/resources/XAFont.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XADocSession.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
// The type and embedding values are bases: the code read from the font is added to get the text's
// id, so a type of 2 is shown with text 79022.
constexpr int32_t kTypeTexts = 79020, kEmbeddingTexts = 79030, kDoubleByteText = 71403, kFontText = 71401;
// Alignment codes of a paragraph, by popup item.
constexpr int32_t kAlignments[] = {1, 2, 4, 8};

// The views 71440 and 71450 cover the same rectangle, and Refresh shows one of them at a time.
// Both spacing fields use text 71423 for their unit, which is why 71426 has no entry of its own in
// kTexts.
constexpr auto kLayout =
    bob::Layout(bob::View(71400, kEnglish, {5, 50, 430, 225}, bob::State(bob::ControlState::kInvisible)),
                bob::GroupBox(71401, {5, 3, 420, 64}, bob::Text(71401), bob::Justify(bob::Justification::kLeft)),
                bob::Caption(71402, {15, 22, 40, 16}, bob::Text(71402), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Caption(71403, {60, 22, 250, 16}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::Caption(71404, {15, 44, 40, 16}, bob::Text(71404), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::SpinField(71405, {60, 41, 60, 20}, bob::Style(bob::TextStyle::kFieldRight),
                               bob::Filter(bob::KeyFilter::kNumber), bob::SpinParams(2, 0, 100)),
                bob::Caption(71406, {125, 44, 20, 16}, bob::Text(71406), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::TextButton(71407, {320, 38, 95, 23}, bob::Text(71407)),
                bob::GroupBox(71410, {5, 70, 205, 72}, bob::Text(71410), bob::Justify(bob::Justification::kLeft)),
                bob::Caption(71412, {15, 88, 185, 16}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::Caption(71414, {15, 105, 185, 16}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::Caption(71415, {15, 122, 185, 16}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::GroupBox(71420, {215, 70, 210, 72}, bob::Text(71420), bob::Justify(bob::Justification::kLeft)),
                bob::Caption(71421, {225, 90, 60, 16}, bob::Text(71421), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::SpinField(71422, {290, 87, 60, 20}, bob::Style(bob::TextStyle::kFieldRight),
                               bob::Filter(bob::KeyFilter::kNumber), bob::SpinParams(3, 0, 50)),
                bob::Caption(71423, {355, 90, 25, 16}, bob::Text(71423), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Caption(71424, {225, 114, 60, 16}, bob::Text(71424), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::SpinField(71425, {290, 111, 60, 20}, bob::Style(bob::TextStyle::kFieldRight),
                               bob::Filter(bob::KeyFilter::kNumber), bob::SpinParams(3, 0, 50)),
                bob::Caption(71426, {355, 114, 25, 16}, bob::Text(71423), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::View(71440, kEnglish, {5, 147, 420, 72}, bob::State(bob::ControlState::kInvisible)),
                bob::GroupBox(71430, {0, 0, 420, 66}, bob::Text(71430), bob::Justify(bob::Justification::kLeft)),
                bob::TextButton(71431, {10, 28, 150, 23}, bob::Text(71431)),
                bob::TextButton(71432, {170, 28, 150, 23}, bob::Text(71432)), bob::EndView(),
                bob::View(71450, kEnglish, {5, 147, 420, 72}, bob::State(bob::ControlState::kInvisible)),
                bob::GroupBox(71460, {0, 0, 420, 66}, bob::Text(71460), bob::Justify(bob::Justification::kLeft)),
                bob::Caption(71461, {10, 32, 70, 16}, bob::Text(71461), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::PopupMenu(71462, {85, 28, 150, 22}, bob::StringList(71462)), bob::EndView(), bob::EndView());

const GStringTableEntry kTexts[] = {
    {71401, "Font"},      {71402, "Name"},           {71403, "Double byte Font"},     {71404, "Size"},
    {71406, "pt"},        {71407, "Font Picker"},    {71410, "Font Type"},            {71420, "Spacing"},
    {71421, "Character"}, {71423, "em"},             {71424, "Word"},                 {71430, "Split"},
    {71431, "Split in Words"}, {71432, "Split in Characters"}, {71460, "Paragraph"}, {71461, "Alignment"},
};
// The popup's string list starts at 71462, so these ids have to stay consecutive and in item
// order.
const GStringTableEntry kAlignmentItems[] = {{71462, "Left"}, {71463, "Center"}, {71464, "Right"}, {71465, "Justify"}};

// The point size of a run, from its text matrix sized by its font size.
double PointSize(const XATextRun& run) { return GetRunPointSize(run.GetHostText(), run.GetRunIndex()); }

GText Text(int32_t id) { return GetLocalizedText(static_cast<uint32_t>(id)); }
}  // namespace


void RegisterFontPageLayout() {
  bob::RegisterLayout(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kAlignmentItems);
}

InspectorFontPage::InspectorFontPage(UIPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition) {}

// Every flag starts as count > 0. An empty selection therefore ends with all read-outs cleared and
// the buttons disabled, without a case of its own.
void InspectorFontPage::Refresh() {
  XASelection* selection = XASelection::HasKind(kTextRunKind);
  const int32_t count = selection ? selection->Count() : 0;
  auto run = [selection](int32_t i) -> XATextRun& { return *static_cast<XATextRun*>(selection->Item(i)); };
  bool sameName = count > 0, sameSize = count > 0, sameChar = count > 0, sameWord = count > 0, sameType = count > 0,
       sameEmbedding = count > 0, sameProgram = count > 0;
  GText name, program;
  // The index of the run whose text is examined for paragraph layout after the loop: the last run,
  // unless a differing font program sets it earlier.
  int32_t type = 0, embedding = 0, stoppedAt = count - 1;
  double size = 0, charSpacing = 0, wordSpacing = 0;
  bool multiByte = false;
  for (int32_t i = 0; i < count; ++i) {
    const XATextRun& r = run(i);
    const XAFont font = r.GetFont();
    GText runName, runProgram;
    font.GetName(runName);
    FormatFontProgramType(font, runProgram, false);
    // The first run supplies the reference values and skips the comparisons, which would only
    // compare it with itself.
    if (i == 0) {
      name = runName;
      multiByte = font.IsMultiByte();
      size = PointSize(r);
      charSpacing = r.GetCharSpacing();
      wordSpacing = r.GetWordSpacing();
      type = GetFontTypeCode(font);
      embedding = font.GetEmbeddingState();
      program = runProgram;
      continue;
    }
    sameName = sameName && runName == name;
    // The tolerance absorbs the rounding in a size worked out from a matrix: 12 and 12.005 count
    // as one size, 12 and 12.02 don't. Spacing values are much smaller, so they get a tenfold
    // finer limit.
    sameSize = sameSize && std::fabs(PointSize(r) - size) <= 0.009;
    sameChar = sameChar && std::fabs(r.GetCharSpacing() - charSpacing) <= 0.0009;
    sameWord = sameWord && std::fabs(r.GetWordSpacing() - wordSpacing) <= 0.0009;
    sameType = sameType && GetFontTypeCode(font) == type;
    sameEmbedding = sameEmbedding && font.GetEmbeddingState() == embedding;
    // Testing sameProgram first means that only the first difference is recorded. For programs A,
    // A, B, C, stoppedAt becomes 2 and stays there, while the loop goes on comparing the other
    // attributes.
    if (sameProgram && !(runProgram == program)) {
      // The walk of the program texts stops at the first that differs.
      sameProgram = false;
      stoppedAt = i;
    }
  }
  if (sameName) SetControlText(kName, name); else ClearControlText(kName);
  // multiByte is taken from the first run alone, so it is trusted for the title only when all runs
  // share the font name.
  SetControlText(kFontBox, Text(sameName && multiByte ? kDoubleByteText : kFontText));
  if (sameSize) SetControlReal(kSize, size, 0); else ClearControlText(kSize);
  if (sameChar) SetControlReal(kCharSpacing, charSpacing, 1); else ClearControlText(kCharSpacing);
  if (sameWord) SetControlReal(kWordSpacing, wordSpacing, 1); else ClearControlText(kWordSpacing);
  // type is the first run's code, and it may be used as a text offset here because every run
  // agreed on it.
  if (sameType) SetControlText(kType, Text(kTypeTexts + type)); else ClearControlText(kType);
  if (sameEmbedding) SetControlText(kEmbedding, Text(kEmbeddingTexts + embedding)); else ClearControlText(kEmbedding);
  // "()" names no program: the read-out stays empty.
  if (sameProgram && program.Length() > 2) SetControlText(kProgram, program); else ClearControlText(kProgram);
  EnableControl(kFontPicker, count > 0);
  // Paragraph text shows its alignment, other text the split buttons.
  const XAText* text = count > 0 ? run(std::max(stoppedAt, 0)).GetText() : nullptr;
  const bool paragraph = text && text->GetLayout() && text->GetLayout()->IsParagraph();
  ShowControl(kParagraphGroup, paragraph);
  // With nothing selected paragraph is false, so the split group is what remains on view, its two
  // buttons disabled below.
  ShowControl(kSplitGroup, !paragraph);
  if (paragraph) {
    // The cast is needed because text is held as a const pointer while the record is fetched
    // through a non-const call; the record is only read here.
    const int32_t code = const_cast<XAText*>(text)->GetParagraphRecord().GetAlignment();
    const int32_t* item = std::find(std::begin(kAlignments), std::end(kAlignments), code);
    // Turns the code back into a popup item: code 8 is found at index 3, "Justify". A code that
    // isn't in the table leaves the popup's value as it was.
    if (item != std::end(kAlignments)) SetControlValue(kAlignment, static_cast<int32_t>(item - kAlignments));
  }
  EnableControl(kSplitWords, count > 0);
  EnableControl(kSplitCharacters, count > 0);
}

// Size, spacing and alignment become actions on the selection, while splitting goes straight to
// the document session. The handler doesn't call Refresh itself.
void InspectorFontPage::OnControl(int32_t message) {
  switch (message) {
    case kSize: {
      const double value = GetControlReal(kSize);
      // NaN has to be caught before the clamp, because std::clamp would hand it back unchanged. An
      // entry of 0.5 or an unreadable one becomes 1, and 20000 becomes 10000.
      const double size = std::isnan(value) ? 1 : std::clamp(value, 1.0, 10000.0);
      ApplyInspectorLightAction(new XAVChangePointSize(XAVChangePointSize::kTo, size, 3));
      break;
    }
    case kFontPicker: ShowFontPicker(); break;
    // Spacing is passed on as read, without the range applied to the point size: a negative value
    // is meaningful and draws the characters closer together.
    case kCharSpacing: ApplyInspectorLightAction(new XAVChangeCharacterSpacing(GetControlReal(kCharSpacing), 3)); break;
    case kWordSpacing: ApplyInspectorLightAction(new XAVChangeWordSpacing(GetControlReal(kWordSpacing), 3)); break;
    case kSplitWords:
    case kSplitCharacters:
      // Splitting needs an open document; without a session the click does nothing.
      if (XADocSession* session = GetCurrentDocumentSession()) {
        if (message == kSplitWords)
          session->SplitInWords();
        else
          session->SplitInCharacters();
      }
      break;
    case kAlignment: {
      const int32_t item = GetControlValue(kAlignment);
      // The range test guards the table lookup, so a popup with no item chosen, such as a value of
      // -1, applies nothing.
      if (item >= 0 && item < 4) ApplyInspectorAction(new XAVSetParagraphAlignment(kAlignments[item]));
      break;
    }
    default: break;
  }
}
