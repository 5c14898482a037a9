/*
 * Shows the fill and stroke colours that the selected objects share and turns the user's choices
 * into edits of the selection. On a refresh the page compares the colours object by object; the
 * nested pane compares the one paint chosen by the tabs in more depth and so picks the
 * colour-space page to show. The tab number, 1 for fill and 2 for stroke, reaches the pane through
 * IsEnabled and decides which paint it reads and changes. Changes to the objects go out as actions
 * through ApplyInspectorAction, while Save writes to the repository.
 */
#include "panels/inspector/InspectorColorPage.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangeColor.h"
#include "operations/actions/XAVConvertColor.h"
#include "panels/ColorPickerDialog.h"
#include "panels/RepositoryColorDialogs.h"
#include "panels/inspector/InspectorColorSpacePages.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;

// A button and a label showing the text of their own id.
constexpr auto Button(int32_t id, int32_t x, int32_t y, int32_t w) {
  return bob::TextButton(id, {x, y, w, 23}, bob::Text(id));
}
constexpr auto Label(int32_t id, int32_t x, int32_t y, int32_t w) {
  return bob::Caption(id, {x, y, w, 15}, bob::Text(id), bob::Style(bob::TextStyle::kCaptionLeft));
}
constexpr auto kColorPage = bob::Layout(
    bob::View(71100, kEnglish, {5, 50, 430, 225}, bob::State(bob::ControlState::kInvisible)),
    bob::GroupBox(1, {5, 6, 70, 124}, bob::Object(bob::ObjectType::kRectangle),
                  bob::Depth(bob::DepthFeel::kSunkenBorder)),
    Label(71110, 11, 12, 40),
    bob::ColorField(71111, {11, 31, 57, 35}),
    Label(71113, 11, 70, 40),
    bob::ColorField(71114, {11, 89, 57, 35}),
    bob::GroupBox(2, {5, 140, 70, 80}, bob::Text(71101), bob::Justify(bob::Justification::kLeft)),
    Button(71115, 11, 160, 56), Button(71116, 11, 190, 56),
    bob::TabPages(71102, {80, 6, 344, 22}, bob::StringList(71102)),
    bob::EndView());
constexpr auto kColorSpacePane = bob::Layout(
    bob::View(71120, kEnglish, {80, 29, 339, 188}, bob::State(bob::ControlState::kInvisible)),
    bob::View(71130, kEnglish, {0, 140, 339, 48}),
    bob::GroupBox(2, {1, 0, 337, 46}, bob::Text(71130), bob::Object(bob::ObjectType::kRectangle),
                  bob::Depth(bob::DepthFeel::kSunkenBorder)),
    Button(71131, 7, 16, 79), Button(71132, 89, 16, 79), Button(71133, 171, 16, 79), Button(71134, 253, 16, 79),
    bob::EndView(),
    bob::EndView());

const GStringTableEntry kTexts[] = {
    {71101, "Repository"}, {71110, "Fill"},  {71113, "Stroke"}, {71115, "Load"},       {71116, "Save"},
    {71130, "Change Into"}, {71131, "Gray"}, {71132, "RGB"},    {71133, "CMYK"},       {71134, "Spot Color"},
    // The names of the page's edits in the undo menu (100000 + type code).
    {102007, "Convert Color"}, {102009, "Change Color"},
};
const GStringTableEntry kTabLabels[] = {{71102, "Fill Color"}, {71103, "Stroke Color"}};
}  // namespace


void RegisterColorPageLayouts() {
  bob::RegisterLayout(kColorPage, nullptr);
  bob::RegisterLayout(kColorSpacePane, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kTabLabels);
  RegisterColorSpacePageLayouts();
}

// ---- the colour page ----

InspectorColorPage::InspectorColorPage(UIPanel& panel, UIViewObject* panelView)
    : InspectorPane(panel, panelView, kDefinition, 1, kTabs) {}

std::vector<UIPanel*> InspectorColorPage::BuildChildren() {
  return {new InspectorColorSpacePane(*this, GetRootView())};
}

// Each paint gets two flags: fHas when the objects carry it, fSame when they also agree on its
// colour. For fills of red, red and blue the third object clears fSameFill but leaves fHasFill, so
// Load stays enabled, Save does not, and the field has no shared colour to show. A shading object
// counts as having no fill.
void InspectorColorPage::Refresh() {
  fSameFill = fSameStroke = fHasFill = fHasStroke = false;
  XAColor fill, stroke;
  if (XASelection* selection = XASelection::HasKind(kPaintedObjectKind)) {
    XAElement* first = selection->Item(0);
    if (first->HasColor(true) && !first->IsKindOf(kShadingElementKind)) {
      first->GetColor(fill, true);
      fSameFill = fHasFill = true;
    }
    for (int32_t i = 1; i < selection->Count() && fSameFill; ++i) {
      XAElement* element = selection->Item(i);
      if (!element->HasColor(true) || element->IsKindOf(kShadingElementKind)) {
        fSameFill = fHasFill = false;
        break;
      }
      XAColor other;
      element->GetColor(other, true);
      if (!other.Equals(fill)) fSameFill = false;
    }
    if (first->HasColor(false)) {
      first->GetColor(stroke, false);
      fSameStroke = fHasStroke = true;
    }
    for (int32_t i = 1; i < selection->Count() && fSameStroke; ++i) {
      XAElement* element = selection->Item(i);
      if (!element->HasColor(false)) {
        fSameStroke = fHasStroke = false;
        break;
      }
      XAColor other;
      element->GetColor(other, false);
      if (!other.Equals(stroke)) fSameStroke = false;
    }
  }
  ShowSharedColor(*this, kFillField, fSameFill, fill);
  ShowSharedColor(*this, kStrokeField, fSameStroke, stroke);
}

