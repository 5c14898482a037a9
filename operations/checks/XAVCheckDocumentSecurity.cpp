/*
 * Compares a document's security method with one that is required or forbidden. DetectState
 * reduces the host's security record and handler name to a state number, and kMethods lists the
 * states that satisfy each method. TestObject combines the two with fMustBe and, for a custom
 * handler, with its name. A hit goes into a record, and Report and GetReportName build their texts
 * from that record, not from the members. DocumentSecurityRecord and ReadStandardSecurity also
 * serve the permission check.
 */
#include <cstring>

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVDocumentSecurityChecks.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kMethodTextKey = 16;
constexpr int32_t kRequirementKey = 17;
constexpr int32_t kMethodKey = 19;
constexpr int32_t kMustBeKey = 20;
constexpr int32_t kMethodControl = 2;
constexpr int32_t kNameControl = 4;
constexpr int32_t kCustomMethod = 3;

const GStringTableEntry kTexts[] = {
    {472200, "Check Document Security"},
    {472201, "Document Security must be"},
    {472214, "Custom Encryption Name:"},
    {472202, "None"},
    {472203, "Acrobat 4"},
    {472204, "Acrobat 5"},
    {472205, "Acrobat 6"},
    {472206, "Acrobat 7"},
    {472207, "Custom"},
    {472208, "None or Acrobat 4"},
    {472209, "None or Acrobat 5"},
    {472210, "None or Acrobat 6"},
    {472211, "None or Acrobat 7"},
    {472212, "None or Standard"},
    {472215, "Check Document Security is %1"},
    {112089, "Document encryption method is not compliant"},
    {308151, "Document security method %1 %2"},
    {308420, "must be"},
    {308421, "must not be"},
    {308505, "Document has no security"},
    {308506, "Document security is used"},
    {309306, "%1 document security is used"},
    {309307, "No document security is used"},
};
XAVCheckRegistration gRegistration(
    "XAVCheckDocumentSecurity", [] { return static_cast<XAVOperation*>(new XAVCheckDocumentSecurity(0, GBytes(), true)); },
    kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// Check editors keep their pane's frames for the other platform too, as
// every platform's editor shares the table.
constexpr int32_t kOtherPlatform = 4;
// The pop-up's entries are the texts after 472201; the name field takes
// printing characters.
constexpr int32_t kEditorWords[] = {
    kClassView, 500081, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 1,  30, 4, 0, 0, 250, 16,  2, 1, 472201,  0,
    kClassPopupMenu, kMethodControl,  30, 4, 40, 20, 140, 22,  18, 1, 472201,  0,
    kClassCaption, 3,  30, 4, 20, 46, 270, 16,  2, 1, 472214,  0,
    kClassEditField, kNameControl,  30, 4, 40, 66, 100, 22,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The methods in the order of the editor's items, with the detected states
// that meet each.
struct MethodRow {
  // The number kept in stored properties. It does not follow the row order: method 8 is item 3 and
  // method 3 is item 5, so convert with ItemOf or through the table, not by arithmetic.
  int32_t method;
  uint32_t text;
  // Bounds the search in Meets. The unused entries of states are zero and would otherwise match
  // state 0, a document without security.
  int32_t count;
  int32_t states[5];
};
constexpr MethodRow kMethods[] = {
    {0, 472202, 1, {0}},     {1, 472203, 1, {1}},      {2, 472204, 1, {2}},     {8, 472205, 1, {8}},
    {10, 472206, 1, {10}},   {3, 472207, 1, {3}},      {4, 472208, 2, {0, 1}},  {5, 472209, 2, {0, 2}},
    {9, 472210, 2, {0, 8}},  {11, 472211, 2, {0, 10}}, {6, 472212, 5, {0, 1, 2, 8, 10}},
};
constexpr int32_t kMethodCount = static_cast<int32_t>(sizeof kMethods / sizeof kMethods[0]);

const MethodRow* RowOf(int32_t method) {
  for (const MethodRow& row : kMethods)
    if (row.method == method) return &row;
  return nullptr;
}
// Gives -1 for a method without a row, which ToEditor passes on as the pop-up's value.
int32_t ItemOf(int32_t method) {
  for (int32_t i = 0; i < kMethodCount; ++i)
    if (kMethods[i].method == method) return i;
  return -1;
}
// Method 4, "None or Acrobat 4", has count 2 and states 0 and 1, so state 1 meets it and state 2
// does not.
bool Meets(const MethodRow& row, int32_t state) {
  for (int32_t i = 0; i < row.count; ++i)
    if (row.states[i] == state) return true;
  return false;
}
bool IsNewerMethod(int32_t method) { return method >= 8 && method <= 11; }
// Handler names are kept as bytes in the system encoding; FromEditor converts the typed name back
// with the same encoding.
GText SystemText(const GBytes& bytes) { return GText(bytes, GetSystemEncoding()); }
// Whether the bytes are the characters of the C string (no terminator).
bool BytesAre(const GBytes& bytes, const char* text) {
  const auto n = static_cast<int32_t>(std::strlen(text));
  // The length test rejects names that merely begin with the text and keeps memcmp within the
  // bytes. With n at 0, memcmp is skipped, as it may not be given a null pointer.
  return bytes.Length() == n && (n == 0 || std::memcmp(bytes.Data(), text, static_cast<size_t>(n)) == 0);
}
}  // namespace

// DetectState takes a null result as state 0, no security, and ReadStandardSecurity refuses it.
void* DocumentSecurityRecord(PDDoc doc) {
  void* record = nullptr;
  RunInHostFrame([&] { record = PDDocGetSecurityData(doc); });
  return record;
}

// Returns true only for the standard handler's record of at least the known size. On false nothing
// has been written to out, so callers must not use it.
bool ReadStandardSecurity(PDDoc doc, const void* record, StandardSecurityFields& out) {
  if (record == nullptr) return false;
  // Another handler's record has a layout of its own; nothing of it is read.
  GBytes handler;
  RunInHostFrame([&] { GetSecurityHandlerName(doc, handler); });
  if (!BytesAre(handler, "Standard")) return false;
  ASUns32 size = 0;
  // Only the leading size is read before the size test, so a shorter record is not read past its
  // end by the field accesses below.
  std::memcpy(&size, record, sizeof size);
  if (size < kPDStdSecurityDataSize) return false;
  const auto* data = static_cast<const PDStdSecurityDataRec*>(record);
  out.size = size;
  // Keeps the low 16 bits, which cover the permission table's bits up to 0x800.
  out.permissions = static_cast<ASUns16>(data->permissions & 0xFFFFu);
  out.keyLength = data->keyLength;
  out.revision = data->revision;
  out.cryptMethod = data->cryptMethod;
  return true;
}

XAVCheckDocumentSecurity::XAVCheckDocumentSecurity(int32_t method, const GBytes& customName, bool mustBe)
    : fMethod(method), fCustomName(customName), fMustBe(mustBe) {
  SetTypeCode(kCheckDocumentSecurityCode);
}

void XAVCheckDocumentSecurity::GetName(GText& out) const { out = CheckText(472200); }

void XAVCheckDocumentSecurity::GetDescription(GText& out) const {
  GText method;
  // A custom method is described by its handler name. A method without a row leaves the text
  // empty, so the description ends after "is".
  if (fMethod == kCustomMethod)
    method = SystemText(fCustomName);
  else if (const MethodRow* row = RowOf(fMethod))
    method = CheckText(row->text);
  out = CheckText(472215);
  out.Format1(method);
}

void XAVCheckDocumentSecurity::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Only the Acrobat 6 and 7 methods need the newest version.
  if (!IsNewerMethod(fMethod)) {
    // The list replaces the version for the older methods with 2. ReadProperties treats 2 and 3
    // alike, so the keys below are the same in both cases.
    GArray<int32_t> versions;
    versions.Append(2);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(1, fMethod);
  dict.SetInt(2, fDetectedState);
  dict.SetString(3, fOldMethodName, true);
  dict.SetString(4, fCustomName, true);
  dict.SetBool(5, fMustBe);
}

void XAVCheckDocumentSecurity::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  if (version == 2 || version == 3) {
    dict.GetInt(1, fMethod);
    dict.GetInt(2, fDetectedState);
    dict.GetString(3, fOldMethodName);
    dict.GetString(4, fCustomName);
    dict.GetBool(5, fMustBe);
    return;
  }
  if (version != 1) return;
  // The first version named the method by a text.
  GBytes name;
  // Key 1 is a string in this version and an integer in the later ones, so the version has to be
  // settled before the key is read.
  dict.GetString(1, name);
  if (BytesAre(name, "None")) {
    fMethod = 0;
  } else if (BytesAre(name, "None or Standard")) {
    fMethod = 6;
  } else if (BytesAre(name, "Standard")) {
    fMethod = 1;
  } else {
    fMethod = kCustomMethod;
    // The unknown name is kept here for storage only. The custom name is emptied below, so
    // TestObject asks just for state 3 and compares no name.
    fOldMethodName = name;
  }
  // No state that DetectState returns is -1, so this marks a document not yet tested.
  fDetectedState = -1;
  fCustomName = GBytes();
  fMustBe = true;
}

