/*
 * Runs the checks of the profile in use on the page in view and walks the user through the
 * results, one message and one object at a time. A refresh lists the checks of a linked report,
 * checks the page, opens the resulting report and settles the current check and hit; the texts,
 * buttons and selection are then brought up to date from that state. Buttons and keys either move
 * within the open results and redraw, or change the page and leave the rest to the refresh that
 * follows. The position is kept in one shared NavigatorState, which outlives the window.
 */
#include "panels/NavigatorPanel.h"

#include <iterator>
#include <vector>

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "operations/framework/XAVReportEntry.h"
#include "panels/ProfileControlPanel.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "plugin/services/GModuleRegistry.h"
#include "profiles/JobProfile.h"
#include "report/ProfileConversion.h"
#include "report/ReportDatabase.h"
#include "report/ReportNavigator.h"
#include "report/RunAndReport.h"
#include "session/XABatchState.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "session/XAReportRecord.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// These ids must match the entries registered in RegisterNavigatorResources. The text of
// kUsingText holds a %1, which Refresh fills with the profile's name.
constexpr uint32_t kTitleText = 6000, kNoProblemsText = 6001, kNoProfileTitle = 6002, kNoProfileMessage = 6003,
                   kWarningText = 6004, kErrorText = 6005, kNotCheckedDocumentText = 6006, kReportDocumentText = 6007,
                   kNotCheckedText = 6008, kUsingText = 6009, kNoDocumentText = 6010, kUnknownCheckText = 6011,
                   kUnsupportedObjectText = 6012;
// Records of objects the checks cannot look into carry these type codes.
constexpr int32_t kFirstUnsupported = 7, kLastUnsupported = 18;
// The operation kinds the page check leaves out: actions and fixes, gatherers.
constexpr int32_t kActionKind = 2, kGathererKind = 4, kCheckKind = 3;
// The hit index asks the next page load for the last or the first hit.
constexpr int32_t kLastHitMarker = -2, kFirstHitMarker = -3;
// The type code of the sequence built for a page check; the run sequence takes it over from the
// working one.
constexpr int32_t kCheckRunTypeCode = 1095;

bool IsUnsupportedCode(int32_t code) { return code >= kFirstUnsupported && code <= kLastUnsupported; }

// ---- layout and texts -----------------------------------------------------------

constexpr int32_t kEnUS = 0x656E5553, kDeDE = 0x64654445, kJaJA = 0x6A614A41;

// The window: the two status lines in their frame and the six buttons in
// theirs. The German and Japanese windows are 30 wider for their texts.
#define DV_NAVIGATOR_BUTTON(id, x, y, shift) kClassIconButton, id, 30, 4, (x) + (shift), y, 20, 20, 8, 1, id, 6, 1, 8, 0
// The shift widens the window and the status frame and moves the button frame right by the same
// amount. With 30 the window is 533 wide, the status frame 380, the button frame starts at 391 and
// button 4106 at 401. The hit buttons stand in one row, with the two check buttons stacked in the
// middle of it at the same x.
#define DV_NAVIGATOR_LAYOUT(language, shift)                                                                    \
  kClassWindow, NavigatorPanel::kDefinition, language, 30, 4, 100, 100, 503 + (shift), 70, 2, 1, 6000, 48, 1, \
      2, 1, kClassGroupBox, 4101, 30, 4, 5, 5, 350 + (shift), 59, 25, 1, 1, 0, kClassCaption,                 \
      NavigatorPanel::kSeverityLine, 30, 4, 13, 17, 335 + (shift), 15, 3, 1, 4060, 0, kClassCaption,          \
      NavigatorPanel::kMessageLine, 30, 4, 13, 36, 335 + (shift), 15, 0, kClassGroupBox, 4110, 30, 4,         \
      361 + (shift), 5, 136, 59, 25, 1, 1, 0, DV_NAVIGATOR_BUTTON(4106, 371, 25, shift),                             \
      DV_NAVIGATOR_BUTTON(4107, 395, 25, shift), DV_NAVIGATOR_BUTTON(4104, 419, 12, shift), DV_NAVIGATOR_BUTTON(4105, 419, 39, shift), \
      DV_NAVIGATOR_BUTTON(4108, 443, 25, shift), DV_NAVIGATOR_BUTTON(4109, 467, 25, shift), 0

constexpr int32_t kLayoutEnUS[] = {DV_NAVIGATOR_LAYOUT(kEnUS, 0)};
constexpr int32_t kLayoutDeDE[] = {DV_NAVIGATOR_LAYOUT(kDeDE, 30)};
constexpr int32_t kLayoutJaJA[] = {DV_NAVIGATOR_LAYOUT(kJaJA, 30)};
#undef DV_NAVIGATOR_LAYOUT
#undef DV_NAVIGATOR_BUTTON

