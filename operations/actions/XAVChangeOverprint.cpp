/*
 * Sets overprint entries in the extended graphics states of selected elements through two undoable
 * commands, one for fill and stroke, one for the overprint mode. ApplyNewValue stores the old
 * setting in the operation before it changes an element, and RestoreOldValue writes it back. The
 * fill and stroke command hands a finished graphics state on to further elements that start from
 * an equal one, through a list that its instances share and EndRun empties. WriteReportEntry
 * leaves entries in the record database, and Report words its lines from them. The mode command
 * needs BeginRun to empty its list of modes, whose positions index its report children.
 */
#include "operations/actions/XAVChangeOverprint.h"

#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Keys 1 and 3 are the ones ReadProperties looks up; 2 and 4 are written beside them. Renumbering
// would make dictionaries already stored read back as setting 0.
constexpr int32_t kFillKey = 1, kFillReducedKey = 2, kStrokeKey = 3, kStrokeReducedKey = 4;
constexpr int32_t kStrokeRecordKey = 19;

// The overprint editor: per row a check box (change this overprint at all),
// its caption and an icon button (on: overprint, off: knock out).
#define DV_OVERPRINT_ROW(base, y, text)                                   \
  kClassCheckBox, base, 30, 4, 10, y + 4, 16, 16, 0,                     \
  kClassCaption, 0, 30, 4, 32, y + 4, 150, 16, 2, 1, text, 0,            \
  kClassIconButton, base + 1, 30, 4, 190, y, 24, 24, 10, 1, 1, 8, 1, 7801, 9, 1, 7802, 0
// A row's base is its check box id and base + 1 its icon button, so these rows give 100, 101, 200
// and 201, the ids FromEditor switches on. With y = 6 the check box sits at 10 and the taller icon
// button at 6.
constexpr int32_t kOverprintWords[] = {
    kClassView, 500035, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 70,  1,
    DV_OVERPRINT_ROW(100, 6, 471230),
    DV_OVERPRINT_ROW(200, 36, 471231),
    0};
#undef DV_OVERPRINT_ROW
constexpr XAVEditorTable kOverprintTable = MakeEditorTable(kOverprintWords);

// The overprint mode editor: one radio button per mode, its id the mode.
constexpr int32_t kModeWords[] = {
    kClassView, 500167, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 60,  1,
    kClassRadioButton, 0,  30, 4, 10, 10, 280, 16,  2, 1, 492952,  0,
    kClassRadioButton, 1,  30, 4, 10, 32, 280, 16,  2, 1, 492953,  0,
    0};
constexpr XAVEditorTable kModeTable = MakeEditorTable(kModeWords);

// The graphics states one run of Change Overprint made: the state before,
// the two settings and the state the change produced.
struct CacheEntry {
  CosObj before;
  // The settings belong to the key because the list is shared by all instances: the same starting
  // state leads to different results under different settings. They are stored unreduced, so 999
  // stays distinct from 1.
  int32_t fill;
  int32_t stroke;
  CosObj after;
};
std::vector<CacheEntry>& Cache() {
  static std::vector<CacheEntry> cache;
  return cache;
}

// The modes Change Overprint Mode reported in the running edit, in order.
std::vector<int32_t>& ReportedModes() {
  static std::vector<int32_t> modes;
  return modes;
}

