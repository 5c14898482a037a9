/*
 * Runs three pages for print preparation: one reads out the halftone that the selected objects
 * share, one shows and edits the OPI data of a single element, and one edits a preference list of
 * named entries with an overprint flag and creates a varnish from the selection. Refresh loads the
 * data and OnControl answers the controls. The OPI page carries state between them: fInfo, fKeep
 * and the edit flags decide whether a typed file name survives a refresh, and sLive whether a
 * field message counts as typing. The list page takes a new copy of the preferences each time.
 */
#include "panels/inspector/InspectorPrepressPages.h"

#include <algorithm>
#include <cstring>

#include "foundation/base/GArray.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeOpiInfo.h"
#include "operations/actions/XAVRemoveOPI.h"
#include "operations/framework/XAVActionSequence.h"
#include "panels/InspectorPalette.h"
#include "panels/inspector/InspectorLayouts.h"
#include "panels/inspector/InspectorTransparencyPages.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/CurrentTool.h"
#include "session/XASelection.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;

// Halftone texts.
constexpr int32_t kTypeLabel = 71671, kNameLabel = 71672, kTransferLabel = 71673, kFrequencyLabel = 71674,
                  kAngleLabel = 71675, kAccurateLabel = 71676, kSpotLabel = 71677, kWidthLabel = 71678,
                  kHeightLabel = 71679, kXSquareLabel = 71680, kYSquareLabel = 71681, kWidth2Label = 71682,
                  kHeight2Label = 71683, kNoInfoText = 71684, kOnText = 71570, kOffText = 71571;
// OPI texts.
constexpr int32_t kNoOpiText = 71630, kOpi13Text = 71631, kOpi20Text = 71632, kTypeText = 71633,
                  kFileNameText = 71634, kCropText = 71635, kColorTypeText = 71636, kPositionText = 71637,
                  kImageSizeText = 71638, kSpotText = 71639, kProcessText = 71640, kSeparationText = 71641,
                  kPixelsText = 71642, kNoMoreInfoText = 71648, kShow13Text = 71649, kShow20Text = 71650;
constexpr int32_t kChangeOpiCode = 2061, kRemoveOpiCode = 2075;
// Duplicate texts.
constexpr int32_t kVarnishOnText = 79713, kVarnishOffText = 79714, kNewVarnishText = 79715;

