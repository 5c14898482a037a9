/*
 * Fills two pages from the current selection: one condenses graphics-state attributes into short
 * texts, the other shows shared colours and switches overprint and its mode. Both refreshes take
 * the first selected element as reference and compare the later ones with it, falling back to "-"
 * or a mixed state when they differ. The summary reads overprint through helpers that blank values
 * equal to the defaults, while the overprint page uses the raw states. The flags its Refresh
 * leaves behind decide in OnControl what a click asks for, and each handled click applies an
 * action and refreshes again.
 */
#include "panels/inspector/InspectorPrepressSummaryPages.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "operations/actions/XAVChangeOverprint.h"
#include "panels/inspector/InspectorLayouts.h"
#include "panels/inspector/InspectorTransparencyPages.h"
#include "pdfmodel/cos/ExtGStateDefaults.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XASelection.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
// The overprint states the element queries answer.
constexpr int32_t kOverprintOn = 2, kOverprintUnset = 1;
// "On" and "Off" are the halftone page's texts; "-" is this page's own.
constexpr int32_t kOnText = 71570, kOffText = 71571, kUnsetText = 71572;
// The kind of a halftone that names itself ("HalftoneName").
constexpr int32_t kNamedHalftone = 12;
// A bitmap resource, as the button takes its pictures.
constexpr int32_t kBitmapKind = 0x50494354;

// Both pages take the same rectangle of the pane and start invisible.
constexpr auto PageView(int32_t id) {
  return bob::View(id, kEnglish, {8, 29, 414, 188}, bob::State(bob::ControlState::kInvisible));
}
constexpr auto FrameBox(int32_t id) {
  return bob::GroupBox(id, {5, 5, 404, 178}, bob::Object(bob::ObjectType::kRectangle),
                       bob::Depth(bob::DepthFeel::kSunkenBorder));
}
// A label showing the text of its own id.
constexpr auto Label(int32_t id, int32_t x, int32_t y, int32_t w) {
  return bob::Caption(id, {x, y, w, 15}, bob::Text(id), bob::Style(bob::TextStyle::kCaptionLeft));
}
constexpr auto ValueCaption(int32_t id, int32_t y) {
  return bob::Caption(id, {145, y, 240, 15}, bob::Style(bob::TextStyle::kCaptionLeftBold));
}
// A switch drawn with the bitmaps of its two states.
constexpr auto OverprintButton(int32_t id, int32_t y) {
  // 7801 and 7802 are kAgreeingImage and kPushedImage. The page's two "button agreeing" flags
  // start as true to match this first picture, because ShowButton swaps pictures only when the
  // agreement changes.
  return bob::IconButton(id, {81, y, 25, 35}, bob::NormalImage(7801), bob::PushedImage(7802),
                         bob::Image(bob::ImageType::kBitmap), bob::Attributes(bob::kDrawBox | bob::kSetOn | bob::kSetOff));
}
// The value captions 71621 to 71628 carry no text here. Refresh fills them through the same ids in
// InspectorSummaryPage, so the two lists must change together.
constexpr auto kSummaryPage = bob::Layout(
    PageView(71610),
    FrameBox(71611),
    Label(71612, 12, 15, 60), Label(71613, 95, 15, 45), ValueCaption(71621, 15),
    Label(71614, 95, 36, 48), ValueCaption(71622, 36),
    Label(71615, 12, 57, 130), ValueCaption(71623, 57),
    Label(71616, 12, 78, 130), ValueCaption(71624, 78),
    Label(71617, 12, 99, 130), ValueCaption(71625, 99),
    Label(71618, 12, 120, 130), ValueCaption(71626, 120),
    Label(71619, 12, 141, 130), ValueCaption(71627, 141),
    Label(71620, 12, 162, 130), ValueCaption(71628, 162),
    bob::EndView());
constexpr auto kOverprintPage = bob::Layout(
    PageView(71650),
    FrameBox(71651),
    bob::GroupBox(71652, {12, 13, 102, 162}, bob::Text(71652), bob::Object(bob::ObjectType::kRectangle)),
    Label(71653, 21, 28, 80),
    bob::ColorField(71654, {21, 47, 57, 35}),
    OverprintButton(71655, 47),
    Label(71656, 21, 111, 80),
    bob::ColorField(71657, {21, 130, 57, 35}),
    OverprintButton(71658, 130),
    bob::GroupBox(71660, {121, 13, 276, 76}, bob::Text(71660), bob::Object(bob::ObjectType::kRectangle)),
    bob::RadioButton(71661, {135, 35, 256, 16}, bob::Text(71661)),
    bob::RadioButton(71662, {135, 55, 256, 16}, bob::Text(71662)),
    bob::EndView());

