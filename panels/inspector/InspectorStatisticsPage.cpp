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
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr int32_t kTitleText = 71822, kOnPageText = 71828, kInSelectionText = 71829, kNoDocumentText = 71830;

#define CAPTION(id, x, y, w, h, text, style) kClassCaption, id, 30, 4, x, y, w, h, 2, 1, text, 3, 1, style, 0
#define LABEL(id, x, y, text) kClassCaption, id, 30, 4, x, y, 80, 15, 2, 1, text, 3, 1, 4030, 0
#define COUNT(id, x, y) CAPTION(id, x, y, 60, 15, 71824, 4061)
#define BUTTON(id, x) kClassTextButton, id, 30, 4, x, 190, 120, 22, 2, 1, id, 0
constexpr int32_t kLayout[] = {
    kClassView, 71800, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    kClassGroupBox, 71825, 30, 4, 5, 8, 420, 155, 2, 1, 71822, 24, 1, 1, 0,
    CAPTION(71801, 145, 30, 60, 30, 71801, 4040), CAPTION(71802, 215, 30, 60, 30, 71802, 4040),
    LABEL(71803, 60, 70, 71803), COUNT(71804, 145, 70), COUNT(71805, 215, 70), LABEL(71806, 285, 70, 71806),
    LABEL(71807, 60, 90, 71807), COUNT(71808, 145, 90), COUNT(71809, 215, 90), LABEL(71810, 285, 90, 71810),
    LABEL(71811, 60, 110, 71811), COUNT(71812, 145, 110), COUNT(71813, 215, 110), LABEL(71814, 285, 110, 71814),
    LABEL(71815, 60, 130, 71825), kClassCaption, 71816, 30, 4, 145, 130, 60, 15, 3, 1, 4061, 0,
    CAPTION(71817, 215, 130, 60, 15, 71826, 4061), LABEL(71818, 285, 130, 71827),
    kClassGroupBox, 1, 30, 4, 5, 170, 420, 50, 2, 1, 71823, 24, 1, 1, 0,
    BUTTON(71819, 25), BUTTON(71820, 155), BUTTON(71821, 285),
    0};
#undef CAPTION
#undef LABEL
#undef COUNT
#undef BUTTON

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
  XADocumentRecord* record = GetCurrentDocumentRecord();
  return record && record->GetKind() == kOrdinaryDocument ? static_cast<XADocSession*>(record) : nullptr;
}

// A count as the page shows it; counts beyond the caption's integers stop
// at the largest one.
int32_t Shown(int64_t count) { return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count); }
}  // namespace

void RegisterStatisticsPageLayout() {
  RegisterDefinition(kLayout, nullptr);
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
  XAVStatisticsVisitor visitor(selection != nullptr);
  if (selection) {
    selection->RunOnPage(visitor);
  } else if (session) {
    XAPage* page = session->GetCurrentPageContent() ? session->GetCurrentPage() : nullptr;
    if (page) page->AcceptExecute(visitor);
  }
  SetControlNumber(kAnchorTotal, Shown(visitor.AnchorPoints().total));
  SetControlNumber(kAnchorLargest, Shown(visitor.AnchorPoints().largest));
  SetControlNumber(kTextTotal, Shown(visitor.TextBytes().total));
  SetControlNumber(kTextLargest, Shown(visitor.TextBytes().largest));
  SetControlNumber(kImageTotal, Shown(visitor.ImageBytes().total));
  SetControlNumber(kImageLargest, Shown(visitor.ImageBytes().largest));
  SetControlNumber(kShadings, Shown(visitor.Shadings()));
  SetControlText(kTitle, title);
  EnableControl(kSelectAll, session && session->CanSelectAll());
  EnableControl(kDeselectAll, session && session->HasSelection());
  EnableControl(kExpandSelection, selection != nullptr);
}

void InspectorStatisticsPage::OnControl(int32_t message) {
  XADocSession* session = CurrentSession();
  if (!session) return;
  switch (message) {
    case kSelectAll: session->SelectAll(); break;
    case kDeselectAll: session->Deselect(); break;
    case kExpandSelection: ReselectRelated(*session); break;
    default: break;
  }
}
