// The main plug-in's collector of the support report: the base report, then
// the host program, the certification plug-in and the system libraries.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "plugin/services/GSupportReport.h"

class GFile;

class GSupportInfo final : public GSupportReport {
 public:
  // A new collector, or null when out of memory.
  static GSupportInfo* Create();

  void BuildReport(GText& text) override;
  ~GSupportInfo() override;
  // Tab, the file's modification date and time, size, version text and
  // native path, line end.
  virtual void WriteFileLine(GText& text, const GFile& file);
  // The library found by name from the plug-in file's folder, as a file
  // line, or a "DLL Not found:" line.
  virtual void WriteLibraryLine(GText& text, const GText& name);
};

// The collector installed as the plug-in's reporter (SetSupportReport).
void SetSupportInfo(GSupportInfo* info);
// The installed collector, or null before import and after unload.
GSupportInfo* GetSupportInfo();
