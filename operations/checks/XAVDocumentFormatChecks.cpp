/*
 * Holds four checks on a document as a whole: its version, the ASCII or binary form of its
 * streams, the compression of its page contents and the filters of its streams. Each TestObject
 * takes the host document from the visited node, leaves when there is none, and opens a record
 * under the check's code only on a finding. Report later words its line from the record, not from
 * the check's fields, so values the line needs must be written in TestObject. The version and data
 * format checks also save their settings as properties and exchange them with an editor dialog.
 */
#include "operations/checks/XAVDocumentFormatChecks.h"

#include <vector>

#include "binding/EngineNotifier.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/PDFVersionTexts.h"
#include "operations/selections/XAVComparisonMode.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/DocumentStreams.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/cos/XAFilter.h"
#include "pdfmodel/elements/XADocument.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kSettingKey = 16;
constexpr int32_t kModeKey = 17;

// Serves all four checks: the first registration below hands the table over and the other three
// pass none.
const GStringTableEntry kTexts[] = {
    {400175, "Check PDF/Acrobat Compatibility"},
    {400176, "Check Compatibility with Acrobat %1"},
    {400177, "Check Compatibility with PDF Version %1"},
    {400465, "Check Data Format"},
    {400466, "Check Data Format is %1"},
    {400467, "ASCII"},
    {400468, "Binary"},
    {472500, "Check Contents Compression"},
    {400460, "Check Modern Compression"},
    {111120, "Document is not compatible with the given Adobe Acrobat version"},
    {111167, "Document format is incorrect"},
    {112098, "Page contents are not compressed"},
    {111166, "Document does not use modern compression mechanisms"},
    {301011, "%1 version is %2 %3"},
    {301012, "Document does not use modern compression mechanisms"},
    {301013, "Document format is %1"},
    {308173, "Contents stream is not compressed"},
    {300501, "binary"},
    {300502, "ASCII"},
    {300532, "Acrobat"},
    {300533, "2.1"},
    {300534, "3.0"},
    {300535, "4.0"},
    {300547, "5.0"},
    {300536, "PDF"},
    {300537, "1.1"},
    {300538, "1.2"},
    {300539, "1.3"},
    {300548, "1.4"},
    {300551, "1.5"},
    {300550, "6.0"},
    {300553, "1.6"},
    {300552, "7.0"},
    {300540, "less than"},
    {300541, "less than or equal to"},
    {300542, "equal to"},
    {300543, "not equal to"},
    {300544, "more than or equal to"},
    {300545, "more than"},
    {471600, "must be"},
    {471880, "Data Format must be"},
    {471881, "ASCII"},
    {471882, "Binary"},
};
XAVCheckRegistration gCompatibility(
    "XAVCheckPDFCompatibility", [] { return static_cast<XAVOperation*>(new XAVCheckPDFCompatibility(7, 2)); }, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]), [] {
      RegisterComparisonTexts();
      RegisterPDFVersionTexts();
    });
XAVCheckRegistration gDataFormat("XAVCheckDataFormat",
                                 [] { return static_cast<XAVOperation*>(new XAVCheckDataFormat(1)); }, nullptr, 0);
XAVCheckRegistration gContents("XAVCheckContentsCompression",
                               [] { return static_cast<XAVOperation*>(new XAVCheckContentsCompression); }, nullptr, 0);
XAVCheckRegistration gModern("XAVCheckModernCompression",
                             [] { return static_cast<XAVOperation*>(new XAVCheckModernCompression(false)); }, nullptr,
                             0);

// An Acrobat version is compared through the PDF version it belongs to, so Acrobat 6.0 has the
// same minor number, 5, as PDF 1.5.
struct VersionRow {
  bool acrobat;
  const char* text;
  int32_t minor;       // of PDF 1.x
  uint32_t reportText;  // the version text of the line
  // The class version that the settings are saved under; 4 equals GetClassVersion() and needs no
  // entry of its own.
  int32_t storedVersion;
};
// Indexed by the version code 1 to 12.
constexpr VersionRow kVersions[] = {
    {false, "", 3, 300539, 4},      {true, "2.1", 1, 300533, 2},  {true, "3.0", 2, 300534, 2},
    {true, "4.0", 3, 300535, 2},    {true, "5.0", 4, 300547, 2},  {false, "1.1", 1, 300537, 2},
    {false, "1.2", 2, 300538, 2},   {false, "1.3", 3, 300539, 2}, {false, "1.4", 4, 300548, 2},
    {false, "1.5", 5, 300551, 3},   {true, "6.0", 5, 300550, 3},  {false, "1.6", 6, 300553, 4},
    {true, "7.0", 6, 300552, 4},
};
// Must pass before a stored code is used as an index into kVersions. Row 0 is no selectable
// version: Fails falls back on it for unknown codes, and its minor number is that of PDF 1.3.
bool IsVersionCode(int32_t code) { return code >= 1 && code <= 12; }
// The relation texts of the line, by mode 1 to 6.
constexpr uint32_t kRelationTexts[] = {0, 300544, 300545, 300543, 300542, 300540, 300541};

