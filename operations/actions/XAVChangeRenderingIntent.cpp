/*
 * Gives elements a rendering intent by name, while the store, the editor, the texts and the report
 * work with its number; IntentNumber and IntentName convert between the two. CaptureOld has to run
 * on an element before Apply, as Restore knows the old intent only from there. ReportObject sorts
 * the changed elements into records by intent, using a map that BeginRun and EndRun empty so that
 * no record index outlives its run. Report then turns each record into one line.
 */
#include "operations/actions/XAVChangeRenderingIntent.h"

#include <map>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 1018;
constexpr int32_t kIntentKey = 1;
constexpr int32_t kIntentControl = 1;
// The editor: a caption and the pop-up of the four intents (the texts
// after the caption's).
constexpr int32_t kEditorWords[] = {
    kClassView, 500017, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 60,  1,
    kClassCaption, 0,  30, 4, 10, 10, 250, 16,  2, 1, 470500,  0,
    kClassPopupMenu, kIntentControl,  30, 4, 10, 30, 200, 22,  18, 1, 470500,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The record instance of each intent number reported in the running edit.
std::map<int32_t, int32_t>& ReportedIntents() {
  // Shared by all objects of the class, so several actions that set the same intent within a run
  // add to one record.
  static std::map<int32_t, int32_t> reported;
  return reported;
}

// Returns the element if it can carry an intent and null otherwise. CaptureOld, Apply and Restore
// all use this test, so they pass over the same nodes.
XAElement* Handled(XANode& node) {
  auto* element = node.AsElement();
  return element != nullptr && element->IsKindOf(kElementKind) && element->HasGState() ? element : nullptr;
}
}  // namespace

XAVChangeRenderingIntent::XAVChangeRenderingIntent(const GText& intent, int32_t mode)
    : XAVLightAction(mode), fIntent(intent) {
  SetTypeCode(kTypeCode);
}

XAVChangeRenderingIntent::XAVChangeRenderingIntent(const XAVChangeRenderingIntent& other)
    : XAVLightAction(other), fIntent(other.fIntent) {}

int32_t XAVChangeRenderingIntent::IntentNumber(const GText& name) { return RenderingIntentCode(name); }

GText XAVChangeRenderingIntent::IntentName(int32_t number) {
  GText out;
  RenderingIntentName(number, out);
  return out;
}

void XAVChangeRenderingIntent::BeginRun() { ReportedIntents().clear(); }
void XAVChangeRenderingIntent::EndRun() { ReportedIntents().clear(); }

void XAVChangeRenderingIntent::GetName(GText& out) const { CopyLocalizedText(410060, out); }

void XAVChangeRenderingIntent::GetDescription(GText& out) const {
  CopyLocalizedText(410061, out);
  GText intent;
  const int32_t n = IntentNumber(fIntent);
  // Number 5, a name outside the four, has no text, so its place in the description stays empty.
  if (n <= 4) CopyLocalizedText(470500 + static_cast<uint32_t>(n), intent);
  out.Format1(intent);
}

void XAVChangeRenderingIntent::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetInt(kIntentKey, IntentNumber(fIntent));
}

void XAVChangeRenderingIntent::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  int32_t n = 0;
  if (!store.GetInt(kIntentKey, n)) n = 0;
  // A number that cannot be read counts as 0, for which the name is empty.
  fIntent = IntentName(n);
}

void XAVChangeRenderingIntent::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeRenderingIntent::ToEditor(UIDialog& editor) const {
  // The pop-up counts from 0 and the intents from 1: "Perceptual", number 3, is item 2. FromEditor
  // adds the 1 back.
  editor.SetControlValue(kIntentControl, IntentNumber(fIntent) - 1);
}

void XAVChangeRenderingIntent::FromEditor(UIDialog& editor, int32_t control) {
  if (control != kIntentControl) return;
  fIntent = IntentName(editor.GetControlValue(kIntentControl) + 1);
  editor.Update();
}

bool XAVChangeRenderingIntent::TakeSettingsFrom(const XAVLightAction& other) {
  const auto* same = dynamic_cast<const XAVChangeRenderingIntent*>(&other);
  if (same == nullptr || same->GetTypeCode() != GetTypeCode()) return false;
  fIntent = same->fIntent;
  return true;
}

bool XAVChangeRenderingIntent::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    // The reads below come from the record selected here, so the selection has to come first in
    // each round.
    record.SelectChild(GetTypeCode(), i);
    int32_t count = 0, n = 0;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    if (!record.GetInt(kRecordReferenceValueKey, n)) n = 0;
    GText line, intent;
    CopyLocalizedText(301093, line);
    // The report has its own series of intent texts: intent 1 uses 300503 and intent 4 uses
    // 300506.
    if (n >= 1 && n <= 4) CopyLocalizedText(300502 + static_cast<uint32_t>(n), intent);
    line.Format2(intent, GText(count));
    writer.AddResult(kFixedSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

void XAVChangeRenderingIntent::CaptureOld(XANode& node) {
  if (XAElement* element = Handled(node)) element->GetRenderingIntent(fOld, true);
}

int32_t XAVChangeRenderingIntent::Apply(XANode& node) {
  XAElement* element = Handled(node);
  if (element == nullptr) return 0;
  GText current;
  element->GetRenderingIntent(current, true);
  // An element that already has the intent gives 0, like a node that is not handled, and is not
  // written again.
  if (current == fIntent) return 0;
  element->SetRenderingIntent(fIntent, 0);
  return 3;
}

bool XAVChangeRenderingIntent::Restore(XANode& node) {
  XAElement* element = Handled(node);
  if (element == nullptr) return false;
  // An empty fOld means the element had no intent. The graphics state is then edited directly, and
  // both the value and its flag are cleared, since a flag left standing would still mark an intent
  // as set.
  if (!fOld.IsEmpty()) {
    element->SetRenderingIntent(fOld, 0);
    return true;
  }
  PDEGraphicState state;
  element->GetGState(state);
  state.renderIntent = ASAtomNull;
  state.wasSetFlags &= ~kGStateIntentFlag;
  element->SetGState(state);
  return true;
}

void XAVChangeRenderingIntent::ReportObject(XANode& node, XARecordDatabase* records) {
  if (records == nullptr) return;
  const int32_t n = IntentNumber(fIntent);
  std::map<int32_t, int32_t>& reported = ReportedIntents();
  XACosDict record = [&] {
    const auto found = reported.find(n);
    if (found != reported.end()) return XACosDict::OpenChildAt(records, GetTypeCode(), found->second);
    XACosDict fresh = XACosDict::OpenChild(records, GetTypeCode(), true);
    // The fresh record is the last of its type, so its index is the count less one: the third
    // record gets index 2. Later elements with this intent reopen it by that index, so records of
    // this type must not be removed or reordered during a run.
    reported[n] = fresh.CountChildren(GetTypeCode()) - 1;
    return fresh;
  }();
  WriteEntry(node, record, true);
  record.SetInt(kRecordReferenceValueKey, n);
}
