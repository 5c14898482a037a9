/*
 * Replaces one line-work colour by another in the document, on the page or inside a drawn area.
 * The pane takes the source and replacement colours from the picked layer and keeps its own
 * copies, so the replacement can be edited before anything in the document changes. The family of
 * the replacement decides which component page is shown; that page hands changed copies back
 * through SetReplacement. Replace then runs a layer selection and the colour change as one action
 * sequence. The position page shows the bounds of the same area tracker that limits a replacement
 * in the area.
 */
#include "panels/inspector/InspectorColorRetouch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/XARect.h"
#include "operations/actions/XAVLineWorkColorReplace.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "panels/RepositoryColorDialogs.h"
#include "panels/SpotColorPicker.h"
#include "panels/inspector/InspectorLayouts.h"
#include "panels/inspector/InspectorPositionSizePage.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/ShapeTracker.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
// The texts for cyan, magenta, yellow and black must keep consecutive ids, because ShowSource
// reaches them as kCyanText + i.
constexpr int32_t kHeader = 78001, kRectangleText = 78002, kPolygonText = 78003, kOverprintText = 78104,
                  kOnText = 78105, kCyanText = 78106, kGrayText = 78111, kOffText = 78112, kUnknownText = 78113,
                  kPercentText = 78110;
constexpr int32_t kReplaceTypeCode = 1006, kToGrayIndex = 0, kToCMYKIndex = 2;
constexpr double kSliderScale = 10000;
// The spot colours only, as the repository dialog's family mask.
constexpr int32_t kSpotColorsMask = 128;

// The macros spell out flat number lists. A control is its class and id, then runs such as 30, 4
// followed by four coordinates, and a closing 0; a wrong count would shift the reading of what
// follows. PAGE writes no closing 0, so each page array ends with its own.
#define CAPTION(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, text, 3, 1, 4030, 0
#define VALUE(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 16, 3, 1, 4060, 0
#define BOX(id, x, y, w, h, text) kClassGroupBox, id, 30, 4, x, y, w, h, 2, 1, text, 26, 1, 1, 0
#define LINE(id, x, y, w) kClassGroupBox, id, 30, 4, x, y, w, 2, 0
#define SWATCH(id, x, y) kClassColorField, id, 30, 4, x, y, 60, 40, 0
// The caption takes the next id after the radio button, so the ids of radio buttons must be at
// least two apart, as 78131, 78133 and 78135 are.
#define RADIO(id, x, y, text) kClassRadioButton, id, 30, 4, x, y, 16, 16, 0, CAPTION((id) + 1, (x) + 18, y, 62, text)
#define BUTTON(id, x, y, w) kClassTextButton, id, 30, 4, x, y, w, 23, 2, 1, id, 0
// A component: its label, the slider (0 to 10000) and the percent field.
#define ROW(label, slider, field, text, image, y)                                  \
  CAPTION(label, 0, (y) + 1, 55, text), kClassSliderButton, slider, 30, 4, 58, y, 150, 18, 8, 1, image, 0, \
  kClassEditField, field, 30, 4, 212, y, 45, 18, 3, 1, 4020, 5, 1, 6, 0
#define PAGE(id) kClassView, id, kEnglish, 30, 4, 150, 72, 265, 82, 34, 1, 2, 1

// Control ids and text ids overlap without matching: control 78104 is an empty value caption,
// while text 78104 is "Overprint:" and belongs to control 78130.
constexpr int32_t kPaneLayout[] = {
    kClassView, 78100, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    BOX(78101, 5, 3, 135, 190, 78101), SWATCH(78102, 15, 22), LINE(78103, 12, 68, 121),
    VALUE(78104, 15, 75, 65), VALUE(78105, 82, 75, 50), VALUE(78106, 15, 92, 65), VALUE(78107, 82, 92, 50),
    VALUE(78108, 15, 109, 65), VALUE(78109, 82, 109, 50), VALUE(78110, 15, 126, 65), VALUE(78111, 82, 126, 50),
    VALUE(78112, 15, 150, 65), VALUE(78113, 82, 150, 50),
    BOX(78120, 145, 3, 280, 190, 78120), SWATCH(78121, 155, 22), RADIO(78122, 230, 22, 78121),
    RADIO(78124, 230, 44, 78122), LINE(78126, 150, 67, 270),
    CAPTION(78130, 155, 165, 62, 78104), RADIO(78131, 220, 165, 78105), RADIO(78133, 280, 165, 78112),
    RADIO(78135, 340, 165, 78123),
    BUTTON(78150, 5, 198, 140), BUTTON(78151, 150, 198, 135), BUTTON(78152, 290, 198, 135),
    0};
