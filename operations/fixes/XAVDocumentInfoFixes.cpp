/*
 * Three undoable fixes change document-wide settings: the trapped state, one document info entry
 * and the binding direction in the viewer preferences. For each, SaveOldValue must run before
 * ApplyNewValue, which consults the saved state to decide whether to act, and before
 * RestoreOldValue, which also removes a dictionary that did not exist earlier if it is left empty.
 * Settings travel through the property dictionary and the editor, both of which write straight
 * into the members. WriteReportEntry stores plain values in a record, and Report builds its lines
 * from that record alone, not from the members.
 */
#include "operations/fixes/XAVDocumentInfoFixes.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVDocumentFixSupport.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAViewerPrefs.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Trapped flag.
constexpr uint32_t kTrappedNameText = 471380;
constexpr uint32_t kTrappedDescriptionText = 471381;
// The value is added to this base, and the texts start one above it: value 2 reads text 471386,
// "True".
constexpr uint32_t kTrappedValueTextBase = 471384;
constexpr uint32_t kTrappedReportText = 308102;
// These numbers are the keys in the stored property dictionary; renumbering them would make
// settings already written unreadable.
constexpr int32_t kOnlyIfUnknownKey = 1;
constexpr int32_t kTrappedValueKey = 2;

// Document info.
constexpr uint32_t kInfoNameText = 471350;
constexpr uint32_t kInfoDescriptionText = 471351;
// Zero-based, unlike the trapped texts: index 2 reads text 471357, "Subject".
constexpr uint32_t kInfoKeyTextBase = 471355;
constexpr uint32_t kUnknownProducerText = 471365;
constexpr uint32_t kChangedReportText = 308100;
constexpr uint32_t kRemovedReportText = 308101;
// Keys count separately for each operation, so 1 and 2 mean something else here than for the
// trapped flag.
constexpr int32_t kKeyIndexKey = 1;
constexpr int32_t kRemoveKey = 2;
constexpr int32_t kValueKey = 3;
constexpr int32_t kOldPresentKey = 4;
// The record keys of a document info change.
constexpr int32_t kRecordRemoveKey = 19;
// The position in this list is also the stored key index, the popup position and the offset of the
// display text, so reordering it changes the meaning of saved settings.
constexpr const char* kInfoKeys[] = {"Producer", "Title", "Subject", "Author", "Creator", "Keywords"};
// Upper bound used by ValidKeyIndex; it has to follow the length of kInfoKeys.
constexpr int32_t kInfoKeyCount = 6;

// Binding.
constexpr uint32_t kBindingNameText = 472150;
constexpr uint32_t kBindingDescriptionText = 472151;
constexpr uint32_t kEdgeTextBase = 472155;
constexpr uint32_t kBindingReportText = 308150;
constexpr int32_t kEdgeKey = 1;

// Editors.
constexpr int32_t kPopup = 1;
// Control numbers are unique within one editor only, which is why kRemoveRadio can have the same
// value.
constexpr int32_t kOnlyIfUnknownCheck = 5;
constexpr int32_t kRemoveRadio = 5;
constexpr int32_t kRemoveCaption = 6;
constexpr int32_t kSetRadio = 10;
constexpr int32_t kValueField = 12;
constexpr int32_t kIfEmptyCaption = 13;

// The number after each control's class is the one ToEditor and FromEditor address it by, and a
// single 0 ends the table.
constexpr int32_t kTrappedEditorWords[] = {
    kClassView, kChangeTrappedFlagCode, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 60,  1,
    kClassCaption, 0,  30, 4, 10, 10, 120, 16,  2, 1, 471382,  0,
    kClassPopupMenu, kPopup,  30, 4, 135, 7, 100, 22,  18, 1, static_cast<int32_t>(kTrappedValueTextBase),  0,
    kClassCheckBox, kOnlyIfUnknownCheck,  30, 4, 10, 35, 16, 16,  0,
    kClassCaption, 6,  30, 4, 30, 35, 220, 16,  2, 1, 471383,  0,
    0};
constexpr XAVEditorTable kTrappedEditor = MakeEditorTable(kTrappedEditorWords);

