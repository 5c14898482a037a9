/*
 * Turns nested steps of work into one fraction and passes it to a progress object scaled by its
 * range. Beginning a step pushes its weight, and ending it credits that weight to the enclosing
 * step and reports the new position.
 */
#include "foundation/system/GProgress.h"

#include "foundation/base/GException.h"

namespace {
GProgressTracker* gTracker = nullptr;
}  // namespace

void GProgressBase::SetRange(int32_t range) {
  if (range == fRange) return;
  fRange = range;
  OnRangeChanged();
}

void GProgressBase::SetStatusText(const GText& text) {
  if (text == fStatusText) return;
  fStatusText = text;
  OnStatusTextChanged();
}

void GProgressBase::Advance(int32_t position) {
  if (position <= fPosition) return;
  fPosition = position;
  OnPositionChanged();
}

GProgressTracker::~GProgressTracker() { delete fProgress; }

void GProgressTracker::SetProgress(GProgressBase* progress) {
  if (progress == fProgress) return;
  delete fProgress;
  fProgress = progress;
}

void GProgressTracker::ResetProgress() {
  if (fProgress) fProgress->ResetPosition();
}

void GNestedProgress::CheckAbort() {
  if (!fAbort) return;
  // Cleared before the throw, so one request aborts once and later steps can run.
  fAbort = 0;
  throw GAbortException();
}

void GNestedProgress::BeginStep(double weight) {
  CheckAbort();
  fSteps.Append(Step{weight, 0.0});
}

void GNestedProgress::EndStep() {
  const int n = fSteps.Count();
  if (n == 0) return;  // unpaired: nothing to end
  const double weight = fSteps[n - 1].weight;
  fSteps.RemoveAt(n - 1);
  if (n > 1) {
    Step& outer = fSteps[n - 2];
    outer.done += weight;
    // Weights may add up to more than 1, through rounding or bad estimates.
    if (outer.done > 1.0) outer.done = 1.0;
  }
  if (fProgress) {
    fProgress->Advance(static_cast<int32_t>(CurrentFraction() * fProgress->Range()));
  }
}

// Folds from the innermost step outwards. An outer step of weight 1 that is half done, with an
// open step of weight 0.5 also half done, gives (0.5 * 0.5 + 0.5) * 1 = 0.75. With no step open
// the work counts as complete.
double GNestedProgress::CurrentFraction() const {
  const int n = fSteps.Count();
  if (n == 0) return 1.0;
  double value = 0.0;
  for (int i = n - 1; i >= 0; --i) value = (value + fSteps[i].done) * fSteps[i].weight;
  return value;
}

void SetProgressTracker(GProgressTracker* tracker) {
  // Installing the same tracker again must not delete it.
  if (tracker == gTracker) return;
  delete gTracker;
  gTracker = tracker;
}

GProgressTracker* GetProgressTracker() { return gTracker; }

bool CheckAbortRequested() {
  if (GProgressTracker* tracker = GetProgressTracker()) tracker->CheckAbort();
  return false;
}
