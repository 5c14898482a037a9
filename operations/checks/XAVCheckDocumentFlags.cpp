/*
 * Tests a document for one of three states: repaired when opened, linearized, or carrying a given
 * trapped setting. The type code set in the constructor picks the state, and the other methods
 * branch on it. The rule comes from a prototype, stored properties or the editor; the repair and
 * linearized checks keep it in fRequired, the trap check in fTrapValue. TestObject compares the
 * rule with the document and, on a hit, opens a record that holds the rule, which Report turns
 * into one message.
 */
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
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
// Holds an integer for the trap check and a boolean for the other two, so a reader has to know the
// type code before choosing GetInt or GetBool.
constexpr int32_t kSettingKey = 16;
constexpr int32_t kRuleControl = 1;

const GStringTableEntry kTexts[] = {
    {410420, "Check if Document needs Repair"},
    {410421, "Check if Document is Linearized"},
    {410422, "Check Document Trap Flag"},
    {111161, "Document needs repair on open"},
    {111162, "Document is not optimized for page-by-page web viewing"},
    {113125, "Incorrect trap flag"},
    {301014, "Document is not optimized for page-by-page viewing"},
    {301015, "Document needs repair on open"},
    {308417, "Document Trapped Flag is Unknown"},
    {308418, "Document Trapped Flag is \"yes\""},
    {308419, "Document Trapped Flag is \"no\""},
    {471385, "Unknown"},
    {471386, "True"},
    {471387, "False"},
    {471950, "Document"},
    {471951, "Must"},
    {471952, "Must not"},
    {471955, "need repair on open"},
    {471956, "be linearized"},
    {471957, "Trap Flag must not be"},
};

// Check editors keep their pane's frames for the other platform too, as
// every platform's editor shares the table.
constexpr int32_t kOtherPlatform = 4;
// The pop-ups' entries are the texts after 471950 and 471384.
#define DOCUMENT_STATE_EDITOR(viewId, stateText)                                  \
  kClassView, viewId, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300,              \
      31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300, 34, 1, 2, 1,     \
      kClassCaption, 0, 30, 4, 0, 3, 80, 16, 2, 1, 471950, 0,                     \
      kClassPopupMenu, kRuleControl, 30, 4, 80, 0, 90, 22, 18, 1, 471950, 0,      \
      kClassCaption, 0, 30, 4, 175, 3, 110, 52, 2, 1, stateText, 0, 0
constexpr int32_t kRepairWords[] = {DOCUMENT_STATE_EDITOR(500070, 471955)};
constexpr int32_t kLinearizedWords[] = {DOCUMENT_STATE_EDITOR(500071, 471956)};
#undef DOCUMENT_STATE_EDITOR
// The trap pop-up's items 0, 1 and 2 are Unknown, True and False, which are the trap values 1 to 3
// less one.
constexpr int32_t kTrapWords[] = {
    kClassView, 500114, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 0, 250, 16,  2, 1, 471957,  0,
    kClassPopupMenu, kRuleControl,  30, 4, 20, 21, 90, 22,  18, 1, 471384,  0,
    0};
constexpr XAVEditorTable kRepairEditor = MakeEditorTable(kRepairWords);
constexpr XAVEditorTable kLinearizedEditor = MakeEditorTable(kLinearizedWords);
constexpr XAVEditorTable kTrapEditor = MakeEditorTable(kTrapWords);

// Indexed by the variant less one. The prototypes below pass these variant numbers, so reordering
// the codes changes which check each prototype makes.
constexpr int32_t kVariantCodes[] = {kCheckNeedsRepairCode, kCheckLinearizedCode, kCheckTrapFlagCode};

// Gives each registration a function of its own that needs no arguments, with the variant and its
// starting value fixed in the type.
template <int32_t Variant, int32_t Value>
XAVOperation* MakePrototype() {
  return new XAVCheckDocumentFlags(Variant, Value);
}
// Only this registration hands over the text table; the two after it pass none. Value 0 clears
// fRequired, so a fresh check hits documents that were repaired.
XAVCheckRegistration gRepair("XAVCheckDocumentFlags", MakePrototype<1, 0>, kTexts,
                             static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
// Value 1 sets fRequired, so a fresh check hits documents that are not linearized.
XAVCheckRegistration gLinearized("XAVCheckDocumentFlags", MakePrototype<2, 1>, nullptr, 0);
XAVCheckRegistration gTrapped("XAVCheckDocumentFlags", MakePrototype<3, 3>, nullptr, 0);
}  // namespace

