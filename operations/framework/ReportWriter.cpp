/*
 * Turns result messages into lines and sends each to one of three places: record file 1, a sink or
 * the in-memory lists. A report runs as OpenRecordFiles, then the record and result calls, then
 * CloseRecordFiles, which drops files with nothing to show; DeleteRecordFiles removes the rest.
 * The Add methods here build a text and end in Post, directly or through PostCounted, and Post
 * alone picks the destination. The record mode and the current key belong to the process, not to a
 * writer, and shape what Post writes, so they must be set before results are added.
 */
#include "operations/framework/ReportWriter.h"

#include <memory>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GReportFile.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
bool gRecordMode = false;
int32_t gCurrentKey = -1;
ReportWriterService* gService = nullptr;

// The last field of every result link.
const char* const kProductWord = "Dorvane";
constexpr int32_t kRecordLineEnd = 3;  // CR LF

// Joins severity and message into one text for the sink and the lists; record file 1 keeps them as
// two fields instead.
GText SeverityLine(int32_t severityText, const GText& text) {
  GText line = IdText(severityText);
  line.Append(GText(": "));
  line.Append(text);
  return line;
}

// The list and line members keep their defaults here; Post fills them in when the line goes to a
// list. The bounds are copied, so the result does not depend on the box afterwards.
ReportLocation LocationOf(int32_t linkKind, int32_t page, const XAObjectRef& box) {
  ReportLocation where;
  where.linkKind = linkKind;
  where.page = page;
  box.GetBBox(where.bounds);
  return where;
}

// A path without a file is passed over, so a path list may name files that were never made.
void DeleteFileAt(GFile& path) {
  if (path.HasPath() && path.Exists() && path.IsFilePath()) path.Delete();
}
}  // namespace

void YesNoText(GText& text, bool flag) { text = IdText(flag ? kYesText : kNoText); }

// The program-wide values

ReportWriter::ReportWriter() : fFlags(kResultFlagCount, 0) {}
// Defined here, where GReportFile is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete their objects.
ReportWriter::~ReportWriter() = default;

ReportWriter& ReportWriter::Get() {
  static ReportWriter writer;
  return writer;
}

// Forgets the listed paths without deleting their files, unlike Shutdown. The record mode, the
// sink and the service stay as they were.
void ReportWriter::Initialize() {
  ReportWriter& writer = Get();
  writer.ClearFiles();
  writer.fPaths.reset();
  writer.Reset();
  writer.fKeepDez2Uz = false;
  writer.fOmittedSections = 0;
  SetCurrentKey(-1);
  SetCurrentInstance(-1);
}

void ReportWriter::Shutdown() {
  ReportWriter& writer = Get();
  // The files are closed before they are deleted, since some systems refuse to delete an open
  // file.
  writer.ClearFiles();
  writer.DeleteRecordFiles();
  writer.Reset();
}

// The pointer is kept but not owned, so the service must stay alive until another one or null is
// set.
void ReportWriter::SetService(ReportWriterService* service) { gService = service; }
ReportWriterService* ReportWriter::GetService() { return gService; }

void ReportWriter::Reset() {
  fCaution.RemoveAll();
  fFixed.RemoveAll();
  fGeneral.RemoveAll();
  fLocations.clear();
  // The flags are zeroed, not removed, so their number stays what the last OpenRecordFiles made
  // it.
  for (uint8_t& flag : fFlags) flag = 0;
}

bool ReportWriter::IsRecordMode() { return gRecordMode; }
void ReportWriter::SetRecordMode(bool on) { gRecordMode = on; }
int32_t ReportWriter::GetCurrentKey() { return gCurrentKey; }
void ReportWriter::SetCurrentKey(int32_t key) { gCurrentKey = key; }
int32_t ReportWriter::GetCurrentInstance() { return GetCurrentRecordInstance(); }
void ReportWriter::SetCurrentInstance(int32_t index) { SetCurrentRecordInstance(index); }

// Empty flags

void ReportWriter::SetResultFlag(int32_t fileId, uint8_t value) {
  // Id 300001 is flag 0 and id 300008 is flag 7. An id outside the flags is ignored.
  const int32_t i = fileId - kFirstResultFlagId;
  if (i >= 0 && i < static_cast<int32_t>(fFlags.size())) fFlags[static_cast<size_t>(i)] = value;
}

