// The report writer: turns the results of a run into the eight record files
// that the report PDF builder lays out, and holds the program-wide values
// that operations consult while they write (the record mode, the current
// result key and the current instance).
//
// While a report is written (record mode on, record files open) every result
// line goes to record file 1 as UTF-16 fields; outside a report the lines are
// kept in three lists ("Caution", "Fixed" and the general list), which is what
// the checks read back when they run without a report. Every text that comes
// from a document is written escaped, so that no name, string or byte of a
// document can end a field or a line early; the report's reader undoes the
// escapes with the same rules.
//
// What needs the report library (the checked document's card, the keys of a
// report database, the report PDF builder) is reached through the service
// that the report library registers at its start.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileArray.h"
#include "pdfmodel/cos/XACosDict.h"
#include "platform/hostapi/PDModel.h"

class DocumentInfo;
class GReportFile;
class ReportDatabase;

// Severity texts of result lines.
inline constexpr int32_t kFixedSeverityText = 301000;
inline constexpr int32_t kCautionSeverityText = 301001;
inline constexpr int32_t kErrorSeverityText = 301002;

// The record files: number n is named by the text of string id 300000 + n and
// sits at index n - 1 of a report's path list. The numbers run from
// kFirstRecordFile up to, not including, kRecordFileEnd.
enum RecordFileIds : int32_t {
  kFirstRecordFile = 1,
  kResultRecordFile = 1,       // "xchgError": result lines
  kFileInfoRecordFile = 2,     // "xchgFileInf": general file information
  kUnusedRecordFile = 3,       // "xchgZMTInfo": created and deleted again
  kFontRecordFile = 4,         // "xchgFontInf"
  kColorRecordFile = 5,        // "xchgColInfo"
  kImageRecordFile = 6,        // "xchgImgInfo"
  kOpiRecordFile = 7,          // "xchgOpiInfo"
  kDez2UzRecordFile = 8,       // "xchgCrInfo"
  kRecordFileEnd = 9,
};
inline constexpr int32_t kRecordFileCount = kRecordFileEnd - kFirstRecordFile;
// The string id of record file n: the name of the file and the id of its
// empty flag.
inline constexpr int32_t kRecordFileTextBase = 300000;
inline constexpr int32_t kFirstResultFlagId = kRecordFileTextBase + kResultRecordFile;
inline constexpr int32_t kResultFlagCount = kRecordFileCount;

// The information sections a run did not gather (-1: none, as for an Action
// List run; 0: every empty section keeps its "none" line).
enum OmittedSectionMask : int32_t {
  kOmittedOpi = 1,
  kOmittedColors = 2,
  kOmittedImages = 4,
  kOmittedFonts = 8,
};

// The first number of a link field: opens the object link of a record line,
// or the result link of a result line.
inline constexpr uint32_t ObjectLinkActionId = 2147483600u;
inline constexpr uint32_t ResultLinkActionId = 2147483601u;

// "yes" (4502) when the flag is set, else "no" (4503).
void YesNoText(GText& text, bool flag);

// Which list a line went to outside a report.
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

// Takes the lines while the writer is in record mode without open record
// files.
class ReportRecordSink {
 public:
  virtual ~ReportRecordSink() = default;
  // location is null for a line without one.
  virtual void WriteResult(int32_t severityText, const GText& line, const ReportLocation* location) = 0;
};

// One key of a report database while the keys are put in report order.
struct ResultSortRecord {
  bool caution = true;
  int32_t sortId = -1;
  int32_t key = 0;
};