// The ids rise by 3 from row to row, and the CMYK page computes them: row i has its slider at
// 78302 + 3 * i and its field one above.
constexpr int32_t kCMYKPage[] = {PAGE(78300),
                                 ROW(78301, 78302, 78303, 78301, 7831, 0), ROW(78304, 78305, 78306, 78304, 7832, 20),
                                 ROW(78307, 78308, 78309, 78307, 7833, 40), ROW(78310, 78311, 78312, 78310, 7834, 60),
                                 0};
constexpr int32_t kGrayPage[] = {PAGE(78400), ROW(78401, 78402, 78403, 78401, 7841, 0), 0};
constexpr int32_t kSpotPage[] = {PAGE(78500), VALUE(78510, 0, 0, 260), ROW(78501, 78502, 78503, 78501, 7834, 20),
                                 kClassTextButton, 78504, 30, 4, 0, 46, 128, 23, 2, 1, 78504, 0,
                                 kClassTextButton, 78505, 30, 4, 132, 46, 128, 23, 2, 1, 78505, 0,
                                 0};
constexpr int32_t kDeviceNPage[] = {PAGE(78600), VALUE(78605, 0, 0, 260), ROW(78601, 78602, 78603, 78601, 7834, 18),
                                    VALUE(78615, 0, 42, 260), ROW(78611, 78612, 78613, 78601, 7834, 60), 0};
constexpr int32_t kPositionPage[] = {
    kClassView, 78200, kEnglish, 30, 4, 5, 50, 430, 225, 34, 1, 2, 1,
    BOX(78201, 5, 9, 330, 80, 71701),
    CAPTION(78211, 50, 27, 80, 78211), CAPTION(78212, 140, 27, 80, 78212), CAPTION(78213, 230, 27, 80, 78213),
    CAPTION(78221, 15, 46, 30, 78221), VALUE(78222, 50, 46, 80), VALUE(78223, 140, 46, 80),
    VALUE(78224, 230, 46, 80), VALUE(78225, 312, 46, 20),
    CAPTION(78231, 15, 66, 30, 78231), VALUE(78232, 50, 66, 80), VALUE(78233, 140, 66, 80),
    VALUE(78234, 230, 66, 80), VALUE(78235, 312, 66, 20),
    0};
#undef PAGE
#undef ROW
#undef BUTTON
#undef RADIO
#undef SWATCH
#undef LINE
#undef BOX
#undef VALUE
#undef CAPTION

const GStringTableEntry kTexts[] = {
    {78101, "Selection:"}, {78104, "Overprint:"}, {78105, "On"}, {78106, "Cyan:"}, {78107, "Magenta:"},
    {78108, "Yellow:"}, {78109, "Black:"}, {78110, "%1%"}, {78111, "Gray:"}, {78112, "Off"}, {78113, "-"},
    {78120, "Replace with:"}, {78121, "CMYK"}, {78122, "Gray"}, {78123, "Unchanged"},
    {78150, "Replace in Document"}, {78151, "Replace on Page"}, {78152, "Replace in Area"},
    {78211, "Lower Left"}, {78212, "Size"}, {78213, "Upper Right"}, {78221, "X:"}, {78225, "mm"}, {78231, "Y:"},
    {78235, "mm"}, {78301, "Cyan:"}, {78304, "Magenta:"}, {78307, "Yellow:"}, {78310, "Black:"}, {78401, "Gray:"},
    {78501, "Tint:"}, {78504, "Load from Document"}, {78505, "Load from Repository"}, {78601, "Tint:"},
    {78611, "Tint:"},
};

GText Text(int32_t id) { return GetLocalizedText(static_cast<uint32_t>(id)); }

// The first selected object when every selected object is a layer, else
// null.
XALayer* SelectedLayer() {
  XASelection* selection = XASelection::HasKind(kLayerKind);
  if (!selection || selection->Count() == 0) return nullptr;
  return dynamic_cast<XALayer*>(selection->Item(0));
}