void ReportWriter::ClearResultFlag(int32_t fileId, int32_t) { SetResultFlag(fileId, 0); }

uint8_t ReportWriter::GetResultFlag(int32_t fileId) const {
  const int32_t i = fileId - kFirstResultFlagId;
  return i >= 0 && i < static_cast<int32_t>(fFlags.size()) ? fFlags[static_cast<size_t>(i)] : 0;
}

// Record files

GReportFile* ReportWriter::File(int32_t number) const {
  // File numbers count from 1 and slots from 0, so file 8 sits in slot 7. Null stands both for a
  // number out of range and for a file that is not open; the writing methods take it as the sign
  // to leave the file alone.
  if (number < kFirstRecordFile || number >= kRecordFileEnd) return nullptr;
  return fFiles[number - kFirstRecordFile].get();
}

bool ReportWriter::IsRecordFileOpen(int32_t file) const { return File(file) != nullptr; }

void ReportWriter::ClearFiles() {
  for (std::unique_ptr<GReportFile>& file : fFiles) file.reset();
}

// Works in stages: the leftovers of an earlier report go first, then whatever lies at the new
// paths, then the files are created. Headings are written only once every file has opened, so a
// failure leaves no half-made set behind.
bool ReportWriter::OpenRecordFiles(const GFile& /*reportFile*/, const GFileArray& recordPaths) {
  // The report file is left alone: the report PDF builder puts the new
  // report in its place in one move once it is complete, so a run that fails
  // on the way keeps the previous report whole.
  ClearFiles();
  DeleteRecordFiles();
  SetCurrentKey(-1);
  SetCurrentInstance(-1);
  fKeepDez2Uz = false;
  fOmittedSections = 0;
  fRecordFileError = 0;

  fPaths = std::make_unique<GFileArray>();
  fFlags.clear();
  for (const GFile& path : recordPaths) {
    // The writer works on its own copy of the paths, because CloseRecordFiles takes entries off
    // the list.
    GFile* copy = fPaths->Append(path);
    // Every path starts with its flag at 1, the mark of a file without records. CloseRecordFiles
    // reads these flags to decide which omitted sections to drop.
    fFlags.push_back(1);
    DeleteFileAt(*copy);
  }
  bool opened = true;
  // With fewer than eight paths the remaining slots stay null. Paths after the eighth are listed,
  // and later deleted with the others, but not opened here.
  for (int32_t i = 0; i < kRecordFileCount && i < fPaths->Count(); ++i) {
    fFiles[i] = std::make_unique<GReportFile>((*fPaths)[i], kRecordLineEnd, false);
    // The loop goes on after a failure, but only the first error is kept, as the opened flag is
    // still true just that once.
    if (opened && fFiles[i]->Failed()) fRecordFileError = fFiles[i]->GetError();
    opened = opened && !fFiles[i]->Failed();
  }
  if (!opened) {
    // A folder that cannot take the files: nothing of the report stays.
    ClearFiles();
    DeleteRecordFiles();
    return false;
  }
  // The headings must be in place before the service adds the first records to file 2.
  WriteLayout();
  if (gService != nullptr) gService->WriteFileInformation(*this);
  return true;
}