// What the OPI gatherer hands over for one OPI image.
struct OpiInfoRecord {
  int32_t version = 0;  // 0 none, 1 OPI 1.3, 2 OPI 2.0, 3 both
  int32_t cropRect13[4] = {0, 0, 0, 0};
  double fixedCrop13[4] = {0, 0, 0, 0};
  double colorValues[4] = {0, 0, 0, 0};  // cyan, magenta, yellow, black
  GBytes colorName;                      // the document's bytes
  int32_t colorType = 0;                 // 0 none, 1 spot, 2 process, 3 separation
  double tint = -1;
  GBytes comments;  // UTF-16 text
  int32_t imageType[2] = {-1, -1};
  bool overprint = false;
  double position[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // four corners, x then y
  double resolution[2] = {0, 0};
  int32_t size13[2] = {0, 0};
  int32_t transparency = -1;  // -1 absent, 0 off, 1 or more on
  GBytes file13;
  double size20[2] = {0, 0};
  double cropRect20[4] = {0, 0, 0, 0};
  int32_t includedImageDimensions[2] = {0, 0};
  int32_t includedImageQuality = -1;
  int32_t inks = 0;  // 0 none, 1 full colour, 2 registration, 3 monochrome
  GBytes mainImage;  // ASCII
  GBytes file20;     // UTF-16 text
  bool apr = false;
};

class ReportWriter;

// The parts of a report that live in the report library, registered by it at
// its start.
class ReportWriterService {
 public:
  virtual ~ReportWriterService() = default;
  // Writes the file-information block of record file 2 from the writer's copy
  // of the checked document's card.
  virtual void WriteFileInformation(ReportWriter& writer) = 0;
  // The integer keys of the report database in the order of its dictionary.
  virtual void ListKeys(XARecordDatabase& database, std::vector<int32_t>& keys) = 0;
};

class ReportWriter {
 public:
  ReportWriter();
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // The process-wide writer.
  static ReportWriter& Get();
  // Module start and stop: a fresh writer state; at stop, open record files
  // are closed and every file still listed is deleted.
  static void Initialize();
  static void Shutdown();
  static void SetService(ReportWriterService* service);
  static ReportWriterService* GetService();

  // Empties the lists and the location records and clears every flag.
  void Reset();

  // The record mode is global. While it is on, lines go to record file 1
  // when it is open, else to an installed sink, else to the lists.
  static bool IsRecordMode();
  static void SetRecordMode(bool on);
  void SetRecordSink(ReportRecordSink* sink) { fSink = sink; }

  // The report database key whose records are being reported (-1: none), and
  // the instance last opened or selected (kept with the record accessor).
  static int32_t GetCurrentKey();
  static void SetCurrentKey(int32_t key);
  static int32_t GetCurrentInstance();
  static void SetCurrentInstance(int32_t index);

  // The writing of one report: record files, document results, the report
  // PDF; afterwards no record file is left. 1 built and the results are
  // acceptable, 2 built and they are not, 3 the report PDF could not be
  // built. Defined by the report library, which alone can call it.
  int32_t WriteReport(PDDoc document, ReportDatabase& reportDatabase, const GFile& reportFile,
                      DocumentInfo& documentInfo, const GFileArray& recordPaths, int32_t omittedSections,
                      int32_t spare);

  // Why the last report could not be built, in the user's words: what kept
  // a file from being written, where, and what became of the previous
  // report; empty after a report that was built.
  const GText& GetReportFailure() const { return fFailure; }
  // Whether that text tells the cause (a full disk, a folder that may not be
  // written to, the system's reason), not only that the report failed.
  bool IsReportFailureCauseKnown() const { return fFailureCauseKnown; }
  // Notes why the report was not built: the system's error number or the
  // host's error of the save that failed, and a file in the folder it
  // wrote to.
  void NoteReportFailure(int systemError, ASInt32 hostError, const GFile& writtenIn, const GFile& reportFile);

  // Record files of one report.
  // Creates the record files (the first eight paths, each deleted first),
  // then writes the heading blocks and the file-information block; the
  // report file itself is not touched. False when a record file could not
  // be created; the files that were made are then closed and deleted again.
  bool OpenRecordFiles(const GFile& reportFile, const GFileArray& recordPaths);
  // Closes the record files and drops those with nothing to show (file 3
  // always, file 8 unless DEZ2Uz records were kept, the empty omitted
  // sections); their paths leave the path list. False when a file could
  // not be written completely.
  bool CloseRecordFiles();
  // The system's error number (errno) of the record file that could not be
  // made or written completely; 0 when none failed or the system gave none.
  int GetRecordFileError() const { return fRecordFileError; }
  // Deletes every listed file and frees the list.
  void DeleteRecordFiles();
  // The paths of the files that remain (null between reports).
  const GFileArray* GetRecordPaths() const { return fPaths.get(); }
  bool IsRecordFileOpen(int32_t file) const;
  void SetOmittedSections(int32_t mask) { fOmittedSections = mask; }
  int32_t GetOmittedSections() const { return fOmittedSections; }
  void SetKeepDez2UzRecords(bool keep) { fKeepDez2Uz = keep; }

  // The empty flag of the record file with string id fileId (300001 to
  // 300008): 1 while it holds no record. Ids outside read as 0.
  void SetResultFlag(int32_t fileId, uint8_t value);
  void ClearResultFlag(int32_t fileId, int32_t spare = 0);
  uint8_t GetResultFlag(int32_t fileId) const;

