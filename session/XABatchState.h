// Whether a batch (a preflight run, an Action List run, Global Change) is
// running and whether the user asked to stop it. While one runs, the menu
// items, buttons and tools that would change the document are disabled.
#pragma once

class TextButton;

class XABatchState {
 public:
  static XABatchState& Instance();

  // Running on with the stop request cleared; End leaves the stop request
  // readable until the next Begin. Batches nest (a panel's batch around the
  // edit command's own): the outermost Begin clears the stop request and
  // the batch runs until the matching End.
  void Begin() {
    if (fDepth++ == 0) fCancelled = false;
  }
  void End() {
    if (fDepth > 0) --fDepth;
  }
  bool IsRunning() const { return fDepth > 0; }
  bool IsCancelled() const { return fCancelled; }
  // The Stop button's handler and the Escape key ask for the stop.
  void Cancel() { fCancelled = true; }
  bool IsCancelledWhileRunning() const { return IsRunning() && fCancelled; }
  bool IsNotCancelledWhileRunning() const { return !IsCancelledWhileRunning(); }
  // The panel's Stop button (null: none); its clicks are delivered while
  // the batch polls.
  void AttachStopControl(TextButton* control) { fStop = control; }
  TextButton* GetStopControl() const { return fStop; }
  // While a batch runs: whether the user asked to stop, looking at the
  // keyboard (Escape) and the Stop button first unless already asked.
  bool PollCancel();

 private:
  TextButton* fStop = nullptr;
  int fDepth = 0;
  bool fCancelled = false;
};

// Takes the key-downs waiting in the thread's queue one by one: the first
// Escape ends the poll with true and is not delivered; every other key-down
// is delivered to its window as usual. False when no Escape was waiting.
bool PollEscapeKey();