// Null means either no document or no drawn area; the callers treat both alike.
ShapeTracker* CurrentAreaTracker() {
  XADocSession* session = GetCurrentDocumentSession();
  return session ? session->GetAreaTracker() : nullptr;
}

// A component in its slider (cut toward zero) and its field (no decimals).
void ShowComponent(UIPanel& page, int32_t slider, int32_t field, double value) {
  // The slider holds finer steps than the field shows: 0.12345 puts 1234 in the slider and 12 in
  // the field.
  page.SetControlNumber(slider, static_cast<int32_t>(value * kSliderScale));
  page.SetControlReal(field, value * 100, -2);
}

// The replacement-colour pages: each shows components of the pane's
// replacement and hands a changed copy back to it.
class RetouchPage : public InspectorPage {
 public:
  RetouchPage(InspectorColorRetouchPane& pane, UIViewObject* paneView, int32_t definition, int32_t ownerData)
      : InspectorPage(pane, paneView, definition), fPane(pane), fOwnerData(ownerData) {}
  // The owner data of the pane is a page number from RetouchPageFor, and a page is enabled only
  // for its own number.
  bool IsEnabled(int32_t ownerData) override { return ownerData == fOwnerData; }

 protected:
  // The message's value as the component; the field shows it, and the
  // slider follows a typed value.
  void ApplyComponent(int32_t message, int32_t slider, int32_t field, int32_t component) {
    // The clamped value is written back to the field, so a typed 150 becomes 100 there and 10000
    // in the slider. A message from the slider does not set the slider again.
    const double value = RetouchComponent(GetControlReal(message), message == slider);
    SetControlReal(field, value * 100, -2);
    if (message == field) SetControlNumber(slider, static_cast<int32_t>(value * kSliderScale));
    // Works on a copy and leaves the choice of page alone. A DeviceN tint drawn down to 0
    // therefore keeps its row here, although RetouchPageFor would now count one colourant fewer.
    XAColor color(fPane.ReplacementColor());
    color.SetComponent(component, value);
    fPane.SetReplacement(color);
  }
  InspectorColorRetouchPane& fPane;

 private:
  int32_t fOwnerData;
};

class InspectorRetouchCMYKPage : public RetouchPage {
 public:
  InspectorRetouchCMYKPage(InspectorColorRetouchPane& pane, UIViewObject* view)
      : RetouchPage(pane, view, 78300, InspectorColorRetouchPane::kCMYKPage) {}

 protected:
  void Refresh() override {
    double cmyk[4] = {0, 0, 0, 0};
    fPane.ReplacementColor().GetCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
    for (int32_t i = 0; i < 4; ++i) ShowComponent(*this, 78302 + 3 * i, 78303 + 3 * i, cmyk[i]);
  }
  void OnControl(int32_t message) override {
    // The row number is also the component number: 78306 is the field of row 1, so it changes
    // magenta.
    for (int32_t i = 0; i < 4; ++i)
      if (message == 78302 + 3 * i || message == 78303 + 3 * i) ApplyComponent(message, 78302 + 3 * i, 78303 + 3 * i, i);
  }
};

class InspectorRetouchGrayPage : public RetouchPage {
 public:
  InspectorRetouchGrayPage(InspectorColorRetouchPane& pane, UIViewObject* view)
      : RetouchPage(pane, view, 78400, InspectorColorRetouchPane::kGrayPage) {}

 protected:
  void Refresh() override { ShowComponent(*this, 78402, 78403, fPane.ReplacementColor().GetComponent(0)); }
  void OnControl(int32_t message) override {
    if (message == 78402 || message == 78403) ApplyComponent(message, 78402, 78403, 0);
  }
};

class InspectorRetouchSpotPage : public RetouchPage {
 public:
  InspectorRetouchSpotPage(InspectorColorRetouchPane& pane, UIViewObject* view)
      : RetouchPage(pane, view, 78500, InspectorColorRetouchPane::kSpotPage) {}

