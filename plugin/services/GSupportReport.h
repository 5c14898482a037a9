// The support report: a plain-text description of the installation that the
// user copies from the about box and sends to support. The base report,
// shared by both plug-ins with each one's product version object, writes the
// product, memory, language and folder lines and the listings of the
// plug-in and preference folders; the main plug-in's collector adds the host
// program, the certification plug-in and the system libraries.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

class GDayTime;
class GFile;
class GSystemInfoService;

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
  // The pieces lines are made of, for the reports built on this one.
  static void PutText(GText& text, const char* s);
  static void PutText(GText& text, const GText& s);
  static void PutLineEndTo(GText& text);
  static void PutTabTo(GText& text);
  static void PutSpaceTo(GText& text);
  static void PutNumberTo(GText& text, uint64_t value);
  // The time in the localised time template.
  static void PutTimeOf(GText& text, const GDayTime& time);
  static uint64_t SizeOf(const GFile& file);
  // The support pane's system information service, else the platform's.
  static GSystemInfoService* SystemInfo();
};

// The plug-in's one system-information reporter: installing deletes the one
// installed before (null clears); the shared line pieces are made with the
// first reporter and freed with the last.
void SetSupportReport(GSupportReport* report);
// The installed reporter, or null before it is made and after unload.
GSupportReport* GetSupportReport();
