/*
 * Counts the pages and items of a run, turns them into one position in hundredths of an item, and
 * shows it through a progress object, a callback and a status line. Configure sets the figures,
 * Begin resets the counters, Step moves on by whole pages or items, and SetFraction moves within
 * an item. A stop request is kept in the reporter's own flag and, when a batch is attached, asked
 * of the batch as well.
 */
#include "session/ProgressReporter.h"

#include <cstring>
#include <string>

#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/HostVersion.h"
#include "platform/win/WinSystem.h"
#include "session/CoreLibrary.h"
#include "session/ProgressFactorySlot.h"
#include "session/XABatchState.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/View.h"

namespace {
ProgressReporter* gReporter = nullptr;
constexpr uint64_t kPollInterval = 500;
// The page model reports a fraction for every element it visits: the clock
// is read at one report in this many, the stop already asked at every one.
constexpr int32_t kReportsPerClockRead = 16;

// Milliseconds in 32 bits, widened: the count still starts again at 0 after about 49.7 days.
uint64_t Now() { return GetTickCount(); }
}  // namespace

// ---- Progress objects --------------------------------------------------------

WaitCursorProgress::WaitCursorProgress() { BeginWaitCursor(); }
WaitCursorProgress::~WaitCursorProgress() { EndWaitCursor(); }

MonitorProgress::MonitorProgress() {
  fMonitor = AVAppGetDocProgressMonitor(&fClientData);
  if (fMonitor && fMonitor->beginOperation) fMonitor->beginOperation(fClientData);
}

MonitorProgress::~MonitorProgress() {
  if (fMonitor && fMonitor->endOperation) fMonitor->endOperation(fClientData);
}

// Sets the position that must be passed before the bar moves again, the end of the current
// thousandth of the range. With range 20000 and position 50, 1000 × 50 / 20000 is cut to 2, one
// more makes 3, and the threshold is 60. A range of 0 is divided as 1 and gives 0.
void MonitorProgress::Recompute() {
  const double range = Range() > 0 ? Range() : 0;
  if (Position() > 0)
    fThreshold = static_cast<int32_t>((1 + static_cast<int64_t>(1000.0 * Position() / (range > 0 ? range : 1))) *
                                      range * 0.001);
  else
    fThreshold = static_cast<int32_t>(range * 0.001);
}

void MonitorProgress::OnRangeChanged() {
  if (fMonitor && fMonitor->setDuration) fMonitor->setDuration(Range(), fClientData);
  Recompute();
}

void MonitorProgress::OnPositionChanged() {
  if (Position() <= fThreshold) return;
  if (fMonitor && fMonitor->setCurrValue) {
    fMonitor->setCurrValue(Position(), fClientData);
    ++fUpdates;
  }
  Recompute();
}

void MonitorProgress::OnStatusTextChanged() {
  if (!fMonitor || !fMonitor->setText || !HostIsAtLeast5()) return;
  GText unicode = StatusText();
  unicode.EnsureUnicode();
  // Length counts bytes, two to a UTF-16 unit; the copy adds the terminating zero that the host
  // call needs.
  std::u16string text(static_cast<size_t>(unicode.Length() / 2), u'\0');
  if (!text.empty()) std::memcpy(text.data(), unicode.Data(), text.size() * 2);
  ASText hostText = ASTextFromUnicode(text.c_str());
  fMonitor->setText(hostText, fClientData);
  ASTextDestroy(hostText);
}

GProgressBase* CreateProgress(int32_t kind) {
  ProgressFactoryInterface* factory = GetProgressFactory();
  switch (kind) {
    case kSilentProgress:
      return new SilentProgress;
    // The visible kinds come from the factory the plug-in installed; without
    // one they are made here.
    case kWaitCursorProgress:
      return factory ? factory->CreateWaitCursorProgress() : new WaitCursorProgress;
    case kMonitorProgress:
      return factory ? factory->CreateMonitorProgress() : new MonitorProgress;
    default:
      return nullptr;
  }
}

// ---- Reporter ----------------------------------------------------------------

ProgressReporter& ProgressReporter::Instance() {
  if (!gReporter) gReporter = new ProgressReporter;
  return *gReporter;
}

void ProgressReporter::ClearInstance() { gReporter = nullptr; }

void ProgressReporter::DestroyInstance() {
  delete gReporter;
  gReporter = nullptr;
}

ProgressReporter::~ProgressReporter() { delete fProgress; }

void ProgressReporter::Configure(GProgressBase* progress, int32_t firstPage, int32_t pageCount, int32_t itemCount,
                                 const GText& title) {
  if (progress != fProgress) delete fProgress;
  fProgress = progress;
  fFirstPage = firstPage;
  fPageCount = pageCount;
  fItemCount = itemCount;
  fPagesDone = fItemsDone = fPosition = 0;
  // Each item counts 100, which leaves room for fractions: 3 pages of 4 items give 1200.
  fRange = pageCount * itemCount * 100;
  fTitle = title;
  if (fProgress) {
    fProgress->SetRange(fRange);
    fProgress->Advance(0);
    fProgress->SetStatusText(title);
  }
}

