// Whether a preflight check or an Action List batch is running: while one
// runs, the menu items, buttons and tools that would change the document
// are disabled.
#pragma once

class XABatchState {
 public:
  static XABatchState& Instance();
  bool IsRunning() const { return fDepth > 0; }
  // The batch runners bracket their work with these; batches may nest.
  void Begin() { ++fDepth; }
  void End() {
    if (fDepth > 0) --fDepth;
  }

 private:
  int fDepth = 0;
};
