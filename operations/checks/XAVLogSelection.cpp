/*
 * Records a user-written message for each object passed to TestObject and later turns those
 * records into report lines. The message follows the interface language, with the first language
 * as fallback. gReported, shared by all instances, remembers which message belongs to which
 * record, so it has to be emptied together with each run; BeginRun, EndRun and the module's Exit
 * do that. The editor methods change the same five messages, one language at a time, through a
 * pop-up that lists only the known languages.
 */
#include "operations/checks/XAVLogSelection.h"

#include <vector>

#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 410565;
// TestObject writes the message under this key in both modes, and GetReportName reads it back for
// the report.
constexpr int32_t kMessageKey = 17;
// The position in this array is the language index used for fMessages, kDisplayTexts and the
// property keys. Reordering it would attach stored messages to the wrong language.
const char* const kLanguageCodes[kLogLanguageCount] = {"enUS", "frFR", "deDE", "esES", "jaJA"};
// Display texts in the order of the codes above.
constexpr uint32_t kDisplayTexts[kLogLanguageCount] = {472121, 472122, 472123, 472124, 472125};

const GStringTableEntry kTexts[] = {
    {410565, "Log Selection"},
    {472120, "All selected objects will fail with the following explanation:"},
    {472121, "English"},
    {472122, "French"},
    {472123, "German"},
    {472124, "Spanish"},
    {472125, "Japanese"},
    {112079, "Custom check failed on this object"},
};

// The editor: the language pop-up and the message of the chosen language.
constexpr int32_t kLanguagePopup = 1;
constexpr int32_t kMessageField = 2;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kPrintingCharKeys = 3;
constexpr int32_t kEditorWords[] = {
    kClassView, 500097, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 3, 290, 32,  2, 1, 472120,  0,
    kClassPopupMenu, kLanguagePopup,  30, 4, 0, 40, 140, 22,  0,
    kClassEditField, kMessageField,  30, 4, 0, 70, 290, 22,  5, 1, kPrintingCharKeys,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The messages reported in the current run; record instance i holds
// message i.
struct ReportedMessages {
  // Grows by one with each new shared record and is never reordered during a run, since the
  // position is used to reopen the record. The member last is the position used most recently, -1
  // for none, and spares a search while the message stays the same.
  std::vector<GText> messages;
  int32_t last = -1;
  void Clear() {
    messages.clear();
    last = -1;
  }
};
ReportedMessages gReported;

class LogSelectionRegistration : public XAVCheckRegistration {
 public:
  using XAVCheckRegistration::XAVCheckRegistration;
  void Exit() override {
    // Drops the texts before the base class shuts the module down, instead of leaving them to
    // static destruction.
    gReported.Clear();
    XAVCheckRegistration::Exit();
  }
};
LogSelectionRegistration gRegistration("XAVLogSelection", [] { return static_cast<XAVOperation*>(new XAVLogSelection); },
                                       kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

int32_t LanguageIndexOf(const GText& code) {
  // The whole code must match: "frFR" gives 1, while "fr" gives -1.
  for (int32_t i = 0; i < kLogLanguageCount; ++i)
    if (code == GText(kLanguageCodes[i])) return i;
  return -1;
}

void LanguageDisplayName(const GText& code, GText& out) {
  const int32_t i = LanguageIndexOf(code);
  if (i < 0)
    out = GText();
  else
    out = CheckText(kDisplayTexts[i]);
}

XAVLogSelection::XAVLogSelection() {
  SetTypeCode(kLogSelectionCode);
  // Keeps the order of the known languages and skips codes without an index. Known languages
  // "deDE", "enUS" give {2, 0}, so pop-up entry 1 then stands for index 0, English. The list is
  // built once here, and clones copy it.
  const GTextArray& known = GetKnownLanguages();
  for (int32_t i = 0; i < known.Count(); ++i) {
    const int32_t index = LanguageIndexOf(*known.At(i));
    if (index >= 0) fAvailable.push_back(index);
  }
}

void XAVLogSelection::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVLogSelection::SetMessage(int32_t index, const GText& message) {
  if (index >= 0 && index < kLogLanguageCount) fMessages[index] = message;
}

void XAVLogSelection::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Message i goes under key i, so the order of the languages is part of the saved settings. The
  // editor's selected entry is not written here.
  for (int32_t i = 0; i < kLogLanguageCount; ++i) dict.SetText(i, fMessages[i]);
}

void XAVLogSelection::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A message that is not stored becomes empty, so nothing from before the read survives.
  for (int32_t i = 0; i < kLogLanguageCount; ++i)
    if (!dict.GetText(i, fMessages[i])) fMessages[i] = GText();
}

void XAVLogSelection::BeginRun() { gReported.Clear(); }
void XAVLogSelection::EndRun() { gReported.Clear(); }

