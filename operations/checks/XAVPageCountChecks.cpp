/*
 * Registers two page checks that share one table of texts and one record layout. The page count
 * check only gathers during a run: BeginRun clears its state, TestObject notes the pages and their
 * document, and EndRun compares the count with the rule and writes at most one record. The empty
 * page check decides in TestObject, one record for each page it finds empty. Report later turns
 * the stored records into messages from their keys alone, so a key's meaning must stay the same on
 * the writing and the reading side.
 */
#include "operations/checks/XAVPageCountChecks.h"

#include <cstdio>
#include <string>

#include "binding/PDModelCalls.h"
#include "foundation/base/UnicodeEncoding.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVComparisonMode.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
// Keys 16 and 17 serve both checks: limit and page count as integers in a page count record, page
// number and box text in an empty page record.
constexpr int32_t kLimitOrPageKey = 16;
constexpr int32_t kCountOrBoxKey = 17;
constexpr int32_t kModeKey = 18;

// The page box names must stay consecutive, as TestObject finds them by adding the box number to
// 471006: box 2 gives 471008, "CropBox".
const GStringTableEntry kTexts[] = {
    {410485, "Check Number of Pages"},
    {410495, "Check for Empty Pages"},
    {111163, "Document has incorrect number of pages"},
    {111191, "Page is empty"},
    {301023, "Number of pages %1 %2"},
    {301021, "Page %1 is empty"},
    {440020, "less than"},
    {440021, "less than or equal to"},
    {440022, "equal to"},
    {440023, "not equal to"},
    {440024, "more than or equal to"},
    {440025, "more than"},
    {440026, "an odd number of"},
    {440027, "an even number of"},
    {440028, "a multiple of"},
    {471403, "is"},
    {410487, "odd"},
    {410488, "even"},
    {410489, "is not a multiple of"},
    {471990, "Document must contain"},
    {471991, "pages"},
    {410041, "Ignore graphic objects completely outside the"},
    {471007, "MediaBox"},
    {471008, "CropBox"},
    {471009, "ArtBox"},
    {471010, "TrimBox"},
    {471011, "BleedBox"},
};
// This registration carries the texts of both checks, which is why the next one passes no table.
XAVCheckRegistration gEmpty("XAVCheckEmptyPages",
                            [] { return static_cast<XAVOperation*>(new XAVCheckEmptyPages(false, 1)); }, kTexts,
                            static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]), &RegisterComparisonTexts);
XAVCheckRegistration gCount("XAVCheckNumberOfPages",
                            [] { return static_cast<XAVOperation*>(new XAVCheckNumberOfPages(1, 1)); }, nullptr, 0);

// The relation words of a rule's line: 0 when the second word is the limit.
struct RuleWords {
  uint32_t first;
  uint32_t second;
};
// Indexed by mode, with an unused entry 0. The words state what was found, so they are the
// opposite of the rule: mode 7 asks for an odd number and its line reads "Number of pages is
// even".
constexpr RuleWords kWords[] = {{0, 0},      {440004, 0},      {440005, 0},      {440003, 0},    {440002, 0},
                                {440000, 0}, {440001, 0},      {471403, 410488}, {471403, 410487}, {410489, 0}};

// The number written here has to agree with GetClassVersion and with the versions that
// ReadProperties accepts.
void WriteVersionTwo(XAVPropertyDictionary& dict) {
  GArray<int32_t> versions;
  versions.Append(2);
  dict.SetIntList(kVersionListKey, versions);
}

// Gives an empty string when the key holds no text. The length is passed explicitly, so the
// converted bytes need no terminating zero.
std::string Ascii(const XACosDict& record, int32_t key) {
  GText text;
  if (!record.GetText(key, text)) return {};
  GBytes bytes;
  text.ConvertTo(bytes, ASCIIEncoding::Instance());
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
}
}  // namespace

// ---- Number of pages -----------------------------------------------------------

