// Progress of the running edit command: the reporter counts the pages and
// items of the run, feeds a progress object and a panel's status text, and
// polls for the user's stop request. The progress factory makes the three
// kinds of progress object: nothing visible, a wait cursor, or the host's
// document progress bar.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "foundation/system/GProgress.h"

class XABatchState;
class View;

// No display at all.
class SilentProgress : public GProgressBase {};

// The wait cursor for the life of the object.
class WaitCursorProgress : public GProgressBase {
 public:
  WaitCursorProgress();
  ~WaitCursorProgress() override;
};

// The host's document progress bar, updated at most once per thousandth of
// the range.
class MonitorProgress : public GProgressBase {
 public:
  MonitorProgress();
  ~MonitorProgress() override;
  void OnPositionChanged() override;
  void OnRangeChanged() override;
  void OnStatusTextChanged() override;
  int32_t UpdateCount() const { return fUpdates; }

 private:
  void Recompute();

  struct AVDocProgressMonitor* fMonitor = nullptr;
  void* fClientData = nullptr;
  int32_t fThreshold = 0;
  int32_t fUpdates = 0;
};

enum ProgressKind : int32_t { kSilentProgress = 0, kWaitCursorProgress = 1, kMonitorProgress = 2 };
// A new progress object owned by the caller; null for another kind. The
// wait cursor and the progress bar come from the installed progress factory
// (SetProgressFactory) when there is one.
GProgressBase* CreateProgress(int32_t kind);

class ProgressReporter {
 public:
  static ProgressReporter& Instance();
  // The core library's start forgets and its stop deletes the instance.
  static void ClearInstance();
  static void DestroyInstance();

  ProgressReporter() = default;
  ProgressReporter(const ProgressReporter&) = delete;
  ProgressReporter& operator=(const ProgressReporter&) = delete;
  virtual ~ProgressReporter();

  // Takes over the progress object (the previous one is deleted) and the
  // figures of the run; the counters start at 0.
  virtual void Configure(GProgressBase* progress, int32_t firstPage, int32_t pageCount, int32_t itemCount,
                         const GText& title);
  virtual void AttachBatch(XABatchState* batch);
  // A fraction callback instead of a progress object's display.
  virtual void ConfigureWithCallback(bool (*callback)(double));
  // The panel's status text control (null: none) and the id of its text,
  // which holds %1 for the page number.
  virtual void SetStatusField(View* control, int32_t textId);
  virtual void Step(int32_t pages, int32_t items);
  virtual void Begin();
  virtual void Finish();
  virtual bool IsRunning();
  virtual bool PollCancel();
  virtual bool IsNotCancelled();
  virtual bool IsCancelled();
  virtual void Cancel();
  // The page model's callback while it works through the elements of a
  // page: the fraction (0 to 1) of the current item; false to stop.
  virtual bool SetFraction(double fraction);

  GProgressBase* GetProgress() const { return fProgress; }
  int32_t GetRange() const { return fRange; }
  int32_t GetPosition() const { return fPosition; }

 private:
  void ShowPage(int32_t page);

  GProgressBase* fProgress = nullptr;
  XABatchState* fBatch = nullptr;
  View* fStatus = nullptr;
  int32_t fStatusTextId = -1;
  int32_t fFirstPage = 0, fPageCount = 0, fPagesDone = 0, fItemCount = 0, fItemsDone = 0;
  int32_t fRange = 0, fPosition = 0;
  int32_t fStop = 0;
  bool fRunning = false;
  uint64_t fNextPoll = 0;
  int32_t fReportsSinceClock = 0;
  GText fTitle;
  bool (*fCallback)(double) = nullptr;
};
