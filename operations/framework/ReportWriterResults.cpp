// The document results: the keys of a report database in report order, each
// turned into result lines, then the "none" lines of the empty sections.
#include <algorithm>
#include <memory>
#include <utility>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GReportFile.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVOperation.h"

namespace {

// Entry of a stored instance that holds its level, a name. OrderResultKeys compares that name with
// kWarningLevel to tell cautions from errors.
constexpr int32_t kLevelEntry = 7;
constexpr int32_t kWarningLevel = 13;
// The text with this id is not shown to the user: AddDocumentResults uses it as the name of an
// entry in the database root.
constexpr int32_t kSingleErrorEntryText = 5500;
constexpr int32_t kProductNameText = 2000000;

// Key and sort id: the string id of the operation's main message.
constexpr std::pair<int32_t, int32_t> kSortIds[] = {
    {0, 301007},       {1007, 301145}, {1016, 301077}, {1017, 301078}, {1018, 301093}, {1019, 308115},
    {1022, 301133},    {1023, 301100}, {1024, 301101}, {1025, 301135}, {1026, 301104}, {1027, 301105},
    {1028, 301137},    {1029, 301108}, {1030, 301109}, {1031, 301139}, {1032, 301112}, {1033, 301113},
    {1034, 301056},    {1035, 301060}, {1036, 301057}, {1037, 301061}, {1038, 301064}, {1039, 301065},
    {1040, 301052},    {1041, 301051}, {1042, 301096}, {1043, 301022}, {1044, 301046}, {1049, 301035},
    {1050, 301036},    {1051, 301037}, {1052, 301038}, {1053, 301039}, {1054, 301040}, {1055, 301046},
    {1120, 301011},    {1121, 301075}, {1122, 301128}, {1123, 301123}, {1124, 301118}, {1125, 301119},
    {1126, 301121},    {1127, 301120}, {1128, 301069}, {1129, 301127}, {1130, 301068}, {1131, 301067},
    {1132, 301066},    {1133, 301130}, {1134, 301131}, {1135, 301080}, {1136, 301082}, {1137, 301084},
    {1138, 301086},    {1139, 301088}, {1140, 301081}, {1141, 301083}, {1142, 301085}, {1143, 301087},
    {1144, 301089},    {1145, 301094}, {1146, 301095}, {1147, 301076}, {1148, 301116}, {1149, 301117},
    {1150, 301114},    {1151, 301115}, {1152, 301129}, {1153, 301097}, {1154, 301092}, {1155, 301017},
    {1156, 301018},    {1157, 301019}, {1158, 301020}, {1159, 301126}, {1160, 301016}, {1161, 301015},
    {1162, 301014},    {1163, 301023}, {1164, 301024}, {1165, 301025}, {1166, 301012}, {1167, 301013},
    {1168, 301132},    {1169, 301098}, {1170, 301099}, {1171, 301134}, {1172, 301102}, {1173, 301103},
    {1174, 301136},    {1175, 301106}, {1176, 301107}, {1177, 301138}, {1178, 301110}, {1179, 301111},
    {1180, 301054},    {1181, 301058}, {1182, 301055}, {1183, 301059}, {1184, 301062}, {1185, 301063},
    {1186, 301070},    {1187, 301071}, {1188, 301072}, {1189, 301050}, {1190, 301122}, {1191, 301021},
    {1192, 301025},    {1193, 301030}, {1194, 301026}, {1195, 301031}, {1196, 301029}, {1197, 301034},
    {1198, 301027},    {1199, 301032}, {1200, 301028}, {1201, 301033}, {1202, 301047}, {1203, 301049},
    {1204, 301048},    {1205, 301140}, {1207, 304002}, {1208, 302007}, {1209, 303002}, {1210, 305002},
    {1211, 307002},    {1212, 306002}, {1213, 302010}, {1240, 301091}, {2001, 301141}, {2003, 301149},
    {2007, 308128},    {2012, 301009}, {2013, 308104}, {2015, 308103}, {2022, 301124}, {2023, 301125},
    {2050, 308123},    {2058, 308105}, {2065, 308122}, {2078, 301090}, {2079, 301156}, {2080, 301157},
};

// The document-level keys that the run records under fixed numbers.
constexpr int32_t kUnreadablePageKey = 0;
constexpr int32_t kNotEditableKey = 1;
// Keys 7 to 18 form pairs that share a message, so the twelve keys use the six ids from 308301 to
// 308306. Changing either bound changes which messages are reached.
constexpr int32_t kFirstUnsupportedKey = 7;
constexpr int32_t kLastUnsupportedKey = 18;
constexpr uint32_t kFatalPageErrorText = 301007;
constexpr uint32_t kNotEditableText = 301008;
constexpr uint32_t kSecurityBarsReadingText = 309311;
constexpr uint32_t kFirstUnsupportedText = 308301;

// These keys are reported by ReportDocumentKey and must be caught before an operation is looked up
// for them.
bool IsDocumentKey(int32_t key) {
  return key == kUnreadablePageKey || key == kNotEditableKey ||
         (key >= kFirstUnsupportedKey && key <= kLastUnsupportedKey);
}

// a comes before b: errors before cautions, then the smaller sort id.
bool ComesFirst(const ResultSortRecord& a, const ResultSortRecord& b) {
  // Severity outweighs the id: an error with sort id 309000 still comes before a caution with
  // 301007.
  if (a.caution != b.caution) return !a.caution;
  return a.sortId < b.sortId;
}

}  // namespace

