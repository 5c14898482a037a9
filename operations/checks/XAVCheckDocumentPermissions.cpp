/*
 * Tests whether a document's security grants one of nine operations and records a hit when the
 * answer differs from fMustAllow. SetPermission derives the type code from the permission number,
 * and kPermissions links both to the texts and to a flag bit. IsAllowed reads the security record
 * with helpers shared with the document security check, reduces finer permissions to basic ones
 * where needed, then asks the host or tests the bit. TestObject writes a child record for a hit,
 * and Report walks those children.
 */
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "operations/checks/XAVDocumentSecurityChecks.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Stores the rule, not the answer found. A record exists only when the two differ, so Report can
// work out the answer from the rule.
constexpr int32_t kMustAllowKey = 16;
constexpr int32_t kOperationControl = 1;
constexpr int32_t kRuleControl = 2;

const GStringTableEntry kTexts[] = {
    {405000, "Check Document Permissions"},
    {405001, "Check Document Print Permissions"},
    {405002, "Check Document Edit Permission"},
    {405003, "Check Document Copy Permission"},
    {405004, "Check Document Annotate Permission"},
    {405005, "Check Document Fill-in and Sign Permissions"},
    {405006, "Check Document Accessibility Permissions"},
    {405007, "Check Document Assembly Permissions"},
    {405008, "Check Document High Resolution Printing Permissions"},
    {405009, "Check Document Low Resolution Printing Permissions"},
    {4504, "allows"},
    {4505, "does not allow"},
    {301017, "Document security %1 printing the document"},
    {301018, "Document security %1 editing the document"},
    {301019, "Document security %1 copying or extracting contents"},
    {301020, "Document security %1 authoring form fields"},
    {308400, "Document security %1 high resolution printing"},
    {308401, "Document security %1 fill-in and sign form fields"},
    {308402, "Document security %1 document assembly"},
    {308403, "Document security %1 accessibility"},
    {308404, "Document security %1 low resolution printing"},
    {111155, "Document security for printing is incorrect"},
    {111156, "Document security for editing the document is incorrect"},
    {111157, "Document security for selecting text and graphics is incorrect"},
    {111158, "Document security for changing annotations is incorrect"},
    {113101, "Incorrect sign and fill permission"},
    {113102, "Incorrect accessibility permission"},
    {113103, "Incorrect assembly permission"},
    {113104, "Incorrect high resolution printing permission"},
    {113105, "Incorrect low resolution printing permission"},
    {405020, "Printing"},
    {405021, "High Res Printing"},
    {405022, "Low Res Printing"},
    {405023, "Editing"},
    {405024, "Copying"},
    {405025, "Annotating"},
    {405026, "Fill-in or changing"},
    {405027, "content accessibility"},
    {405028, "Assembly"},
    {405040, "of the document"},
    {405045, "Must"},
    {405046, "Must not"},
    {405050, "be allowed"},
};

