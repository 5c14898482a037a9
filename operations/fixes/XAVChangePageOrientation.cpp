/*
 * Turns pages in two phases, through their rotation alone. While a run walks the pages,
 * ApplyNewValue tallies what they show into fRun and changes nothing; EndRun then settles the
 * target, turns the pages that show the opposite and hands the edit context a clone that carries
 * the list of turns. UndoChange and RedoChange work on that clone and replay its list through
 * SetRotations. BeginRun has to come first, so that the tallies start at zero.
 */
#include "operations/fixes/XAVChangePageOrientation.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckPageOrientation.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 405360, kCaptionText = 405370, kItemsText = 405361;
constexpr uint32_t kPortraitLine = 308464, kLandscapeLine = 308463;
constexpr int32_t kOrientationKey = 1;
constexpr int32_t kPopup = 1;

// The pop-up takes the number just before its first text, so items 0, 1 and 2 read portrait,
// landscape and prevailing orientation; ToEditor and FromEditor rely on that order.
constexpr int32_t kEditorWords[] = {
    kClassView, kChangePageOrientationCode, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassCaption, 0,  30, 4, 0, 0, 280, 16,  2, 1, kCaptionText,  0,
    kClassPopupMenu, kPopup,  30, 4, 10, 25, 130, 22,  18, 1, kItemsText - 1,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class ChangePageOrientationRegistration : public GModule {
 public:
  ChangePageOrientationRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangePageOrientation",
                      [] { return static_cast<XAVOperation*>(new XAVChangePageOrientation(kOrientationPortrait)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Change Page Orientation"},
        {113165, "Changed page orientation"},
        {kCaptionText, "Change the orientation of all pages to:"},
        {405361, "portrait"},
        {405362, "landscape"},
        {405363, "prevailing orientation"},
        {kLandscapeLine, "Changed page layout to landscape"},
        {kPortraitLine, "Changed page layout to portrait"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangePageOrientationRegistration gRegistration;

int32_t ClassOf(const XAPage& page) {
  XARect media{};
  page.GetMediaBox(media);
  return OrientationOf(media, page.GetRotation());
}
}  // namespace

XAVChangePageOrientation::XAVChangePageOrientation(int32_t orientation)
    : fOrientation(orientation >= 567 && orientation <= 582 ? orientation : kOrientationPortrait) {
  SetTypeCode(kChangePageOrientationCode);
}

void XAVChangePageOrientation::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangePageOrientation::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kOrientationKey, fOrientation);
}

void XAVChangePageOrientation::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Without the key the orientation becomes 0, not the constructor's portrait; EndRun finds no
  // target in it and turns no page.
  if (!dict.GetInt(kOrientationKey, fOrientation)) fOrientation = 0;
}

void XAVChangePageOrientation::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangePageOrientation::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kPopup, fOrientation == kOrientationPortrait    ? 0
                                 : fOrientation == kOrientationLandscape ? 1
                                                                         : 2);
}

void XAVChangePageOrientation::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kPopup) {
    const int32_t item = editor.GetControlValue(kPopup);
    fOrientation = item == 0 ? kOrientationPortrait : item == 1 ? kOrientationLandscape : kOrientationPrevailing;
  }
  editor.Update();
}

void XAVChangePageOrientation::BeginRun() { fRun = Run(); }

bool XAVChangePageOrientation::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return false;
  if (fRun.rotations.empty()) fRun.document = page->GetHostDocument();
  fRun.rotations[page->GetPageNumber()] = page->GetRotation();
  switch (ClassOf(*page)) {
    case kPortrait: ++fRun.portrait; break;
    case kLandscape: ++fRun.landscape; break;
    // Square pages have a tally of their own: they take no part in the prevailing vote, and EndRun
    // leaves them as they are.
    default: ++fRun.square; break;
  }
  return false;
}

