// The support report: a plain-text description of the installation that the
// user copies from the about box and sends to support. The base report
// writes the product, memory, language and folder lines and the listings of
// the plug-in and preference folders; the plug-in's collector adds the host
// program, the certification plug-in and the system libraries.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

class GFile;

class GSupportReport {
 public:
  GSupportReport() = default;
  GSupportReport(const GSupportReport&) = delete;
  GSupportReport& operator=(const GSupportReport&) = delete;

  // Empties the text and writes the generic report into it.
  virtual void BuildReport(GText& text);
  virtual ~GSupportReport();

 protected:
  // Label, tab, value, line end.
  static void WriteLabelLine(GText& text, const char* label, const GText& value);
  // The folder's name line and, below the maximum depth, its files and
  // sub-folders (a folder named "Resources" is summarised, not listed).
  static void WriteFolderListing(GText& text, const GFile& folder, int32_t depth, int32_t maxDepth);
  // One file of a listing with its date, time and size; build products
  // (obj, sbr, pch, idb, pdb, res, lib, tra) are skipped.
  static void WriteListedFile(GText& text, const GFile& file, int32_t indent);
};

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

// Deletes the installed collector and installs the given one (null clears);
// the shared line pieces are made with the first collector.
void SetSupportInfo(GSupportInfo* info);
// The installed collector, or null before import and after unload.
GSupportInfo* GetSupportInfo();