// The popup gets the number one below its first text, 471354 for "Producer" at 471355; the other
// two editors follow the same pattern.
constexpr int32_t kInfoEditorWords[] = {
    kClassView, kChangeDocumentInfoCode, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 90,  1,
    kClassCaption, 0,  30, 4, 10, 10, 60, 16,  2, 1, 471352,  0,
    kClassPopupMenu, kPopup,  30, 4, 75, 7, 120, 22,  18, 1, static_cast<int32_t>(kInfoKeyTextBase - 1),  0,
    kClassRadioButton, kRemoveRadio,  30, 4, 10, 35, 16, 16,  0,
    kClassCaption, kRemoveCaption,  30, 4, 30, 35, 100, 16,  2, 1, 471353,  0,
    kClassRadioButton, kSetRadio,  30, 4, 10, 60, 16, 16,  0,
    kClassCaption, 11,  30, 4, 30, 60, 45, 16,  2, 1, 471354,  0,
    kClassEditField, kValueField,  30, 4, 75, 57, 120, 22,  0,
    kClassCaption, kIfEmptyCaption,  30, 4, 200, 60, 100, 16,  2, 1, 473149,  0,
    0};
constexpr XAVEditorTable kInfoEditor = MakeEditorTable(kInfoEditorWords);

constexpr int32_t kBindingEditorWords[] = {
    kClassView, kChangeBindingCode, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 100, 16,  2, 1, 472152,  0,
    kClassPopupMenu, kPopup,  30, 4, 115, 7, 120, 22,  18, 1, static_cast<int32_t>(kEdgeTextBase - 1),  0,
    0};
constexpr XAVEditorTable kBindingEditor = MakeEditorTable(kBindingEditorWords);

class DocumentInfoFixesRegistration : public GModule {
 public:
  // The makers supply starting settings: trapped to unknown, removal of the title, and
  // right-to-left binding. ReadProperties or the editor can replace them afterwards.
  DocumentInfoFixesRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeTrappedFlag",
                      [] { return static_cast<XAVOperation*>(new XAVChangeTrappedFlag(kTrappedUnknown, true)); });
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeDocumentInfo",
                      [] { return static_cast<XAVOperation*>(new XAVChangeDocumentInfo(1, true, GText())); });
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeBinding",
                      [] { return static_cast<XAVOperation*>(new XAVChangeBinding(kDirectionR2L)); });
  }
  void Init() override {
    // The entries with literal numbers are reached by adding an offset to a base constant, so they
    // have to stay consecutive and in the order of the values they describe.
    static const GStringTableEntry kTexts[] = {
        {kTrappedNameText, "Change Trapped Flag"},
        {kTrappedDescriptionText, "Set Trapped Flag to "},
        {471382, "Set Trapped Flag to:"},
        {471383, "Only if currently unknown"},
        {471385, "Unknown"},
        {471386, "True"},
        {471387, "False"},
        {112049, "Changed document Trapped Flag"},
        {kTrappedReportText, "Changed trapped flag to %1"},
        {kInfoNameText, "Change Document Info"},
        {kInfoDescriptionText, "Change Document "},
        {471352, "Change:"},
        {471353, "Remove"},
        {471354, "Set to"},
        {471355, "Producer"},
        {471356, "Title"},
        {471357, "Subject"},
        {471358, "Author"},
        {471359, "Creator"},
        {471360, "Keywords"},
        {kUnknownProducerText, "Unknown"},
        {473149, "(if currently empty)"},
        {112048, "Changed document info"},
        {kChangedReportText, "Changed %1 to %2"},
        {kRemovedReportText, "Removed %1"},
        {kBindingNameText, "Change Binding"},
        {kBindingDescriptionText, "Set binding to %1"},
        {472152, "Set Binding to:"},
        {472155, "Left Edge"},
        {472156, "Right Edge"},
        {112086, "Changed document binding"},
        {kBindingReportText, "Changed document binding to %1"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
DocumentInfoFixesRegistration gRegistration;

bool ValidTrappedValue(int32_t value) { return value >= kTrappedUnknown && value <= kTrappedFalse; }
bool ValidKeyIndex(int32_t index) { return index >= 0 && index < kInfoKeyCount; }
// An index out of range would fall back to the producer, so the methods that touch the document
// test ValidKeyIndex before they ask for a name.
GBytes InfoKeyName(int32_t index) { return GBytes(kInfoKeys[ValidKeyIndex(index) ? index : 0]); }

// The constructor, the editor, the change and the report all take the producer value from here,
// which keeps them in agreement; the literal stands in when the text table has no entry.
GText UnknownProducer() {
  GText text;
  if (!GetNeutralText(kUnknownProducerText, text)) text = GText("Unknown");
  return text;
}

// Every instance of the class's record in turn, selected in the record.
template <class Body>
void ForEachInstance(XACosDict& record, int32_t code, Body body) {
  // The body runs as a callable, so a return inside it skips just the current instance and the
  // loop goes on.
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    body();
  }
}

void FinishReport(ReportWriter& writer) {
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
}
}  // namespace

// ---- Change Trapped Flag ----------------------------------------------------

XAVChangeTrappedFlag::XAVChangeTrappedFlag(int32_t newValue, bool onlyIfUnknown)
    : fNewValue(newValue), fOnlyIfUnknown(onlyIfUnknown) {
  SetTypeCode(kChangeTrappedFlagCode);
}

void XAVChangeTrappedFlag::GetName(GText& out) const { out = GetLocalizedText(kTrappedNameText); }

void XAVChangeTrappedFlag::GetDescription(GText& out) const {
  out = GetLocalizedText(kTrappedDescriptionText);
  // Value 3 gives text 471387, so the description reads "Set Trapped Flag to False".
  out.Append(GetLocalizedText(kTrappedValueTextBase + static_cast<uint32_t>(fNewValue)));
}

void XAVChangeTrappedFlag::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kOnlyIfUnknownKey, fOnlyIfUnknown);
  dict.SetInt(kTrappedValueKey, fNewValue);
}