 protected:
  void Refresh() override {
    ShowComponent(*this, 78502, 78503, fPane.ReplacementColor().GetComponent(0));
    SetControlText(78510, PlatformText(fPane.ReplacementColor().GetSpotName()));
  }
  void OnControl(int32_t message) override {
    if (message == 78502 || message == 78503) {
      ApplyComponent(message, 78502, 78503, 0);
      return;
    }
    // The dialogs work on a copy, so the replacement is untouched unless one is confirmed. A
    // message from any other control leaves confirmed false and ends here too.
    XAColor chosen(fPane.ReplacementColor());
    GText name;
    bool confirmed = false;
    if (message == 78504) confirmed = SpotColorPicker::Run(chosen);
    if (message == 78505) confirmed = PickRepositoryColor(chosen, name, kSpotColorsMask);
    if (!confirmed) return;
    // SetReplacement updates only the stored colour and the swatch; Activate follows because the
    // tint row and the spot name belong to this page.
    fPane.SetReplacement(chosen);
    Activate();
  }
};

class InspectorRetouchDeviceNPage : public RetouchPage {
 public:
  InspectorRetouchDeviceNPage(InspectorColorRetouchPane& pane, UIViewObject* view)
      : RetouchPage(pane, view, 78600, InspectorColorRetouchPane::kDeviceNPage) {}

 protected:
  // The first two colourants with a tint above 0; a missing one shows
  // nothing.
  void Refresh() override {
    fIndex[0] = fIndex[1] = -1;
    const XAColor& color = fPane.ReplacementColor();
    // A negative count is raised to 0 before the cast to size_t, which would otherwise turn it
    // into a huge vector size.
    const int32_t count = std::max(color.GetComponentCount(), 0);
    std::vector<double> tints(static_cast<size_t>(count));
    std::vector<GBytes> names(static_cast<size_t>(count));
    if (count > 0) {
      color.GetComponents(tints.data(), count);
      color.GetColorantNames(names.data(), count);
    }
    // fIndex ties the two rows to component numbers. Tints of 0, 0.4, 0 and 0.7 give the indexes 1
    // and 3, so OnControl sends a change in the second row to component 3. A row left at -1 is
    // emptied below, and OnControl ignores its messages.
    int32_t found = 0;
    for (int32_t i = 0; i < count && found < 2; ++i)
      if (tints[static_cast<size_t>(i)] > 0) fIndex[found++] = i;
    for (int32_t n = 0; n < 2; ++n) {
      const int32_t slider = kSlider[n], field = slider + 1, label = kName[n];
      if (fIndex[n] < 0) {
        ClearControlText(label);
        ClearControlText(field);
        SetControlNumber(slider, 0);
        continue;
      }
      ShowComponent(*this, slider, field, tints[static_cast<size_t>(fIndex[n])]);
      SetControlText(label, PlatformText(names[static_cast<size_t>(fIndex[n])]));
    }
  }
  void OnControl(int32_t message) override {
    for (int32_t n = 0; n < 2; ++n)
      if ((message == kSlider[n] || message == kSlider[n] + 1) && fIndex[n] >= 0)
        ApplyComponent(message, kSlider[n], kSlider[n] + 1, fIndex[n]);
  }

 private:
  // The field of each row is addressed as the slider id + 1, so the layout must keep these pairs
  // together.
  static constexpr int32_t kSlider[2] = {78602, 78612};
  static constexpr int32_t kName[2] = {78605, 78615};
  int32_t fIndex[2] = {-1, -1};
};
}  // namespace

// Brings both scales to 0 to 1: slider 2500 and a typed 25 each give 0.25. NaN needs its own test,
// since it is not less than 0 and std::min would return it unchanged.
double RetouchComponent(double value, bool fromSlider) {
  const double x = value / (fromSlider ? kSliderScale : 100.0);
  return std::isnan(x) || x < 0 ? 0.0 : std::min(x, 1.0);
}

// May change the colour it is given, so callers must draw the swatch after this call. A DeviceN
// colour with one non-zero colourant is reduced to that colourant, with two it stays as it is, and
// with none or more than two it becomes CMYK, because the DeviceN page has only two rows.
int32_t RetouchPageFor(XAColor& replacement) {
  using Pane = InspectorColorRetouchPane;
  switch (replacement.GetFamily()) {
    case kColorFamilyDeviceGray: return Pane::kGrayPage;
    case kColorFamilyDeviceCMYK: return Pane::kCMYKPage;
    case kColorFamilySeparation: return Pane::kSpotPage;
    case kColorFamilyDeviceN: {
      const int32_t nonZero = replacement.CountNonZeroComponents();
      if (nonZero == 1) {
        replacement.ConvertToFirstColorant();
        // The family is asked again because the reduction need not end in a Separation; if it does
        // not, the DeviceN page can still show the colour.
        return replacement.GetFamily() == kColorFamilySeparation ? Pane::kSpotPage : Pane::kDeviceNPage;
      }
      if (nonZero == 2) return Pane::kDeviceNPage;
      replacement.ConvertToFamily(kToCMYKIndex, nullptr);
      return Pane::kCMYKPage;
    }
    default: return Pane::kNoPage;
  }
}