// A key missing from the table gets -1 and so sorts ahead of the listed keys of its severity. Ids
// need not be unique: 1044 and 1055 both map to 301046, and then neither key comes before the
// other.
int32_t ReportWriter::ResultSortId(int32_t key) {
  for (const auto& [k, id] : kSortIds)
    if (k == key) return id;
  return -1;
}

bool ReportWriter::HasResultRecords(XACosDict& record, int32_t key) { return record.CountChildren(key) > 0; }

void ReportWriter::OrderResultKeys(XARecordDatabase& reportDatabase, std::vector<int32_t>& keys) {
  // Without a service the list stays empty, and the caller goes straight on to the single error
  // entry and the closing lines.
  keys.clear();
  if (GetService() != nullptr) GetService()->ListKeys(reportDatabase, keys);
  std::vector<ResultSortRecord> records;
  for (int32_t key : keys) {
    // The first instance as stored, whatever version wrote it.
    const CosObj instances = CosDictGet(reportDatabase.StoredRoot(), ParamKeyToAtom(key));
    // A value that is no array, or an empty one, yields a null object here, which the level lookup
    // below turns into a caution instead of failing.
    const CosObj first = CosObjGetType(instances) == CosArray && CosArrayLength(instances) > 0
                             ? XACosDict::WrittenInstance(&reportDatabase, CosArrayGet(instances, 0))
                             : CosNewNull();
    const CosObj level =
        CosObjGetType(first) == CosDict ? CosDictGet(first, ParamKeyToAtom(kLevelEntry)) : CosNewNull();
    ResultSortRecord sort;
    // Only a level that is a name other than the warning level makes an error. A missing or
    // mistyped level counts as a caution. This affects the order alone; the severity shown is
    // chosen when the key is reported.
    sort.caution = CosObjGetType(level) != CosName || ParamKeyFromAtom(CosNameValue(level)) == kWarningLevel;
    sort.sortId = ResultSortId(key);
    sort.key = key;
    records.push_back(sort);
  }
  // An exchange sort, so that records that compare equal keep the places it
  // leaves them in.
  for (size_t i = 0; i + 1 < records.size(); ++i)
    for (size_t j = i + 1; j < records.size(); ++j)
      if (ComesFirst(records[j], records[i])) std::swap(records[i], records[j]);
  // The records were built from every listed key, so the refilled list holds the same keys,
  // duplicates included, in their new order.
  keys.clear();
  for (const ResultSortRecord& record : records) keys.push_back(record.key);
}

void ReportWriter::ReportDocumentKey(int32_t key, XACosDict& record, bool& ok) {
  if (key == kUnreadablePageKey) {
    bool barred = false;
    // The return value of GetBool picks the message; the value read into barred is not used.
    if (record.GetBool(20, barred)) {
      AddResultMessage(kErrorSeverityText, kSecurityBarsReadingText);
    } else {
      int32_t page = 0;
      record.GetInt(17, page);
      // The stored page index counts from zero: index 4 is reported as page 5.
      AddResultWithNumber(kErrorSeverityText, kFatalPageErrorText, page + 1);
    }
    ok = false;
  } else if (key == kNotEditableKey) {
    AddResultMessage(kErrorSeverityText, kNotEditableText);
    ok = false;
  } else {
    // Odd keys are cautions, even keys errors; two keys share a message.
    const bool error = key % 2 == 0;
    // Integer division pairs the keys: 7 and 8 both give 308301, and 17 and 18 give 308306. Of
    // each pair the odd key is the caution and the even one the error.
    const uint32_t message = kFirstUnsupportedText + static_cast<uint32_t>((key - kFirstUnsupportedKey) / 2);
    int32_t count = 0;
    // Records made while appending carry no count: one instance per find.
    if (!record.GetInt(8, count)) count = record.CountChildren(key);
    AddResult(error ? kErrorSeverityText : kCautionSeverityText, MessageText(message, {GText(count)}));
    // Cautions leave ok as it was, so a document with nothing but cautions still counts as passed.
    if (error) ok = false;
  }
  // The key set by AddDocumentResults is withdrawn again, so that lines added later are not tied
  // to this one.
  SetCurrentKey(-1);
  SetCurrentInstance(-1);
  ClearResultFlag(kFirstResultFlagId);
}