// One value feeds both fields: (2, 1) makes fRequired true, and (3, 3) makes fTrapValue 3. A
// variant outside 1 to 3 sets no type code.
XAVCheckDocumentFlags::XAVCheckDocumentFlags(int32_t variant, int32_t value) : fRequired(value != 0), fTrapValue(value) {
  if (variant >= 1 && variant <= 3) SetTypeCode(kVariantCodes[variant - 1]);
}

void XAVCheckDocumentFlags::GetName(GText& out) const {
  switch (GetTypeCode()) {
    case kCheckNeedsRepairCode: out = CheckText(410420); break;
    case kCheckLinearizedCode: out = CheckText(410421); break;
    case kCheckTrapFlagCode: out = CheckText(410422); break;
    default: XAVOperation::GetName(out); break;
  }
}

void XAVCheckDocumentFlags::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fRequired);
  dict.SetInt(2, fTrapValue);
}

void XAVCheckDocumentFlags::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  // With any other stored version both fields keep the values they had.
  if (version != 1 && version != 2) return;
  dict.GetBool(1, fRequired);
  // The first version kept only the flag.
  if (version == 1)
    fTrapValue = fRequired ? 1 : 0;
  else
    dict.GetInt(2, fTrapValue);
}

void XAVCheckDocumentFlags::GetEditorTable(const XAVEditorTable** out) const {
  const XAVEditorTable* table = nullptr;
  switch (GetTypeCode()) {
    case kCheckNeedsRepairCode: table = &kRepairEditor; break;
    case kCheckLinearizedCode: table = &kLinearizedEditor; break;
    case kCheckTrapFlagCode: table = &kTrapEditor; break;
    default: break;
  }
  // A type code without an editor leaves the table null, which must not be dereferenced here; the
  // caller then receives null.
  if (table != nullptr) RegisterUIStringTable(*table);
  *out = table;
}

// Pop-up items count from 0, so trap value 3 selects item 2. For the other checks item 0 is Must
// and item 1 is Must not. FromEditor reverses this mapping, so the two have to change together.
void XAVCheckDocumentFlags::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kRuleControl, GetTypeCode() == kCheckTrapFlagCode ? fTrapValue - 1 : (fRequired ? 0 : 1));
}

void XAVCheckDocumentFlags::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kRuleControl) {
    const int32_t value = dialog.GetControlValue(kRuleControl);
    if (GetTypeCode() == kCheckTrapFlagCode)
      fTrapValue = value + 1;
    else
      fRequired = value == 0;
  }
  dialog.Update();
}

void XAVCheckDocumentFlags::TestObject(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr) return;
  PDDoc doc = document->GetHostDocument();
  const int32_t code = GetTypeCode();
  bool hit = false;
  if (code == kCheckTrapFlagCode) {
    int state = 1;
    // A setting that cannot be read counts as 1, Unknown. The value is set again after a failed
    // call in case the call changed it.
    if (!GetTrappedState(doc, state)) state = 1;
    // The trap rule names the forbidden value, so equality is the hit, whereas the flag rules
    // below name the wanted state and hit on a difference.
    hit = state == fTrapValue;
  } else if (code == kCheckNeedsRepairCode || code == kCheckLinearizedCode) {
    ASInt32 flags = 0;
    RunInHostFrame([&] { flags = PDDocGetFlags(doc); });
    const bool state = (flags & (code == kCheckNeedsRepairCode ? PDDocWasRepaired : PDDocIsLinearized)) != 0;
    // With fRequired false, a repaired document gives true != false and hits.
    hit = state != fRequired;
  }
  if (!hit) return;
  // Opened only after a hit, so a document that meets the rule leaves no record.
  XACosDict record = XACosDict::OpenChild(report, code, false);
  WriteReportHeader(record);
  if (code == kCheckTrapFlagCode)
    record.SetInt(kSettingKey, fTrapValue);
  else
    record.SetBool(kSettingKey, fRequired);
}

bool XAVCheckDocumentFlags::Report(XACosDict& record, ReportWriter& writer) {
  uint32_t message = 0;
  switch (GetTypeCode()) {
    case kCheckNeedsRepairCode: message = 301015; break;
    case kCheckLinearizedCode: message = 301014; break;
    case kCheckTrapFlagCode: {
      int32_t state = 0;
      record.GetInt(kSettingKey, state);
      // Trap value 2 gives 308418, the "yes" text. A missing or other value leaves the message at
      // 0; then no line is written, but the report is still ended.
      if (state >= 1 && state <= 3) message = 308416 + static_cast<uint32_t>(state);
      break;
    }
    default: break;
  }
  if (message != 0) writer.AddResultMessage(SeverityTextOf(record), message);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