// Runs at module init, and again from CreateWindowView when the layouts are not found. The table
// is static and the layouts are constants of the file, so their storage stays valid after the
// return.
void RegisterNavigatorResources() {
  static const GStringTableEntry kTexts[] = {
      {6000, "Tarlemo Dorvane Navigator Panel"},
      {6001, "No warnings or errors"},
      {6002, "Select a PDF Profile from the PDF Profile Panel"},
      {6003,
       "The document could not be checked because no PDF Profile is currently selected.\n\nPlease go to the PDF "
       "Profile Control Panel and select a PDF Profile first."},
      {6004, "Warning"},
      {6005, "Error"},
      {6006, "No checked document"},
      {6007, "This is a report document"},
      {6008, "This document is not checked"},
      {6009, " using %1"},
      {6010, "No document to check"},
      {6011, "Unknown check!"},
      {6012, "Unsupported object"},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
  RegisterDefinition(kLayoutEnUS, nullptr);
  RegisterDefinition(kLayoutDeDE, nullptr);
  RegisterDefinition(kLayoutJaJA, nullptr);
}

// Null until Instance() is first called. CloseNavigator tests this pointer instead of calling
// Instance(), so closing does not create a panel only to close it.
NavigatorPanel* gPanel = nullptr;
void CloseNavigator() {
  if (gPanel) gPanel->Close();
}

// The panel's module object, started at plug-in init.
GPluginModule gNavigatorModule(&RegisterNavigatorResources, &CloseNavigator);

// What the Navigator keeps while the plug-in is loaded: the check it shows,
// where it stands among the hits, and the page results of the last
// correction-editing report.
struct NavigatorState {
  // A type code of -1 means that no check is current; the texts, the buttons and the selection all
  // test for it.
  NavigatorCheck current;
  int32_t currentIndex = -1;  // in the page checks; used without report checks
  // Counts from 0 within the current check's hits on the page; -1 means no hit. Between GoToPage
  // and the next LoadPageResults it can hold one of the two markers instead.
  int32_t hitIndex = -1;
  int32_t hitCount = 0;
  // The page the results belong to, or -1. CheckCurrentPage compares against it so that the same
  // page is not run twice in a row.
  int32_t checkedPage = -1;
  // Set together with pageResults, which reads from it; the database must be dropped before this
  // document is closed.
  PDDoc correctionDocument = nullptr;
  bool ownsCorrectionDocument = false;  // opened here, not the run's own
  std::unique_ptr<ReportDatabase> pageResults;
  // Not owned, and kept across events. Code that acts on the document goes through
  // NavigatedSession() to get it.
  XADocSession* session = nullptr;
  NavigatorCheckList pageChecks;
};
NavigatorState& State() {
  static NavigatorState state;
  return state;
}

// With the type code and the hit index both at -1, UpdateButtons disables all six buttons. The hit
// count and the checked page are left as they are.
void ResetCurrentCheck() {
  NavigatorState& state = State();
  state.currentIndex = -1;
  state.hitIndex = -1;
  state.current = NavigatorCheck{};
}

// The navigated session while its document is still open.
XADocSession* NavigatedSession() {
  // The document may have closed since the pointer was stored, so it is looked up among the
  // document records first. Callers must be ready for null.
  XADocSession* session = State().session;
  return session && GetDocumentRecordIndex(session) ? session : nullptr;
}

// The record's message, read with the report data mode off.
GText MessageOf(XACosDict& record) {
  // The mode is not switched here. The callers turn it off before their loop over the records and
  // on again after it, so a new caller has to do the same.
  GText message;
  NavigatorPanel::DescribeResult(record, message);
  return message;
}

// The number of records of the check whose message is the check's text; a
// check whose message no record has any longer takes the first record's.
int32_t CountCheckHits(ReportDatabase& database, NavigatorCheck& check) {
  // The check is both input and output: its text may be replaced. Callers that must not change the
  // current check pass a copy, as UpdateTexts and SelectCurrentHit do.
  const int32_t records = database.GetArrayLength(check.typeCode);
  // This return comes before the mode is switched off, so the mode is untouched on this path.
  if (records <= 0) return 0;
  SetReportDataMode(false);
  GText first;
  auto count = [&] {
    int32_t hits = 0;
    for (int32_t i = 0; i < records; ++i) {
      XACosDict record = XACosDict::OpenChildAt(&database, check.typeCode, i);
      const GText message = MessageOf(record);
      if (i == 0) first = message;
      if (message == check.text) ++hits;
    }
    return hits;
  };
  int32_t hits = count();
  // For example, the check still has text A from another page while the records here read B, B, C.
  // The first count is 0, the text becomes B and the second count gives 2. With at least one
  // record the result is therefore at least 1.
  if (hits == 0) {
    check.text = first;
    hits = count();
  }
  SetReportDataMode(true);
  return hits;
}

// The index, among the check's records, of its (n+1)-th hit; 0 without one.
int32_t FindHitRecord(ReportDatabase& database, const NavigatorCheck& check, int32_t n) {
  // A negative index, such as "no hit" or a leftover marker, is read as the first hit.
  if (n < 0) n = 0;
  const int32_t records = database.GetArrayLength(check.typeCode);
  SetReportDataMode(false);
  int32_t found = 0;
  for (int32_t i = 0, seen = 0; i < records; ++i) {
    XACosDict record = XACosDict::OpenChildAt(&database, check.typeCode, i);
    if (MessageOf(record) != check.text) continue;
    // With messages B, C, B, check text B and n = 1, record 0 is passed over as hit 0, record 1
    // does not match, and record 2 is hit 1, so 2 is returned. An n beyond the last hit also gives
    // 0, which is why callers first make sure that there are hits.
    if (seen++ == n) {
      found = i;
      break;
    }
  }
  SetReportDataMode(true);
  return found;
}

// The report the document is linked to, when it has one.
XAReportRecord* LinkedReport(XADocumentRecord* record) {
  // A dynamic_cast of null yields null, so a document without a link needs no test of its own.
  return record ? dynamic_cast<XAReportRecord*>(record->FindLinked(kReportDocument)) : nullptr;
}

// The profile the page is checked with: the control panel's choice while
// View Problems is on, else the linked report's.
JobProfile* ProfileInUse(XADocSession& session) {
  // View Problems wins even when a report is linked. Either way the result can be null: no control
  // panel, no selected entry, or no report.
  if (session.IsViewProblems()) {
    ProfileControlPanel* panel = GetProfileControlPanel();
    return panel ? panel->GetSelectedEntry() : nullptr;
  }
  XAReportRecord* report = LinkedReport(&session);
  return report ? report->GetProfile() : nullptr;
}

// The report runs and the report records reach the Navigator through the
// report's service.
[[maybe_unused]] const bool gServiceInstalled = (SetReportNavigatorService(ReportNavigatorService{
                                                     [] { NavigatorPanel::Instance().ReleaseResults(); },
                                                     &NavigatorPanel::DescribeResult,
                                                     [](int32_t key, const GText& text) {
                                                       NavigatorPanel::Instance().SetCurrentCheck(key, text);
                                                     },
                                                     [] { NavigatorPanel::Instance().Show(); },
                                                 }),
                                                 true);
}  // namespace