void XAVChangeTrappedFlag::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing key means false, although the registered maker starts with true.
  if (!dict.GetBool(kOnlyIfUnknownKey, fOnlyIfUnknown)) fOnlyIfUnknown = false;
  // 0 lies below the values that have texts, so ValidTrappedValue turns it down and the document
  // stays unchanged.
  if (!dict.GetInt(kTrappedValueKey, fNewValue)) fNewValue = 0;
}

void XAVChangeTrappedFlag::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kTrappedEditor);
  *out = &kTrappedEditor;
}

void XAVChangeTrappedFlag::ToEditor(UIDialog& editor) const {
  // Popup positions start at 0 and the values at 1: "False" is value 3 at position 2. FromEditor
  // adds the 1 back.
  editor.SetControlValue(kPopup, fNewValue - 1);
  editor.SetControlValue(kOnlyIfUnknownCheck, fOnlyIfUnknown ? 1 : 0);
  // The restriction has no effect when the new value is itself unknown, as the test in
  // ApplyNewValue shows, so the check box is disabled then.
  editor.EnableControl(kOnlyIfUnknownCheck, fNewValue != kTrappedUnknown);
}

void XAVChangeTrappedFlag::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kPopup) fNewValue = editor.GetControlValue(kPopup) + 1;
  if (control == kOnlyIfUnknownCheck) fOnlyIfUnknown = editor.GetControlValue(kOnlyIfUnknownCheck) != 0;
  editor.Update();
}

void XAVChangeTrappedFlag::SaveOldValue(XANode& document) {
  fOldReadable = false;
  fOldValue = kTrappedUnknown;
  if (PDDoc doc = HostDocumentOf(document)) {
    // Has to be read before the change, because setting the state can bring the info dictionary
    // into being.
    fHadInfo = HasInfoDict(doc);
    int state = kTrappedUnknown;
    // Kept apart from the value: undo writes back a state that could be read, even unknown, and
    // removes the entry where none could be read.
    fOldReadable = GetTrappedState(doc, state);
    fOldValue = state;
  }
}

bool XAVChangeTrappedFlag::ApplyNewValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  // Compares with the value SaveOldValue took from the document; an equal value is no change and
  // leaves nothing to undo.
  if (doc == nullptr || !ValidTrappedValue(fNewValue) || fNewValue == fOldValue) return false;
  // With the restriction on, a document marked True is not switched to False, while one marked
  // unknown is. Setting it to unknown ignores the restriction.
  if (fOnlyIfUnknown && fNewValue != kTrappedUnknown && fOldValue != kTrappedUnknown) return false;
  const int state = fNewValue;
  if (!SetTrappedState(doc, state)) return false;
  RefreshEditView(false);
  return true;
}

void XAVChangeTrappedFlag::RestoreOldValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return;
  if (fOldReadable) {
    const int state = fOldValue;
    SetTrappedState(doc, state);
  } else {
    RemoveTrappedState(doc);
  }
  // Comes after the state is restored or removed, since the dictionary can only be empty then.
  if (!fHadInfo) RemoveEmptyInfoDict(doc);
  RefreshEditView(false);
}

void XAVChangeTrappedFlag::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, document, true);
  record.SetInt(kRecordValueKey, fNewValue);
}

