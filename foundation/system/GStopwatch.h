// A stopwatch on the system clock (100-nanosecond ticks, read in seconds).
#pragma once

class GStopwatch {
 public:
  // Does nothing while running.
  void Start();
  // Zero, not running.
  void Reset();
  // Seconds measured: the accumulated time, plus the running time.
  double Elapsed() const;

  static double Now();

 private:
  double fStart = 0;
  double fAccumulated = 0;
  bool fRunning = false;
};