// The compatibility editor: the family pop-up, "must be", the comparison and
// the version of the family.
constexpr int32_t kFamilyPopup = 0, kComparisonPopup = 2, kVersionPopup = 3;
constexpr int32_t kComparisons = 6;
constexpr int32_t kVersionEntries = 6;
// The version code of each entry of the version pop-up, per family.
constexpr int32_t kAcrobatCodes[kVersionEntries] = {1, 2, 3, 4, 10, 12};
// Entry i of both lists has the PDF minor number i + 1: entry 4 is code 10 (Acrobat 6.0) here and
// code 9 (PDF 1.5) there, whichever family is shown. A new version has to keep the lists parallel
// and in the order of the pop-up texts.
constexpr int32_t kPDFCodes[kVersionEntries] = {5, 6, 7, 8, 9, 11};
// A code outside the tables compares with PDF 1.3 and shows so.
constexpr int32_t kShownForUnknownCode = 7;
// The data format editor: its pop-up lists "ASCII" (mode 2), "Binary"
// (mode 1).
constexpr int32_t kFormatPopup = 2;
// The first of two neighbouring ids, ASCII before Binary; the editor methods count on that order
// for entries 0 and 1.
constexpr uint32_t kFormatTexts = 471881;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
// The number after each kClassPopupMenu is the one by which ToEditor and FromEditor address the
// control, so both sides must use the same constants.
constexpr int32_t kCompatibilityWords[] = {
    kClassView, 500066, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassPopupMenu, kFamilyPopup,  30, 4, 0, 0, 120, 22,  7, 1, kVersionKindTexts,  0,
    kClassCaption, 1,  30, 4, 130, 3, 100, 16,  2, 1, 471600,  0,
    kClassPopupMenu, kComparisonPopup,  30, 4, 10, 30, 140, 22,  7, 1, kComparisonWordTexts,  0,
    kClassPopupMenu, kVersionPopup,  30, 4, 160, 30, 60, 22,  7, 1, kPDFVersionTexts,  0,
    0};
constexpr int32_t kDataFormatWords[] = {
    kClassView, 500045, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 1,  30, 4, 0, 0, 200, 16,  2, 1, 471880,  0,
    kClassPopupMenu, kFormatPopup,  30, 4, 40, 20, 140, 22,  7, 1, kFormatTexts,  0,
    0};
constexpr XAVEditorTable kCompatibilityTable = MakeEditorTable(kCompatibilityWords);
constexpr XAVEditorTable kDataFormatTable = MakeEditorTable(kDataFormatWords);

// The entry of a version code in its family's list.
int32_t VersionEntryOf(int32_t code, const int32_t (&codes)[kVersionEntries]) {
  // A code of the other family is not found, so the caller has to pass the list that matches the
  // code's family.
  for (int32_t i = 0; i < kVersionEntries; ++i)
    if (codes[i] == code) return i;
  return -1;
}

