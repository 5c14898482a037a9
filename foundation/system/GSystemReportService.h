// The system report service slot: the one installed service that tells the
// support information report about the machine and about module files. The
// system services install the Windows service at their first start and empty
// the slot at their last stop.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"

class GSystemReportService {
 public:
  // Each appends its lines (label, tab, value, line feed) and ends with a
  // line holding only a tab and a line feed.
  virtual void ReportProcessors(GText& text) = 0;
  virtual void ReportWindowsVersion(GText& text) = 0;
  virtual void ReportMemory(GText& text) = 0;
  // "<name>.dll" in the folder, else in the system folder, else in the
  // Windows folder; an empty file when none holds it.
  virtual GFile FindModule(const GFile& folder, const GText& name) = 0;
  // The product version as four numbers joined by "."; when the file version
  // differs, " / " and the file version. Empty without version data.
  virtual GText GetFileVersionText(const GFile& file) = 0;
  virtual ~GSystemReportService();
};

// The Windows service: the system's processor, version and memory figures,
// the module search over the folders and the files' version resources.
class GWinSystemReportService : public GSystemReportService {
 public:
  void ReportProcessors(GText& text) override;
  void ReportWindowsVersion(GText& text) override;
  void ReportMemory(GText& text) override;
  GFile FindModule(const GFile& folder, const GText& name) override;
  GText GetFileVersionText(const GFile& file) override;
};

// The installed service, or null.
GSystemReportService* GetSystemReportService();
// Deletes the installed service, then installs the given one (may be null);
// the slot owns it. The new object must not be the one installed.
void InstallSystemReportService(GSystemReportService* service);
