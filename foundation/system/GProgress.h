// Progress of long operations: progress objects that keep a growing position,
// a range and a status text and announce each change, and the tracker that
// turns nested, weighted steps of work into one overall fraction. One
// tracker serves the process from the foundation start to its last stop.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"

class GProgressBase {
 public:
  GProgressBase() = default;
  GProgressBase(const GProgressBase&) = delete;
  GProgressBase& operator=(const GProgressBase&) = delete;
  virtual ~GProgressBase() = default;

  // Notifications for a derived display; the base does nothing.
  virtual void OnPositionChanged() {}
  virtual void OnRangeChanged() {}
  virtual void OnStatusTextChanged() {}

  // Each stores and notifies only when the value changes; Advance only
  // moves forward.
  void SetRange(int32_t range);
  void SetStatusText(const GText& text);
  void Advance(int32_t position);
  // Back to "no position" without a notification.
  void ResetPosition() { fPosition = -1; }

  int32_t Position() const { return fPosition; }
  int32_t Range() const { return fRange; }
  const GText& StatusText() const { return fStatusText; }

 private:
  int32_t fPosition = -1;
  int32_t fRange = -1;
  GText fStatusText;
};

class GProgressTracker {
 public:
  GProgressTracker() = default;
  GProgressTracker(const GProgressTracker&) = delete;
  GProgressTracker& operator=(const GProgressTracker&) = delete;

  // Opens a step worth the given share of the enclosing step.
  virtual void BeginStep(double weight) = 0;
  virtual void EndStep() = 0;
  // Takes over the progress object (or none), deleting the previous one.
  virtual void SetProgress(GProgressBase* progress);
  virtual void ResetProgress();
  // Throws GAbortException when an abort was requested (and clears it).
  virtual void CheckAbort() = 0;
  virtual ~GProgressTracker();
  virtual double CurrentFraction() const = 0;

  GProgressBase* Progress() const { return fProgress; }

 protected:
  GProgressBase* fProgress = nullptr;
};

class GNestedProgress : public GProgressTracker {
 public:
  GNestedProgress() = default;

  void BeginStep(double weight) override;
  void EndStep() override;
  void CheckAbort() override;
  double CurrentFraction() const override;

  // For a cancel button: the next BeginStep or CheckAbort throws.
  void RequestAbort() { fAbort = 1; }
  int StepCount() const { return fSteps.Count(); }

 private:
  struct Step {
    double weight;
    double done;
  };
  GArray<Step> fSteps;
  uint8_t fAbort = 0;
};

// The process-wide tracker: the setter deletes the installed one.
void SetProgressTracker(GProgressTracker* tracker);
GProgressTracker* GetProgressTracker();

// One step of the installed tracker for the life of the object, so that the
// step ends on every way out, a throw included. A step whose BeginStep threw
// (an abort) was never opened and is not ended. Does nothing without a
// tracker.
class ProgressStep {
 public:
  explicit ProgressStep(double weight) : fTracker(GetProgressTracker()) {
    if (fTracker) fTracker->BeginStep(weight);
  }
  ~ProgressStep() {
    if (fTracker) fTracker->EndStep();
  }
  ProgressStep(const ProgressStep&) = delete;
  ProgressStep& operator=(const ProgressStep&) = delete;

 private:
  GProgressTracker* fTracker;
};
// The abort check of long work: when the published tracker has an abort
// request, clears it and throws GAbortException; otherwise answers false.
bool CheckAbortRequested();