void XAVChangePageOrientation::EndRun() {
  // The counts are moved out and fRun is emptied first, so the clone made below carries no
  // leftover tallies and a second EndRun without new pages does nothing.
  Run run = std::move(fRun);
  fRun = Run();
  if (run.rotations.empty() || run.document == nullptr) return;
  int32_t target = fOrientation;
  // A tie goes to portrait: 3 portrait and 3 landscape pages give portrait, 2 and 3 give
  // landscape.
  if (target == kOrientationPrevailing)
    target = run.portrait < run.landscape ? kOrientationLandscape : kOrientationPortrait;
  if (target != kOrientationPortrait && target != kOrientationLandscape) return;
  const int32_t n = static_cast<int32_t>(run.rotations.size());
  if (target == kOrientationPortrait && run.portrait + run.square == n) return;
  if (target == kOrientationLandscape && run.landscape + run.square == n) return;
  XAEditContext* edit = XAEditContext::Current();
  std::vector<Turn> turns;
  // Only the pages this run counted, wherever they stand in the document.
  for (const auto& [index, rotation] : run.rotations) {
    XAPage page(run.document, index);
    XARect media{};
    page.GetMediaBox(media);
    // The shape of the unrotated media box decides the angle. A 595 by 842 page that shows
    // portrait gets 90 to become landscape; an 842 by 595 page that shows portrait is already
    // turned, so 0 makes it landscape. Towards portrait, the wide page gets 270 and the tall one
    // goes back to 0. A page that needs no turn keeps -1 and is skipped.
    const bool wide = media.right - media.left >= media.top - media.bottom;
    const int32_t shows = ClassOf(page);
    int32_t turnTo = -1;
    if (shows == kPortrait && target == kOrientationLandscape) turnTo = wide ? 0 : 90;
    if (shows == kLandscape && target == kOrientationPortrait) turnTo = wide ? 270 : 0;
    if (turnTo < 0) continue;
    // Asked before SetRotation, because afterwards the page may hold an entry of its own and an
    // inherited rotation could no longer be told apart.
    const bool stated = CosDictKnown(page.GetPageDict(), ASAtomFromString("Rotate"));
    page.SetRotation(turnTo);
    turns.push_back({index, rotation, turnTo, stated});
    if (edit != nullptr) edit->NotePageChanged(index, true);
  }
  // Without an edit context the pages stay turned, but there is nowhere to record the change or to
  // report it.
  if (turns.empty() || edit == nullptr) return;
  auto* change = dynamic_cast<XAVChangePageOrientation*>(Clone());
  change->fDocument = run.document;
  change->fTurns = turns;
  edit->RecordChange(change);
  if (edit->GetReportTarget() == nullptr || !IsEnabled()) return;
  XACosDict record = XACosDict::OpenChild(edit->GetReportTarget(), GetTypeCode(), true);
  // One entry stands for the whole run, on the document node or, without one, under page index -1.
  // It stores the settled target, so Report can name portrait or landscape even when the setting
  // was the prevailing orientation.
  if (XANode* document = edit->GetDocumentNode())
    WritePageEntry(record, *document, true);
  else
    WritePageIndexEntry(record, true, -1);
  record.SetInt(kRecordReferenceValueKey, target);
}

void XAVChangePageOrientation::SetRotations(bool after) {
  if (fDocument == nullptr) return;
  XAEditContext* edit = XAEditContext::Current();
  const int32_t pages = PDDocGetNumPages(fDocument);
  for (const Turn& turn : fTurns) {
    // The document may have fewer pages now than when the change was recorded; an index past the
    // end is passed over.
    if (turn.page < 0 || turn.page >= pages) continue;
    XAPage page(fDocument, turn.page);
    page.SetRotation(after ? turn.after : turn.before);
    const ASAtom rotate = ASAtomFromString("Rotate");
    // On undo the old angle is set first and the entry then removed if the page had none of its
    // own, so that the page follows its inherited value again.
    if (!after && !turn.stated && CosDictKnown(page.GetPageDict(), rotate)) CosDictRemove(page.GetPageDict(), rotate);
    if (edit != nullptr) edit->NotePageChanged(turn.page, true);
  }
}

void XAVChangePageOrientation::UndoChange() { SetRotations(false); }

void XAVChangePageOrientation::RedoChange() { SetRotations(true); }

bool XAVChangePageOrientation::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t target = kOrientationPortrait;
    if (!record.GetInt(kRecordReferenceValueKey, target)) continue;
    writer.AddResultMessage(kFixedSeverityText, target == kOrientationLandscape ? kLandscapeLine : kPortraitLine);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