// Labels, group boxes and radio buttons use their control id as text id, so each one added to a
// layout needs an entry here.
const GStringTableEntry kTexts[] = {
    {71572, "-"},
    {71612, "Overprint"}, {71613, "- fill:"}, {71614, "- stroke:"}, {71615, "Stroke adjustment:"},
    {71616, "Transfer:"}, {71617, "Halftone:"}, {71618, "Black generation:"}, {71619, "Undercolor removal:"},
    {71620, "Smoothness:"},
    {71652, "Overprint"}, {71653, "Fill"}, {71656, "Stroke"}, {71660, "Overprint Mode"},
    {71661, "Standard Overprint Mode (OPM 0)"}, {71662, "Illustrator Overprint Mode (OPM 1)"},
};

GText Text(int32_t id) { return GetLocalizedText(static_cast<uint32_t>(id)); }

bool IsImageOrShading(const XAElement& e) { return e.IsKindOf(kImageKind) || e.IsKindOf(kShadingElementKind); }

// Every element's extended graphics state is completed with the defaults
// in force, so an entry the content never set reads as its default: the
// summary shows such an entry as not set ("-").
ExtGStateDefaults Defaults() {
  ExtGStateDefaults d;
  GetExtGStateDefaults(d);
  return d;
}
int32_t OverprintOf(const XAElement& e, bool fill) {
  const int32_t v = e.GetOverprint(fill);
  const ExtGStateDefaults d = Defaults();
  // With a default of false, state 0 (off) gives false == false and reads as unset, while state 2
  // (on) stays 2; with a default of true it is the other way round. A value the content itself set
  // to the default also reads as unset.
  return v != kOverprintUnset && (v == kOverprintOn) == (fill ? d.op : d.OP) ? kOverprintUnset : v;
}
// -1 not set, else 0 off or 1 on.
int32_t StrokeAdjustmentOf(const XAElement& e) {
  const bool on = e.GetStrokeAdjustment();
  // For a given default only one of 0 and 1 can come back: if SA is false by default, the answer
  // is 1 or -1.
  return on == Defaults().SA ? -1 : on ? 1 : 0;
}
bool IsDefault(CosObj value, CosObj fallback) {
  // A null on either side counts as no match, so a missing value or a missing default does not
  // pass for "equal to the default".
  return CosObjGetType(value) != CosNull && CosObjGetType(fallback) != CosNull && CosObjEqual(value, fallback);
}
// The completion writes a missing function under the second key of its
// pair (TR2, BG2, UCR2); one the content named itself stays under its key.
bool IsCompletedFunction(const XAElement& e, const char* first, const char* second, CosObj fallback) {
  CosObj d;
  e.GetExtGStateDict(d, false);
  // Without a dictionary the answer is false too, and the callers then fall back to the element's
  // own kind query.
  if (CosObjGetType(d) != CosDict || CosDictKnown(d, ASAtomFromString(first))) return false;
  return IsDefault(CosDictGet(d, ASAtomFromString(second)), fallback);
}
int32_t TransferKindOf(const XAElement& e) {
  const int32_t kind = e.GetTransferKind();
  // Answer 1 is the code whose text is "-". Kind 6 skips the comparison and is returned as it is.
  return kind != 6 && IsCompletedFunction(e, "TR", "TR2", Defaults().TR2) ? 1 : kind;
}
int32_t HalftoneKindOf(const XAElement& e) {
  CosObj v;
  e.GetHalftone(v);
  // The halftone value is compared directly with the default one; there is no pair of keys to tell
  // apart as with the functions.
  return IsDefault(v, Defaults().HT) ? 1 : e.GetHalftoneKind();
}
int32_t BlackGenerationKindOf(const XAElement& e) {
  return IsCompletedFunction(e, "BG", "BG2", Defaults().BG2) ? 1 : e.GetBlackGenerationKind();
}
int32_t UndercolorRemovalKindOf(const XAElement& e) {
  return IsCompletedFunction(e, "UCR", "UCR2", Defaults().UCR2) ? 1 : e.GetUndercolorRemovalKind();
}