class OverprintRegistration : public GModule {
 public:
  // Runs during static initialisation, when gRegistration is built, so it registers makers and
  // leaves the string table to Init.
  OverprintRegistration() {
    RegisterEditModuleHook(this);
    for (int32_t variant = 0; variant < 3; ++variant)
      AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeOverprint", kMakers[variant]);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeOverprintMode",
                      [] { return static_cast<XAVOperation*>(new XAVChangeOverprintMode(0)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410255, "Change Overprint"},
        {410256, "Set %1 Overprint to %2"},
        {410257, "Set Fill and Stroke Overprint to %1"},
        {410258, "Set Fill Overprint to %1, Stroke to %2"},
        {410259, "Do not Change Overprint"},
        {440960, "Fill"},
        {440961, "Stroke"},
        {440962, "On"},
        {440963, "Off"},
        {440964, "latent"},
        {471230, "Fill Overprint"},
        {471231, "Stroke Overprint"},
        {111003, "Overprint setting was adjusted"},
        {111016, "Black text was set to overprint"},
        {111017, "White text was set to knockout"},
        {101003, "Overprint"},
        {101016, "Black Text Overprint"},
        {101017, "White Text Knockout"},
        {121003, "Overprint"},
        {121016, "Black Text Overprint"},
        {121017, "White Text Knockout"},
        {301077, "Black text is set to overprint"},
        {301078, "White text is set to knock-out"},
        {301079, "Changed overprint"},
        {309115, "Changed %1 to %2"},
        {309116, "Changed Fill and Stroke to %1"},
        {309117, "Changed Fill to %1, Stroke to %2"},
        {309118, "Overprint"},
        {309119, "Knock-out"},
        {301142, "Fill"},
        {301143, "Stroke"},
        {492950, "Change Overprint Mode"},
        {492951, "Change Overprint Mode to OPM %1"},
        {492952, "Standard Overprint Mode (OPM 0)"},
        {492953, "Illustrator Overprint Mode (OPM 1)"},
        {113232, "Changed overprint mode"},
        {103232, "Change Overprint Mode"},
        {123232, "Changing Overprint Mode"},
        {308533, "Changed the overprint mode to OPM %1"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    ReportedModes().clear();
    SetStarted(true);
  }
  // The graphics states in the list are host objects, so they are dropped here as well as at the
  // end of a run.
  void Exit() override {
    ReportedModes().clear();
    Cache().clear();
    SetStarted(false);
  }

 private:
  // Constant initialised, so the table is filled before the constructor of gRegistration reads it
  // during static initialisation. The position is the variant, which the operation's constructor
  // turns into a type code.
  static constexpr OperationMaker kMakers[3] = {
      [] { return static_cast<XAVOperation*>(new XAVChangeOverprint(2, 2, 0)); },
      [] { return static_cast<XAVOperation*>(new XAVChangeOverprint(2, 2, 1)); },
      [] { return static_cast<XAVOperation*>(new XAVChangeOverprint(2, 2, 2)); },
  };
};
OverprintRegistration gRegistration;


// Any value but 2 and 0 reads as "latent", 999 included, so GetDescription sorts out kNoChange
// before it asks for a word.
GText ValueText(int32_t setting) { return IdText(setting == 2 ? 440962 : setting == 0 ? 440963 : 440964); }

// Brings a setting onto the scale GetOverprint answers in, so the two can be compared: 2 and 0
// stay, anything else, 999 too, becomes 1. Callers that must tell "do not change" from "not set"
// have to test kNoChange first.
int32_t Reduced(int32_t setting) { return setting == 2 ? 2 : setting == 0 ? 0 : 1; }

// Null both for a node that is no element and for an element without a graphics state; the callers
// then leave the node as it is.
XAElement* WithGState(XANode& node) {
  auto* element = node.AsElement();
  return element != nullptr && element->HasGState() ? element : nullptr;
}

// Puts a state back: 0 off, 2 on, 1 (not set) removes the entry.
void RestoreState(XAElement& element, int32_t state, bool fill) {
  // An absent entry differs from an explicit false: a graphics state dictionary without it leaves
  // the value in force unchanged. An element that had no entry must therefore lose it again on
  // undo, not receive false.
  if (state != 1) {
    element.SetOverprint(state == 2, fill);
    return;
  }
  CosObj dict;
  element.GetExtGStateDict(dict, true);
  CosDictRemove(dict, ASAtomFromString(fill ? "op" : "OP"));
  element.SetExtGStateDict(dict);
}

// An entry without a first object of its own falls back to the reference stored for it.
void FirstObjectOf(const XACosDict& record, XAObjectRef& out) {
  record.GetObjectRef(record.HasObjectRef(kRecordFirstKey) ? kRecordFirstKey : kRecordReferenceKey, out);
}
}  // namespace

// ---- Change Overprint -------------------------------------------------------------

XAVChangeOverprint::XAVChangeOverprint(int32_t fill, int32_t stroke, int32_t variant) : fFill(fill), fStroke(stroke) {
  // The codes do not ascend with the variant: 1 gives 1017 and 2 gives 1016. A variant outside 0
  // to 2 leaves the type code as the base class set it.
  static constexpr int32_t kCodes[3] = {1003, 1017, 1016};
  if (variant >= 0 && variant < 3) SetTypeCode(kCodes[variant]);
}

void XAVChangeOverprint::GetName(GText& out) const { CopyLocalizedText(410255, out); }

// Sides set to kNoChange are left out of the sentence. Fill 2 with stroke 999 gives "Set Fill
// Overprint to On"; 0 for both gives "Set Fill and Stroke Overprint to Off"; 2 and 0 name both
// sides.
void XAVChangeOverprint::GetDescription(GText& out) const {
  if (fFill == kNoChange && fStroke == kNoChange) {
    CopyLocalizedText(410259, out);
  } else if (fFill == kNoChange || fStroke == kNoChange) {
    CopyLocalizedText(410256, out);
    const bool fill = fStroke == kNoChange;
    out.Format2(IdText(fill ? 440960 : 440961), ValueText(fill ? fFill : fStroke));
  } else if (fFill == fStroke) {
    CopyLocalizedText(410257, out);
    out.Format1(ValueText(fFill));
  } else {
    CopyLocalizedText(410258, out);
    out.Format2(ValueText(fFill), ValueText(fStroke));
  }
}

// A side left alone is stored as 999 under its main key and as 1 under its reduced key.
void XAVChangeOverprint::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kFillKey, fFill);
  dict.SetInt(kFillReducedKey, Reduced(fFill));
  dict.SetInt(kStrokeKey, fStroke);
  dict.SetInt(kStrokeReducedKey, Reduced(fStroke));
}

