/*
 * Counts what the selection, or failing that the current page, is made of and shows the figures
 * above three selection buttons. Refresh sends one statistics visitor through the selection or the
 * page content, then copies its results into captions and sets which buttons can be used.
 * OnControl hands a button press to the editing session and updates no caption itself. Session and
 * selection are fetched anew on each call, so no pointer to either outlives the call that uses it.
 */
#include "panels/inspector/InspectorStatisticsPage.h"

#include <cstdint>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "operations/actions/XAVStatisticsVisitor.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/elements/XAPage.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CurrentTool.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XASelection.h"
#include "tools/ToolHitTests.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
// The first text is the pattern "Graphics %1"; the next two fill its %1, giving for instance
// "Graphics on Page". The last one replaces the whole title instead of filling it.
constexpr int32_t kTitleText = 71822, kOnPageText = 71828, kInSelectionText = 71829, kNoDocumentText = 71830;

// Refresh writes by control id, so the ids here must stay equal to the header's enum. Control ids
// and text ids are separate numberings that overlap: control 71825 is the title's group box and
// shows text 71822, while text 71825 is "Shading". The number captions that start with text 71824
// read "123" until Refresh overwrites them. The second shading column stays "-", as only a count
// of shadings is shown.
constexpr auto kLayout = bob::Layout(
    bob::View(71800, kEnglish, {5, 50, 430, 225}, bob::State(bob::ControlState::kInvisible)),
    bob::GroupBox(71825, {5, 8, 420, 155}, bob::Text(71822), bob::Object(bob::ObjectType::kRectangle)),
    bob::Caption(71801, {145, 30, 60, 30}, bob::Text(71801), bob::Style(bob::TextStyle::kCaptionCentered)),
    bob::Caption(71802, {215, 30, 60, 30}, bob::Text(71802), bob::Style(bob::TextStyle::kCaptionCentered)),
    bob::Caption(71803, {60, 70, 80, 15}, bob::Text(71803), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::Caption(71804, {145, 70, 60, 15}, bob::Text(71824), bob::Style(bob::TextStyle::kCaptionCenteredBold)),
    bob::Caption(71805, {215, 70, 60, 15}, bob::Text(71824), bob::Style(bob::TextStyle::kCaptionCenteredBold)),
    bob::Caption(71806, {285, 70, 80, 15}, bob::Text(71806), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::Caption(71807, {60, 90, 80, 15}, bob::Text(71807), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::Caption(71808, {145, 90, 60, 15}, bob::Text(71824), bob::Style(bob::TextStyle::kCaptionCenteredBold)),
    bob::Caption(71809, {215, 90, 60, 15}, bob::Text(71824), bob::Style(bob::TextStyle::kCaptionCenteredBold)),
    bob::Caption(71810, {285, 90, 80, 15}, bob::Text(71810), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::Caption(71811, {60, 110, 80, 15}, bob::Text(71811), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::Caption(71812, {145, 110, 60, 15}, bob::Text(71824), bob::Style(bob::TextStyle::kCaptionCenteredBold)),
    bob::Caption(71813, {215, 110, 60, 15}, bob::Text(71824), bob::Style(bob::TextStyle::kCaptionCenteredBold)),
    bob::Caption(71814, {285, 110, 80, 15}, bob::Text(71814), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::Caption(71815, {60, 130, 80, 15}, bob::Text(71825), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::Caption(71816, {145, 130, 60, 15}, bob::Style(bob::TextStyle::kCaptionCenteredBold)),
    bob::Caption(71817, {215, 130, 60, 15}, bob::Text(71826), bob::Style(bob::TextStyle::kCaptionCenteredBold)),
    bob::Caption(71818, {285, 130, 80, 15}, bob::Text(71827), bob::Style(bob::TextStyle::kCaptionLeft)),
    bob::GroupBox(1, {5, 170, 420, 50}, bob::Text(71823), bob::Object(bob::ObjectType::kRectangle)),
    bob::TextButton(71819, {25, 190, 120, 22}, bob::Text(71819)),
    bob::TextButton(71820, {155, 190, 120, 22}, bob::Text(71820)),
    bob::TextButton(71821, {285, 190, 120, 22}, bob::Text(71821)), bob::EndView());

const GStringTableEntry kTexts[] = {
    {71801, "Total Number"}, {71802, "Maximum Length"}, {71803, "Path"},       {71806, "Anchor Points"},
    {71807, "Textline"},     {71810, "Characters"},     {71811, "Image"},      {71814, "Bytes"},
    {71819, "Select All"},   {71820, "Deselect All"},   {71821, "Expand Selection"},
    {71822, "Graphics %1"},  {71823, "Selection"},      {71824, "123"},        {71825, "Shading"},
    {71826, "-"},            {71827, ""},               {71828, "on Page"},    {71829, "in Selection"},
    {71830, "No Document"},
};

GText Text(int32_t id) { return GetLocalizedText(static_cast<uint32_t>(id)); }

// The current record when it is an editing session.
XADocSession* CurrentSession() {
  // The kind test has to come before the static cast, which checks nothing itself. A record of
  // another kind gives null, just like no record.
  XADocumentRecord* record = GetCurrentDocumentRecord();
  return record && record->GetKind() == kOrdinaryDocument ? static_cast<XADocSession*>(record) : nullptr;
}

// A count as the page shows it; counts beyond the caption's integers stop
// at the largest one.
int32_t Shown(int64_t count) { return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count); }
}  // namespace


void RegisterStatisticsPageLayout() {
  bob::RegisterLayout(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

InspectorStatisticsPage::InspectorStatisticsPage(UIPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition) {}

bool InspectorStatisticsPage::IsEnabled(int32_t tab) { return tab == 7 && GetToolState() == kToolSelect; }

void InspectorStatisticsPage::Refresh() {
  XASelection* selection = XASelection::GetCurrent();
  XADocSession* session = CurrentSession();
  GText title = Text(kTitleText);
  if (selection) {
    title.Format1(Text(kInSelectionText));
  } else if (session) {
    title.Format1(Text(kOnPageText));
  } else {
    title = Text(kNoDocumentText);
  }
  // The flag must agree with the branch taken below: true when a selection is visited, false for a
  // page.
  XAVStatisticsVisitor visitor(selection != nullptr);
  if (selection) {
    selection->RunOnPage(visitor);
  } else if (session) {
    // The page is asked for only when its content exists. Without content the visitor visits
    // nothing, though the title still says "on Page".
    XAPage* page = session->GetCurrentPageContent() ? session->GetCurrentPage() : nullptr;
    if (page) page->AcceptExecute(visitor);
  }
  // The visitor's counts are wider than a caption's integer, so each passes through Shown:
  // 3,000,000,000 appears as 2,147,483,647 and does not wrap to a negative number.
  SetControlNumber(kAnchorTotal, Shown(visitor.AnchorPoints().total));
  SetControlNumber(kAnchorLargest, Shown(visitor.AnchorPoints().largest));
  SetControlNumber(kTextTotal, Shown(visitor.TextBytes().total));
  SetControlNumber(kTextLargest, Shown(visitor.TextBytes().largest));
  SetControlNumber(kImageTotal, Shown(visitor.ImageBytes().total));
  SetControlNumber(kImageLargest, Shown(visitor.ImageBytes().largest));
  SetControlNumber(kShadings, Shown(visitor.Shadings()));
  SetControlText(kTitle, title);
  // These two buttons need a session that agrees, while Expand Selection goes by the selection
  // alone.
  EnableControl(kSelectAll, session && session->CanSelectAll());
  EnableControl(kDeselectAll, session && session->HasSelection());
  EnableControl(kExpandSelection, selection != nullptr);
}

void InspectorStatisticsPage::OnControl(int32_t message) {
  XADocSession* session = CurrentSession();
  // The buttons' state dates from the last Refresh, so the session is looked up again here, and a
  // press without one is dropped.
  if (!session) return;
  switch (message) {
    case kSelectAll: session->SelectAll(); break;
    case kDeselectAll: session->Deselect(); break;
    case kExpandSelection: ReselectRelated(*session); break;
    default: break;
  }
}