GText OverprintText(int32_t overprint) {
  return Text(overprint == kOverprintUnset ? kUnsetText : overprint == kOverprintOn ? kOnText : kOffText);
}
}  // namespace


void RegisterPrepressSummaryPageLayouts() {
  bob::RegisterLayout(kSummaryPage, nullptr);
  bob::RegisterLayout(kOverprintPage, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// ---- the summary ----

InspectorSummaryPage::InspectorSummaryPage(UIPanel& pane, UIViewObject* paneView)
    : InspectorPage(pane, paneView, kDefinition) {}

// Kind 1, kOverprintUnset and -1 each stand for both "not set" and "objects differ". Once a line
// has fallen to that value no later element can raise it again, so one pass over the selection is
// enough.
void InspectorSummaryPage::Refresh() {
  int32_t fill = kOverprintUnset, stroke = kOverprintUnset;
  int32_t adjustment = -1;  // unknown, else 0 off or 1 on
  int32_t transfer = 1, halftone = 1, blackGeneration = 1, undercolorRemoval = 1;
  double smoothness = -1;
  const XAElement* last = nullptr;
  if (XASelection* selection = InspectorGraphicObjects()) {
    // Item(0) is dereferenced at once, so a selection that is not null must hold at least one
    // element.
    const XAElement& first = *selection->Item(0);
    last = selection->Item(selection->Count() - 1);
    // An unpainted first element leaves every line at "-", whatever follows it; later unpainted
    // elements are merely skipped.
    if (first.IsPainted()) {
      if (first.HasStroke()) {
        stroke = OverprintOf(first, false);
        adjustment = StrokeAdjustmentOf(first);
      }
      // Images count as filled here, even when HasFill says no.
      if (first.HasFill() || first.IsKindOf(kImageKind)) fill = OverprintOf(first, true);
      transfer = TransferKindOf(first);
      halftone = HalftoneKindOf(first);
      blackGeneration = BlackGenerationKindOf(first);
      undercolorRemoval = UndercolorRemovalKindOf(first);
      smoothness = first.GetSmoothness();
      for (int32_t i = 1; i < selection->Count(); ++i) {
        const XAElement& e = *selection->Item(i);
        if (!e.IsPainted()) continue;
        if (e.HasStroke()) {
          // Stroked objects reading 2, 2 and 1 end at 1, shown as "-".
          if (OverprintOf(e, false) != stroke) stroke = kOverprintUnset;
          if (adjustment != -1 && StrokeAdjustmentOf(e) != adjustment) adjustment = -1;
        } else {
          stroke = kOverprintUnset;
        }
        if (e.HasFill() || e.IsKindOf(kImageKind)) {
          if (OverprintOf(e, true) != fill) fill = kOverprintUnset;
          // Filled objects take no stroke adjustment: the line no longer
          // speaks for the whole selection.
          adjustment = -1;
        } else {
          fill = kOverprintUnset;
        }
        // Takes the kind by reference, so each call narrows its own line: kinds 4, 4, 12 keep 4
        // after the second object and drop to 1 at the third.
        auto agree = [](int32_t& kind, int32_t other) {
          if (kind != 1 && other != kind) kind = 1;
        };
        agree(transfer, TransferKindOf(e));
        agree(halftone, HalftoneKindOf(e));
        agree(blackGeneration, BlackGenerationKindOf(e));
        agree(undercolorRemoval, UndercolorRemovalKindOf(e));
        // The comparison is exact, so 0.5 and 0.50001 count as different and the line shows "-".
        if (smoothness != -1 && e.GetSmoothness() != smoothness) smoothness = -1;
      }
    }
  }
  SetControlText(kFillOverprint, OverprintText(fill));
  SetControlText(kStrokeOverprint, OverprintText(stroke));
  SetControlText(kStrokeAdjustment, Text(adjustment == -1 ? kUnsetText : adjustment == 1 ? kOnText : kOffText));
  SetControlText(kBlackGeneration, KindText(blackGeneration));
  SetControlText(kUndercolorRemoval, KindText(undercolorRemoval));
  SetControlText(kTransfer, KindText(transfer));
  if (halftone == kNamedHalftone && last) {
    GText name;
    last->GetHalftoneName(name);
    SetControlText(kHalftone, name);
  } else {
    SetControlText(kHalftone, KindText(halftone));
  }
  if (smoothness == -1)
    SetControlText(kSmoothness, Text(kUnsetText));
  else
    SetControlReal(kSmoothness, smoothness, 0);
}

// ---- the overprint page ----

InspectorOverprintPage::InspectorOverprintPage(UIPanel& pane, UIViewObject* paneView)
    : InspectorPage(pane, paneView, kDefinition) {}

// Works out three flags each for fill and stroke: the colour agrees, the attribute applies to all
// objects, and the overprint state agrees. Fill and stroke are judged apart, so a selection can
// enable one button and disable the other.
void InspectorOverprintPage::Refresh() {
  fSameFillColor = fFillApplies = fSameFillOverprint = false;
  fSameStrokeColor = fStrokeApplies = fSameStrokeOverprint = false;
  XAColor fillColor, strokeColor;
  int32_t fillOverprint = kOverprintUnset, strokeOverprint = kOverprintUnset;
  XASelection* selection = InspectorGraphicObjects();
  if (selection) {
    const XAElement& first = *selection->Item(0);
    const bool firstShading = first.IsKindOf(kShadingElementKind);
    // A shading is kept out of the colour branch even if it has a fill. Like an image it takes
    // overprint but gives no colour to compare, so fSameFillColor stays false.
    if (first.HasFill() && !firstShading) {
      first.GetFillColor(fillColor);
      fillOverprint = first.GetOverprint(true);
      fSameFillColor = fFillApplies = fSameFillOverprint = true;
    } else if (IsImageOrShading(first)) {
      fillOverprint = first.GetOverprint(true);
      fFillApplies = fSameFillOverprint = true;
    }
    // Does not run when the first object matched neither branch, as all three flags are still
    // false. Example: a filled path followed by an image loses fSameFillColor but keeps
    // fFillApplies; a stroke-only line after them clears all three and ends the loop.
    for (int32_t i = 1; i < selection->Count() && (fSameFillColor || fFillApplies || fSameFillOverprint); ++i) {
      const XAElement& e = *selection->Item(i);
      if (e.HasFill() && !e.IsKindOf(kShadingElementKind)) {
        XAColor color;
        e.GetFillColor(color);
        // When the first object was an image or shading, fillColor was never read, but the flag is
        // already false and this comparison changes nothing.
        if (!color.Equals(fillColor)) fSameFillColor = false;
      } else if (IsImageOrShading(e)) {
        fSameFillColor = false;
      } else {
        fSameFillColor = fFillApplies = fSameFillOverprint = false;
        break;
      }
      if (e.GetOverprint(true) != fillOverprint) fSameFillOverprint = false;
    }
    if (first.HasStroke()) {
      first.GetStrokeColor(strokeColor);
      strokeOverprint = first.GetOverprint(false);
      fSameStrokeColor = fStrokeApplies = fSameStrokeOverprint = true;
    }
    for (int32_t i = 1; i < selection->Count() && (fSameStrokeColor || fStrokeApplies || fSameStrokeOverprint); ++i) {
      const XAElement& e = *selection->Item(i);
      // Strokes have no image case: one object without a stroke disables the button for the whole
      // selection.
      if (!e.HasStroke()) {
        fSameStrokeColor = fStrokeApplies = fSameStrokeOverprint = false;
        break;
      }
      XAColor color;
      e.GetStrokeColor(color);
      if (!color.Equals(strokeColor)) fSameStrokeColor = false;
      if (e.GetOverprint(false) != strokeOverprint) fSameStrokeOverprint = false;
    }
  }
  ShowSharedColor(*this, kFillColor, fSameFillColor, fillColor);
  ShowSharedColor(*this, kStrokeColor, fSameStrokeColor, strokeColor);
  ShowButton(kFillButton, fFillApplies, fSameFillOverprint, fillOverprint, fFillButtonAgreeing);
  ShowButton(kStrokeButton, fStrokeApplies, fSameStrokeOverprint, strokeOverprint, fStrokeButtonAgreeing);
  RefreshOverprintMode(selection);
}

void InspectorOverprintPage::ShowButton(int32_t id, bool applies, bool same, int32_t overprint,
                                        bool& shownAgreeing) {
  EnableControl(id, applies);
  // The remembered agreement is left alone while the button is disabled, so it still matches the
  // picture last given to the control.
  if (!applies) return;
  if (same != shownAgreeing) {
    shownAgreeing = same;
    if (auto* button = dynamic_cast<IconButton*>(GetControl(id)))
      button->SetImages(kBitmapKind, same ? kAgreeingImage : kMixedImage, kPushedImage);
  }
  // Mixed states leave the button unchecked even if the first object overprints: states 2 and 0
  // give the mixed picture and value 0.
  SetControlValue(id, same && overprint == kOverprintOn ? 1 : 0);
}

void InspectorOverprintPage::RefreshOverprintMode(XASelection* selection) {
  if (!selection) {
    EnableControl(kStandardMode, false);
    EnableControl(kIllustratorMode, false);
    return;
  }
  // Must be cleared before collecting: NoteOverprintMode takes an element's mode as reference only
  // while fOverprintSeen is false.
  fOverprintSeen = fModesAgree = false;
  fMode = -1;
  CollectOverprintMode(*selection);
  EnableControl(kStandardMode, fOverprintSeen);
  EnableControl(kIllustratorMode, fOverprintSeen);
  if (!fOverprintSeen) return;
  // When the modes differ, both buttons stay enabled but unchecked.
  SetControlValue(kStandardMode, fModesAgree && fMode == 0 ? 1 : 0);
  SetControlValue(kIllustratorMode, fModesAgree && fMode == 1 ? 1 : 0);
}

// Lets each element count at most once: an image or shading by its fill state, other objects by an
// overprinting fill, or else by their stroke. A fill that is off with a stroke that is on and mode
// 1 therefore counts as mode 1.
void InspectorOverprintPage::CollectOverprintMode(XASelection& selection) {
  for (int32_t i = 0; i < selection.Count(); ++i) {
    const XAElement& e = *selection.Item(i);
    bool overprints = false;
    if (IsImageOrShading(e)) {
      NoteOverprintMode(e, true, overprints);
    } else {
      if (e.HasFill()) {
        NoteOverprintMode(e, true, overprints);
        // An overprinting fill speaks for the object; its stroke is not
        // looked at.
        if (overprints) {
          // A disagreement is final, since fModesAgree is set to true only for the first
          // overprinting element, so the rest need not be visited.
          if (!fModesAgree) return;
          continue;
        }
      }
      if (!e.HasStroke()) continue;
      NoteOverprintMode(e, false, overprints);
    }
    // fModesAgree is also false before any overprinting element has been met. Without the test of
    // overprints the loop would stop at a first element that does not overprint.
    if (overprints && !fModesAgree) return;
  }
}

// For modes 1, 1, 0 the first call stores 1, the second matches and the third clears fModesAgree.
// fMode keeps the 1, so it speaks for the selection only while fModesAgree is true.
void InspectorOverprintPage::NoteOverprintMode(const XAElement& element, bool fill, bool& overprints) {
  overprints = false;
  int32_t mode = 0;
  // Elements without a graphics state dictionary of their own have no mode.
  if (!element.GetOverprintMode(mode)) return;
  if (element.GetOverprint(fill) != kOverprintOn) return;
  overprints = true;
  if (!fOverprintSeen) {
    fMode = mode;
    fOverprintSeen = fModesAgree = true;
  } else if (mode != fMode) {
    fModesAgree = false;
  }
}

void InspectorOverprintPage::OnControl(int32_t message) {
  // The button's new state, or "on" for a selection whose states were mixed.
  auto wanted = [this](int32_t button, bool agreed) {
    // Clicking an agreed "on" leaves the control at 0 and asks for 0 (off); a mixed selection asks
    // for 2 (on) whatever the control holds.
    return !agreed || GetControlValue(button) != 0 ? kOverprintOn : 0;
  };
  // Fills the slot of the attribute that was not clicked, so a fill click does not request a
  // stroke change, and the reverse.
  constexpr int32_t kKeep = XAVChangeOverprint::kNoChange;
  switch (message) {
    case kFillButton:
      ApplyInspectorAction(new XAVChangeOverprint(wanted(kFillButton, fSameFillOverprint), kKeep, 0));
      break;
    case kStrokeButton:
      ApplyInspectorAction(new XAVChangeOverprint(kKeep, wanted(kStrokeButton, fSameStrokeOverprint), 0));
      break;
    case kStandardMode: ApplyInspectorAction(new XAVChangeOverprintMode(0)); break;
    case kIllustratorMode: ApplyInspectorAction(new XAVChangeOverprintMode(1)); break;
    // Messages from other controls return here, without an edit or a refresh.
    default: return;
  }
  // Reads the selection again so that the agreement flags used by the next click match the state
  // after this edit.
  Refresh();
}
