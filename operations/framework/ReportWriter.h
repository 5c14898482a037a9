// The report writer: the result lines of a run, sorted into the "Caution"
// list, the "Fixed" list and the general list by their severity text; a flag
// byte per record file id (300001 on); the record mode, under which lines
// go to the record files of the report instead; and the pass that asks every
// operation with records in a run's record dictionary for its lines.
//
// The report itself lives above the operations. It reads the lines and the
// location records (the links of the report PDF) from here, and in record
// mode it installs the sink that writes the tab-separated record files.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "pdfmodel/cos/XACosDict.h"

// Severity texts of result lines.
inline constexpr int32_t kFixedSeverityText = 301000;
inline constexpr int32_t kCautionSeverityText = 301001;
inline constexpr int32_t kErrorSeverityText = 301002;

// The record file ids whose flags the writer keeps.
inline constexpr int32_t kFirstResultFlagId = 300001;
inline constexpr int32_t kResultFlagCount = 8;

// Which list a line went to.
enum class ReportList { kCaution, kFixed, kGeneral };

// Where a located line links to: the link kind, the page counted from 1 and
// the object's bounds on it (left, bottom, right, top).
struct ReportLocation {
  ReportList list = ReportList::kGeneral;
  int32_t line = 0;  // the line's index in its list
  int32_t linkKind = 0;
  int32_t page = 0;
  double bounds[4] = {0, 0, 0, 0};
};

// Takes the lines while the writer is in record mode.
class ReportRecordSink {
 public:
  virtual ~ReportRecordSink() = default;
  // location is null for a line without one.
  virtual void WriteResult(int32_t severityText, const GText& line, const ReportLocation* location) = 0;
};

class ReportWriter {
 public:
  ReportWriter() = default;
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // The process-wide writer.
  static ReportWriter& Get();

  // Empties the lists and the location records and clears every flag.
  void Reset();

  // Record mode is global. While it is on and a sink is installed, lines go
  // to the sink; without a sink they stay in the lists.
  static bool IsRecordMode();
  static void SetRecordMode(bool on);
  void SetRecordSink(ReportRecordSink* sink) { fSink = sink; }

  // The severity text, ": " and the text.
  void AddResult(int32_t severityText, const GText& text);
  // The same with " (", the count and " x)" after the text.
  void AddCountSuffix(int32_t severityText, const GText& text, int32_t count);
  void AddResultMessage(int32_t severityText, uint32_t messageId);
  // The message with "%1" replaced by the decimal number.
  void AddResultWithNumber(int32_t severityText, uint32_t messageId, int32_t number);
  // The message followed by " (", the count and "x)" when the count is over
  // 1, with a location record for the line's link.
  void AddCountedResult(int32_t severityText, uint32_t messageId, int32_t count, int32_t linkKind, int32_t page,
                        const XAObjectRef& location);
  // The same with "%1" of the message replaced by the argument.
  void AddCountedResultWithText(int32_t severityText, uint32_t messageId, const GText& argument, int32_t count,
                                int32_t linkKind, int32_t page, const XAObjectRef& location);
  // The same with the message given as text.
  void AddCountedTextResult(int32_t severityText, const GText& message, int32_t count, int32_t linkKind,
                            int32_t page, const XAObjectRef& location);

  // The flag byte of a record file id (300001 to 300008); ids outside that
  // range are ignored and read as 0.
  void SetResultFlag(int32_t resultId, uint8_t value);
  void ClearResultFlag(int32_t resultId) { SetResultFlag(resultId, 0); }
  uint8_t GetResultFlag(int32_t resultId) const;

  // For every type code with records in the dictionary: a clone of the
  // registered prototype reports them when the records carry a version it
  // reports; the answers are combined with AND (true when nothing reported).
  bool ReportRecords(XARecordDatabase& records);

  const GTextArray& GetCautionLines() const { return fCaution; }
  const GTextArray& GetFixedLines() const { return fFixed; }
  const GTextArray& GetGeneralLines() const { return fGeneral; }
  const std::vector<ReportLocation>& GetLocations() const { return fLocations; }

 private:
  void Post(int32_t severityText, const GText& text, const ReportLocation* location);
  static GText CountedLine(const GText& message, int32_t count);

  GTextArray fCaution;
  GTextArray fFixed;
  GTextArray fGeneral;
  std::vector<ReportLocation> fLocations;
  uint8_t fFlags[kResultFlagCount] = {};
  ReportRecordSink* fSink = nullptr;
};