// Check editors keep their pane's frames for the other platform too, as
// every platform's editor shares the table.
constexpr int32_t kOtherPlatform = 4;
// The pop-ups' entries are the texts after 405019 and 405044.
constexpr int32_t kEditorWords[] = {
    kClassView, 500072, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassPopupMenu, kOperationControl,  30, 4, 0, 0, 125, 22,  18, 1, 405019,  0,
    kClassCaption, 0,  30, 4, 130, 3, 120, 16,  2, 1, 405040,  0,
    kClassPopupMenu, kRuleControl,  30, 4, 0, 30, 80, 22,  18, 1, 405044,  0,
    kClassCaption, 0,  30, 4, 85, 33, 140, 16,  2, 1, 405050,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Ties a permission to its type code, texts and bit. The row's index is the number kept in stored
// properties and, less one, the editor's item, so moving rows changes what saved checks mean.
struct PermissionRow {
  int32_t typeCode;
  uint32_t description;
  uint32_t reportText;
  ASUns32 bit;  // of the permission flags of older hosts
};
// Indexed by the permission 1 to 9.
constexpr PermissionRow kPermissions[] = {
    {0, 0, 0, 0},
    {kCheckPrintPermissionCode, 405001, 301017, 0x4},
    {kCheckHighResPrintPermissionCode, 405008, 308400, 0x800},
    {kCheckLowResPrintPermissionCode, 405009, 308404, 0x4},
    {kCheckEditPermissionCode, 405002, 301018, 0x8},
    {kCheckCopyPermissionCode, 405003, 301019, 0x10},
    {kCheckAnnotatePermissionCode, 405004, 301020, 0x20},
    {kCheckFillInPermissionCode, 405005, 308401, 0x100},
    {kCheckAccessibilityPermissionCode, 405006, 308403, 0x200},
    {kCheckAssemblyPermissionCode, 405007, 308402, 0x400},
};
// Row 0 of the table is a filler, hence the lower bound of 1.
bool IsPermission(int32_t permission) { return permission >= 1 && permission <= 9; }
// Code 0 is refused so that the filler row is not returned. On null, GetDescription gives an empty
// text and Report writes no lines.
const PermissionRow* RowOfTypeCode(int32_t code) {
  for (const PermissionRow& row : kPermissions)
    if (row.typeCode == code && code != 0) return &row;
  return nullptr;
}

// Prototypes start with the Must not rule, so a fresh check hits documents that allow the
// operation.
template <int32_t Permission>
XAVOperation* MakePrototype() {
  return new XAVCheckDocumentPermissions(Permission, false);
}
// Brings the texts for the whole class; the registrations after it pass none.
XAVCheckRegistration gPrint("XAVCheckDocumentPermissions", MakePrototype<1>, kTexts,
                            static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVCheckRegistration gEdit("XAVCheckDocumentPermissions", MakePrototype<4>, nullptr, 0);
XAVCheckRegistration gCopy("XAVCheckDocumentPermissions", MakePrototype<5>, nullptr, 0);
XAVCheckRegistration gAnnotate("XAVCheckDocumentPermissions", MakePrototype<6>, nullptr, 0);
XAVCheckRegistration gFillIn("XAVCheckDocumentPermissions", MakePrototype<7>, nullptr, 0);
XAVCheckRegistration gAccessibility("XAVCheckDocumentPermissions", MakePrototype<8>, nullptr, 0);
XAVCheckRegistration gAssembly("XAVCheckDocumentPermissions", MakePrototype<9>, nullptr, 0);
XAVCheckRegistration gHighRes("XAVCheckDocumentPermissions", MakePrototype<2>, nullptr, 0);
XAVCheckRegistration gLowRes("XAVCheckDocumentPermissions", MakePrototype<3>, nullptr, 0);

// The record of a handler other than the standard one, or of the standard
// handler's first revision (40-bit keys), only knows the four basic
// permissions.
int32_t BasicPermission(int32_t permission) {
  // Both printing resolutions become printing (1), fill-in becomes annotating (6), accessibility
  // becomes copying (5) and assembly becomes editing (4). The basic numbers 1, 4, 5 and 6 pass
  // through unchanged.
  switch (permission) {
    case 2:
    case 3: return 1;
    case 7: return 6;
    case 8: return 5;
    case 9: return 4;
    default: return permission;
  }
}

struct Request {
  ASInt32 object, operation;
};
// The answer starts as denied, so a call that sets nothing counts as a refusal, and so does every
// answer other than kPDPermAllowed.
bool Allows(PDDoc doc, Request request, void* data = nullptr) {
  ASInt32 answer = kPDPermDenied;
  RunInHostFrame([&] { answer = PDDocPermRequest(doc, request.object, request.operation, data); });
  return answer == kPDPermAllowed;
}
// For an operation that needs several grants; the first refusal ends the search.
bool AllowsAll(PDDoc doc, std::initializer_list<Request> requests) {
  for (const Request& r : requests)
    if (!Allows(doc, r)) return false;
  return true;
}
}  // namespace

XAVCheckDocumentPermissions::XAVCheckDocumentPermissions(int32_t permission, bool mustAllow)
    : fPermission(permission), fMustAllow(mustAllow) {
  SetPermission(permission);
}

// Keeps the number and the type code in step, since IsAllowed works from the number but the texts
// and records from the code. Changes to fPermission have to go through here. A number outside 1 to
// 9 is stored but leaves the earlier type code.
void XAVCheckDocumentPermissions::SetPermission(int32_t permission) {
  fPermission = permission;
  if (IsPermission(permission)) SetTypeCode(kPermissions[permission].typeCode);
}

void XAVCheckDocumentPermissions::GetName(GText& out) const { out = CheckText(405000); }

void XAVCheckDocumentPermissions::GetDescription(GText& out) const {
  const PermissionRow* row = RowOfTypeCode(GetTypeCode());
  out = row != nullptr ? CheckText(row->description) : GText();
}

// The print check takes the base class's category; the other permissions are listed under 1.
int32_t XAVCheckDocumentPermissions::GetListCategory() const {
  return GetTypeCode() == kCheckPrintPermissionCode ? XAVCheck::GetListCategory() : 1;
}

void XAVCheckDocumentPermissions::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fPermission);
  dict.SetBool(2, fMustAllow);
}

void XAVCheckDocumentPermissions::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  if (version != 1 && version != 2) return;
  // Read into a local so that SetPermission can update the type code too. Without key 1 in the
  // dictionary, neither changes.
  int32_t permission = fPermission;
  if (dict.GetInt(1, permission)) SetPermission(permission);
  dict.GetBool(2, fMustAllow);
}