XAVCheckNumberOfPages::XAVCheckNumberOfPages(int32_t pageCountMode, int32_t pageCountLimit)
    : fPageCountMode(pageCountMode), fPageCountLimit(pageCountLimit) {
  SetTypeCode(kCheckNumberOfPagesCode);
}

// XAVOperation and XAVCheck are virtual bases, so this most derived class has to copy them itself;
// left out, they would be default constructed. fPagesVisited is not copied and starts at 0.
XAVCheckNumberOfPages::XAVCheckNumberOfPages(const XAVCheckNumberOfPages& other)
    : XAVOperation(other),
      XAVCheck(other),
      XAVPageCheckScope(other),
      fPageCountMode(other.fPageCountMode),
      fPageCountLimit(other.fPageCountLimit),
      fHostDocument(other.fHostDocument) {}

void XAVCheckNumberOfPages::GetName(GText& out) const { out = CheckText(410485); }

void XAVCheckNumberOfPages::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  WriteVersionTwo(dict);
  dict.SetInt(1, fPageCountLimit);
  dict.SetInt(2, fPageCountMode);
}

// Versions 1 and 2 share one layout, the limit under key 1 and the mode under key 2, the reverse
// of the constructor's order. With another version the current rule stays.
void XAVCheckNumberOfPages::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  if (version != 1 && version != 2) return;
  dict.GetInt(1, fPageCountLimit);
  dict.GetInt(2, fPageCountMode);
}

// Each case tests the opposite of its rule: with mode 3 and limit 8, 8 pages pass and 9 fail. For
// mode 9 a limit of 0 is handled apart to avoid a division by zero, and a limit of -4 passes 8
// pages (remainder 0) but fails 6 (remainder 2). An unknown mode does not fail.
bool XAVCheckNumberOfPages::Fails(int32_t n) const {
  const int32_t limit = fPageCountLimit;
  switch (fPageCountMode) {
    case 1: return n >= limit;
    case 2: return n > limit;
    case 3: return n != limit;
    case 4: return n == limit;
    case 5: return n < limit;
    case 6: return n <= limit;
    case 7: return n % 2 == 0;
    case 8: return n % 2 != 0;
    // No count is a multiple of 0 but 0 itself; a negative limit counts by
    // its size.
    case 9: return limit == 0 ? n != 0 : n % limit != 0;
    default: return false;
  }
}

void XAVCheckNumberOfPages::BeginRun() {
  fPagesVisited = 0;
  fHostDocument = nullptr;
}

void XAVCheckNumberOfPages::TestObject(XANode& item, XARecordDatabase*) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  ++fPagesVisited;
  // The first page that gives a document decides which one EndRun asks for its count.
  if (fHostDocument == nullptr) fHostDocument = page->GetHostDocument();
}

void XAVCheckNumberOfPages::EndRun() {
  // The document's own count is preferred, so a run over a few pages still judges the whole
  // document; the visited pages count only when no page gave a document.
  const int32_t n = fHostDocument != nullptr ? PDDocGetNumPages(fHostDocument) : fPagesVisited;
  if (!Fails(n) || !IsEnabled()) return;
  XAEditContext* edit = XAEditContext::Current();
  // EndRun is handed no report as TestObject is, so the target comes from the current edit
  // context; without one nothing is recorded.
  XARecordDatabase* report = edit != nullptr ? edit->GetReportTarget() : nullptr;
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckNumberOfPagesCode, true);
  if (XANode* document = edit->GetDocumentNode())
    WritePageEntry(record, *document, true);
  else
    WriteReportHeader(record);
  record.SetInt(kLimitOrPageKey, fPageCountLimit);
  record.SetInt(kCountOrBoxKey, n);
  record.SetInt(kModeKey, fPageCountMode);
}