// ---- the check list --------------------------------------------------------------

int32_t NavigatorCheckList::IndexOf(const NavigatorCheck& check) const {
  // Both the type code and the text must match. Append does not look for duplicates, so
  // CollectChecks calls this first to keep the entries distinct.
  for (size_t i = 0; i < fChecks.size(); ++i)
    if (fChecks[i] == check) return static_cast<int32_t>(i);
  return -1;
}

// ---- the panel ---------------------------------------------------------------------

NavigatorPanel& NavigatorPanel::Instance() {
  // Kept while the plug-in is loaded; closing deletes only the window.
  if (!gPanel) gPanel = new NavigatorPanel;
  return *gPanel;
}

NavigatorPanel::NavigatorPanel() : UIDialog(kDefinition, 0) {}

NavigatorPanel::~NavigatorPanel() {
  // The listener goes first, so that no document or page event reaches the panel while its window
  // is being closed.
  fListener.reset();
  Close();
}

void NavigatorPanel::DescribeResult(XACosDict& record, GText& out) {
  ParamKeyRef name{};
  // A record without the name is treated as type code 0, which lies outside the unsupported range.
  const int32_t typeCode = record.GetName(kRecordActionIdKey, name) ? name.key : 0;
  // The operation is made only to word the message and is deleted on leaving the block.
  if (std::unique_ptr<XAVOperation> operation{CreateOperationByType(typeCode)}) {
    operation->GetReportName(record, out);
    return;
  }
  CopyLocalizedText(IsUnsupportedCode(typeCode) ? kUnsupportedObjectText : kUnknownCheckText, out);
}