// Null for a node that is no document, which the checks take as nothing to test.
PDDoc HostDocumentOf(XANode& item) {
  auto* document = dynamic_cast<XADocument*>(&item);
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

// Shared by the two compression checks, whose records carry no values and whose line is therefore
// fixed.
bool PostSimple(XACosDict& record, ReportWriter& writer, uint32_t message) {
  writer.AddResultMessage(SeverityTextOf(record), message);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

// Depth first from the catalog with a stack of its own; each indirect
// object is entered once.
bool HasOldStream(CosObj catalog, bool acceptUnfiltered) {
  // Metadata streams are commonly stored unfiltered. Following them would make many documents
  // count as old when unfiltered streams are not accepted.
  const auto metadata = static_cast<int32_t>(ASAtomFromString("Metadata"));
  CosObjIdSet visited;
  // An explicit stack instead of recursion keeps deeply nested objects from exhausting the call
  // stack.
  std::vector<CosObj> pending{catalog}, items;
  GArray<CosDictEntry> entries;
  auto pushEntries = [&](CosObj dict) {
    // The buffer is shared by all calls of the lambda, so entries of the previous dictionary must
    // go first.
    entries.RemoveAll();
    CollectSortedDictEntries(dict, entries);
    // Pushing from last to first makes the first entry the next one popped, which keeps the walk
    // in sorted order.
    for (int32_t i = entries.Count(); i-- > 0;)
      if (entries[i].key != metadata) pending.push_back(entries[i].value);
  };
  while (!pending.empty()) {
    // Copied before the pop, because the pushes below may move the vector's storage.
    const CosObj obj = pending.back();
    pending.pop_back();
    // Only containers lead on; a direct object has the number 0.
    const CosType type = CosObjGetType(obj);
    if (type != CosDict && type != CosArray && type != CosStream) continue;
    // The first arrival stores the object's number and a later one is dropped. This ends the walk
    // on cycles, such as a page whose "Parent" leads back to the page tree. Objects numbered 0
    // must bypass the set, or the second direct object met would be taken for a repeat and its
    // contents missed.
    if (const ASInt32 id = CosObjGetID(obj); id != 0 && !visited.Insert(id)) continue;
    switch (type) {
      case CosDict:
        pushEntries(obj);
        break;
      case CosArray:
        items.clear();
        AppendCosArrayItems(obj, items);
        // Reversed for the same reason as the dictionary entries: items then leave the stack in
        // array order.
        pending.insert(pending.end(), items.rbegin(), items.rend());
        break;
      default:
        // One old stream settles the answer. Otherwise the entries of the stream's dictionary are
        // followed, since they may lead to further streams, for example the resources of a form.
        if (IsOldStream(obj, acceptUnfiltered)) return true;
        pushEntries(CosStreamDict(obj));
        break;
    }
  }
  return false;
}
}  // namespace

// ---- PDF compatibility -------------------------------------------------------

XAVCheckPDFCompatibility::XAVCheckPDFCompatibility(int32_t setting, int32_t mode) : fSetting(setting), fMode(mode) {
  SetTypeCode(kCheckPDFCompatibilityCode);
}

void XAVCheckPDFCompatibility::GetName(GText& out) const { out = CheckText(400175); }

// Setting 7 gives "Check Compatibility with PDF Version 1.3" and setting 10 "Check Compatibility
// with Acrobat 6.0". An unknown code gives an empty text, as it has no row to read.
void XAVCheckPDFCompatibility::GetDescription(GText& out) const {
  if (!IsVersionCode(fSetting)) {
    out = GText();
    return;
  }
  const VersionRow& row = kVersions[fSetting];
  out = CheckText(row.acrobat ? 400176 : 400177);
  out.Format1(GText(row.text));
}

void XAVCheckPDFCompatibility::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // The lowest class version that knows the code.
  if (IsVersionCode(fSetting) && kVersions[fSetting].storedVersion < 4) {
    GArray<int32_t> versions;
    versions.Append(kVersions[fSetting].storedVersion);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(1, fSetting);
  dict.SetInt(2, fMode);
}

void XAVCheckPDFCompatibility::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  // Properties of an unknown class version leave the setting and the mode as they were.
  if (version < 1 || version > 4) return;
  dict.GetInt(1, fSetting);
  dict.GetInt(2, fMode);
}

void XAVCheckPDFCompatibility::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kCompatibilityTable);
  *out = &kCompatibilityTable;
}

void XAVCheckPDFCompatibility::ToEditor(UIDialog& dialog) const {
  // The replacement is for display only; fSetting keeps its unknown code until FromEditor stores a
  // choice.
  const int32_t code = IsVersionCode(fSetting) ? fSetting : kShownForUnknownCode;
  const bool acrobat = kVersions[code].acrobat;
  SetPopupTexts(dialog, kFamilyPopup, kVersionKindTexts, 2);
  SetPopupTexts(dialog, kComparisonPopup, kComparisonWordTexts, kComparisons);
  // Both families have six versions: the list is set anew for the family.
  if (auto* versions = dynamic_cast<PopupMenu*>(dialog.GetControl(kVersionPopup))) versions->DeleteAllItems();
  SetPopupTexts(dialog, kVersionPopup, acrobat ? kAcrobatVersionTexts : kPDFVersionTexts, kVersionEntries);
  // The entries are selected after the lists have been filled, since a selection refers to an
  // entry of the new list.
  dialog.SetControlValue(kFamilyPopup, acrobat ? 0 : 1);
  dialog.SetControlValue(kVersionPopup, VersionEntryOf(code, acrobat ? kAcrobatCodes : kPDFCodes));
  dialog.SetControlValue(kComparisonPopup, fMode - 1);
}

