/*
 * Decides whether a command may go ahead, from the batch state, the document record and its page
 * view, and asks the user where consent can settle the matter. WarnEditingReport combines most of
 * these steps: it converts a report or edit log, then requires the layout, then claims the
 * selection. Alert texts and the selection type's name are looked up by id, so
 * RegisterCommandGuardStrings has to run before a guard needs them.
 */
#include "plugin/services/CommandGuards.h"

#include "binding/HostCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/EngineLink.h"
#include "session/XABatchState.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/UIAlert.h"

namespace {
constexpr int32_t kSelectionServerNameId = 5207;
const GStringTableEntry kGuardNames[] = {
    {kSelectionServerNameId, "KWEL:Dorvane_SelectionServer"},
};
const GStringTableEntry kGuardTexts[] = {
    {3700, "Report document warning"},
    {3701, "The document '%1' is a preflight report. If you edit it, you will no longer be able to use the "
           "Dorvane Navigator for this report\n\nDo you want to edit this document?"},
    {3702, "Edit Log document warning"},
    {3703, "The document '%1' is an Edit Log for Tarlemo Sealvant Workflow.\n\nDo you want to edit this document?"},
    {3710, "Layout mode warning"},
    {3711, "Dorvane requires 'Single Page' layout mode for this document.\n\n"
           "Do you want to switch the document to this layout mode?"},
    {7040, "Required plug-in missing"},
    {7041, "No valid \"Sealvant PDF.api\" plugin could be found. Please reinstall Dorvane"},
};

// Reports and edit logs have separate keys, so an answer remembered for one kind does not answer
// for the other.
constexpr int32_t kLayoutModeKey = 19;
constexpr int32_t kReportWarningKey = 20;
constexpr int32_t kEditLogWarningKey = 21;
// Told with the host document when a report or edit log became an ordinary
// document.
constexpr int32_t kReportConvertedChannel = 1000049;

GText DocumentName(AVDoc view) {
  // Zero-filled, so a null view gives an empty name; a title has room for 255 bytes and its
  // terminator.
  char title[256] = {};
  if (view) AVDocGetTitle(view, title, sizeof title);
  return GText(title, GetSystemEncoding());
}

GBytes Text(uint32_t id) {
  GBytes out;
  GetLocalizedText(id).ConvertTo(out, GetSystemEncoding());
  return out;
}
}  // namespace

void RegisterCommandGuardStrings() {
  RegisterBuiltinTable("Neutral", kGuardNames);
  RegisterBuiltinTable("enUS", kGuardTexts);
}

bool RequireCertificationPlugin() {
  if (const EnginePrivateLink* link = EnginePrivateLink::Get(); link && link->IsPresent()) return true;
  ShowAlert(7040, 7041, 3, kAlertOK, 0, 0, GBytes(), 0);
  return false;
}

// The temporary bytes live until the whole expression ends, so the pointer stays valid during the
// atom lookup.
ASAtom DorvaneSelectionType() { return ASAtomFromString(Text(kSelectionServerNameId).CStr()); }

void ClaimDocumentSelection(AVDoc doc) {
  const ASAtom own = DorvaneSelectionType();
  // The comparison comes first because setting the own type again would replace the data of a
  // selection already there with null.
  if (AVDocGetSelectionType(doc) != own) AVDocSetSelection(doc, own, nullptr, false);
}

bool IsBatchRunning() { return XABatchState::Instance().IsRunning(); }

bool EnableForOrdinaryDocument(bool allowReadOnly) {
  if (IsBatchRunning()) return false;
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetKind() != kOrdinaryDocument) return false;
  AVDoc doc = record->GetView();
  if (!doc) return false;
  const ASAtom type = AVDocGetSelectionType(doc);
  // A selection of any foreign type disables the command; no selection at all does not.
  if (type != ASAtomNull && type != DorvaneSelectionType()) return false;
  return allowReadOnly || record->CanModify();
}

bool ConfirmAlert(int32_t titleId, int32_t messageId, int32_t icon, const GBytes& section, int32_t rememberedKey) {
  // Any answer other than OK counts as a refusal.
  return ShowAlert(titleId, messageId, icon, kAlertOK, kAlertCancel, 0, section, rememberedKey) == kAnswerOK;
}

bool RequireSinglePageLayout(XADocumentRecord* record) {
  AVDoc doc = record ? record->GetView() : nullptr;
  AVPageView view = doc ? AVDocGetPageView(doc) : nullptr;
  if (!view) return false;
  // Returns before the alert, so a view already in single-page layout raises no question; a
  // missing view was refused above without one.
  if (AVPageViewGetLayoutMode(view) == kAVLayoutSinglePage) return true;
  GBytes section;
  ProductShortName(section);
  if (!ConfirmAlert(3710, 3711, 2, section, kLayoutModeKey)) return false;
  AVPageViewSetLayoutMode(view, kAVLayoutSinglePage);
  return true;
}

void RestorePageViewMode(AVDoc view) {
  AVPageView pageView = view ? AVDocGetPageView(view) : nullptr;
  if (pageView && AVPageViewGetLayoutMode(pageView) != kAVLayoutSinglePage)
    AVPageViewSetLayoutMode(pageView, kAVLayoutSinglePage);
}

// The record is passed by reference because the conversion removes the caller's record and puts a
// new one in its place. After a false answer the caller's pointer may therefore differ from the
// one passed in, and may be null.
bool WarnEditingReport(XADocumentRecord*& record) {
  if (!record || !record->CanModify()) return false;
  // Taken from the record now, because the view is still needed after the record has been removed.
  AVDoc view = record->GetView();
  const int32_t kind = record->GetKind();
  if (kind == kReportDocument || kind == kEditLogDocument) {
    const bool report = kind == kReportDocument;
    GBytes section;
    ProductShortName(section);
    const GText name = DocumentName(view);
    if (ShowAlert(report ? 3700 : 3702, report ? 3701 : 3703, 2, kAlertOK, kAlertCancel, 0, section,
                  report ? kReportWarningKey : kEditLogWarningKey, &name) != kAnswerOK)
      return false;
    // The document becomes an ordinary one on the page its view shows.
    const bool wasCurrent = GetCurrentDocumentRecord() == record;
    AVPageView pageView = view ? AVDocGetPageView(view) : nullptr;
    // Read before the record is removed, so the new session can open on the same page; without a
    // page view it starts at page 0.
    const int32_t page = pageView ? AVPageViewGetPageNum(pageView) : 0;
    RemoveDocumentRecord(record);
    record = CreateDocumentSession(view, page, wasCurrent);
    // When no session was created, an ordinary record that already exists for this view is used
    // instead.
    if (!record) record = GetDocumentRecordOfViewKind(view, kOrdinaryDocument);
    const uintptr_t converted[] = {reinterpret_cast<uintptr_t>(view)};
    // Broadcast before the null check, so listeners hear of the conversion even when no new record
    // came of it.
    GEventChannel::GetOrCreate(kReportConvertedChannel)->Broadcast(converted);
    if (!record) return false;
  }
  // Asked after the conversion: a user who declines the layout gets false here, but the document
  // has already become an ordinary one.
  if (!RequireSinglePageLayout(record)) return false;
  if (view) ClaimDocumentSelection(view);
  return true;
}