bool XAVChangeTrappedFlag::Report(XACosDict& record, ReportWriter& writer) {
  ForEachInstance(record, GetTypeCode(), [&] {
    int32_t value = 0;
    // A record without a value, or with one that has no text, gives no line.
    if (!record.GetInt(kRecordValueKey, value) || !ValidTrappedValue(value)) return;
    GText line = GetLocalizedText(kTrappedReportText);
    line.Format1(GetLocalizedText(kTrappedValueTextBase + static_cast<uint32_t>(value)));
    writer.AddResult(kFixedSeverityText, line);
  });
  FinishReport(writer);
  return true;
}

// ---- Change Document Info -----------------------------------------------------

XAVChangeDocumentInfo::XAVChangeDocumentInfo(int32_t keyIndex, bool remove, const GText& value)
    : fKeyIndex(keyIndex), fRemove(remove), fValue(value) {
  SetTypeCode(kChangeDocumentInfoCode);
  // The producer can only be filled in with the fixed text, so the value and remove arguments are
  // overruled for index 0.
  if (fKeyIndex == 0) {
    fValue = UnknownProducer();
    fRemove = false;
  }
}

void XAVChangeDocumentInfo::GetName(GText& out) const { out = GetLocalizedText(kInfoNameText); }

void XAVChangeDocumentInfo::GetDescription(GText& out) const {
  out = GetLocalizedText(kInfoDescriptionText);
  if (ValidKeyIndex(fKeyIndex)) out.Append(GetLocalizedText(kInfoKeyTextBase + static_cast<uint32_t>(fKeyIndex)));
}

void XAVChangeDocumentInfo::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kKeyIndexKey, fKeyIndex);
  dict.SetBool(kRemoveKey, fRemove);
  GBytes bytes;
  // The value is stored as bytes in the system encoding, so characters outside it may not survive
  // saving and loading.
  fValue.ConvertTo(bytes, GetSystemEncoding());
  dict.SetString(kValueKey, bytes, true);
  dict.SetBool(kOldPresentKey, fOldPresent);
}

void XAVChangeDocumentInfo::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  // With any other version the settings of this class stay as the constructor left them; just the
  // base part has been read.
  if (version != 1 && version != 2) return;
  if (!dict.GetInt(kKeyIndexKey, fKeyIndex)) fKeyIndex = 0;
  if (!dict.GetBool(kRemoveKey, fRemove)) fRemove = false;
  if (!dict.GetText(kValueKey, fValue)) fValue = GText();
  // Version 1 is not asked for the old-present key and counts as present, whereas version 2
  // without the key counts as absent. SaveOldValue replaces either answer once it runs on a
  // document.
  if (version == 1) {
    fOldPresent = true;
  } else if (!dict.GetBool(kOldPresentKey, fOldPresent)) {
    fOldPresent = false;
  }
}

void XAVChangeDocumentInfo::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kInfoEditor);
  *out = &kInfoEditor;
}

void XAVChangeDocumentInfo::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kPopup, fKeyIndex);
  editor.SetControlText(kValueField, fValue);
  editor.SetControlValue(kRemoveRadio, fRemove ? 1 : 0);
  editor.SetControlValue(kSetRadio, fRemove ? 0 : 1);
  editor.EnableControl(kValueField, !fRemove);
  editor.ShowControl(kIfEmptyCaption, false);
  // Must follow the general settings above: the constructor sets fRemove to false for the
  // producer, which has just enabled the value field, and this block locks it again.
  if (fKeyIndex == 0) {
    editor.ShowControl(kIfEmptyCaption, true);
    editor.EnableControl(kRemoveRadio, false);
    editor.EnableControl(kRemoveCaption, false);
    editor.EnableControl(kValueField, false);
  }
}

void XAVChangeDocumentInfo::FromEditor(UIDialog& editor, int32_t control) {
  switch (control) {
    case kPopup:
      fKeyIndex = editor.GetControlValue(kPopup);
      // Leaving the producer unlocks the controls but keeps fValue, so "Unknown" remains as the
      // value until the field is edited.
      if (fKeyIndex != 0) {
        editor.ShowControl(kIfEmptyCaption, false);
        editor.EnableControl(kRemoveRadio, true);
        editor.EnableControl(kRemoveCaption, true);
        editor.EnableControl(kValueField, true);
      } else {
        // The locked field cannot supply a value, so the member and the display are both set here.
        fValue = UnknownProducer();
        fRemove = false;
        editor.SetControlText(kValueField, fValue);
        editor.ShowControl(kIfEmptyCaption, true);
        editor.EnableControl(kRemoveRadio, false);
        editor.EnableControl(kRemoveCaption, false);
        editor.EnableControl(kValueField, false);
      }
      break;
    // Which radio button was used is all that matters; its value is not read.
    case kRemoveRadio:
      fRemove = true;
      break;
    case kSetRadio:
      fRemove = false;
      break;
    case kValueField:
      editor.GetControlText(kValueField, fValue);
      break;
    default:
      break;
  }
  editor.Update();
}