// Closes every file even after one has failed, then deletes those with nothing to show and takes
// their paths off the list. From then on the index of a path no longer follows from its file
// number.
bool ReportWriter::CloseRecordFiles() {
  // Both states are read before the loop, because closing empties the slots and IsRecordFileOpen
  // would then answer false.
  const bool unusedOpen = IsRecordFileOpen(kUnusedRecordFile);
  const bool dez2UzOpen = IsRecordFileOpen(kDez2UzRecordFile);
  bool written = true;
  for (std::unique_ptr<GReportFile>& file : fFiles) {
    if (file && !file->Close()) {
      // Only the first failure gives the error number; later ones would hide the cause.
      if (written) fRecordFileError = file->GetError();
      written = false;
    }
    file.reset();
  }
  if (!fPaths) return written;
  // Index number - 1 is right only while no path with a lower number has been removed. The drops
  // therefore run from high to low: 8, then 7, 6, 5 and 4, then 3.
  auto drop = [&](int32_t number, int32_t listedAbove) {
    if (fPaths->Count() <= number - 1) return;
    DeleteFileAt((*fPaths)[number - 1]);
    if (fPaths->Count() > listedAbove) fPaths->RemoveAt(number - 1);
  };
  if (dez2UzOpen && !fKeepDez2Uz) drop(kDez2UzRecordFile, 7);
  // Example: with eight paths, no DEZ2Uz records kept and mask 9 (OPI and fonts), files 8, 7, 4
  // and 3 go if the flags of 7 and 4 are still 1. Files 1, 2, 5 and 6 remain at indexes 0 to 3. A
  // mask of -1 has every bit set and so covers all four sections.
  if (fOmittedSections != 0) {
    // The rows must stay in descending order of file number, or a removal would shift the index of
    // a later one.
    static const int32_t kSections[][2] = {{kOpiRecordFile, kOmittedOpi},
                                           {kImageRecordFile, kOmittedImages},
                                           {kColorRecordFile, kOmittedColors},
                                           {kFontRecordFile, kOmittedFonts}};
    for (const auto& section : kSections) {
      const int32_t id = kRecordFileTextBase + section[0];
      // A section whose flag has been cleared keeps its file, even when the mask names it.
      if (GetResultFlag(id) != 1 || (fOmittedSections & section[1]) == 0) continue;
      drop(section[0], section[0] - 1);
      // The flag is cleared with the file, so that GetResultFlag no longer reports an empty
      // section where there is none.
      ClearResultFlag(id);
    }
  }
  if (unusedOpen) drop(kUnusedRecordFile, 2);
  return written;
}

// Works from the path list, so files that CloseRecordFiles has already dropped are not touched
// again. The list is freed at the end, which makes a second call do nothing.
void ReportWriter::DeleteRecordFiles() {
  if (!fPaths) return;
  for (GFile& path : *fPaths) DeleteFileAt(path);
  fPaths.reset();
}

// Heading blocks and plain lines

void ReportWriter::WriteSectionTitle(int32_t file, int32_t base, int32_t offset) {
  GReportFile* out = File(file);
  if (out == nullptr || !gRecordMode) return;
  // This is the UTF-16 little-endian mark. It has to be the first thing in the file, so the title
  // block is written before any other line.
  static const uint8_t kByteOrderMark[2] = {0xFF, 0xFE};
  out->WriteBytes(kByteOrderMark, 2);
  GText language;
  GetCurrentLanguage(language);
  out->WriteLine(language);
  out->WriteLine(IdText(base + offset));
}

void ReportWriter::WriteBlankLine(int32_t file) {
  GReportFile* out = File(file);
  if (out != nullptr && gRecordMode) out->WriteLineEnd();
}

void ReportWriter::WriteLayout() {
  struct Layout {
    int32_t file;
    int32_t title;
    const char* columns;
    std::vector<int32_t> headings;
  };
  // In each row the first number of the columns text equals the count of headings, and that many
  // numbers follow it: "5 0 190 265 340 415" goes with five headings. Change the two together.
  // File 3 has no row and so gets no heading block.
  static const Layout kLayouts[] = {
      {kResultRecordFile, 301003, "2 0 80", {301004, 301005}},
      {kFileInfoRecordFile, 302001, "2 0 160", {302002, 302003}},
      {kFontRecordFile, 303001, "5 0 190 265 340 415", {303002, 303003, 303004, 309206, 303006}},
      {kColorRecordFile, 304001, "2 0 140", {304002, 304003}},
      {kImageRecordFile,
       305001,
       "12 0 65 144 229 328 358 390 406 422 438 454 470",
       {305002, 305003, 305004, 305005, 305006, 305007, 305008, 305009, 305010, 305011, 305012, 305013}},
      {kOpiRecordFile, 306001, "2 0 140", {306002, 306003}},
      {kDez2UzRecordFile, 307001, "2 0 140", {307002, 307003}},
  };
  for (const Layout& layout : kLayouts) {
    GReportFile* out = File(layout.file);
    if (out == nullptr) continue;
    WriteSectionTitle(layout.file, layout.title, 0);
    out->WriteLine(GText(layout.columns));
    for (int32_t heading : layout.headings) out->WriteField(IdText(heading));
    out->WriteLineEnd();
  }
}