// Only stores the check; nothing is redrawn. The next LoadPageResults looks it up among the page's
// checks and keeps it if it is there, else it falls back to the first.
void NavigatorPanel::SetCurrentCheck(int32_t typeCode, const GText& text) {
  State().current.typeCode = typeCode;
  State().current.text = text;
}

const NavigatorCheck& NavigatorPanel::GetCurrentCheck() const { return State().current; }

bool NavigatorPanel::OpenPageResults(int32_t page) {
  // The state has room for one report, so the previous one is let go before another is taken.
  ReleaseResults();
  NavigatorState& state = State();
  // The last correction run keeps its report open with the results in it;
  // without that the file is opened.
  PDDoc document = GetReportRunState().correctionDocument;
  // Decided before the file is opened, because ReleaseResults may close only a document opened
  // here. The run's own document is merely borrowed.
  state.ownsCorrectionDocument = document == nullptr;
  if (!document) {
    ASPathName path = CreateHostPathName(ReportOutputFile(ReportRunKind::kCorrectionEditing));
    if (!path) return false;
    RunInHostFrame([&] { document = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true); });
    // The path is needed for the open call alone and is released whether or not that call
    // succeeded.
    ASFileSysReleasePath(ASGetDefaultFileSys(), path);
    if (!document) return false;
  }
  // Results are read, never made: a file without a database holds none.
  if (!ReportDatabase::IsPresentIn(document)) {
    // The document is not yet in the state, so ReleaseResults could not close it later; it has to
    // be closed on this path.
    if (state.ownsCorrectionDocument) RunInHostFrame([&] { PDDocClose(document); });
    return false;
  }
  state.correctionDocument = document;
  state.pageResults = std::make_unique<ReportDatabase>(document, false);
  state.checkedPage = page;
  return true;
}

ReportDatabase* NavigatorPanel::GetPageResults() const { return State().pageResults.get(); }
int32_t NavigatorPanel::GetCheckedPage() const { return State().checkedPage; }

void NavigatorPanel::ReleaseResults() {
  NavigatorState& state = State();
  // Open page results are the sign that there is something to release. Without them the session
  // and the checked page keep their values, which CheckCurrentPage relies on when it has just set
  // them.
  if (!state.pageResults) return;
  // The database goes before the document it reads is closed.
  state.pageResults.reset();
  PDDoc closing = state.ownsCorrectionDocument ? state.correctionDocument : nullptr;
  // The state is cleared before the host is called, so a nested call to this method during the
  // close finds nothing left to release.
  state.correctionDocument = nullptr;
  if (closing) RunInHostFrame([&] { PDDocClose(closing); });
  state.session = nullptr;
  // Forgetting the page lets the next refresh check it again even if the view has not moved.
  state.checkedPage = -1;
}

UIViewObject* NavigatorPanel::CreateWindowView() {
  // The layouts are there whenever the toolkit runs, also when it started
  // after the module's init.
  if (!FindDefinition(kDefinition)) RegisterNavigatorResources();
  UIViewObject* window = UIDialog::CreateWindowView();
  if (!window) return nullptr;
  // The listener lives as long as the window: made here, and dropped in OnClosing.
  fListener = std::make_unique<Listener>();
  fListener->ListenCoalesced(kBroadcastRecord);
  fListener->ListenCoalesced(kBroadcastPage);
  return window;
}

void NavigatorPanel::OnBroadcast() {
  if (HasWindow()) Activate();
}

void NavigatorPanel::OnClosing() {
  // Dropped before the mode is toggled below, so events from the toggle do not come back to a
  // window that is closing.
  fListener.reset();
  if (fTurningModeOff) return;
  // The window closing while View Problems is on turns the mode off, which
  // closes the window again: that second close goes through.
  XADocumentRecord* record = GetCurrentDocumentRecord();
  auto* session = record && record->GetKind() == kOrdinaryDocument ? dynamic_cast<XADocSession*>(record) : nullptr;
  if (!session || !session->IsViewProblems()) return;
  // Toggling closes the window and so enters OnClosing a second time; the flag makes that inner
  // call return early instead of toggling the mode back.
  fTurningModeOff = true;
  session->ToggleViewProblems();
  fTurningModeOff = false;
}

