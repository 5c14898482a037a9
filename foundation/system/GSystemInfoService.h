// The system-information service: the processor, operating-system and memory
// lines of the about box's support pane, the search for system libraries and
// the version text of a file. A report line is the label, a tab, the value
// and a line feed; each report ends with a line holding only a tab.
#pragma once

class GFile;
class GText;

class GSystemInfoService {
 public:
  virtual void ReportProcessor(GText& out) = 0;
  virtual void ReportOperatingSystem(GText& out) = 0;
  virtual void ReportMemory(GText& out) = 0;
  // The library "<name>.dll" in the folder, else in the system folder, else
  // in the Windows folder; an empty file when none holds it.
  virtual void FindLibrary(GFile& out, const GFile& folder, const GText& name) = 0;
  // The product version as four numbers joined by "."; when the file version
  // differs, " / " and the file version. Empty without version data. Only
  // the file's version data is read.
  virtual void GetFileVersionText(GText& out, const GFile& file) = 0;
  virtual ~GSystemInfoService();
};

class GWinSystemInfoService : public GSystemInfoService {
 public:
  void ReportProcessor(GText& out) override;
  void ReportOperatingSystem(GText& out) override;
  void ReportMemory(GText& out) override;
  void FindLibrary(GFile& out, const GFile& folder, const GText& name) override;
  void GetFileVersionText(GText& out, const GFile& file) override;
};