void XAVCheckPDFCompatibility::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kFamilyPopup && control != kComparisonPopup && control != kVersionPopup) return;
  const bool acrobat = dialog.GetControlValue(kFamilyPopup) == 0;
  const int32_t entry = dialog.GetControlValue(kVersionPopup);
  // An entry outside the list, as when nothing is chosen, keeps the setting. On a change of family
  // the entry number carries over: Acrobat 6.0 at entry 4 becomes code 9, PDF 1.5.
  if (entry >= 0 && entry < kVersionEntries) fSetting = acrobat ? kAcrobatCodes[entry] : kPDFCodes[entry];
  const int32_t comparison = dialog.GetControlValue(kComparisonPopup);
  if (comparison >= 0 && comparison < kComparisons) fMode = comparison + 1;
  // A new family brings its own version list.
  if (control == kFamilyPopup) ToEditor(dialog);
  dialog.Update();
}

// Reduces both versions to an order and tests it against the mode. With setting 7 and mode 2 the
// compared minor is 3: version 1.4 gives order 1 and fails, 1.3 gives 0 and passes. A major number
// other than 1 decides alone, so 2.0 lies above every version in the table.
bool XAVCheckPDFCompatibility::Fails(int32_t major, int32_t minor) const {
  const int32_t compared = kVersions[IsVersionCode(fSetting) ? fSetting : 0].minor;
  // -1 below, 0 equal, 1 above the compared version 1.x.
  int32_t order = 0;
  if (major != 1)
    order = major < 1 ? -1 : 1;
  else
    order = minor < compared ? -1 : (minor > compared ? 1 : 0);
  // Each case states the violation, not the demand: mode 1 demands "less than", so it fails on
  // equal or above. A mode outside 1 to 6 fails every document.
  switch (fMode) {
    case 1: return order >= 0;
    case 2: return order > 0;
    case 3: return order != 0;
    case 4: return order == 0;
    case 5: return order < 0;
    case 6: return order <= 0;
    default: return true;
  }
}

void XAVCheckPDFCompatibility::TestObject(XANode& item, XARecordDatabase* report) {
  PDDoc doc = HostDocumentOf(item);
  if (doc == nullptr) return;
  int32_t major = 0, minor = 0;
  EngineNotifier* notifier = GetEngineNotifier();
  if (notifier == nullptr || !notifier->GetDocumentVersion(doc, major, minor)) {
    if (notifier == nullptr) {
      ASInt16 hostMajor = 0, hostMinor = 0;
      PDDocGetVersion(doc, &hostMajor, &hostMinor);
      major = hostMajor;
      minor = hostMinor;
    }
  }
  if (!Fails(major, minor)) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckPDFCompatibilityCode, true);
  WritePageEntry(record, item, true);
  // Setting and mode go into the record so that the report describes the rule as it was tested,
  // even if the check is edited afterwards.
  record.SetInt(kSettingKey, fSetting);
  record.SetInt(kModeKey, fMode);
}

bool XAVCheckPDFCompatibility::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckPDFCompatibilityCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckPDFCompatibilityCode, i);
    // Declared inside the loop so that no value carries over from the preceding record.
    int32_t setting = 0, mode = 2;
    record.GetInt(kSettingKey, setting);
    record.GetInt(kModeKey, mode);
    // True only if every record is a warning, and also when there are no records. The call stands
    // left of && so that it runs for each record.
    result = IsWarningRecord(record) && result;
    // A record with an unknown code gets no line, though its severity has already counted towards
    // the result.
    if (!IsVersionCode(setting)) continue;
    const VersionRow& row = kVersions[setting];
    // The relation tells how the document breaks the rule. Setting 7 with mode 2 ("less than or
    // equal to") reads "PDF version is more than 1.3". A mode outside 1 to 6 leaves the relation
    // empty.
    GText message = CheckText(301011);
    message.Format3(CheckText(row.acrobat ? 300532 : 300536),
                    mode >= 1 && mode <= 6 ? CheckText(kRelationTexts[mode]) : GText(), CheckText(row.reportText));
    writer.AddResult(SeverityTextOf(record), message);
  }
  EndCheckReport(writer);
  return result;
}