  // Heading blocks of record files 1, 2 and 4 to 8.
  void WriteLayout();
  // The language line and the title line (the text of base + offset).
  void WriteSectionTitle(int32_t file, int32_t base, int32_t offset);
  void WriteBlankLine(int32_t file);

  // Record file 2: the texts of both ids, the text of base + offset, a value
  // text, a page count and a page range.
  void WriteFileInfoNumbers(int32_t labelId, int32_t valueId);
  void WriteFileInfoNumbers3(int32_t labelId, int32_t base, int32_t offset);
  void WriteFileInfoText(int32_t labelId, const GText& value);
  void WritePageRecord(const GText& label, int32_t number);
  void WritePageRangeRecord(const GText& label, int32_t first, int32_t last);

  // Result lines of record file 1 (or of the lists outside a report). The
  // severity is a string id; box is the located object.
  void AddResult(int32_t severityText, const GText& text);
  // With " (", the count and " x)" always appended.
  void AddCountSuffix(int32_t severityText, const GText& text, int32_t count);
  // These carry the result link only when the current key is not -1.
  void AddResultMessage(int32_t severityText, uint32_t messageId);
  void AddResultWithNumber(int32_t severityText, uint32_t messageId, int32_t number);
  // %1 = the text, line breaks normalised.
  void AddResultWithText(int32_t severityText, uint32_t messageId, const GText& text);
  void AddResultWithTwoNumbers(int32_t severityText, uint32_t messageId, int32_t number1, int32_t number2);
  void AddResultWithThreeIds(int32_t severityText, uint32_t messageId, int32_t base, int32_t offset1,
                             int32_t offset2, int32_t offset3);
  void AddResultWithIdText(int32_t severityText, uint32_t messageId, int32_t base, int32_t offset);
  void AddResultWithIdTextAndNumber(int32_t severityText, uint32_t messageId, int32_t base, int32_t offset,
                                    int32_t number);
  // The message with %1 = text1, a blank, the text of base + offset with
  // %1 = text2.
  void AddResultWithTwoParts(int32_t severityText, uint32_t messageId, int32_t base, int32_t offset,
                             const GText& text1, const GText& text2);
  // The message with %1 = text, a blank, the text of base + offset; the count
  // suffix unless the count is 1.
  void AddCountedResultWithTextAndIdText(int32_t severityText, uint32_t messageId, int32_t base, int32_t offset,
                                         const GText& text, int32_t count);
  // Located lines: " (", the count and "x)" when the count is over 1, then
  // the object link and the result link.
  void AddCountedResult(int32_t severityText, uint32_t messageId, int32_t count, int32_t linkKind, int32_t page,
                        const XAObjectRef& box);
  void AddCountedResultWithNumber(int32_t severityText, uint32_t messageId, int32_t number, int32_t count,
                                  int32_t linkKind, int32_t page, const XAObjectRef& box);
  void AddCountedResultWithText(int32_t severityText, uint32_t messageId, const GText& argument, int32_t count,
                                int32_t linkKind, int32_t page, const XAObjectRef& box);
  void AddCountedResultWithTwoTexts(int32_t severityText, uint32_t messageId, const GText& text1,
                                    const GText& text2, int32_t count, int32_t linkKind, int32_t page,
                                    const XAObjectRef& box);
  void AddCountedResultWithTwoNumbers(int32_t severityText, uint32_t messageId, int32_t number1, int32_t number2,
                                      int32_t count, int32_t linkKind, int32_t page, const XAObjectRef& box);
  // Reals with one decimal.
  void AddCountedResultWithTwoReals(int32_t severityText, uint32_t messageId, double real1, double real2,
                                    int32_t count, int32_t linkKind, int32_t page, const XAObjectRef& box);
  void AddCountedResultWithNumberAndTwoReals(int32_t severityText, uint32_t messageId, int32_t number,
                                             double real1, double real2, int32_t count, int32_t linkKind,
                                             int32_t page, const XAObjectRef& box);
  void AddCountedResultWithIdText(int32_t severityText, uint32_t messageId, int32_t base, int32_t offset,
                                  int32_t count, int32_t linkKind, int32_t page, const XAObjectRef& box);
  void AddCountedTextResult(int32_t severityText, const GText& message, int32_t count, int32_t linkKind,
                            int32_t page, const XAObjectRef& box);
  void AddTextResultAt(int32_t severityText, const GText& message, int32_t linkKind, int32_t page,
                       const XAObjectRef& box);

