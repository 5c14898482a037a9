// Whether a batch (a preflight run, an Action List run, Global Change) is
// running and whether the user asked to stop it. While one runs, the menu
// items, buttons and tools that would change the document are disabled.
#pragma once

class TextButton;

class XABatchState {
 public:
  static XABatchState& Instance();

  // Running on with the stop request cleared; End leaves the stop request
  // readable until the next Begin.
  void Begin() {
    fRunning = true;
    fCancelled = false;
  }
  void End() { fRunning = false; }
  bool IsRunning() const { return fRunning; }
  bool IsCancelled() const { return fCancelled; }
  // The Stop button's handler and the Escape key ask for the stop.
  void Cancel() { fCancelled = true; }
  bool IsCancelledWhileRunning() const { return fRunning && fCancelled; }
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
  bool fRunning = false;
  bool fCancelled = false;
};

// Takes the key-downs waiting in the thread's queue one by one: the first
// Escape ends the poll with true and is not delivered; every other key-down
// is delivered to its window as usual. False when no Escape was waiting.
bool PollEscapeKey();
