/*
 * Answers whether a command may run, from the batch state, the current document record, the host's
 * active document and its selection type. Tests that can be settled by the user show an alert and
 * act on the answer, while the others refuse silently. The alert texts are registered on first
 * need, so a function that shows or reads one checks for it beforehand.
 */
#include "plugin/CommandGuards.h"

#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "plugin/EngineLink.h"
#include "plugin/HostCalls.h"
#include "plugin/CachedPrefs.h"
#include "plugin/ViewCalls.h"
#include "session/XABatchState.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/UIAlert.h"

namespace {
const GStringTableEntry kGuardTexts[] = {
    {5207, "KWEL:Dorvane_SelectionServer"},
    {3710, "Layout mode warning"},
    {3711, "Dorvane requires 'Single Page' layout mode for this document.\n\n"
           "Do you want to switch the document to this layout mode?"},
    {7040, "Required plug-in missing"},
    {7041, "No valid \"Sealvant PDF.api\" plugin could be found. Please reinstall Dorvane"},
};

constexpr int32_t kLayoutModeKey = 19;

void EnsureStrings() {
  // A text that is not found is recognized by the address of the shared empty text, not by its
  // content, so one id stands for the whole table.
  if (&GetLocalizedText(3711) == &gEmptyText) RegisterCommandGuardStrings();
}

// The host document a record stands for: the host's view of the document
// whose record it is.
AVDoc HostDocumentOf(const XADocumentRecord* record) {
  // Only the active document can be matched: a record that is not the current one gives null, and
  // callers take that as a refusal.
  AVDoc front = AVAppGetActiveDoc();
  if (!record || !front) return nullptr;
  return GetCurrentDocumentRecord() == record ? front : nullptr;
}

bool CanModify(AVDoc doc) { return doc && AVDocPermRequest(doc, kAVPermObjDoc, kAVPermOpModify); }

GBytes Text(uint32_t id) {
  GBytes out;
  GetLocalizedText(id).ConvertTo(out, GetSystemEncoding());
  return out;
}
}  // namespace

void RegisterCommandGuardStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kGuardTexts,
                      static_cast<int32_t>(sizeof kGuardTexts / sizeof kGuardTexts[0]));
}

bool RequireCertificationPlugin() {
  if (const EnginePrivateLink* link = EnginePrivateLink::Get(); link && link->IsPresent()) return true;
  if (&GetLocalizedText(7041) == &gEmptyText) RegisterCommandGuardStrings();
  // The host's note carries one text: the title, then the message.
  std::string text = Text(7040).CStr();
  text += "\n\n";
  text += Text(7041).CStr();
  AVAlertNote(text.c_str());
  return false;
}

ASAtom DorvaneSelectionType() {
  if (&GetLocalizedText(5207) == &gEmptyText) RegisterCommandGuardStrings();
  return ASAtomFromString(Text(5207).CStr());
}

void ClaimDocumentSelection(AVDoc doc) {
  const ASAtom own = DorvaneSelectionType();
  // Setting the selection again would replace the data of an existing one with null, so a
  // selection of the own type is left alone.
  if (AVDocGetSelectionType(doc) != own) AVDocSetSelection(doc, own, nullptr, false);
}

bool IsBatchRunning() { return XABatchState::Instance().IsRunning(); }

bool EnableForOrdinaryDocument(bool allowReadOnly) {
  if (IsBatchRunning()) return false;
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetKind() != 1) return false;
  AVDoc doc = HostDocumentOf(record);
  if (!doc) return false;
  const ASAtom type = AVDocGetSelectionType(doc);
  // No selection or the plug-in's own passes; a selection of another type, such as the host's text
  // selection, disables the command.
  if (type != ASAtomNull && type != DorvaneSelectionType()) return false;
  // Read-only use skips the permission request altogether.
  return allowReadOnly || CanModify(doc);
}

bool ConfirmAlert(int32_t titleId, int32_t messageId, int32_t icon, const GBytes& section, int32_t rememberedKey) {
  EnsureStrings();
  return ShowAlert(titleId, messageId, icon, {kAlertOK, kAlertCancel, 0}, section, rememberedKey) == kAnswerOK;
}

bool RequireSinglePageLayout(XADocumentRecord* record) {
  AVDoc doc = HostDocumentOf(record);
  AVPageView view = doc ? AVDocGetPageView(doc) : nullptr;
  if (!view) return false;
  // A document already in this layout passes without a question. Otherwise the layout changes only
  // after OK, and any other answer leaves it as it was and refuses.
  if (AVPageViewGetLayoutMode(view) == kAVLayoutSinglePage) return true;
  GBytes section;
  ProductShortName(section);
  if (!ConfirmAlert(3710, 3711, 2, section, kLayoutModeKey)) return false;
  AVPageViewSetLayoutMode(view, kAVLayoutSinglePage);
  return true;
}