// Rounds to whole percent with halves going up, so 0.125 becomes 13. The percent sign comes from
// the text, not from the code.
GText FormatRetouchPercent(double fraction) {
  GText text = Text(kPercentText);
  text.Format1(GText(static_cast<int32_t>(std::lround(fraction * 100))));
  return text;
}

void RegisterColorRetouchLayouts() {
  RegisterDefinition(kPaneLayout, nullptr);
  RegisterDefinition(kCMYKPage, nullptr);
  RegisterDefinition(kGrayPage, nullptr);
  RegisterDefinition(kSpotPage, nullptr);
  RegisterDefinition(kDeviceNPage, nullptr);
  RegisterDefinition(kPositionPage, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// ---- the panel ----

std::vector<UIPanel*> InspectorColorRetouchPanel::BuildPages() {
  UIViewObject* view = GetRootView();
  return {new InspectorColorRetouchPane(*this, view), new InspectorRetouchPositionPage(*this, view)};
}

void InspectorColorRetouchPanel::Refresh() {
  if (!GetCurrentDocumentSession()) return;
  const ShapeTracker* tracker = CurrentAreaTracker();
  const uint32_t kind = tracker ? tracker->TypeTag() : 0;
  // Without an area the tag is 0, which matches neither shape and gives the plain header.
  SetControlText(kHeader, Text(kind == ShapeTracker::kPolygonTag ? kPolygonText
                               : kind == ShapeTracker::kRectTag  ? kRectangleText
                                                                 : kHeader));
}

// ---- the pane ----

InspectorColorRetouchPane::InspectorColorRetouchPane(UIPanel& panel, UIViewObject* panelView)
    : InspectorPane(panel, panelView, kDefinition, kNoPage) {}

std::vector<UIPanel*> InspectorColorRetouchPane::BuildPages() {
  UIViewObject* view = GetRootView();
  return {new InspectorRetouchCMYKPage(*this, view), new InspectorRetouchGrayPage(*this, view),
          new InspectorRetouchSpotPage(*this, view), new InspectorRetouchDeviceNPage(*this, view)};
}

// Does not choose a page or touch the radio buttons; a change that may alter the colour family has
// to go through ShowReplacement.
void InspectorColorRetouchPane::SetReplacement(const XAColor& color) {
  fReplacement = color;
  SetControlColor(kReplacementSwatch, fReplacement);
}

// Reads the layer only when the pick is new, so that a refresh for another reason does not
// overwrite a replacement the user has edited. Losing the layer clears both colours. The radio
// buttons, and as a rule the Replace buttons, are brought up to date on every refresh.
void InspectorColorRetouchPane::Refresh() {
  XALayer* layer = SelectedLayer();
  XAColor color(0.0);
  int32_t overprint = 0;
  uint8_t flag = 0;
  // A layer without a colour of its own counts as no layer.
  if (layer && !layer->GetPickedColor(color, overprint, flag)) layer = nullptr;
  const int32_t state[2] = {layer ? layer->GetPickX() : 0, layer ? layer->GetPickY() : 0};
  bool gaveNothing = false;
  // The pick position is compared as well as the layer, because a new pick on the same layer can
  // bring another colour. fRead forces the first pass.
  if (!fRead || layer != fLayer || state[0] != fLayerState[0] || state[1] != fLayerState[1]) {
    fRead = true;
    fLayer = layer;
    fLayerState[0] = state[0];
    fLayerState[1] = state[1];
    bool sourceChanged = false, replacementChanged = false;
    if (!layer) {
      fHasSource = fHasReplacement = false;
      sourceChanged = replacementChanged = true;
    } else {
      // Flag 0 makes the pick the source, flag 1 the replacement, and a layer of kind 2 gives a
      // replacement whatever the flag. While there is no source yet, any pick becomes one, so a
      // first pick with flag 1 fills both.
      if (flag == 0 || !fHasSource) {
        fSource = color;
        fSourceOverprint = overprint;
        fHasSource = sourceChanged = true;
      }
      if (layer->GetScitexLayerKind() == 2 || flag == 1) {
        fReplacement = color;
        fReplacementOverprint = overprint;
        fHasReplacement = replacementChanged = true;
      }
      // A pick that set neither colour leaves the Replace buttons as they were.
      gaveNothing = !sourceChanged && !replacementChanged;
    }
    if (sourceChanged) {
      ShowSource();
      if (fHasSource) {
        SetControlText(kSourceOverprintLabel, Text(kOverprintText));
        SetControlText(kSourceOverprint, Text(fSourceOverprint == 0   ? kOffText
                                              : fSourceOverprint == 2 ? kOnText
                                                                      : kUnknownText));
      } else {
        ClearControlText(kSourceOverprintLabel);
        ClearControlText(kSourceOverprint);
      }
    }
    if (replacementChanged) {
      ShowReplacement();
      ShowReplacementOverprint();
    }
  }
  OnOwnerDataChanged(GetOwnerData());
  if (gaveNothing) return;
  const bool both = fHasSource && fHasReplacement;
  EnableControl(kReplaceInDocument, both);
  EnableControl(kReplaceOnPage, both);
  // The area is asked for on each such refresh, since it can appear or vanish while the layer
  // stays the same.
  EnableControl(kReplaceInArea, both && CurrentAreaTracker() != nullptr);
}

// The eight captions are four pairs of label and value. They are cleared first because gray fills
// only one pair, and the others would keep the inks of an earlier CMYK source. Families without a
// case, such as RGB, show just the swatch.
void InspectorColorRetouchPane::ShowSource() {
  for (int32_t id = kFirstComponent; id < kFirstComponent + 8; ++id) ClearControlText(id);
  auto* swatch = dynamic_cast<ColorField*>(GetControl(kSourceSwatch));
  if (!fHasSource) {
    if (swatch) swatch->SetNoColor();
    return;
  }
  SetControlColor(kSourceSwatch, fSource);
  double cmyk[4] = {0, 0, 0, 0};
  switch (fSource.GetFamily()) {
    case kColorFamilyDeviceGray:
      SetControlText(kFirstComponent, Text(kGrayText));
      SetControlText(kFirstComponent + 1, FormatRetouchPercent(fSource.GetComponent(0)));
      return;
    case kColorFamilyDeviceCMYK: fSource.GetCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3]); break;
    case kColorFamilySeparation:
    case kColorFamilyDeviceN:
      // A spot colour by the CMYK values of its alternate, when it has one.
      if (!fSource.GetAlternateColor(cmyk, 4)) return;
      break;
    default: return;
  }
  for (int32_t i = 0; i < 4; ++i) {
    SetControlText(kFirstComponent + 2 * i, Text(kCyanText + i));
    SetControlText(kFirstComponent + 2 * i + 1, FormatRetouchPercent(cmyk[i]));
  }
}