void XAVCheckDocumentPermissions::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

// Items count from 0: permission 4, Editing, is item 3, and Must is item 0 of the rule pop-up.
// FromEditor adds the one back.
void XAVCheckDocumentPermissions::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kOperationControl, fPermission - 1);
  dialog.SetControlValue(kRuleControl, fMustAllow ? 0 : 1);
}

void XAVCheckDocumentPermissions::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kOperationControl) SetPermission(dialog.GetControlValue(kOperationControl) + 1);
  if (control == kRuleControl) {
    fMustAllow = dialog.GetControlValue(kRuleControl) == 0;
    SetPermission(fPermission);
  }
  dialog.Update();
}

// Settles which permission to ask about, then how to ask. For a revision 2 document, a check of
// high resolution printing (2) becomes one of printing (1), so a newer host gets the request {1,
// 11} and an older one has bit 0x4 tested instead of 0x800.
bool XAVCheckDocumentPermissions::IsAllowed(PDDoc doc) const {
  void* record = DocumentSecurityRecord(doc);
  StandardSecurityFields fields;
  // The fields are filled only when this is true, so each later use has to test it first.
  const bool readable = record != nullptr && ReadStandardSecurity(doc, record, fields);
  int32_t permission = fPermission;
  // Every revision of the standard handler from 3 on states the finer
  // permissions, whatever its key length: AES-256's 32-byte key (revisions 5
  // and 6) as much as the 128-bit keys of revisions 3 and 4.
  if (record != nullptr && (!readable || fields.size != kPDStdSecurityDataSize || fields.revision < 3))
    permission = BasicPermission(permission);
  // Stops numbers outside the table before they reach the switch or index kPermissions; they count
  // as allowed.
  if (!IsPermission(permission)) return true;
  if (HostIsAtLeast6()) {
    switch (permission) {
      // Plain and low resolution printing share one request, just as they share bit 0x4 in the
      // table.
      case 1:
      case 3: return Allows(doc, {1, 11});
      case 2: return Allows(doc, {1, 10});
      case 4: return Allows(doc, {1, 4});
      case 5: return Allows(doc, {1, 5});
      case 6: return AllowsAll(doc, {{6, 2}, {6, 4}, {6, 3}});
      // Either grant is enough here, while annotating and assembly need all of theirs.
      case 7: return Allows(doc, {7, 12}) || Allows(doc, {8, 12});
      // The only request that passes the security record along as its data.
      case 8: return Allows(doc, {1, 6}, record);
      // Only 9 can arrive here, because numbers outside 1 to 9 have already returned.
      default: return AllowsAll(doc, {{2, 16}, {2, 3}, {2, 13}, {5, 2}, {4, 2}});
    }
  }
  ASUns32 flags = 0;
  // The standard handler's own permission word comes first; the host's summary is asked for only
  // when no such record can be read.
  if (readable) {
    flags = fields.permissions;
  } else {
    RunInHostFrame([&] { flags = PDDocGetPermissions(doc); });
    // 0x7F lacks the bits 0x100 to 0x800 of the finer permissions, and 0xF7F adds them. Without
    // this, a fill-in check would compute 0x7F & 0x100 = 0 and take the operation as refused.
    if (flags == 0x7F) flags = 0xF7F;
  }
  return (flags & kPermissions[permission].bit) != 0;
}

void XAVCheckDocumentPermissions::TestObject(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr) return;
  // With fMustAllow false, a document that allows the operation gives true == false and goes on to
  // be recorded.
  if (IsAllowed(document->GetHostDocument()) == fMustAllow) return;
  // Passes true where the flag and security checks pass false; to match, Report counts and selects
  // children under the type code instead of reading the record directly.
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, item, true);
  record.SetBool(kMustAllowKey, fMustAllow);
}

bool XAVCheckDocumentPermissions::Report(XACosDict& record, ReportWriter& writer) {
  const PermissionRow* row = RowOfTypeCode(GetTypeCode());
  bool result = true;
  const int32_t code = GetTypeCode();
  // Taken before the loop, because SelectChild is called on this same record.
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count && row != nullptr; ++i) {
    record.SelectChild(code, i);
    // IsWarningRecord stands first so that it runs for each child even after the result has turned
    // false. The result is true only if all children are warnings, and also when there are none.
    result = IsWarningRecord(record) && result;
    bool mustAllow = false;
    record.GetBool(kMustAllowKey, mustAllow);
    GText line = CheckText(row->reportText);
    // A broken Must rule means the document does not allow the operation, so true picks 4505:
    // "Document security does not allow editing the document".
    line.Format1(CheckText(mustAllow ? 4505 : 4504));
    writer.AddResult(SeverityTextOf(record), line);
  }
  EndCheckReport(writer);
  return result;
}