void XAVChangeDocumentInfo::SaveOldValue(XANode& document) {
  fOldPresent = false;
  fOldValue = GText();
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr || !ValidKeyIndex(fKeyIndex)) return;
  fHadInfo = HasInfoDict(doc);
  // An empty text counts as absent. This flag drives the rule for the producer and the report, not
  // the undo.
  fOldPresent = GetDocInfoTextByName(doc, InfoKeyName(fKeyIndex), fOldValue) && !fOldValue.IsEmpty();
  // The entry as it is held, for undo. With an empty producer fOldPresent is false and fOldHeld
  // can be true: the producer gets filled in, and undo brings the empty entry back instead of
  // removing it.
  fOldHeld = GetDocInfoEntryValue(doc, InfoKeyName(fKeyIndex), fOldBytes, fOldIsName);
}

bool XAVChangeDocumentInfo::ApplyNewValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr || !ValidKeyIndex(fKeyIndex)) return false;
  const GBytes key = InfoKeyName(fKeyIndex);
  // The old value is not compared here, so removing an absent title or setting the same title
  // again also counts as a change.
  if (fRemove) {
    // The producer is never removed.
    if (fKeyIndex == 0) return false;
    RemoveDocInfoEntryByName(doc, key);
  } else {
    // The producer is only filled in when it is missing.
    if (fKeyIndex == 0 && fOldPresent) return false;
    // The producer ignores fValue, because ReadProperties may have loaded a different text for it.
    if (!SetDocInfoTextByName(doc, key, fKeyIndex == 0 ? UnknownProducer() : fValue, true)) return false;
  }
  RefreshEditView(false);
  return true;
}

void XAVChangeDocumentInfo::RestoreOldValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr || !ValidKeyIndex(fKeyIndex)) return;
  const GBytes key = InfoKeyName(fKeyIndex);
  // The bytes go back together with fOldIsName, so the entry regains its earlier form as well as
  // its content.
  if (fOldHeld)
    SetDocInfoEntryValue(doc, key, fOldBytes, fOldIsName);
  else
    RemoveDocInfoEntryByName(doc, key);
  // The entry has to be gone first, or the dictionary would not count as empty.
  if (!fHadInfo) RemoveEmptyInfoDict(doc);
  RefreshEditView(false);
}

void XAVChangeDocumentInfo::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, document, true);
  record.SetInt(kRecordReferenceValueKey, fKeyIndex);
  record.SetBool(kRecordRemoveKey, fRemove);
  // Writes the producer text that ApplyNewValue used, not the member, so the report matches the
  // document.
  record.SetText(kRecordValueKey, fKeyIndex == 0 ? UnknownProducer() : fValue);
  record.SetBool(kRecordValue2Key, fOldPresent);
}

bool XAVChangeDocumentInfo::Report(XACosDict& record, ReportWriter& writer) {
  bool allFixed = true;
  ForEachInstance(record, GetTypeCode(), [&] {
    ParamKeyRef kind;
    int32_t index = 0;
    bool remove = false, oldPresent = false;
    GText value;
    record.GetName(kRecordActionTypeKey, kind);
    record.GetInt(kRecordReferenceValueKey, index);
    record.GetBool(kRecordRemoveKey, remove);
    record.GetText(kRecordValueKey, value);
    record.GetBool(kRecordValue2Key, oldPresent);
    // An instance counts as fixed only with this action type; with another, or with none recorded,
    // it is listed with error severity and makes Report answer false.
    const bool fixed = kind.key == kActionTypeWarning;
    if (!fixed) allFixed = false;
    // Skips what ApplyNewValue leaves alone, a producer that was already there. The instance has
    // still counted towards allFixed above.
    if (!ValidKeyIndex(index) || (index == 0 && oldPresent)) return;
    const GText& key = GetLocalizedText(kInfoKeyTextBase + static_cast<uint32_t>(index));
    // Index 1 with the value "Atlas" reads "Changed Title to Atlas"; with remove set it reads
    // "Removed Title".
    GText line = GetLocalizedText(remove ? kRemovedReportText : kChangedReportText);
    if (remove)
      line.Format1(key);
    else
      line.Format2(key, value);
    writer.AddResult(fixed ? kFixedSeverityText : kErrorSeverityText, line);
  });
  FinishReport(writer);
  return allFixed;
}

