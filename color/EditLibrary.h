// The edit library's colour settings: one process-wide object made at the
// library's start and deleted at its end.
#pragma once

class XAColorSettings;

// The edit manager: the edit library's process-wide colour settings object.
using XAEditManager = XAColorSettings;

class EditLibrary {
 public:
  // Makes the colour settings (a second call keeps the first object).
  static void CreateManager();
  static void DestroyManager();
};

// The colour settings, or null outside the edit library's life.
XAEditManager* GetCurrentEditManager();