// Needs only an open file and does not look at the record mode, unlike WriteSectionTitle and
// WriteBlankLine.
void ReportWriter::WriteLabelValue(int32_t file, const GText& label, const GText& value) {
  GReportFile* out = File(file);
  if (out == nullptr) return;
  out->WriteField(label);
  out->WriteField(value);
  out->WriteLineEnd();
}

// Record file 2

void ReportWriter::WriteFileInfoNumbers(int32_t labelId, int32_t valueId) {
  // The value is a string id as well: its text is written, not its digits.
  WriteLabelValue(kFileInfoRecordFile, IdText(labelId), IdText(valueId));
}

void ReportWriter::WriteFileInfoNumbers3(int32_t labelId, int32_t base, int32_t offset) {
  WriteLabelValue(kFileInfoRecordFile, IdText(labelId), IdText(base + offset));
}

void ReportWriter::WriteFileInfoText(int32_t labelId, const GText& value) {
  WriteLabelValue(kFileInfoRecordFile, IdText(labelId), value);
}

void ReportWriter::WritePageRecord(const GText& label, int32_t number) {
  WriteLabelValue(kFileInfoRecordFile, label, GText(number));
}

// Pages 3 and 7 give "3 - 7". Equal ends are not folded: 4 and 4 give "4 - 4".
void ReportWriter::WritePageRangeRecord(const GText& label, int32_t first, int32_t last) {
  GText range(first);
  range.Append(GText(" - "));
  range.Append(GText(last));
  WriteLabelValue(kFileInfoRecordFile, label, range);
}

// Outside a report

bool ReportWriter::ReportRecords(XARecordDatabase& records) {
  bool result = true;
  for (const CosDictEntry& entry : CosDictEntriesOf(records.StoredRoot())) {
    const int32_t typeCode = ParamKeyFromAtom(static_cast<ASAtom>(entry.key));
    // A key that yields no type code does not belong to an operation; it is skipped without
    // changing the answer, as is a type without a prototype.
    if (typeCode < 0) continue;
    std::unique_ptr<XAVOperation> operation(CreateOperationByType(typeCode));
    if (!operation) continue;
    XACosDict record = XACosDict::OpenChildRef(&records, typeCode);
    // Instances of report versions the operation does not write are not
    // its to report.
    if (record.CountChildren(typeCode) == 0) continue;
    if (record.GetVersion(operation->GetReportVersion()) < 0) continue;
    // Report stands before the && so that it runs even after an earlier operation has answered
    // false. The other way round, the remaining operations would write nothing.
    result = operation->Report(record, *this) && result;
  }
  return result;
}

// Result lines

bool ReportWriter::WritesResults() const { return gRecordMode && File(kResultRecordFile) != nullptr; }

// The link names the record by the current key and instance, so both must be set before the line
// is posted.
void ReportWriter::WriteResultLink(GReportFile& file) {
  file.WriteActionFields(ResultLinkActionId, 1, gCurrentKey, GetCurrentInstance(), GText(kProductWord));
}

// Writes the same location fields as Post, for callers that hold a box and not a finished
// ReportLocation.
void ReportWriter::WriteObjectLink(GReportFile& file, int32_t linkKind, int32_t page, const XAObjectRef& box) {
  const ReportLocation where = LocationOf(linkKind, page, box);
  file.WriteObjectLocation(ObjectLinkActionId, where.linkKind, where.page, where.bounds);
}