// Load needs only the paint to be there, because it replaces whatever colours the objects have.
// Save needs one shared colour, since it stores a single one.
void InspectorColorPage::OnOwnerDataChanged(int32_t value) {
  InspectorPane::OnOwnerDataChanged(value);
  EnableControl(kLoad, value == 1 ? fHasFill : fHasStroke);
  EnableControl(kSave, value == 1 ? fSameFill : fSameStroke);
}

void InspectorColorPage::OnControl(int32_t message) {
  switch (message) {
    case kFillField:
    case kStrokeField:
      // Clicking a colour field picks its tab.
      SetOwnerData(message == kFillField ? 1 : 2, false);
      Activate();
      return;
    case kLoad: {
      XAColor color;
      if (PickColor(1, color)) ApplyInspectorAction(new XAVChangeColor(color, GetOwnerData() == 1, false));
      return;
    }
    case kSave: {
      // The colour comes from the field on display, not from the objects, so Save relies on
      // Refresh having filled that field with the shared colour.
      auto* field = dynamic_cast<ColorField*>(GetControl(GetOwnerData() == 1 ? kFillField : kStrokeField));
      if (!field) return;
      SaveColorToRepository(field->GetColor());
      return;
    }
    default:
      InspectorPane::OnControl(message);
  }
}

// ---- the colour-space pane ----

InspectorColorSpacePane::InspectorColorSpacePane(InspectorColorPage& page, UIViewObject* pageView)
    : InspectorPane(page, pageView, kDefinition, 1) {}

// The check also hands over the tab: FindCommonColor, EnableChangeInto and ApplyColor all read the
// stored choice through IsFillChoice.
bool InspectorColorSpacePane::IsEnabled(int32_t choice) {
  fChoice = choice;
  return true;
}

std::vector<UIPanel*> InspectorColorSpacePane::BuildChildren() { return BuildColorSpacePages(*this, GetRootView()); }

void InspectorColorSpacePane::ApplyColor(const XAColor& color) const {
  ApplyInspectorAction(new XAVChangeColor(color, IsFillChoice(), false));
}

// Compares the chosen paint of the objects with that of the first. It relies on the flags that
// Refresh has reset. Red and blue in one RGB space leave fSameSpace true and fSameColor false; RGB
// beside CMYK also clears fSameSpace and makes fFamily kMixed; two different spaces of one family
// clear fSameSpace but keep fFamily.
void InspectorColorSpacePane::FindCommonColor() {
  XASelection* selection = XASelection::HasKind(kPaintedObjectKind);
  if (!selection) return;
  const bool fill = IsFillChoice();
  XAElement* first = selection->Item(0);
  if (!first->HasColor(fill)) {
    fFamily = kMixed;
    return;
  }
  first->GetColor(fColor, fill);
  fFamily = fColor.GetFamily();
  if (fFamily == kColorFamilyPattern && fColor.GetPatternKind() == kPatternKindShading) fShadingPattern = true;
  fSameSpace = true;
  if (first->IsKindOf(kShadingElementKind))
    fShading = true;
  else
    fEditable = fSameColor = true;
  for (int32_t i = 1; i < selection->Count() && fFamily != kMixed; ++i) {
    XAElement* element = selection->Item(i);
    // A missing paint makes the selection uneditable. A mere difference of colour space does not:
    // fEditable stays set, so such objects can still be converted together.
    if (!element->HasColor(fill)) {
      fFamily = kMixed;
      fSameSpace = fSameColor = fEditable = false;
      break;
    }
    XAColor other;
    element->GetColor(other, fill);
    if (other.Equals(fColor)) continue;
    fSameColor = false;
    // Shading and ordinary objects are mixed. fShading is raised even if the first object was an
    // ordinary one, so that FindImageSpace and the spot colour button see that a shading is
    // present.
    if (element->IsKindOf(kShadingElementKind) != fShading) {
      fFamily = kMixed;
      fSameSpace = false;
      fShading = true;
      fSameColor = fEditable = false;
    } else if (!other.SameColorSpace(fColor)) {
      fSameSpace = false;
      if (other.GetFamily() != fFamily) fFamily = kMixed;
    }
  }
  // One space, several colours: the page shows the space with empty values.
  if (!fSameColor && fSameSpace) fColor.ClearComponents();
}