// The reduced keys are not consulted. A missing setting becomes 0, which switches overprint off,
// and not kNoChange.
void XAVChangeOverprint::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(kFillKey, fFill)) fFill = 0;
  if (!dict.GetInt(kStrokeKey, fStroke)) fStroke = 0;
}

void XAVChangeOverprint::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kOverprintTable);
  *out = &kOverprintTable;
}

// The icon button shows on for 2 alone; a setting of 1 leaves the row checked with the button off.
// Showing the values does not alter them.
void XAVChangeOverprint::ToEditor(UIDialog& editor) const {
  for (int32_t base : {100, 200}) {
    const int32_t setting = base == 100 ? fFill : fStroke;
    const bool set = setting != kNoChange;
    editor.SetControlValue(base, set ? 1 : 0);
    editor.EnableControl(base + 1, set);
    editor.EnableControl(base + 2, set);
    editor.SetControlValue(base + 1, setting == 2 ? 1 : 0);
  }
}

// Checking a row's box starts it at 2, and clearing the box sets 999, so an earlier knock-out
// choice is not kept. Other controls return before the update.
void XAVChangeOverprint::FromEditor(UIDialog& editor, int32_t control) {
  const bool on = editor.IsControlChecked(control);
  switch (control) {
    case 100:
      fFill = on ? 2 : kNoChange;
      break;
    case 101:
      fFill = on ? 2 : 0;
      break;
    case 200:
      fStroke = on ? 2 : kNoChange;
      break;
    case 201:
      fStroke = on ? 2 : 0;
      break;
    default:
      return;
  }
  editor.Update();
}