// Tries the destinations in a fixed order: record file 1, then the sink while the record mode is
// on, then the lists. The result link exists only in the record file; the sink and the lists
// receive the line without it.
void ReportWriter::Post(int32_t severityText, const GText& text, const ReportLocation* location,
                        bool resultLink) {
  if (WritesResults()) {
    // WritesResults has just found the file open, so the pointer is not null.
    GReportFile& out = *File(kResultRecordFile);
    out.WriteField(IdText(severityText));
    out.WriteField(text);
    if (location != nullptr)
      out.WriteObjectLocation(ObjectLinkActionId, location->linkKind, location->page, location->bounds);
    if (resultLink) WriteResultLink(out);
    out.WriteLineEnd();
    return;
  }
  const GText line = SeverityLine(severityText, text);
  if (gRecordMode && fSink) {
    fSink->WriteResult(severityText, line, location);
    return;
  }
  // Every severity other than caution and fixed, errors included, goes to the general list.
  ReportList list = ReportList::kGeneral;
  GTextArray* lines = &fGeneral;
  if (severityText == kCautionSeverityText) {
    list = ReportList::kCaution;
    lines = &fCaution;
  } else if (severityText == kFixedSeverityText) {
    list = ReportList::kFixed;
    lines = &fFixed;
  }
  if (location) {
    ReportLocation placed = *location;
    placed.list = list;
    // Taken before the line is appended, so it is the index the line is about to get: 2 when the
    // list holds two lines. Lines without a location leave no entry, so a location is matched to
    // its line by list and index, not by its own position.
    placed.line = lines->Count();
    fLocations.push_back(placed);
  }
  lines->Append(line);
}

// A count of 0 or 1 adds no suffix; a count of 3 adds " (3x)".
void ReportWriter::PostCounted(int32_t severityText, const GText& message, int32_t count, int32_t linkKind,
                               int32_t page, const XAObjectRef& box) {
  const ReportLocation where = LocationOf(linkKind, page, box);
  Post(severityText, count > 1 ? WithCountSuffix(message, count, false) : message, &where, true);
}

void ReportWriter::AddResult(int32_t severityText, const GText& text) { Post(severityText, text, nullptr, true); }

// Here a count of 1 shows too, as " (1 x)", whereas the located lines leave it out.
void ReportWriter::AddCountSuffix(int32_t severityText, const GText& text, int32_t count) {
  Post(severityText, WithCountSuffix(text, count, true), nullptr, true);
}

// Without a current key the result link would have no record to name, so it is left out. The next
// two methods apply the same test.
void ReportWriter::AddResultMessage(int32_t severityText, uint32_t messageId) {
  Post(severityText, IdText(static_cast<int32_t>(messageId)), nullptr, gCurrentKey != -1);
}

void ReportWriter::AddResultWithNumber(int32_t severityText, uint32_t messageId, int32_t number) {
  Post(severityText, MessageText(messageId, {GText(number)}), nullptr, gCurrentKey != -1);
}

void ReportWriter::AddResultWithText(int32_t severityText, uint32_t messageId, const GText& text) {
  GText message = MessageText(messageId, {text});
  // Done once the argument is in place, so that line breaks from the message and from the argument
  // are both covered.
  message.NormalizeLineBreaks();
  // Without a key the line has no link; its fields are escaped all the same,
  // since the text may come from the document.
  Post(severityText, message, nullptr, gCurrentKey != -1);
}

void ReportWriter::AddResultWithTwoNumbers(int32_t severityText, uint32_t messageId, int32_t number1,
                                           int32_t number2) {
  Post(severityText, MessageText(messageId, {GText(number1), GText(number2)}), nullptr, true);
}

// The inserted texts are string ids built on one shared base: base 1000 with offset 2 inserts text
// 1002.
void ReportWriter::AddResultWithThreeIds(int32_t severityText, uint32_t messageId, int32_t base, int32_t offset1,
                                         int32_t offset2, int32_t offset3) {
  Post(severityText,
       MessageText(messageId, {IdText(base + offset1), IdText(base + offset2), IdText(base + offset3)}), nullptr,
       true);
}

void ReportWriter::AddResultWithIdText(int32_t severityText, uint32_t messageId, int32_t base, int32_t offset) {
  Post(severityText, MessageText(messageId, {IdText(base + offset)}), nullptr, true);
}

void ReportWriter::AddResultWithIdTextAndNumber(int32_t severityText, uint32_t messageId, int32_t base,
                                                int32_t offset, int32_t number) {
  Post(severityText, MessageText(messageId, {IdText(base + offset), GText(number)}), nullptr, true);
}

void ReportWriter::AddResultWithTwoParts(int32_t severityText, uint32_t messageId, int32_t base, int32_t offset,
                                         const GText& text1, const GText& text2) {
  // Each part is filled by its own MessageText call because both use %1 for a different text;
  // joined first, they would compete for the same placeholder.
  GText message = MessageText(messageId, {text1});
  message.Append(GText(" "));
  message.Append(MessageText(static_cast<uint32_t>(base + offset), {text2}));
  Post(severityText, message, nullptr, true);
}

