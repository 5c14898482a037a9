// The gatherers of facts about the file as a whole, which act on the
// document node once per run: the page count with the page range of the run,
// and the stream filters and data format of the file. Each writes one record
// per run (the first instance under its type code).
#pragma once

#include <cstdint>

#include "operations/framework/XAVLightOperation.h"

class XAVGatherPagesInformation : public XAVLightGatherer {
 public:
  // Zero-based page indexes of the run; -1 (or an index outside the
  // document) means the first or the last page.
  XAVGatherPagesInformation(int32_t firstPage = -1, int32_t lastPage = -1);
  XAVGatherPagesInformation(const XAVGatherPagesInformation& other);
  XAVLightOperation* Clone() const override { return new XAVGatherPagesInformation(*this); }
  void GetName(GText& out) const override;
  // Key 15 the page count, 17 the first and 20 the last page, counted
  // from 1.
  void ReportObject(XANode& item, XARecordDatabase* records) override;
  // It reads the document node alone.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // The "Pages" and "Page Range" lines of the file information.
  bool Report(XACosDict& record, ReportWriter& writer) override;

  int32_t GetFirstPage() const { return fFirstPage; }
  int32_t GetLastPage() const { return fLastPage; }

 private:
  int32_t fFirstPage;
  int32_t fLastPage;
};

class XAVGatherFiltersInformation : public XAVLightGatherer {
 public:
  XAVGatherFiltersInformation();
  XAVGatherFiltersInformation(const XAVGatherFiltersInformation& other);
  XAVLightOperation* Clone() const override { return new XAVGatherFiltersInformation(*this); }
  void GetName(GText& out) const override;
  // Key 15 the filter codes (1 none, 2 ASCIIHex, 3 ASCII85, 4 LZW, 5 Flate,
  // 6 RunLength, 7 CCITTFax, 8 DCT, 9 other), 17 the data is ASCII, 20 it is
  // compressed, 24 the filter bit indexes. When the host fails while the
  // streams are read, the record says so under key 22 and holds the code
  // 9 alone, so that the report does not show guesses.
  void ReportObject(XANode& item, XARecordDatabase* records) override;
  // It reads the document node alone.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // One "Filters" line per filter, then "Data Format" and "Compressed"
  // ("Unknown" for both when the streams could not be read).
  bool Report(XACosDict& record, ReportWriter& writer) override;
};
