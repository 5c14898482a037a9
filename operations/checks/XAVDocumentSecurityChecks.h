// Checks of a document's security and state, each visited once per
// document: whether an operation is allowed by the document's security,
// whether the document needed repair, is linearized or carries a "Trapped"
// state, and which security method protects it.
#pragma once

#include "foundation/base/GBytes.h"
#include "operations/checks/XAVCheckScope.h"
#include "platform/hostapi/PDModel.h"

inline constexpr int32_t kCheckPrintPermissionCode = 1155;
inline constexpr int32_t kCheckEditPermissionCode = 1156;
inline constexpr int32_t kCheckCopyPermissionCode = 1157;
inline constexpr int32_t kCheckAnnotatePermissionCode = 1158;
inline constexpr int32_t kCheckFillInPermissionCode = 3101;
inline constexpr int32_t kCheckAccessibilityPermissionCode = 3102;
inline constexpr int32_t kCheckAssemblyPermissionCode = 3103;
inline constexpr int32_t kCheckHighResPrintPermissionCode = 3104;
inline constexpr int32_t kCheckLowResPrintPermissionCode = 3105;
inline constexpr int32_t kCheckNeedsRepairCode = 1161;
inline constexpr int32_t kCheckLinearizedCode = 1162;
inline constexpr int32_t kCheckTrapFlagCode = 3125;
inline constexpr int32_t kCheckDocumentSecurityCode = 2089;

// What the checks read of a standard security handler's record.
struct StandardSecurityFields {
  ASUns32 size = 0;
  ASUns16 permissions = 0;
  ASInt32 keyLength = 0;
  ASInt32 revision = 0;
  ASInt32 cryptMethod = 0;
};
// The document's security data record; null when it has none (or on a host
// error).
void* DocumentSecurityRecord(PDDoc doc);
// Reads the record's fields; only a "Standard" handler's record of at least
// the standard record's size is read, any other answers false.
bool ReadStandardSecurity(PDDoc doc, const void* record, StandardSecurityFields& out);

// Permission 1 printing, 2 high and 3 low resolution printing, 4 editing,
// 5 copying, 6 annotating, 7 filling in and signing, 8 accessibility, 9
// assembly (the prototypes in the order 1, 4, 5, 6, 7, 8, 9, 2, 3). The type
// code follows the permission.
class XAVCheckDocumentPermissions : public XAVDocumentCheckScope {
 public:
  XAVCheckDocumentPermissions(int32_t permission, bool mustAllow);
  XAVCheckDocumentPermissions(const XAVCheckDocumentPermissions& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckDocumentPermissions(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetListCategory() const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // Whether the document's security allows the operation.
  bool IsAllowed(PDDoc doc) const;

 private:
  void SetPermission(int32_t permission);

  int32_t fPermission;
  bool fMustAllow;
};

// Type codes 1161 (needs repair on open), 1162 (linearized) and 3125 (the
// "Trapped" state the document must not have: 1 Unknown or absent, 2 True,
// 3 False).
class XAVCheckDocumentFlags : public XAVDocumentCheckScope {
 public:
  // Variant 1, 2 or 3 for the three type codes.
  XAVCheckDocumentFlags(int32_t variant, int32_t value);
  XAVCheckDocumentFlags(const XAVCheckDocumentFlags& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckDocumentFlags(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  bool fRequired;
  int32_t fTrapValue;
};

// Methods: 0 none, 1 to 3 and 8, 10 the standard handler of four
// generations, 3 a custom handler (by name when one is given), 4, 5, 9, 11
// none or one generation, 6 none or any standard handler. Detected states:
// 0 none, 1 a key shorter than 128 bits, 2 a 128-bit key, 8 revision 4, 10
// revision 4 with AES, 7 a later revision, 3 another handler.
class XAVCheckDocumentSecurity : public XAVDocumentCheckScope {
 public:
  XAVCheckDocumentSecurity(int32_t method, const GBytes& customName, bool mustBe);
  XAVCheckDocumentSecurity(const XAVCheckDocumentSecurity& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckDocumentSecurity(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetClassVersion() const override { return 3; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  void GetReportName(XACosDict& record, GText& out) const override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // The state of the document's security (see the class); the handler's
  // name goes to `handler`.
  static int32_t DetectState(PDDoc doc, GBytes& handler);
  int32_t GetDetectedState() const { return fDetectedState; }
  int32_t GetMethod() const { return fMethod; }
  const GBytes& GetCustomName() const { return fCustomName; }

 private:
  int32_t fMethod;
  int32_t fDetectedState = -1;
  GBytes fOldMethodName;
  GBytes fCustomName;
  bool fMustBe;
};