void NavigatorPanel::Refresh() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  GText title(GetLocalizedText(kTitleText));
  // For states without results: shows the message under the word "Warning" and clears the current
  // check, which leaves the buttons disabled.
  auto showState = [this](uint32_t message) {
    SetControlText(kSeverityLine, GetLocalizedText(kWarningText));
    SetControlText(kMessageLine, GetLocalizedText(message));
    ResetCurrentCheck();
  };
  auto titleUsing = [&title](const GText& profileName) {
    GText text(GetLocalizedText(kUsingText));
    text.Format1(profileName);
    title.Append(text);
  };
  if (!record) {
    showState(kNoDocumentText);
  } else if (record->GetKind() == kOrdinaryDocument) {
    auto* session = dynamic_cast<XADocSession*>(record);
    XAReportRecord* report = LinkedReport(record);
    if (session && (session->IsViewProblems() || report)) {
      JobProfile* profile = ProfileInUse(*session);
      // The dots stand in the title when no profile is chosen, giving "using ..." after the
      // panel's name.
      GText name("...");
      if (profile) profile->GetName(name);
      titleUsing(name);
      // Has to run before the three updates below, which only read the state that it settles.
      LoadPageResults();
    } else {
      showState(kNotCheckedText);
    }
  } else if (record->GetKind() == kReportDocument) {
    showState(kReportDocumentText);
  }
  if (record && GetRootView()) GetRootView()->SetText(title);
  UpdateTexts();
  UpdateButtons();
  SelectCurrentHit();
}

// The order matters. Releasing first resets the checked page, so that CheckCurrentPage will run;
// the report's checks are collected before the run and stay available even if it yields nothing.
void NavigatorPanel::LoadPageResults() {
  ReleaseResults();
  CollectReportChecks();
  if (!CheckCurrentPage()) return;
  NavigatorState& state = State();
  // Page and session are copied because OpenPageResults starts with ReleaseResults, which wipes
  // both when results are open.
  const int32_t page = state.checkedPage;
  XADocSession* session = state.session;
  if (!OpenPageResults(page)) return;
  state.session = session;
  CollectChecks(*state.pageResults, state.pageChecks, false);
  // The results stay open here. That is how UpdateTexts tells a page that was checked and has no
  // problems from a page without results.
  if (state.pageChecks.Count() == 0) {
    ResetCurrentCheck();
    state.hitCount = 0;
    return;
  }
  // Keeps the user on the same check from page to page when the new page has it too; otherwise the
  // page's first check is taken.
  int32_t position = state.pageChecks.IndexOf(state.current);
  if (position < 0) position = 0;
  state.currentIndex = position;
  state.current = state.pageChecks.At(position);
  state.hitCount = CountCheckHits(*state.pageResults, state.current);
  int32_t& hit = state.hitIndex;
  // The markers must be resolved before the test for negative values, or -2 would end up as the
  // first hit. With 3 hits, -3 becomes 0, -2 becomes 2, and an old index of 5 is cut to 2. Without
  // hits the index is -1.
  if (hit == kFirstHitMarker) hit = 0;
  if (hit == kLastHitMarker) hit = state.hitCount - 1;
  if (hit < 0) hit = 0;
  if (hit > state.hitCount - 1) hit = state.hitCount - 1;
  if (state.hitCount < 1) hit = -1;
}

void NavigatorPanel::CollectReportChecks() {
  // The two lists run in parallel and are cleared together, also when no report is found, so no
  // checks of a previous document linger.
  fReportChecks.Clear();
  fPageSets.clear();
  XAReportRecord* report = LinkedReport(GetCurrentDocumentRecord());
  PDDoc reportDocument = report ? report->GetHostDocument() : nullptr;
  if (!ReportDatabase::IsPresentIn(reportDocument)) return;
  // Needed only while collecting: the lists hold their own copies of the messages and page ranges,
  // so the database can go at the end of this method.
  ReportDatabase database(reportDocument, false);
  CollectChecks(database, fReportChecks, true);
}