void XAVCheckDocumentSecurity::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckDocumentSecurity::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kMethodControl, ItemOf(fMethod));
  const bool custom = fMethod == kCustomMethod;
  dialog.EnableControl(kNameControl, custom);
  if (custom) dialog.SetControlText(kNameControl, SystemText(fCustomName));
}

void XAVCheckDocumentSecurity::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kMethodControl) {
    const int32_t item = dialog.GetControlValue(kMethodControl);
    // An item outside the table, such as the -1 from ItemOf, keeps the present method.
    if (item >= 0 && item < kMethodCount) fMethod = kMethods[item].method;
    const bool custom = fMethod == kCustomMethod;
    dialog.EnableControl(kNameControl, custom);
    // The name survives a change to another method, so it is shown again when Custom is chosen
    // once more.
    if (custom) dialog.SetControlText(kNameControl, SystemText(fCustomName));
  }
  if (control == kNameControl) {
    GText text;
    dialog.GetControlText(kNameControl, text);
    text.ConvertTo(fCustomName, GetSystemEncoding());
    // Trailing zero bytes would make the comparison with the handler's name in TestObject fail. A
    // name of nothing but zeros becomes empty, which turns the comparison off.
    while (fCustomName.Length() > 0 && fCustomName.Data()[fCustomName.Length() - 1] == 0)
      fCustomName.SetLength(fCustomName.Length() - 1);
  }
  dialog.Update();
}