void InspectorColorRetouchPane::ShowReplacement() {
  if (!fHasReplacement) {
    if (auto* swatch = dynamic_cast<ColorField*>(GetControl(kReplacementSwatch))) swatch->SetNoColor();
    EnableControl(kToCMYK, false);
    EnableControl(kToGray, false);
    SetOwnerData(kNoPage, false);
    return;
  }
  EnableControl(kToCMYK, true);
  EnableControl(kToGray, true);
  // This must come before the swatch is set, because it may convert fReplacement.
  const int32_t page = RetouchPageFor(fReplacement);
  SetControlColor(kReplacementSwatch, fReplacement);
  SetOwnerData(page, false);
  // A replacement that is neither CMYK nor gray (an RGB layer colour) must
  // not find either choice still checked from an earlier one: a checked
  // radio button ignores a click, so it could not be converted.
  if (page == kNoPage) {
    SetControlValue(kToCMYK, 0);
    SetControlValue(kToGray, 0);
  }
}

// The codes are 2 for on, 0 for off and 1 for unchanged. Without a replacement the buttons are
// disabled and show Unchanged.
void InspectorColorRetouchPane::ShowReplacementOverprint() {
  const std::pair<int32_t, int32_t> radios[] = {
      {kOverprintOn, 2}, {kOverprintOff, 0}, {kOverprintUnchanged, 1}};
  for (const auto& [id, choice] : radios) {
    EnableControl(id, fHasReplacement);
    SetControlValue(id, (fHasReplacement ? fReplacementOverprint : 1) == choice ? 1 : 0);
  }
}