// The list compares and hands out host objects of the document being edited, so an entry must not
// outlive the run that made it.
void XAVChangeOverprint::EndRun() { Cache().clear(); }

bool XAVChangeOverprint::ApplyNewValue(XANode& node) {
  XAElement* element = WithGState(node);
  if (element == nullptr) return false;
  // Read before the list is searched: a match returns early, and its undo needs the old settings
  // just the same.
  fOldFill = element->GetOverprint(true);
  fOldStroke = element->GetOverprint(false);
  CosObj before;
  element->GetExtGStateDict(before, false);
  // A match assigns the finished dictionary, so elements with the same start share one result
  // instead of each getting a new one. Both settings and the starting state have to agree.
  for (const CacheEntry& entry : Cache()) {
    if (entry.fill == fFill && entry.stroke == fStroke && CosObjEqual(entry.before, before)) {
      element->SetExtGStateDict(entry.after);
      return true;
    }
  }
  bool changed = false;
  // Writes when the wanted state differs from the present one. Setting 0 on an element with no
  // entry (1) writes an explicit false; setting 2 on one that is already 2 writes nothing.
  if (fFill != kNoChange && Reduced(fFill) != fOldFill) {
    element->SetOverprint(Reduced(fFill) != 0, true);
    changed = true;
  }
  if (fStroke != kNoChange && Reduced(fStroke) != fOldStroke) {
    element->SetOverprint(Reduced(fStroke) != 0, false);
    changed = true;
  }
  // With both sides as wanted the element counts as unchanged, and no pair goes into the list.
  if (!changed) return false;
  CosObj after;
  element->GetExtGStateDict(after, false);
  // The newest pair goes to the front, where the next search meets it first.
  Cache().insert(Cache().begin(), CacheEntry{before, fFill, fStroke, after});
  return true;
}

// Sides set to kNoChange are skipped, as ApplyNewValue did not write them. This also holds after a
// match in the list, since the old settings were read before the search.
void XAVChangeOverprint::RestoreOldValue(XANode& node) {
  XAElement* element = WithGState(node);
  if (element == nullptr) return;
  if (fFill != kNoChange) RestoreState(*element, fOldFill, true);
  if (fStroke != kNoChange) RestoreState(*element, fOldStroke, false);
}

// Elements of one run write the same two settings into the shared entry. They are stored because
// Report takes its wording from the record and not from the members.
void XAVChangeOverprint::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  record.SetInt(kRecordReferenceValueKey, fFill);
  record.SetInt(kStrokeRecordKey, fStroke);
}

bool XAVChangeOverprint::Report(XACosDict& record, ReportWriter& writer) {
  XAObjectRef first;
  FirstObjectOf(record, first);
  const int32_t code = GetTypeCode();
  int32_t fill = 0, stroke = 0;
  const bool settings = record.GetInt(kRecordReferenceValueKey, fill) && record.GetInt(kStrokeRecordKey, stroke);
  // The black and white text variants have fixed sentences. The general command joins them when
  // either setting is missing from the record, because a sentence naming values would then need a
  // guess.
  if (code == 1016 || code == 1017 || !settings) {
    const uint32_t text = code == 1016 ? 301077 : code == 1017 ? 301078 : 301079;
    writer.AddCountedResult(kFixedSeverityText, text, record.CountChildren(code), kRecordGraphicElement,
                            first.page + 1, first);
  } else {
    // "Not set" is worded like "do not change". Fill 0 with stroke 1 becomes "Changed Fill to
    // Knock-out", and 1 for both falls through to "Changed overprint".
    if (fill == 1) fill = kNoChange;
    if (stroke == 1) stroke = kNoChange;
    auto value = [](int32_t s) { return IdText(s == 2 ? 309118 : 309119); };
    int32_t count = 0;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    GText line;
    if (fill != kNoChange && stroke != kNoChange && fill == stroke) {
      line = IdText(309116);
      line.Format1(value(fill));
    } else if (fill != kNoChange && stroke != kNoChange) {
      line = IdText(309117);
      line.Format2(value(fill), value(stroke));
    } else if (fill != kNoChange || stroke != kNoChange) {
      line = IdText(309115);
      const bool isFill = fill != kNoChange;
      line.Format2(IdText(isFill ? 301142 : 301143), value(isFill ? fill : stroke));
    } else {
      line = IdText(301079);
    }
    writer.AddCountedTextResult(kFixedSeverityText, line, count, kRecordGraphicElement, first.page + 1, first);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

// ---- Change Overprint Mode -----------------------------------------------------------

XAVChangeOverprintMode::XAVChangeOverprintMode(int32_t mode) : fMode(mode) { SetTypeCode(3232); }

void XAVChangeOverprintMode::GetName(GText& out) const { CopyLocalizedText(492950, out); }

void XAVChangeOverprintMode::GetDescription(GText& out) const {
  CopyLocalizedText(492951, out);
  out.Format1(GText(fMode));
}

void XAVChangeOverprintMode::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fMode);
}