bool XAVCheckNumberOfPages::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckNumberOfPagesCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckNumberOfPagesCode, i);
    // The result stays true only while each record is a warning, and is true when there are none.
    // It is updated before the mode is tested, so a record skipped below still counts.
    result = IsWarningRecord(record) && result;
    int32_t limit = 0, mode = 0;
    record.GetInt(kLimitOrPageKey, limit);
    // Keeps the index into kWords within 1 to 9, as the mode comes from a stored record.
    if (!record.GetInt(kModeKey, mode) || mode < 1 || mode > 9) continue;
    GText message = CheckText(301023);
    message.Format2(CheckText(kWords[mode].first),
                    kWords[mode].second != 0 ? CheckText(kWords[mode].second) : GText(limit));
    writer.AddResult(SeverityTextOf(record), message);
  }
  EndCheckReport(writer);
  return result;
}

// ---- Empty pages ---------------------------------------------------------------

XAVCheckEmptyPages::XAVCheckEmptyPages(bool ignoreOutside, int32_t emptyBox)
    : fIgnoreOutside(ignoreOutside), fEmptyBox(emptyBox) {
  SetTypeCode(kCheckEmptyPagesCode);
}

void XAVCheckEmptyPages::GetName(GText& out) const { out = CheckText(410495); }

void XAVCheckEmptyPages::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  WriteVersionTwo(dict);
  dict.SetBool(1, fIgnoreOutside);
  dict.SetInt(2, fEmptyBox);
}

void XAVCheckEmptyPages::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Version 1 resets both settings to the values the registration creates the check with; an
  // unknown version leaves them as they are.
  switch (GetStoredVersion(dict)) {
    case 1:
      fIgnoreOutside = false;
      fEmptyBox = 1;
      break;
    case 2:
      dict.GetBool(1, fIgnoreOutside);
      dict.GetInt(2, fEmptyBox);
      break;
    default:
      break;
  }
}

// Without fIgnoreOutside the page itself must be blank, and the record keeps its bounding box as
// four numbers. Otherwise only the area of the chosen box must be empty, and the record keeps the
// box's name.
void XAVCheckEmptyPages::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  GText detail;
  if (!fIgnoreOutside) {
    if (!page->IsBlank()) return;
    double box[4] = {0, 0, 0, 0};
    page->GetBoundingBox(box);
    char text[160];
    std::snprintf(text, sizeof text, "%g %g %g %g", box[0], box[1], box[2], box[3]);
    detail = GText(text);
  } else {
    XARect box{0, 0, 0, 0};
    if (fEmptyBox >= 1 && fEmptyBox <= 5) {
      page->GetBox(fEmptyBox, true, box);
      detail = CheckText(471006 + static_cast<uint32_t>(fEmptyBox));
    }
    // A box number outside 1 to 5 leaves the rectangle at zero, so such a page is passed over
    // here, like one whose box has no width or height.
    if (box.right - box.left == 0 || box.top - box.bottom == 0) return;
    if (!page->IsAreaEmpty(box.left, box.bottom, box.right, box.top)) return;
  }
  XACosDict record = XACosDict::OpenChild(report, kCheckEmptyPagesCode, true);
  WritePageEntry(record, *page, true);
  record.SetInt(kLimitOrPageKey, page->GetPageNumber());
  record.SetText(kCountOrBoxKey, detail);
}

bool XAVCheckEmptyPages::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckEmptyPagesCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckEmptyPagesCode, i);
    int32_t page = 0;
    record.GetInt(kLimitOrPageKey, page);
    // A box name gives no numbers: a zero rectangle, no link area.
    double b[4] = {0, 0, 0, 0};
    // Reads back what TestObject printed: "0 0 595.276 841.89" gives four values, while fewer than
    // four discard those already read.
    if (std::sscanf(Ascii(record, kCountOrBoxKey).c_str(), "%lf %lf %lf %lf", &b[0], &b[1], &b[2], &b[3]) != 4)
      b[0] = b[1] = b[2] = b[3] = 0;
    XAObjectRef where;
    GArray<int32_t> none;
    where.Build(page, none, none, none, b[0], b[1], b[2], b[3]);
    GText message = CheckText(301021);
    // The stored page number counts from 0 and the reader's from 1: a stored 4 is shown as page 5.
    message.Format1(GText(page + 1));
    writer.AddCountedTextResult(SeverityTextOf(record), message, 1, 1, page + 1, where);
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