// Keeps the two conversion buttons in step with the page shown. kNoPage matches neither branch;
// ShowReplacement clears the buttons itself in that case.
void InspectorColorRetouchPane::OnOwnerDataChanged(int32_t value) {
  if (value == kCMYKPage || value == kGrayPage) {
    SetControlValue(kToCMYK, value == kCMYKPage ? 1 : 0);
    SetControlValue(kToGray, value == kGrayPage ? 1 : 0);
  } else if (value == kSpotPage || value == kDeviceNPage) {
    SetControlValue(kToCMYK, 0);
    SetControlValue(kToGray, 0);
  }
}

void InspectorColorRetouchPane::OnControl(int32_t message) {
  switch (message) {
    case kToCMYK:
    case kToGray:
      // The conversion is made in place, so going to gray and back to CMYK does not restore the
      // earlier inks. The new family needs another page, hence ShowReplacement and then Activate.
      fReplacement.ConvertToFamily(message == kToCMYK ? kToCMYKIndex : kToGrayIndex, nullptr);
      ShowReplacement();
      Activate();
      return;
    case kOverprintOn: fReplacementOverprint = 2; break;
    case kOverprintOff: fReplacementOverprint = 0; break;
    case kOverprintUnchanged: fReplacementOverprint = 1; break;
    case kReplaceInDocument: Replace(0, false); return;
    case kReplaceOnPage: Replace(1, false); return;
    case kReplaceInArea: Replace(1, true); return;
    default: return;
  }
  ShowReplacementOverprint();
}

// Mode 0 covers the document and 1 the page. A replacement in the area also uses mode 1 and
// narrows it with the polygon.
void InspectorColorRetouchPane::Replace(int32_t mode, bool inArea) {
  XADocSession* session = GetCurrentDocumentSession();
  if (!session || !fHasSource || !fHasReplacement) return;
  std::vector<XAPoint> area;
  if (inArea) {
    const ShapeTracker* tracker = session->GetAreaTracker();
    if (!tracker) return;
    const std::vector<double> polygon = tracker->GetPolygon();
    // The polygon is a flat list of x and y values; testing i + 1 keeps an odd last number from
    // being read as half a point.
    for (size_t i = 0; i + 1 < polygon.size(); i += 2) area.push_back({polygon[i], polygon[i + 1]});
  }
  XAVActionSequence sequence(kReplaceTypeCode, mode, -1, -1);
  // The layers must be selected before the colour change that works on them. The change gets a
  // pointer to the local area list, which therefore has to live until the command below has run.
  sequence.Append(new XAVKindSelection(kLayerKind));
  sequence.Append(new XAVLineWorkColorReplace(fSource, fSourceOverprint, fReplacement, fReplacementOverprint,
                                              inArea ? &area : nullptr));
  // Refused while another edit runs (after a beep): nothing changes.
  if (RunEditCommandFor(&sequence, session, nullptr) != 0) sequence.Clear();
}

// ---- the position page ----

InspectorRetouchPositionPage::InspectorRetouchPositionPage(UIPanel& panel, UIViewObject* panelView)
    : InspectorPage(panel, panelView, kDefinition), fUnits(this) {}

void InspectorRetouchPositionPage::Refresh() {
  const ShapeTracker* tracker = CurrentAreaTracker();
  // Without an area the two unit captions, one id after kRight and kTop, are cleared as well, so
  // no "mm" is left standing beside empty values.
  if (!tracker) {
    for (int32_t id : {kLeft, kWidth, kRight, kBottom, kHeight, kTop}) ClearControlText(id);
    for (int32_t id : {kRight + 1, kTop + 1}) ClearControlText(id);
    return;
  }
  double box[4] = {0, 0, 0, 0};
  tracker->GetBounds(box);
  ShowBoxInRows(fUnits, kLeft, kBottom, box);
}