// A dictionary without the key yields mode 0, the same as the constructor's default.
void XAVChangeOverprintMode::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(1, fMode)) fMode = 0;
}

void XAVChangeOverprintMode::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kModeTable);
  *out = &kModeTable;
}

// Any mode other than 0 selects the second button, so one of the two is on whatever was read.
void XAVChangeOverprintMode::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(0, fMode == 0 ? 1 : 0);
  editor.SetControlValue(1, fMode != 0 ? 1 : 0);
}

// The control's id is itself the mode, so a further radio button needs its id admitted here too.
void XAVChangeOverprintMode::FromEditor(UIDialog& editor, int32_t control) {
  if (control != 0 && control != 1) return;
  fMode = control;
  editor.Update();
}

// The modes are shared by all instances and stand for children of one report, so a position kept
// from another run could point at the wrong child.
void XAVChangeOverprintMode::BeginRun() { ReportedModes().clear(); }
void XAVChangeOverprintMode::EndRun() { ReportedModes().clear(); }

bool XAVChangeOverprintMode::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  // GetOverprintMode fills fOldMode as it tests, so it has to come before the comparison, and undo
  // relies on the value it leaves. An element it has no mode for is left unchanged.
  if (element == nullptr || !element->GetOverprintMode(fOldMode) || fOldMode == fMode) return false;
  element->SetOverprintMode(fMode);
  return true;
}

void XAVChangeOverprintMode::RestoreOldValue(XANode& node) {
  if (auto* element = node.AsElement()) element->SetOverprintMode(fOldMode);
}

void XAVChangeOverprintMode::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  std::vector<int32_t>& modes = ReportedModes();
  // The position in the list is the child's index. With modes 1 and 0 reported in that order, a
  // further element set to 0 goes to child 1.
  for (size_t i = 0; i < modes.size(); ++i) {
    if (modes[i] != fMode) continue;
    XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), static_cast<int32_t>(i));
    WriteObjectEntry(record, *element, true);
    return;
  }
  // The mode joins the list together with the opening of its child; doing one without the other
  // would shift the indexes of later modes.
  modes.push_back(fMode);
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WriteObjectEntry(record, *element, false);
  record.SetInt(kRecordReferenceValueKey, fMode);
}

// Visits the children in the order WriteReportEntry opened them, one per mode, and takes count and
// mode from the child, since fMode holds just this instance's mode.
bool XAVChangeOverprintMode::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t count = 0, mode = 0;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    if (!record.GetInt(kRecordReferenceValueKey, mode)) mode = 0;
    XAObjectRef first;
    FirstObjectOf(record, first);
    writer.AddCountedResultWithText(kFixedSeverityText, 308533, GText(mode), count, kRecordGraphicElement,
                                    first.page + 1, first);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