bool NavigatorPanel::CheckCurrentPage() {
  NavigatorState& state = State();
  XADocumentRecord* record = GetCurrentDocumentRecord();
  auto* session = record && record->GetKind() == kOrdinaryDocument ? dynamic_cast<XADocSession*>(record) : nullptr;
  if (!session) return false;
  state.session = session;
  const int32_t page = session->GetCurrentPageNumber();
  // False here makes LoadPageResults stop without opening any results. ReleaseResults sets the
  // page to -1 when it drops results, so a normal refresh gets past this test.
  if (page == state.checkedPage) return false;
  state.checkedPage = page;

  // Every check and selection of the profile in use (and of the Action
  // List the linked report carries), without its fixes, actions and
  // gatherers, on this page only.
  XAVActionSequence working(kCheckRunTypeCode, -1, -1, -1);
  if (XAReportRecord* report = LinkedReport(session))
    if (XAVActionSequence* embedded = report->OpenEmbeddedActionLists())
      for (int32_t i = 0; i < embedded->Count(); ++i)
        if (XAVOperation* clone = embedded->At(i)->Clone()) working.Append(clone);
  // The profile's operations follow those cloned from the report's Action Lists, so both end up in
  // one sequence and are filtered together below.
  ConvertSettingsToActions(working, ProfileInUse(*session));
  // The checks and selections move to the run; the rest goes.
  XAVActionSequence run(working.GetTypeCode(), -1, -1, -1);
  for (int32_t i = 0; i < working.Count(); ++i) {
    XAVOperation* operation = working.At(i);
    const int32_t kind = operation->GetKind();
    if (kind == kActionKind || kind == kGathererKind)
      delete operation;
    else
      run.Append(operation);
  }
  // Each pointer in the list has by now been deleted or handed to the run, so the list is emptied
  // before the working sequence is destroyed.
  working.Items().RemoveAll();
  run.SetParameters(0, page, page);
  // The checked page is already set, so another refresh on the same page returns above and does
  // not raise this alert again.
  if (run.Count() == 0) {
    ShowAlert(kNoProfileTitle, kNoProfileMessage, 2, kAlertOK, 0, 0, GBytes(), 0);
    return false;
  }
  const ReportRunResult result =
      RunAndReport(session->GetHostDocument(), page, page, nullptr, nullptr, false, false, &run);
  // A run that never started leaves its operations with the sequence.
  if (result == ReportRunResult::kNothingRun && !XABatchState::Instance().IsCancelled()) run.Clear();
  return true;
}

// Makes one entry for each distinct pair of key and message. Page sets may be asked for only with
// the report's list, because CurrentPageSet uses that list's positions to index them.
void NavigatorPanel::CollectChecks(ReportDatabase& database, NavigatorCheckList& list, bool withPageSets) {
  list.Clear();
  if (withPageSets) fPageSets.clear();
  std::vector<int32_t> keys;
  database.ListKeys(keys);
  // Only the keys of checks, and those of objects the checks could not
  // look into.
  std::vector<int32_t> kept;
  // Walking backwards and inserting at the front keeps the database's order. For keys 3, 9, 20
  // with 9 dropped, the list goes from 20 to 3, 20.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    std::unique_ptr<XAVOperation> operation{CreateOperationByType(*key)};
    // A key with a registered operation counts only if that is a check; a key without one counts
    // only if it is an unsupported object code.
    if (operation ? operation->GetKind() == kCheckKind : IsUnsupportedCode(*key)) kept.insert(kept.begin(), *key);
  }
  SetReportDataMode(false);
  for (int32_t key : kept) {
    const int32_t records = database.GetArrayLength(key);
    for (int32_t i = 0; i < records; ++i) {
      XACosDict record = XACosDict::OpenChildAt(&database, key, i);
      const NavigatorCheck entry{key, MessageOf(record)};
      GRangeList pages;
      const bool hasPages = withPageSets && record.GetRangeList(kRecordPageRangeKey, pages);
      const int32_t at = list.IndexOf(entry);
      if (at < 0) {
        list.Append(entry);
        // An entry without pages still gets a null set, since the position of a check must be the
        // position of its set.
        if (withPageSets) fPageSets.push_back(hasPages ? std::make_unique<GRangeList>(pages) : nullptr);
      } else if (hasPages) {
        // Later records with the same message add their pages to the first one's set. Two records
        // on pages 2 and 5 give one check with both pages.
        std::unique_ptr<GRangeList>& set = fPageSets[static_cast<size_t>(at)];
        if (!set) set = std::make_unique<GRangeList>();
        set->AddList(pages);
      }
    }
  }
  SetReportDataMode(true);
}

const GRangeList* NavigatorPanel::CurrentPageSet() const {
  // Null has two causes: the current check is not in the linked report, or its records name no
  // pages. Callers treat both as having no other page to go to.
  const int32_t at = fReportChecks.IndexOf(State().current);
  return at < 0 ? nullptr : fPageSets[static_cast<size_t>(at)].get();
}

void NavigatorPanel::GoToPage(int32_t page, int32_t hitMarker) {
  // Stored before the view moves, because the refresh set off by the page change reads it to
  // choose the hit.
  State().hitIndex = hitMarker;
  if (XADocSession* session = NavigatedSession()) session->SetCurrentPageOfView(page);
}