// ---- Data format -------------------------------------------------------------

void XAVCheckDataFormat::GetName(GText& out) const { out = CheckText(400465); }

void XAVCheckDataFormat::GetDescription(GText& out) const {
  out = CheckText(400466);
  out.Format1(fMode == 1 ? CheckText(400468) : fMode == 2 ? CheckText(400467) : GText());
}

void XAVCheckDataFormat::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fMode);
}

void XAVCheckDataFormat::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fMode);
}

void XAVCheckDataFormat::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kDataFormatTable);
  *out = &kDataFormatTable;
}

void XAVCheckDataFormat::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kFormatPopup, kFormatTexts, 2);
  // The list runs against the mode numbers: entry 0 is mode 2 and entry 1 is mode 1. Another mode
  // selects nothing.
  dialog.SetControlValue(kFormatPopup, fMode == 1 ? 1 : fMode == 2 ? 0 : -1);
}

void XAVCheckDataFormat::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kFormatPopup) return;
  const int32_t item = dialog.GetControlValue(kFormatPopup);
  if (item == 0) fMode = 2;
  if (item == 1) fMode = 1;
  dialog.Update();
}

void XAVCheckDataFormat::TestObject(XANode& item, XARecordDatabase* report) {
  PDDoc doc = HostDocumentOf(item);
  if (doc == nullptr) return;
  StreamScanResult scan;
  // A failed scan or a document without streams gives no ground to judge the format, so neither is
  // a finding.
  if (!ScanDocumentStreams(doc, scan) || !scan.anyStream) return;
  // A single stream that is not ASCII makes the document binary: mode 2 then hits, while mode 1
  // hits only if all streams are ASCII.
  const bool hit = (fMode == 1 && scan.allAscii) || (fMode == 2 && !scan.allAscii);
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckDataFormatCode, false);
  WritePageEntry(record, item, true);
  record.SetInt(kSettingKey, fMode);
}

bool XAVCheckDataFormat::Report(XACosDict& record, ReportWriter& writer) {
  int32_t mode = 0;
  record.GetInt(kSettingKey, mode);
  GText message = CheckText(301013);
  // The record holds the demanded format but the line names the one found, so the texts are
  // swapped against GetDescription: mode 1 demands binary and reports "ASCII".
  message.Format1(CheckText(mode == 1 ? 300502 : 300501));
  writer.AddResult(SeverityTextOf(record), message);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

// ---- Contents compression ----------------------------------------------------

void XAVCheckContentsCompression::GetName(GText& out) const { out = CheckText(472500); }

void XAVCheckContentsCompression::TestObject(XANode& item, XARecordDatabase* report) {
  PDDoc doc = HostDocumentOf(item);
  if (doc == nullptr || AreContentsCompressed(doc)) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckContentsCompressionCode, false);
  WriteReportHeader(record);
}

bool XAVCheckContentsCompression::Report(XACosDict& record, ReportWriter& writer) {
  return PostSimple(record, writer, 308173);
}

// ---- Modern compression ------------------------------------------------------

void XAVCheckModernCompression::GetName(GText& out) const { out = CheckText(400460); }

void XAVCheckModernCompression::TestObject(XANode& item, XARecordDatabase* report) {
  PDDoc doc = HostDocumentOf(item);
  if (doc == nullptr) return;
  CosObj catalog;
  // The walk needs a dictionary to start from; without a catalog the document goes unjudged.
  if (!GetDocumentDict(doc, 2, catalog, CosDict) || CosObjGetType(catalog) != CosDict) return;
  bool old = false;
  DocumentStorageFacts facts;
  // Facts already held about the document spare the full walk, which runs only when they are
  // unavailable. Index 1 of oldStream is the answer with unfiltered streams accepted. A nonzero
  // result of the host frame means no verdict, so nothing is recorded.
  if (DocumentStorageFactsOf(doc, facts))
    old = facts.oldStream[fAcceptUnfiltered ? 1 : 0];
  else if (RunInHostFrame([&] { old = HasOldStream(catalog, fAcceptUnfiltered); }) != 0)
    return;
  if (!old) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckModernCompressionCode, false);
  WriteReportHeader(record);
}

bool XAVCheckModernCompression::Report(XACosDict& record, ReportWriter& writer) {
  return PostSimple(record, writer, 301012);
}