void ProgressReporter::AttachBatch(XABatchState* batch) {
  fBatch = batch;
  fNextPoll = Now() + kPollInterval;
}

void ProgressReporter::ConfigureWithCallback(bool (*callback)(double)) { fCallback = callback; }

void ProgressReporter::SetStatusField(View* control, int32_t textId) {
  fStatus = control;
  fStatusTextId = textId;
}

void ProgressReporter::ShowPage(int32_t page) {
  if (!fStatus) return;
  GText text = GetLocalizedText(static_cast<uint32_t>(fStatusTextId));
  GText number(page);
  text.Format1(number);
  fStatus->SetText(text);
  fStatus->Invalidate();
}

void ProgressReporter::Begin() {
  if (fBatch) fBatch->Begin();
  fStop = 0;
  fPagesDone = fItemsDone = 0;
  fRunning = true;
  ShowPage(fFirstPage + 1);
}

void ProgressReporter::Finish() {
  if (fBatch) fBatch->End();
  fStop = 0;
  fPagesDone = fItemsDone = 0;
  fRunning = false;
}

bool ProgressReporter::IsRunning() {
  if (fBatch) fRunning = fBatch->IsRunning();
  return fRunning;
}

// A page step sets the item count to the given figure, while a step without pages adds to it. With
// 4 items a page, Step(1, 0) after 2 items gives position 400, and Step(0, 2) then gives 600.
void ProgressReporter::Step(int32_t pages, int32_t items) {
  if (!fProgress && !fCallback) return;
  fPagesDone += pages;
  if (pages != 0)
    fItemsDone = items;
  else
    fItemsDone += items;
  fPosition = (fPagesDone * fItemCount + fItemsDone) * 100;
  if (fProgress) fProgress->Advance(fPosition);
  // After the last page there is no next page number to show.
  if (pages > 0 && fPagesDone < fPageCount) ShowPage(fFirstPage + fPagesDone + 1);
}

// Has the batch look for a new request, where IsCancelled takes only what the batch already knows;
// both keep a found stop in the flag.
bool ProgressReporter::PollCancel() {
  if (fBatch && fBatch->PollCancel()) fStop = 1;
  return fStop != 0;
}

bool ProgressReporter::IsCancelled() {
  if (fBatch && fBatch->IsCancelledWhileRunning()) fStop = 1;
  return fStop != 0;
}

bool ProgressReporter::IsNotCancelled() {
  // Unlike the two queries above, this one can clear the stop flag, when the batch reports no
  // cancel.
  if (fBatch && fBatch->IsNotCancelledWhileRunning()) fStop = 0;
  return fStop == 0;
}

void ProgressReporter::Cancel() {
  if (fBatch) fBatch->Cancel();
  fStop = 1;
}

// The fraction is added to the position without touching the counters, so the next Step starts
// from whole items again: 0.5 after 1 page of 4 items and 2 more items gives 600 + 50 = 650.
bool ProgressReporter::SetFraction(double fraction) {
  const int32_t hundredths = static_cast<int32_t>(fraction * 100);
  fPosition = (fItemCount * fPagesDone + fItemsDone) * 100 + hundredths;
  if (fProgress) fProgress->Advance(fPosition);
  if (fCallback) fCallback(fraction);
  if (!fBatch) return fStop == 0;
  if (++fReportsSinceClock < kReportsPerClockRead) return !fBatch->IsCancelledWhileRunning();
  fReportsSinceClock = 0;
  // The second half of the test below catches a clock that started again at 0: the next poll then
  // lies more than one interval ahead, and the batch is polled at once.
  const uint64_t now = Now();
  // Between polls only the stop request already made counts.
  if (now <= fNextPoll && fNextPoll <= now + kPollInterval) return !fBatch->IsCancelledWhileRunning();
  fNextPoll = now + kPollInterval;
  return !fBatch->PollCancel();
}

namespace {
// The reporter is forgotten at the core library's start and deleted at its
// stop.
class ProgressModule : public GModule {
 public:
  void Init() override {
    ProgressReporter::ClearInstance();
    SetStarted(true);
  }
  void Exit() override {
    ProgressReporter::DestroyInstance();
    SetStarted(false);
  }
};
ProgressModule gProgressModule;
// Registers the module at load; the module stands above so that it is constructed first.
[[maybe_unused]] const bool gProgressModuleAdded = (CoreLibrary::RegisterModule(&gProgressModule), true);
}  // namespace