// Used both for a key that no operation claims and for one whose record has no children. The
// message is posted in either case; the line in the result file needs that file open and
// WritesResults true.
void ReportWriter::ReportUnknownAction() {
  const GText product = IdText(kProductNameText);
  Post(kErrorSeverityText, MessageText(308188, {product}), nullptr, false);
  if (GReportFile* out = File(kResultRecordFile); out != nullptr && WritesResults()) {
    out->WriteField(GText());
    out->WriteField(MessageText(308189, {product}));
    out->WriteLineEnd();
  }
  ClearResultFlag(kFirstResultFlagId);
}

// Goes through the keys in report order, sending document keys to ReportDocumentKey and the rest
// to their operation. Then come the single error entry and the closing lines. The result is false
// once a document error, an unknown action or a failed operation report has been met.
bool ReportWriter::AddDocumentResults(XARecordDatabase& reportDatabase) {
  bool ok = true;
  std::vector<int32_t> keys;
  OrderResultKeys(reportDatabase, keys);
  for (int32_t key : keys) {
    // Key and instance are set before the report is made, because the result lines added during it
    // go with the current key. The instance starts at -1 so that none is carried over from the
    // previous key.
    SetCurrentKey(key);
    SetCurrentInstance(-1);
    XACosDict record = XACosDict::OpenChildRef(&reportDatabase, key);
    if (IsDocumentKey(key)) {
      ReportDocumentKey(key, record, ok);
      continue;
    }
    // The operation is made for this key alone and is destroyed at the end of the round.
    std::unique_ptr<XAVOperation> operation(CreateOperationByType(key));
    if (operation && HasResultRecords(record, key)) {
      // Report stands on the left of && on purpose: with ok first, one failed operation would
      // short-circuit the reports of the operations after it.
      ok = operation->Report(record, *this) && ok;
    } else {
      ReportUnknownAction();
      ok = false;
    }
  }

  GBytes entryName;
  IdText(kSingleErrorEntryText).ConvertTo(entryName, ASCIIEncoding::Instance());
  // The name may come out empty if the text is missing, and an empty name must not be looked up in
  // the database root.
  if (entryName.CStr() != nullptr && *entryName.CStr() != 0) {
    const CosObj entry = CosDictGet(reportDatabase.StoredRoot(), ASAtomFromString(entryName.CStr()));
    if (CosObjGetType(entry) == CosInteger) {
      SetCurrentKey(-1);
      SetCurrentInstance(-1);
      // The integer stored in the entry is itself the id of the message to show.
      AddResultMessage(kErrorSeverityText, static_cast<uint32_t>(CosIntegerValue(entry)));
      ClearResultFlag(kFirstResultFlagId);
    }
  }
  // This has to come last: the flags it reads tell which sections are still empty after the whole
  // report.
  WriteClosingLines();
  return ok;
}

void ReportWriter::WriteClosingLines() {
  struct Closing {
    int32_t file;
    int32_t text;
    // Empty fields that fill the row up to the object link. A font record has five fields before
    // its link, so an empty one, the text and 3 more match it; an image record has twelve, hence
    // 10.
    int32_t emptyAfter;
  };
  static const Closing kClosings[] = {
      {kResultRecordFile, 301006, 0}, {kFontRecordFile, 303007, 3}, {kColorRecordFile, 304004, 0},
      {kImageRecordFile, 305014, 10}, {kOpiRecordFile, 306004, 0},
  };
  for (const Closing& closing : kClosings) {
    GReportFile* out = File(closing.file);
    // A section gets its "none" line only if its file is open and its flag is still 1.
    if (out == nullptr || GetResultFlag(kRecordFileTextBase + closing.file) != 1) continue;
    WriteBlankLine(closing.file);
    out->WriteField(GText());
    out->WriteField(IdText(closing.text));
    for (int32_t i = 0; i < closing.emptyAfter; ++i) out->WriteField(GText());
    out->WriteLineEnd();
  }
}