bool NavigatorPanel::StepCheck(int32_t step) {
  NavigatorState& state = State();
  // Without report checks the step stays within the current page's list and never changes the
  // page.
  if (fReportChecks.Count() == 0) {
    const int32_t to = state.currentIndex + step;
    if (to < 0 || to >= state.pageChecks.Count()) return false;
    state.currentIndex = to;
    state.current = state.pageChecks.At(to);
  } else {
    // A check missing from the report's list steps forward to its first.
    const int32_t at = fReportChecks.IndexOf(state.current);
    // For a check not in the list, at is -1, so a forward step lands on 0; a backward step is
    // refused.
    const int32_t to = at + step;
    if ((step < 0 && at < 0) || to < 0 || to >= fReportChecks.Count()) return false;
    state.current = fReportChecks.At(to);
    // The new check starts on the first page with its hits.
    int32_t first = -1, last = -1;
    if (const GRangeList* pages = fPageSets[static_cast<size_t>(to)].get()) {
      pages->Bounds(first, last);
      // If the new check starts on page 2 while page 4 is checked, the view goes to page 2. The
      // result is false so that the caller does not redraw with page 4's results; the refresh
      // finds the check by the value stored above.
      if (first != state.checkedPage) {
        GoToPage(first, kFirstHitMarker);
        return false;
      }
    }
  }
  // On the same page the open results still hold, so only the hits are counted anew.
  state.hitCount = state.pageResults ? CountCheckHits(*state.pageResults, state.current) : 0;
  state.hitIndex = 0;
  return true;
}

// Redraws from the results already open, without running the check again as Refresh would.
void NavigatorPanel::RefreshViewPart() {
  UpdateTexts();
  UpdateButtons();
  SelectCurrentHit();
}

void NavigatorPanel::OnMessage(int32_t message, void* data) {
  // Ids other than the six buttons fall through the switch there, and the base class gets the
  // message in either case.
  OnControl(message);
  UIDialog::OnMessage(message, data);
}

void NavigatorPanel::OnControl(int32_t id) {
  NavigatorState& state = State();
  const GRangeList* pages = fReportChecks.Count() != 0 ? CurrentPageSet() : nullptr;
  const bool withReport = fReportChecks.Count() != 0;
  switch (id) {
    case kPreviousCheck:
    case kNextCheck:
      if (StepCheck(id == kNextCheck ? 1 : -1)) RefreshViewPart();
      return;
    case kFirstHit:
    case kLastHit: {
      if (withReport) {
        if (!pages) return;
        int32_t first = -1, last = -1;
        pages->Bounds(first, last);
        const int32_t target = id == kFirstHit ? first : last;
        // The first or last hit may be on another page. Then only the marker is passed on, as the
        // number of hits there is not known until that page has been checked.
        if (target != state.checkedPage) {
          GoToPage(target, id == kFirstHit ? kFirstHitMarker : kLastHitMarker);
          return;
        }
      }
      state.hitIndex = id == kFirstHit ? 0 : state.hitCount - 1;
      RefreshViewPart();
      return;
    }
    case kPreviousHit:
      if (state.hitIndex > 0) {
        --state.hitIndex;
        RefreshViewPart();
      } else if (pages && pages->Previous(state.checkedPage) != state.checkedPage) {
        GoToPage(pages->Previous(state.checkedPage), kLastHitMarker);
      }
      return;
    case kNextHit:
      if (state.hitIndex < state.hitCount - 1) {
        ++state.hitIndex;
        RefreshViewPart();
      } else if (pages && pages->Next(state.checkedPage) != state.checkedPage) {
        GoToPage(pages->Next(state.checkedPage), kFirstHitMarker);
      }
      return;
    default:
      return;
  }
}

bool NavigatorPanel::HandleKey(const UIKeyMessage& event) {
  static const std::pair<uint32_t, int32_t> kKeys[] = {{kKeyHome, kFirstHit},  {kKeyLeft, kPreviousHit},
                                                       {kKeyRight, kNextHit},  {kKeyEnd, kLastHit},
                                                       {kKeyUp, kPreviousCheck}, {kKeyDown, kNextCheck}};
  for (const auto& [key, button] : kKeys) {
    if (!IsKeyDown(event, key)) continue;
    // A key on a disabled button does nothing, but it is taken.
    if (IsControlEnabled(button)) OnControl(button);
    return true;
  }
  return UIDialog::HandleKey(event);
}