// Returns 0 without a security record and 3 for a handler other than the standard one, whose name
// comes back in handler. For the standard handler the later tests override the earlier ones, so
// their order matters: revision 4 with a 16-byte key is first given 2, then 8 or 10.
int32_t XAVCheckDocumentSecurity::DetectState(PDDoc doc, GBytes& handler) {
  handler.SetLength(0);
  void* record = DocumentSecurityRecord(doc);
  if (record == nullptr) return 0;
  RunInHostFrame([&] { GetSecurityHandlerName(doc, handler); });
  if (!BytesAre(handler, "Standard")) return 3;
  int32_t state = 1;
  StandardSecurityFields fields;
  // A standard record too short to read still counts as state 1.
  if (!ReadStandardSecurity(doc, record, fields)) return state;
  if (fields.keyLength == 16) state = 2;
  if (fields.revision == 4) state = fields.cryptMethod == 5 || fields.cryptMethod == 6 ? 10 : 8;
  // State 7 stands in no row of kMethods, so Meets is false for it with every method.
  if (fields.revision >= 5) state = 7;
  return state;
}

void XAVCheckDocumentSecurity::TestObject(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr) return;
  GBytes handler;
  fDetectedState = DetectState(document->GetHostDocument(), handler);
  const MethodRow* row = RowOf(fMethod);
  // A method the table does not know (7 is a state) never hits.
  if (row == nullptr) return;
  // For "None or Acrobat 5" with Must be, state 2 gives true != true and passes, while state 1
  // gives false != true and hits.
  bool hit = Meets(*row, fDetectedState) != fMustBe;
  bool byName = false;
  if (fMethod == kCustomMethod && fCustomName.Length() > 0) {
    const bool sameName = fDetectedState == 3 && handler == fCustomName;
    // A custom handler under another name has state 3 and so meets the row; this line makes it a
    // hit all the same. The record then carries the wanted name instead of the general word
    // "Custom".
    if (fMustBe && fDetectedState == 3 && !sameName) hit = byName = true;
    if (!fMustBe && sameName) hit = byName = true;
  }
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, item, false);
  if (byName)
    record.SetString(kMethodTextKey, fCustomName);
  else
    record.SetInt(kMethodTextKey, static_cast<int32_t>(row->text));
  record.SetInt(kMethodKey, fMethod);
  uint32_t requirement = fMustBe ? 308420 : 308421;
  // For None the requirement is a whole sentence about what was found: Must be None fails on a
  // secured document, so it says that security is used. GetReportName can therefore return it
  // alone.
  if (fMethod == 0) requirement = fMustBe ? 308506 : 308505;
  record.SetInt(kRequirementKey, static_cast<int32_t>(requirement));
  record.SetBool(kMustBeKey, fMustBe);
}

namespace {
// Key 16: a method's text, or a custom handler's name.
GText MethodTextOf(const XACosDict& record) {
  int32_t id = 0;
  // Success marks a text id; a failed integer read means the key holds a handler's name as bytes.
  if (record.GetInt(kMethodTextKey, id)) return CheckText(static_cast<uint32_t>(id));
  GBytes name;
  record.GetString(kMethodTextKey, name);
  return SystemText(name);
}
GText RequirementTextOf(const XACosDict& record) {
  int32_t id = 0;
  record.GetInt(kRequirementKey, id);
  return id > 0 ? CheckText(static_cast<uint32_t>(id)) : GText();
}
}  // namespace

// Combines two stored texts, except for method 0. A required method 2 reads "Document security
// method must be Acrobat 5".
void XAVCheckDocumentSecurity::GetReportName(XACosDict& record, GText& out) const {
  int32_t method = 0;
  record.GetInt(kMethodKey, method);
  if (method == 0) {
    out = RequirementTextOf(record);
    return;
  }
  out = CheckText(308151);
  out.Format2(RequirementTextOf(record), MethodTextOf(record));
}

bool XAVCheckDocumentSecurity::Report(XACosDict& record, ReportWriter& writer) {
  bool mustBe = true;
  record.GetBool(kMustBeKey, mustBe);
  int32_t method = 0;
  record.GetInt(kMethodKey, method);
  GText line;
  // A broken Must be rule is reported as the requirement, a broken Must not be rule as the method
  // that was found. Method 0 has its own text in the second case, since "None document security is
  // used" would not read well.
  if (mustBe) {
    GetReportName(record, line);
  } else if (method != 0) {
    line = CheckText(309306);
    line.Format1(MethodTextOf(record));
  } else {
    line = CheckText(309307);
  }
  writer.AddResult(SeverityTextOf(record), line);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