void InspectorColorSpacePane::FindImageSpace() {
  XASelection* images = XASelection::HasKind(kImageKind);
  if (fEditable || fShading || !images) return;
  fImages = true;
  XAColor reference;
  images->Item(0)->GetFillColor(reference);
  fImageFamily = reference.GetFamily();
  fSameImageSpace = true;
  for (int32_t i = 1; i < images->Count() && fImageFamily != kMixed; ++i) {
    XAColor other;
    images->Item(i)->GetFillColor(other);
    if (other.SameColorSpace(reference)) continue;
    fSameImageSpace = false;
    if (other.GetFamily() != fImageFamily) fImageFamily = kMixed;
  }
  if (!fSameImageSpace) return;
  // Spot and indexed spaces are reported by what lies beneath them: a Separation by its process
  // family, an Indexed space by its base, and an Indexed space over a Separation by the process
  // family of that base, which takes both steps.
  if (fImageFamily == kColorFamilySeparation || fImageFamily == kColorFamilyDeviceN) {
    fImageFamily = reference.GetProcessFamily();
  } else if (fImageFamily == kColorFamilyIndexed) {
    fImageFamily = reference.GetBaseFamily(false);
    if (fImageFamily == kColorFamilySeparation || fImageFamily == kColorFamilyDeviceN) {
      reference.ResolveToBase(false);
      fImageFamily = reference.GetProcessFamily();
    }
  }
  if (fImageFamily == kColorFamilyICCBased) reference.GetProfileName(fImageProfileName);
}

// The results are reset first because the searches below set only what they find. FindCommonColor
// must run before FindImageSpace, which returns early on its fEditable and fShading.
void InspectorColorSpacePane::Refresh() {
  fFamily = kNothingPainted;
  fEditable = fSameSpace = fSameColor = fShading = fShadingPattern = false;
  fImages = fSameImageSpace = false;
  fImageFamily = kNothingPainted;
  fImageProfileName = GText();
  FindCommonColor();
  FindImageSpace();
  // Differing spaces and an empty selection both show kMixed, since fSameSpace is false in either
  // case; fFamily still tells the two apart.
  int32_t shown = kMixed;
  if (fSameSpace) {
    shown = fFamily;
    // An uncoloured tiling pattern takes its colour from an underlying space, so the page of that
    // space is shown.
    if (fFamily == kColorFamilyPattern && fColor.GetPatternKind() == kPatternKindUncolouredTiling)
      shown = fColor.GetBaseFamily(false);
  }
  SetOwnerData(shown, false);
  EnableChangeInto();
}

void InspectorColorSpacePane::EnableChangeInto() {
  bool imageNotPattern = false, formsOnly = false;
  if (XASelection* selection = XASelection::GetCurrent()) {
    formsOnly = true;
    for (int32_t i = 0; i < selection->Count(); ++i) {
      XAElement* element = selection->Item(i);
      if (element->IsKindOf(kImageKind)) {
        XAColor color;
        element->GetFillColor(color);
        imageNotPattern = color.GetFamily() != kColorFamilyPattern;
        break;
      }
      if (!element->IsKindOf(kFormKind)) formsOnly = false;
    }
  }
  // Images and forms convert as whole objects, from the fill tab only. Otherwise a target is
  // offered when it would change something: an RGB selection gets Gray and CMYK but not RGB, an
  // editable mixed one gets all three, a pattern none.
  const bool whole = (imageNotPattern || formsOnly) && IsFillChoice();
  EnableControl(kToGray, whole || (fEditable && fFamily != kColorFamilyDeviceGray && fFamily != kColorFamilyPattern));
  EnableControl(kToRGB, whole || (fEditable && fFamily != kColorFamilyDeviceRGB && fFamily != kColorFamilyPattern));
  EnableControl(kToCMYK, whole || (fEditable && fFamily != kColorFamilyDeviceCMYK && fFamily != kColorFamilyPattern));
  EnableControl(kToSpot, fEditable && !fShading && !fShadingPattern);
}

void InspectorColorSpacePane::OnControl(int32_t message) {
  if (message == kToGray || message == kToRGB || message == kToCMYK) {
    int32_t scope = IsFillChoice() ? XAVConvertColor::kFill : XAVConvertColor::kStroke;
    if (IsFillChoice() && XASelection::HasKind(kFormKind)) scope = XAVConvertColor::kFillAndStroke;
    const int32_t target = message == kToGray ? kColorIndexDeviceGray
                           : message == kToRGB ? kColorIndexDeviceRGB
                                               : kColorIndexDeviceCMYK;
    auto* convert = new XAVConvertColor(target);
    convert->SetChoice(scope);
    ApplyInspectorAction(convert);
    return;
  }
  if (message == kToSpot) {
    // The tint is read before the picker changes the colour and put back afterwards: objects
    // sharing one spot colour at 0.4 get the new one at 0.4 too, while other selections get full
    // tint, 1.0.
    const double tint = fSameColor && fFamily == kColorFamilySeparation ? fColor.GetComponent(0) : 1.0;
    XAColor color(fColor);
    if (!PickColor(0, color)) return;
    color.SetComponent(0, tint);
    ApplyColor(color);
  }
}