// ---- Change Binding --------------------------------------------------------------

XAVChangeBinding::XAVChangeBinding(int32_t newEdge) : fNewEdge(newEdge) { SetTypeCode(kChangeBindingCode); }

void XAVChangeBinding::GetName(GText& out) const { out = GetLocalizedText(kBindingNameText); }

void XAVChangeBinding::GetDescription(GText& out) const {
  out = GetLocalizedText(kBindingDescriptionText);
  // Every value other than right-to-left is described as "Left Edge"; Report makes the same
  // choice.
  out.Format1(GetLocalizedText(kEdgeTextBase + static_cast<uint32_t>(fNewEdge == kDirectionR2L ? 1 : 0)));
}

void XAVChangeBinding::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kEdgeKey, fNewEdge);
}

void XAVChangeBinding::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(kEdgeKey, fNewEdge)) fNewEdge = kDirectionL2R;
}

void XAVChangeBinding::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kBindingEditor);
  *out = &kBindingEditor;
}

// The direction value serves directly as popup position, without the shift the trapped popup
// needs, so the order of the edge texts must match the direction constants.
void XAVChangeBinding::ToEditor(UIDialog& editor) const { editor.SetControlValue(kPopup, fNewEdge); }

void XAVChangeBinding::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kPopup) fNewEdge = editor.GetControlValue(kPopup);
  editor.Update();
}

void XAVChangeBinding::SaveOldValue(XANode& document) {
  fOldPresent = false;
  // Left-to-right is the PDF default, so a document without the entry is treated as bound on the
  // left, and asking for the left edge changes nothing there.
  fOldEdge = kDirectionL2R;
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return;
  int direction = kDirectionL2R;
  CosObj prefs;
  // Noted before the change, as setting a direction may create the dictionary; undo needs to know
  // whether to take it away again.
  fHadPrefs = XAViewerPrefs(doc).GetDict(prefs);
  fOldPresent = XAViewerPrefs(doc).GetDirection(direction);
  fOldEdge = fOldPresent ? direction : kDirectionL2R;
}

bool XAVChangeBinding::ApplyNewValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr || fNewEdge == fOldEdge) return false;
  XAViewerPrefs prefs(doc);
  // The left edge is expressed by removing the entry, which lets the default apply, instead of
  // writing it out.
  if (fNewEdge == kDirectionR2L)
    prefs.SetDirection(kDirectionR2L);
  else
    prefs.RemoveDirection();
  RefreshEditView(true);
  return true;
}

void XAVChangeBinding::RestoreOldValue(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  if (doc == nullptr) return;
  XAViewerPrefs prefs(doc);
  // Goes by presence, not by value, so undo leaves no explicit direction in a document that had
  // none.
  if (fOldPresent)
    prefs.SetDirection(fOldEdge);
  else
    prefs.RemoveDirection();
  CosObj dict;
  bool empty = true;
  if (!fHadPrefs && prefs.GetDict(dict))
    CosObjEnum(dict, [](CosObj, CosObj, void* data) -> ASBool { return *static_cast<bool*>(data) = false; }, &empty);
  // The dictionary is taken out of the catalog only if it was absent before, exists now and holds
  // nothing, so preferences added by others since then survive.
  if (!fHadPrefs && prefs.GetDict(dict) && empty)
    CosDictRemove(CosDocGetRoot(PDDocGetCosDoc(doc)), ASAtomFromString("ViewerPreferences"));
  RefreshEditView(true);
}

void XAVChangeBinding::WriteReportEntry(XANode& document, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, document, true);
  record.SetInt(kRecordValueKey, fNewEdge);
}

bool XAVChangeBinding::Report(XACosDict& record, ReportWriter& writer) {
  ForEachInstance(record, GetTypeCode(), [&] {
    int32_t edge = 0;
    // Only a missing value is skipped; unlike the trapped flag there is no range test, because the
    // text choice below covers every number.
    if (!record.GetInt(kRecordValueKey, edge)) return;
    GText line = GetLocalizedText(kBindingReportText);
    line.Format1(GetLocalizedText(kEdgeTextBase + static_cast<uint32_t>(edge == kDirectionR2L ? 1 : 0)));
    writer.AddResult(kFixedSeverityText, line);
  });
  FinishReport(writer);
  return true;
}