// Seven label captions, 71673 to 71679, stand beside seven value captions, 71681 to 71687. They
// carry no text here, since their meaning changes with the halftone type; SetRow addresses them by
// counting from the first id, so each series must stay unbroken. Control ids and text ids are
// separate: text 71673 is "Transfer Function:", while caption 71673 is the first row.
constexpr auto kHalftonePage =
    bob::Layout(bob::View(71670, kEnglish, {8, 29, 414, 188}, bob::State(bob::ControlState::kInvisible)),
                bob::GroupBox(71671, {5, 5, 404, 178}, bob::Object(bob::ObjectType::kRectangle),
                              bob::Depth(bob::DepthFeel::kSunkenBorder)),
                bob::ListBox(71672, {12, 15, 130, 160}), bob::Caption(71673, {150, 15, 110, 15}),
                bob::Caption(71681, {265, 15, 140, 15}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::Caption(71674, {150, 36, 110, 15}),
                bob::Caption(71682, {265, 36, 140, 15}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::Caption(71675, {150, 57, 110, 15}),
                bob::Caption(71683, {265, 57, 140, 15}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::Caption(71676, {150, 78, 110, 15}),
                bob::Caption(71684, {265, 78, 140, 15}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::Caption(71677, {150, 99, 110, 15}),
                bob::Caption(71685, {265, 99, 140, 15}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::Caption(71678, {150, 120, 110, 15}),
                bob::Caption(71686, {265, 120, 140, 15}, bob::Style(bob::TextStyle::kCaptionLeftBold)),
                bob::Caption(71679, {150, 141, 110, 15}),
                bob::Caption(71687, {265, 141, 140, 15}, bob::Style(bob::TextStyle::kCaptionLeftBold)), bob::EndView());
// Eight labels, 71632 to 71639, pair with eight values, 71640 to 71647, which ShowInfo reaches by
// adding the row number to the first id. The second value is an edit field, not a caption, for the
// file name can be typed. A button's text id need not be its own: text 71643 is "Change" although
// control 71643 is a caption.
constexpr auto kOpiPage =
    bob::Layout(bob::View(71630, kEnglish, {8, 29, 414, 188}, bob::State(bob::ControlState::kInvisible)),
                bob::GroupBox(71631, {5, 5, 404, 178}, bob::Object(bob::ObjectType::kRectangle),
                              bob::Depth(bob::DepthFeel::kSunkenBorder)),
                bob::Caption(71632, {12, 15, 105, 15}),
                bob::Caption(71640, {120, 15, 280, 15}, bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Caption(71633, {12, 33, 100, 15}),
                bob::Field(71641, {120, 32, 200, 17}, bob::Style(bob::TextStyle::kCaptionLeft), bob::Attributes(1024)),
                bob::TextButton(71649, {330, 32, 70, 17}, bob::Text(71643)), bob::Caption(71634, {12, 51, 100, 15}),
                bob::Caption(71642, {120, 51, 280, 15}, bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Caption(71635, {12, 69, 100, 15}),
                bob::Caption(71643, {120, 69, 280, 15}, bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Caption(71636, {12, 87, 100, 15}),
                bob::Caption(71644, {120, 87, 280, 15}, bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Caption(71637, {12, 105, 100, 15}),
                bob::Caption(71645, {120, 105, 280, 15}, bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Caption(71638, {12, 123, 100, 15}),
                bob::Caption(71646, {120, 123, 280, 15}, bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Caption(71639, {12, 141, 100, 15}),
                bob::Caption(71647, {120, 141, 280, 15}, bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::TextButton(71659, {12, 156, 170, 22}, bob::Text(71647)),
                bob::TextButton(71648, {260, 156, 142, 22}, bob::Text(71648)), bob::EndView());
constexpr auto kDuplicatePage =
    bob::Layout(bob::View(79700, kEnglish, {8, 29, 414, 188}, bob::State(bob::ControlState::kInvisible)),
                bob::GroupBox(79701, {5, 5, 404, 178}, bob::Object(bob::ObjectType::kRectangle),
                              bob::Depth(bob::DepthFeel::kSunkenBorder)),
                bob::Caption(79702, {15, 12, 150, 15}, bob::Text(79702), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Caption(79703, {210, 12, 80, 15}, bob::Text(79703), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::TabListBox(79704, {12, 30, 280, 148}, bob::Columns(2), bob::ColumnAt(0, 3), bob::ColumnAt(1, 198)),
                bob::GroupBox(79705, {300, 12, 104, 90}, bob::Text(79705), bob::Object(bob::ObjectType::kRectangle),
                              bob::Depth(bob::DepthFeel::kSunkenBorder)),
                bob::Caption(79706, {306, 30, 90, 15}, bob::Text(79706), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::Field(79707, {306, 46, 92, 20}, bob::Attributes(0x400)), bob::CheckBox(79708, {306, 74, 18, 18}),
                bob::Caption(79709, {326, 75, 72, 15}, bob::Text(79709), bob::Style(bob::TextStyle::kCaptionLeft)),
                bob::TextButton(79710, {300, 108, 104, 22}, bob::Text(79710)),
                bob::TextButton(79711, {300, 134, 104, 22}, bob::Text(79711)),
                bob::TextButton(79712, {300, 160, 104, 22}, bob::Text(79610)), bob::EndView());

const GStringTableEntry kTexts[] = {
    {71570, "On"}, {71571, "Off"},
    {71573, "Unknown"}, {71574, "-"}, {71575, "Default"}, {71576, "Identity"}, {71577, "Custom Function"},
    {71578, "Multiple Custom Functions"}, {71579, "Specified by Halftone"}, {71580, "Type 1"}, {71581, "Type 5"},
    {71582, "Type 6"}, {71583, "Type 10"}, {71584, "Type 16"}, {71585, "Built in RIP"},
    {71671, "Halftone Type:"}, {71672, "Halftone Name:"}, {71673, "Transfer Function:"}, {71674, "Frequency:"},
    {71675, "Angle:"}, {71676, "Accurate Screens:"}, {71677, "Spot Function:"}, {71678, "Width:"},
    {71679, "Height:"}, {71680, "X Square:"}, {71681, "Y Square:"}, {71682, "Width (Cel 2):"},
    {71683, "Height (Cel 2):"}, {71684, "(No Info)"},
    {71630, "No OPI Information"}, {71631, "OPI 1.3"}, {71632, "OPI 2.0"}, {71633, "Type"}, {71634, "File name"},
    {71635, "Crop Rectangle"}, {71636, "Color Type"}, {71637, "Position"}, {71638, "Image Size"},
    {71639, "Spot"}, {71640, "Process"}, {71641, "Separation"}, {71642, "%1 * %2 pixels"}, {71643, "Change"},
    {71647, "Remove OPI Information"}, {71648, "No More Info"}, {71649, "Show 1.3 Info"},
    {71650, "Show 2.0 Info"},
    {79702, "Name"}, {79703, "Overprint"}, {79705, "Edit"}, {79706, "Name:"}, {79709, "Overprint"},
    {79710, "New"}, {79711, "Delete"}, {79713, "On"}, {79714, "Off"}, {79715, "New Spot Color"},
    // The names of the pages' edits in the undo menu (100000 + type code).
    {102060, "Create Varnish"}, {102061, "Change OPI Info"}, {102075, "Remove OPI"},
};

GText Text(int32_t id) { return GetLocalizedText(static_cast<uint32_t>(id)); }
}  // namespace


void RegisterPrepressPageLayouts() {
  bob::RegisterLayout(kHalftonePage, nullptr);
  bob::RegisterLayout(kOpiPage, nullptr);
  bob::RegisterLayout(kDuplicatePage, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// Codes 1 to 12 follow the texts 71574 to 71585 in order: 1 gives "-", 5 gives "Multiple Custom
// Functions", 12 gives "Built in RIP". Anything outside, 0 and negative codes included, gives
// "Unknown".
GText TransferFunctionText(int32_t code) { return Text(code >= 1 && code <= 12 ? 71573 + code : 71573); }

// ---- the halftone page ----

void InspectorHalftonePage::Refresh() {
  XASelection* selection = InspectorGraphicObjects();
  fAgree = false;
  GTextArray names;
  if (selection && selection->Item(0)->IsPainted()) {
    fAgree = true;
    CosObj first;
    selection->Item(0)->GetHalftone(first);
    // The loop ends at the first object whose halftone differs from that of item 0; one difference
    // is enough to show no details.
    for (int32_t i = 1; i < selection->Count() && fAgree; ++i) {
      CosObj other;
      selection->Item(i)->GetHalftone(other);
      fAgree = CosObjDeepEqual(first, other);
    }
    // With all halftones equal, the first object's colorants speak for the whole selection.
    // Otherwise names stays empty and so does the list.
    if (fAgree) selection->Item(0)->GetHalftoneColorants(names);
  }
  if (auto* list = dynamic_cast<ListBox*>(GetControl(kNames))) {
    // The palette refreshes after every control message: a name chosen in
    // the same list stays chosen, else the first is.
    const GText chosen = list->GetValue() >= 0 ? list->GetText() : GText();
    // The chosen text has to be read before this, as emptying the list loses it.
    list->DeleteAllItems();
    for (int32_t i = 0; i < names.Count(); ++i) list->AppendItem(names[i]);
    if (names.Count() > 0) list->SetValue(std::max(list->FindItem(chosen), 0));
  }
  // Called last, for it reads both fAgree and the list's choice.
  ShowDetails();
}

void InspectorHalftonePage::OnControl(int32_t message) {
  if (message == kNames) ShowDetails();
}

void InspectorHalftonePage::SetRow(int32_t row, int32_t label, const GText& value) {
  // Rows count from 1 here, so row 1 lands on the first id; the clearing loops count from 0.
  SetControlText(kFirstLabel + row - 1, Text(label));
  SetControlText(kFirstValue + row - 1, value);
}

void InspectorHalftonePage::ShowNoInfo() {
  for (int32_t row = 0; row < kRows; ++row) {
    ClearControlText(kFirstLabel + row);
    ClearControlText(kFirstValue + row);
  }
  SetControlText(kFirstLabel, Text(kNoInfoText));
}

void InspectorHalftonePage::ShowDetails() {
  XASelection* selection = InspectorGraphicObjects();
  auto* list = dynamic_cast<ListBox*>(GetControl(kNames));
  // Details need equal halftones, a selection and a chosen name. The checks stand here because a
  // click in the list comes straight from OnControl, without a Refresh before it.
  if (!fAgree || !selection || !list || list->GetValue() < 0) return ShowNoInfo();
  XAHalftoneInfo info;
  selection->Item(0)->GetHalftoneInfo(list->GetText(), info);
  // Rows a type does not fill show nothing rather than an earlier display.
  for (int32_t row = 0; row < kRows; ++row) {
    ClearControlText(kFirstLabel + row);
    ClearControlText(kFirstValue + row);
  }
  // Rows 4 to 7 depend on the type, and rows 1 to 3 follow after the switch, so a type without a
  // case, such as 5, leaves before any of them is written. A type 6 halftone fills rows 4 and 5,
  // and 6 and 7 stay blank.
  switch (info.type) {
    case 1:
      SetRow(4, kFrequencyLabel, GText(info.frequency, 2));
      SetRow(5, kAngleLabel, GText(info.angle, 2));
      SetRow(6, kAccurateLabel, Text(info.accurateScreens ? kOnText : kOffText));
      SetRow(7, kSpotLabel, info.spotFunction);
      break;
    case 6:
      SetRow(4, kWidthLabel, GText(info.width));
      SetRow(5, kHeightLabel, GText(info.height));
      break;
    case 10:
      SetRow(4, kXSquareLabel, GText(info.xSquare));
      SetRow(5, kYSquareLabel, GText(info.ySquare));
      break;
    case 16:
      SetRow(4, kWidthLabel, GText(info.width));
      SetRow(5, kHeightLabel, GText(info.height));
      SetRow(6, kWidth2Label, GText(info.width2));
      SetRow(7, kHeight2Label, GText(info.height2));
      break;
    default:
      return ShowNoInfo();
  }
  SetRow(1, kTypeLabel, GText(info.type));
  SetRow(2, kNameLabel, info.name.Length() > 0 ? info.name : GText("-"));
  SetRow(3, kTransferLabel, TransferFunctionText(info.transferKind));
}

// ---- the OPI page ----

bool InspectorOPIPage::IsEnabled(int32_t tab) {
  // This query also changes state. Asking about another tab switches sLive off and drops fKeep, so
  // the next Refresh takes the element's data afresh and forgets an unsaved name. sLive is not
  // switched on here; that happens at the end of Refresh.
  if (sLive) sLive = tab == 4;
  if (tab != 4) fKeep = false;
  return tab == 4;
}

int32_t InspectorOPIPage::ShownVersion() const {
  // The low two bits of present tell which data exists: 1 for OPI 1.3, 2 for 2.0, 3 for both. With
  // both, fShow13 picks one; the result is 0, 1 or 2, with 0 for none.
  const int32_t kind = fInfo.present & 3;
  return kind == 3 ? (fShow13 ? 1 : 2) : kind;
}

namespace {
bool SameBytes(const GBytes& a, const GBytes& b) {
  // The length test comes first, so memcmp reads equal lengths only and is not called for two
  // empty strings.
  return a.Length() == b.Length() && (a.Length() == 0 || std::memcmp(a.CStr(), b.CStr(), a.Length()) == 0);
}
}  // namespace

void InspectorOPIPage::Refresh() {
  XAOPIInfo fresh;
  const void* element = nullptr;
  XASelection* selection = XASelection::GetCurrent();
  if (selection && selection->Count() == 1 && selection->Item(0)->IsKindOf(kElementKind)) {
    // Until the end of Refresh, OnControl ignores messages from the file name field, so the text
    // that ShowInfo puts there is not taken for typing.
    sLive = false;
    selection->Item(0)->GetOPIInfo(fresh);
    element = selection->Item(0)->GetHostElement();
  }
  // An unsaved name and the chosen version survive a refresh only while the page stayed on the
  // same element with the same kinds of data and the same stored names. A different element, or a
  // name changed from elsewhere, starts over with 1.3 preferred and the edit flags cleared.
  const bool same = fKeep && element == fShownElement && fresh.present == fInfo.present &&
                    SameBytes(fresh.file13, fInfo.file13) && SameBytes(fresh.file20, fInfo.file20);
  if (!same) {
    fShow13 = true;
    fEdited13 = fEdited20 = false;
    fInfo = fresh;
    fShownElement = element;
  }
  ShowInfo();
  UpdateButtons();
  sLive = true;
  fKeep = true;
}

void InspectorOPIPage::ShowInfo() {
  for (int32_t row = 0; row < 8; ++row) {
    ClearControlText(kFirstLabel + row);
    // The file name field is left out of the clearing, since both ways through the rest of the
    // method set its text.
    if (kFirstValue + row != kFileName) ClearControlText(kFirstValue + row);
  }
  const int32_t version = ShownVersion();
  EnableControl(kFileName, version != 0);
  if (version == 0) {
    SetControlText(kFileName, GText());
    SetControlText(kFirstLabel, Text(kNoOpiText));
    return;
  }
  auto join = [](const std::vector<GText>& parts) {
    GText out("[");
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) out.Append(GText(", "));
      out.Append(parts[i]);
    }
    out.Append(GText("]"));
    return out;
  };
  SetControlText(kFirstLabel, Text(kTypeText));
  SetControlText(kFirstValue, Text(version == 1 ? kOpi13Text : kOpi20Text));
  SetControlText(kFirstLabel + 1, Text(kFileNameText));
  const bool edited = version == 1 ? fEdited13 : fEdited20;
  // While the shown version has an unsaved edit the field gets the typed text back; otherwise the
  // stored bytes are converted for display.
  SetControlText(kFileName, edited ? fTyped : PlatformText(StoredFileName(version)));
  SetControlText(kFirstLabel + 2, Text(kCropText));
  // OPI 2.0 data fills the first three rows only; the others stay cleared.
  if (version == 2) {
    const double* r = fInfo.cropRect20;
    SetControlText(kFirstValue + 2, join({GText(r[0], 1), GText(r[1], 1), GText(r[2], 1), GText(r[3], 1)}));
    return;
  }
  const int32_t* c = fInfo.cropRect13;
  SetControlText(kFirstValue + 2, join({GText(c[0]), GText(c[1]), GText(c[2]), GText(c[3])}));
  SetControlText(kFirstLabel + 3, Text(kColorTypeText));
  SetControlText(kFirstValue + 3, Text(fInfo.colorType13 == 2   ? kProcessText
                                       : fInfo.colorType13 == 3 ? kSeparationText
                                                                : kSpotText));
  SetControlText(kFirstLabel + 4, Text(kPositionText));
  const double* p = fInfo.position13;
  GText position("[ (");
  for (int32_t i = 0; i < 6; ++i) {
    position.Append(GText(p[i], 1));
    // The separator after each number depends on its place: odd i closes a pair and i = 5 closes
    // the list, giving "[ (p0, p1), (p2, p3), (p4, p5) ]".
    position.Append(GText(i == 5 ? ") ]" : i % 2 ? "), (" : ", "));
  }
  SetControlText(kFirstValue + 4, position);
  SetControlText(kFirstLabel + 5, Text(kImageSizeText));
  GText size = Text(kPixelsText);
  size.Format3(GText(fInfo.size13[0]), GText(fInfo.size13[1]), GText());
  SetControlText(kFirstValue + 5, size);
}

void InspectorOPIPage::UpdateButtons() {
  const int32_t kind = fInfo.present & 3, version = ShownVersion();
  // With both kinds present the button names the version not shown now. With one or none it reads
  // "No More Info" and is disabled.
  if (kind == 3) {
    SetControlText(kSwitch, Text(fShow13 ? kShow20Text : kShow13Text));
  } else {
    SetControlText(kSwitch, Text(kNoMoreInfoText));
  }
  EnableControl(kSwitch, kind == 3);
  const bool edited = version == 1 ? fEdited13 : version == 2 ? fEdited20 : false;
  EnableControl(kChange, edited);
  EnableControl(kRemove, kind != 0);
}

GBytes InspectorOPIPage::TypedFileName() {
  GText typed;
  GetControlText(kFileName, typed);
  GBytes bytes;
  // The bytes use the system encoding, the form in which OnControl compares them with the stored
  // name and saves them.
  typed.ConvertTo(bytes, GetSystemEncoding());
  return bytes;
}

void InspectorOPIPage::OnControl(int32_t message) {
  const int32_t version = ShownVersion();
  switch (message) {
    case kFileName: {
      if (!sLive || version == 0) return;
      GetControlText(kFileName, fTyped);
      // The flag is raised when the bytes differ and is not lowered if the old name is typed
      // again; it falls after Change or when Refresh loads other data. The conditional yields the
      // flag itself, so the assignment goes to the one for this version.
      if (!SameBytes(TypedFileName(), StoredFileName(version))) (version == 1 ? fEdited13 : fEdited20) = true;
      UpdateButtons();
      return;
    }
    case kSwitch:
      fShow13 = !fShow13;
      break;
    case kChange: {
      if (version == 0) return;
      // The name goes into fInfo first, because the command is built from it. When Refresh later
      // reads that same name from the element, it keeps the version on show.
      StoredFileName(version) = TypedFileName();
      XAVActionSequence sequence(kChangeOpiCode, 2, -1, -1);
      sequence.Append(new XAVChangeOpiInfo(fInfo));
      RunInspectorSequence(sequence);
      (version == 1 ? fEdited13 : fEdited20) = false;
      break;
    }
    case kRemove: {
      XAVActionSequence sequence(kRemoveOpiCode, 2, -1, -1);
      sequence.Append(new XAVRemoveOPI);
      RunInspectorSequence(sequence);
      // fInfo still holds the removed data, so the page is read again from the element; the redraw
      // below would show the old values.
      Activate();
      return;
    }
    default:
      return;
  }
  ShowInfo();
  UpdateButtons();
}

// ---- the duplicate page ----

bool InspectorDuplicatePage::IsEnabled(int32_t tab) { return tab == 5 && GetToolState() == kToolSelect; }

void InspectorDuplicatePage::Refresh() {
  PrefTextList list;
  PrefTextList::Copy(list);
  auto* rows = dynamic_cast<ListBox*>(GetControl(kList));
  if (!rows) return;
  rows->DeleteAllItems();
  for (int32_t i = 0; i < list.Count(); ++i) {
    GText row = PlatformText(list.At(i).name);
    row.Append(GText("\t"));
    row.Append(Text(list.At(i).overprint ? kVarnishOnText : kVarnishOffText));
    rows->AppendItem(row);
  }
  const int32_t current = list.GetCurrent();
  // A negative current means that nothing is chosen; the name, overprint and delete controls are
  // then disabled.
  rows->SetValue(current);
  const bool hasCurrent = current >= 0;
  EnableControl(kName, hasCurrent);
  EnableControl(kOverprint, hasCurrent);
  if (hasCurrent) {
    SetControlText(kName, PlatformText(list.At(current).name));
    SetControlValue(kOverprint, list.At(current).overprint ? 1 : 0);
  }
  EnableControl(kDelete, hasCurrent);
  EnableControl(kApply, CanCreateVarnish());
}

void InspectorDuplicatePage::OnControl(int32_t message) {
  PrefTextList list;
  // The cases work on this copy, and only the Assign at the end makes a change lasting.
  PrefTextList::Copy(list);
  const int32_t current = list.GetCurrent();
  bool changed = true;
  switch (message) {
    case kList:
      list.SetCurrent(GetControlValue(kList));
      break;
    case kName:
      if (current < 0) {
        SetControlText(kName, GText());
        changed = false;
      } else {
        GText typed;
        GetControlText(kName, typed);
        list.Entries()[current]->name = PlatformBytes(typed);
      }
      break;
    case kOverprint:
      if (current >= 0) list.Entries()[current]->overprint = IsControlChecked(kOverprint) ? 1 : 0;
      changed = current >= 0;
      break;
    case kNew: {
      PrefTextEntry entry;
      entry.name = PlatformBytes(Text(kNewVarnishText));
      list.Append(entry);
      // The new entry becomes the current one, so the Refresh below puts its name in the field,
      // ready to be changed.
      list.SetCurrent(list.Count() - 1);
      break;
    }
    case kDelete:
      if (current >= 0) {
        // The list holds pointers, so the entry is fetched before RemoveAt drops its place and
        // deleted afterwards.
        PrefTextEntry* removed = list.Entries()[current];
        list.Entries().RemoveAt(current);
        delete removed;
        // The choice moves to the entry that follows: with four entries, deleting index 1 keeps 1,
        // and deleting index 3 gives 2. Deleting the only entry gives -1, no choice.
        list.SetCurrent(current < list.Count() ? current : list.Count() - 1);
      }
      changed = current >= 0;
      break;
    case kApply:
      changed = false;
      CreateVarnishFromSelection();
      break;
    default:
      changed = false;
      break;
  }
  // This has to come before Refresh, which copies the list from the preferences again and would
  // otherwise show the old state.
  if (changed) PrefTextList::Assign(list);
  Refresh();
}