const GText& XAVLogSelection::CurrentMessage() const {
  GText language;
  GetCurrentLanguage(language);
  const int32_t index = LanguageIndexOf(language);
  // With "frFR" current and no French message, entry 0 is returned instead. That one may be empty
  // too, and callers then get an empty text. The reference points into this object, not to a
  // temporary.
  if (index >= 0 && !fMessages[index].IsEmpty()) return fMessages[index];
  return fMessages[0];
}

void XAVLogSelection::TestObject(XANode& item, XARecordDatabase* report) {
  const GText& message = CurrentMessage();
  int32_t& last = gReported.last;
  const int32_t count = static_cast<int32_t>(gReported.messages.size());
  // Looks for the message only when the last record used does not hold it. With messages {"A",
  // "B"}, last 1 and message "A", the search runs from the end and sets last to 0; a message not
  // found sets it to -1.
  if (last != -1 && (last >= count || gReported.messages[last] != message)) {
    int32_t found = -1;
    for (int32_t i = count - 1; i >= 0 && found < 0; --i)
      if (gReported.messages[i] == message) found = i;
    last = found;
  }
  // In this mode the object is written in full according to its kind, with its own message, and
  // nothing is added to gReported. The kind test must come before the cast to XAElement.
  if (IsReportDataMode()) {
    XACosDict record = XACosDict::OpenChild(report, kLogSelectionCode, false);
    if (item.IsKindOf(kElementKind))
      WriteObjectEntry(record, static_cast<XAElement&>(item), true);
    else if (item.IsKindOf(kAnnotationKind))
      WriteAnnotationEntry(record, item, true);
    else
      WritePageEntry(record, item, true);
    record.SetText(kMessageKey, message);
    return;
  }
  // The count was taken before the push, so it is the position of the new message: with two
  // messages stored, the third gets 2. Message and record must be added together to keep the
  // positions equal.
  if (last == -1) {
    gReported.messages.push_back(message);
    last = count;
    XACosDict record = XACosDict::OpenChild(report, kLogSelectionCode, true);
    WritePageEntry(record, item, false);
    record.SetText(kMessageKey, message);
    return;
  }
  // The message is already in this record, so only the object is added.
  XACosDict record = XACosDict::OpenChildAt(report, kLogSelectionCode, last);
  WritePageEntry(record, item, true);
}

void XAVLogSelection::GetReportName(XACosDict& record, GText& out) const {
  if (!record.GetText(kMessageKey, out)) out = GText();
}

bool XAVLogSelection::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kLogSelectionCode);
  for (int32_t i = 0; i < count; ++i) {
    // From here on the same object is read as child i, so the reference, message and count below
    // belong to that record.
    record.SelectChild(kLogSelectionCode, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    GText message;
    GetReportName(record, message);
    writer.AddCountedTextResult(SeverityTextOf(record), message, OccurrencesOf(record), 1, ref.page + 1, ref);
    // True only if all records are warnings, and also true when there are none. IsWarningRecord
    // stands first so that it is called for each record. The page passed above is counted from 1,
    // so page 0 is reported as 1.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

void XAVLogSelection::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

int32_t XAVLogSelection::SelectedLanguageIndex() const {
  const auto count = static_cast<int32_t>(fAvailable.size());
  // Translates the pop-up entry into a language index: with {2, 0}, entry 1 gives 0. An empty list
  // gives -1, as the initial entry 0 is then out of range.
  return fSelectedEntry >= 0 && fSelectedEntry < count ? fAvailable[static_cast<size_t>(fSelectedEntry)] : -1;
}

void XAVLogSelection::ToEditor(UIDialog& dialog) const {
  if (auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(kLanguagePopup))) {
    std::vector<GText> names;
    // The names follow fAvailable, so that a pop-up entry number can be used directly as a
    // position in it.
    for (const int32_t index : fAvailable) {
      GText name;
      LanguageDisplayName(GText(kLanguageCodes[index]), name);
      names.push_back(name);
    }
    popup->SetItems(names);
  }
  dialog.SetControlValue(kLanguagePopup, fSelectedEntry);
  const int32_t index = SelectedLanguageIndex();
  dialog.SetControlText(kMessageField, index >= 0 ? fMessages[index] : GText());
}

void XAVLogSelection::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kLanguagePopup: {
      const int32_t entry = dialog.GetControlValue(kLanguagePopup);
      // An entry outside the list leaves the selected language as it was.
      if (entry >= 0 && entry < static_cast<int32_t>(fAvailable.size())) fSelectedEntry = entry;
      break;
    }
    case kMessageField: {
      // Without a language to write it for, the text has nowhere to go.
      const int32_t index = SelectedLanguageIndex();
      if (index < 0) return;
      dialog.GetControlText(kMessageField, fMessages[index]);
      break;
    }
    default:
      return;
  }
  dialog.Update();
}