void ReportWriter::AddCountedResultWithTextAndIdText(int32_t severityText, uint32_t messageId, int32_t base,
                                                     int32_t offset, const GText& text, int32_t count) {
  GText message = MessageText(messageId, {text});
  message.Append(GText(" "));
  message.Append(IdText(base + offset));
  // A count of 0 gets the suffix here, unlike in PostCounted, which adds it only above 1.
  Post(severityText, count != 1 ? WithCountSuffix(message, count, false) : message, nullptr, true);
}

// The counted methods from here on differ only in how they build the message. PostCounted adds the
// suffix, the location and the links, so a change there reaches all of them.
void ReportWriter::AddCountedResult(int32_t severityText, uint32_t messageId, int32_t count, int32_t linkKind,
                                    int32_t page, const XAObjectRef& box) {
  PostCounted(severityText, IdText(static_cast<int32_t>(messageId)), count, linkKind, page, box);
}

void ReportWriter::AddCountedResultWithNumber(int32_t severityText, uint32_t messageId, int32_t number,
                                              int32_t count, int32_t linkKind, int32_t page,
                                              const XAObjectRef& box) {
  PostCounted(severityText, MessageText(messageId, {GText(number)}), count, linkKind, page, box);
}

void ReportWriter::AddCountedResultWithText(int32_t severityText, uint32_t messageId, const GText& argument,
                                            int32_t count, int32_t linkKind, int32_t page,
                                            const XAObjectRef& box) {
  PostCounted(severityText, MessageText(messageId, {argument}), count, linkKind, page, box);
}

void ReportWriter::AddCountedResultWithTwoTexts(int32_t severityText, uint32_t messageId, const GText& text1,
                                                const GText& text2, int32_t count, int32_t linkKind,
                                                int32_t page, const XAObjectRef& box) {
  PostCounted(severityText, MessageText(messageId, {text1, text2}), count, linkKind, page, box);
}

void ReportWriter::AddCountedResultWithTwoNumbers(int32_t severityText, uint32_t messageId, int32_t number1,
                                                  int32_t number2, int32_t count, int32_t linkKind, int32_t page,
                                                  const XAObjectRef& box) {
  PostCounted(severityText, MessageText(messageId, {GText(number1), GText(number2)}), count, linkKind, page,
              box);
}

void ReportWriter::AddCountedResultWithTwoReals(int32_t severityText, uint32_t messageId, double real1,
                                                double real2, int32_t count, int32_t linkKind, int32_t page,
                                                const XAObjectRef& box) {
  PostCounted(severityText, MessageText(messageId, {RealText(real1, 1), RealText(real2, 1)}), count, linkKind,
              page, box);
}

void ReportWriter::AddCountedResultWithNumberAndTwoReals(int32_t severityText, uint32_t messageId, int32_t number,
                                                         double real1, double real2, int32_t count,
                                                         int32_t linkKind, int32_t page, const XAObjectRef& box) {
  // The order in the braces is the order of the placeholders: the number comes first, then the two
  // reals.
  PostCounted(severityText, MessageText(messageId, {GText(number), RealText(real1, 1), RealText(real2, 1)}), count,
              linkKind, page, box);
}

void ReportWriter::AddCountedResultWithIdText(int32_t severityText, uint32_t messageId, int32_t base,
                                              int32_t offset, int32_t count, int32_t linkKind, int32_t page,
                                              const XAObjectRef& box) {
  PostCounted(severityText, MessageText(messageId, {IdText(base + offset)}), count, linkKind, page, box);
}

// Takes a finished message instead of an id, so the caller must already have filled its
// placeholders.
void ReportWriter::AddCountedTextResult(int32_t severityText, const GText& message, int32_t count,
                                        int32_t linkKind, int32_t page, const XAObjectRef& box) {
  PostCounted(severityText, message, count, linkKind, page, box);
}

void ReportWriter::AddTextResultAt(int32_t severityText, const GText& message, int32_t linkKind, int32_t page,
                                   const XAObjectRef& box) {
  // There is no count to show, so the location is built here and the line goes straight to Post.
  const ReportLocation where = LocationOf(linkKind, page, box);
  Post(severityText, message, &where, true);
}