void NavigatorPanel::UpdateTexts() {
  NavigatorState& state = State();
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetKind() != kOrdinaryDocument) return;
  auto* session = dynamic_cast<XADocSession*>(record);
  // In these cases Refresh has already written its own message, which must not be overwritten.
  if (!session || (!session->IsViewProblems() && !LinkedReport(record))) return;
  if (!state.pageResults) {
    SetControlText(kSeverityLine, GetLocalizedText(kNotCheckedDocumentText));
    ClearControlText(kMessageLine);
    return;
  }
  if (state.current.typeCode == -1) {
    SetControlText(kSeverityLine, GetLocalizedText(kNoProblemsText));
    ClearControlText(kMessageLine);
    return;
  }
  // A copy, because CountCheckHits may replace the text of the check it is given.
  NavigatorCheck check = state.current;
  if (CountCheckHits(*state.pageResults, check) > 0) {
    bool warning = true;
    if (!IsUnsupportedCode(check.typeCode)) {
      const int32_t index = FindHitRecord(*state.pageResults, state.current, state.hitIndex);
      SetReportDataMode(false);
      XACosDict record = XACosDict::OpenChildAt(state.pageResults.get(), check.typeCode, index);
      ParamKeyRef severity{};
      // A record that does not name its severity is shown as a warning.
      warning = !record.GetName(kRecordActionTypeKey, severity) || severity.key == kActionTypeWarning;
      SetReportDataMode(true);
    } else {
      // For unsupported objects the severity follows from the code itself: odd codes are warnings
      // and even ones errors, so 7 is a warning and 8 an error.
      warning = check.typeCode % 2 == 1;
    }
    SetControlText(kSeverityLine, GetLocalizedText(warning ? kWarningText : kErrorText));
  }
  SetControlText(kMessageLine, state.current.text);
}

void NavigatorPanel::UpdateButtons() {
  NavigatorState& state = State();
  const bool ready = state.current.typeCode != -1 && state.pageResults != nullptr;
  const bool withReport = fReportChecks.Count() != 0;
  // A current check missing from the report gives -1. Previous is then disabled and Next enabled,
  // which matches StepCheck moving forward to the first entry.
  const int32_t at = withReport ? fReportChecks.IndexOf(state.current) : state.currentIndex;
  const int32_t last = (withReport ? fReportChecks.Count() : state.pageChecks.Count()) - 1;
  EnableControl(kPreviousCheck, ready && at > 0);
  EnableControl(kNextCheck, ready && at < last);
  const GRangeList* pages = withReport ? CurrentPageSet() : nullptr;
  const bool hits = state.hitIndex != -1 && state.pageResults != nullptr;
  // First and Previous share this condition, Next and Last the other one. On hit 0 of 3, with the
  // check found on this page only, the first pair is off and the second on.
  const bool earlier =
      hits && (state.hitIndex > 0 || (pages && pages->Previous(state.checkedPage) != state.checkedPage));
  const bool later = hits && (state.hitIndex < state.hitCount - 1 ||
                              (pages && pages->Next(state.checkedPage) != state.checkedPage));
  EnableControl(kFirstHit, earlier);
  EnableControl(kPreviousHit, earlier);
  EnableControl(kNextHit, later);
  EnableControl(kLastHit, later);
}

void NavigatorPanel::SelectCurrentHit() {
  NavigatorState& state = State();
  XADocSession* session = NavigatedSession();
  // Stays null unless each step below succeeds; SelectElement then just clears the selection, so
  // the previous hit does not remain marked.
  XAElement* element = nullptr;
  if (session && state.current.typeCode != -1 && state.pageResults && state.hitIndex >= 0) {
    NavigatorCheck check = state.current;
    if (CountCheckHits(*state.pageResults, check) > 0) {
      const int32_t index = FindHitRecord(*state.pageResults, state.current, state.hitIndex);
      SetReportDataMode(false);
      XACosDict record = XACosDict::OpenChildAt(state.pageResults.get(), state.current.typeCode, index);
      XAObjectRef ref;
      int32_t objectKind = 0;
      // The second key is tried only when the first gives no reference.
      const bool located = record.GetObjectRef(kRecordReferenceKey, ref) || record.GetObjectRef(kRecordFirstKey, ref);
      SetReportDataMode(true);
      XADocument* model = session->GetDocumentModel();
      XAPage* page = model ? model->GetPage(state.checkedPage) : nullptr;
      // Only records of graphic elements can be selected, and the page model must be available to
      // find the element from the three paths of the reference.
      if (located && record.GetInt(kRecordKindKey, objectKind) && objectKind == kRecordGraphicElement && page)
        element = FindElementByPaths(*page, ref.paths[0], ref.paths[1], ref.paths[2]);
    }
  }
  SelectElement(element);
}

void NavigatorPanel::SelectElement(XAElement* element) {
  XADocSession* session = NavigatedSession();
  if (!session) return;
  XASelection& selection = session->GetSelection();
  selection.Clear();
  if (element) {
    selection.Add(element, false, true);
    ASFixedRect bounds;
    XASelection::GetFixedBounds(selection, bounds);
    session->ScrollToRect(bounds, 5);
  }
  // Sent also when nothing was added, so that the clearing of the old selection is announced too.
  selection.Notify();
}