  // Document results: every key of the report database in report order,
  // its lines written by the operation of that type code (or by the writer
  // for the document-level keys), then the "none" lines of the sections
  // that stayed empty. True when every result is acceptable.
  bool AddDocumentResults(XARecordDatabase& reportDatabase);
  // Errors first, cautions after, each group by ascending sort id.
  void OrderResultKeys(XARecordDatabase& reportDatabase, std::vector<int32_t>& keys);
  static bool HasResultRecords(XACosDict& record, int32_t key);
  // The sort id of a key: the string id of its operation's main message.
  static int32_t ResultSortId(int32_t key);

  // Outside a report: for every type code with records in the dictionary a
  // clone of the registered prototype reports them when the records carry a
  // version it reports; the answers are combined with AND.
  bool ReportRecords(XARecordDatabase& records);

  // Record file 4, fonts: the name, the text of typeId, the encoding, the
  // texts of base + embeddedOffset and base + subsetOffset, the object link.
  void WriteFontRecord(const GText& name, int32_t typeId, const GText& encoding, int32_t base,
                       int32_t embeddedOffset, int32_t subsetOffset, int32_t linkKind, int32_t page,
                       const XAObjectRef& box);
  // Record file 5, colours.
  void WriteColorSpaceRecord(int32_t labelId, int32_t valueId, int32_t linkKind, int32_t page,
                             const XAObjectRef& box);
  void WriteColorNumbers(int32_t labelId, int32_t valueId);
  void WriteColorText(int32_t labelId, const GText& value);
  void WriteColorNumber(int32_t labelId, double value, int32_t decimals);
  // "[", the numbers joined by ", ", "]"; the list holds at least one number.
  void WriteColorList(int32_t labelId, const std::vector<double>& values, int32_t decimals);
  void EndColorBlock();
  // Record file 6, images: one line of thirteen fields, then a follow-on
  // line naming base + extraOffset when extraOffset is over 0.
  void WriteImageRecord(int32_t typeId, int32_t base, int32_t spaceOffset, int32_t extraOffset,
                        const double physicalResolution[2], double effectiveX, double effectiveY, double angle,
                        bool flipped, bool skewed, bool customBG, bool customUCR, bool customTransfer,
                        bool customHalftone, int32_t linkKind, int32_t page, const XAObjectRef& box);
  // Record file 7, OPI.
  void WriteOpiRecord(const OpiInfoRecord& record, int32_t linkKind, int32_t page, const XAObjectRef& box);
  void WriteOpiNumbers(int32_t labelId, int32_t valueId);
  void EndOpiBlock();
  // Record file 8, DEZ2Uz layers.
  void WriteDez2UzNumbers(int32_t labelId, int32_t valueId);
  void WriteDez2UzText(int32_t labelId, const GText& value);
  void EndDez2UzBlock();

  // The value of the OPI "Color" line: FE FF, the length of the bytes in at
  // least three digits, the bytes ("[", the four values, the name, "]") and
  // a zero byte when that keeps the UTF-16 units whole.
  static GBytes OpiColorValue(const double values[4], const GBytes& name);

  const GTextArray& GetCautionLines() const { return fCaution; }
  const GTextArray& GetFixedLines() const { return fFixed; }
  const GTextArray& GetGeneralLines() const { return fGeneral; }
  const std::vector<ReportLocation>& GetLocations() const { return fLocations; }

 private:
  GReportFile* File(int32_t number) const;
  bool WritesResults() const;
  // One result line: severity and message as escaped fields, the links.
  void Post(int32_t severityText, const GText& text, const ReportLocation* location, bool resultLink);
  void PostCounted(int32_t severityText, const GText& message, int32_t count, int32_t linkKind, int32_t page,
                   const XAObjectRef& box);
  void WriteResultLink(GReportFile& file);
  void WriteObjectLink(GReportFile& file, int32_t linkKind, int32_t page, const XAObjectRef& box);
  // Two escaped fields and the line end into a record file.
  void WriteLabelValue(int32_t file, const GText& label, const GText& value);
  void WriteClosingLines();
  void ReportDocumentKey(int32_t key, XACosDict& record, bool& ok);
  void ReportUnknownAction();
  void ClearFiles();

  GTextArray fCaution;
  GTextArray fFixed;
  GTextArray fGeneral;
  std::vector<ReportLocation> fLocations;
  std::vector<uint8_t> fFlags;
  ReportRecordSink* fSink = nullptr;

  bool fKeepDez2Uz = false;
  int32_t fOmittedSections = 0;
  std::unique_ptr<GReportFile> fFiles[kRecordFileCount];
  std::unique_ptr<GFileArray> fPaths;
  int fRecordFileError = 0;
  GText fFailure;
  bool fFailureCauseKnown = false;
};
