/*
 * Lays out and runs three pages that change image data: resampling, spot colour remapping and
 * compression. In each page the Refresh method fills the controls from stored state and the
 * OnControl method takes a control's id and stores the new choice. The resample page keeps its
 * state in the user preferences, the compress page in its two groups and two plain members, and
 * the remap page in a list of inks built for one image. Only the Apply buttons change the
 * document, by handing an action or a sequence of actions to the inspector. The layouts and texts
 * are registered by the function that RegisterImagePageLayouts calls.
 */
#include "panels/inspector/InspectorImageEditPages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "color/XARemapColorants.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVChangeImageCompression.h"
#include "operations/actions/XAVRemapDeviceNColorSpace.h"
#include "operations/actions/XAVResampleImage.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "panels/RepositoryColorDialogs.h"
#include "panels/SpotColorPicker.h"
#include "panels/inspector/InspectorImagePages.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/CurrentTool.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
constexpr int32_t kApplyText = 79610, kKeptText = 79602, kRemappedText = 79603, kFirstTargetText = 79615;
// Ties the sequence run by the remap page to its undo name: 100000 + 2055 gives text 102055,
// "Remap Image".
constexpr int32_t kRemapTypeCode = 2055;
// The popup's items before the kept inks: the four process inks and a
// separator.
constexpr int32_t kFirstKeptItem = 5;

constexpr auto Label(int32_t id, int32_t x, int32_t y, int32_t w, int32_t text) {
  return bob::Caption(id, {x, y, w, 16}, bob::Text(text), bob::Style(bob::TextStyle::kCaptionLeft));
}
constexpr auto Button(int32_t id, int32_t x, int32_t y, int32_t w, int32_t text) {
  return bob::TextButton(id, {x, y, w, 22}, bob::Text(text));
}
// A popup whose items are the texts after `before`, up to the first id
// without one (the texts of the actions the pages run).
constexpr auto ActionPopup(int32_t id, int32_t x, int32_t y, int32_t w, int32_t before) {
  return bob::PopupMenu(id, {x, y, w, 22}, bob::MinValue(before));
}
constexpr auto HiddenPopup(int32_t id, int32_t x, int32_t y, int32_t before) {
  return bob::PopupMenu(id, {x, y, 140, 22}, bob::MinValue(before), bob::State(bob::ControlState::kInvisible));
}
// Opens a page as an invisible view whose id is the page class's kDefinition. It only opens the
// view, so each page layout has to finish with bob::EndView.
constexpr auto PageView(int32_t id) {
  return bob::View(id, kEnglish, {0, 27, 430, 198}, bob::State(bob::ControlState::kInvisible));
}
constexpr auto Frame(int32_t id, bob::Frame f) {
  return bob::GroupBox(id, f, bob::Object(bob::ObjectType::kRectangle), bob::Depth(bob::DepthFeel::kSunkenBorder));
}
constexpr auto TitledFrame(int32_t id, bob::Frame f) {
  return bob::GroupBox(id, f, bob::Text(id), bob::Object(bob::ObjectType::kRectangle),
                       bob::Depth(bob::DepthFeel::kSunkenBorder));
}
// A whole number of pixels per inch.
constexpr auto ResolutionField(int32_t id, int32_t y) {
  return bob::Field(id, {225, y, 60, 22}, bob::Style(bob::TextStyle::kFieldRight),
                    bob::Filter(bob::KeyFilter::kPositiveInteger));
}
constexpr auto kResamplePage = bob::Layout(
    PageView(79500),
    Frame(79501, {5, 0, 420, 196}),
    ActionPopup(79502, 15, 15, 200, 82099),
    ResolutionField(79503, 15),
    Label(79504, 290, 18, 40, 82013),
    bob::CheckBox(79509, {15, 50, 18, 18}),
    Label(79505, 38, 51, 180, 82016),
    ResolutionField(79506, 48),
    Label(79507, 290, 51, 40, 82013),
    Button(79508, 330, 165, 80, kApplyText),
    bob::EndView());
constexpr auto kRemapPage = bob::Layout(
    PageView(79600),
    TitledFrame(79601, {5, 0, 420, 196}),
    bob::TabListBox(79602, {15, 18, 220, 140}, bob::Columns(3), bob::ColumnAt(0, 3), bob::ColumnAt(1, 160),
                    bob::ColumnAt(2, 180)),
    bob::View(79611, kEnglish, {245, 14, 170, 100}),
    TitledFrame(79606, {0, 0, 170, 100}),
    bob::PopupMenu(79607, {10, 18, 150, 22}),
    Button(79608, 10, 46, 150, 79608),
    Button(79609, 10, 72, 150, 79609),
    bob::EndView(),
    Button(79604, 15, 165, 80, 79604),
    Button(79605, 100, 165, 80, 79605),
    Button(79610, 330, 165, 80, kApplyText),
    bob::EndView());
// The settings of one compression: its method, the choice without JPEG,
// the quality and the colour depth; the last two popups start hidden.
constexpr auto MethodSettings(int32_t method, int32_t noJpeg, int32_t quality, int32_t depth) {
  // The closing EndView belongs to the view that the caller opened just before, so a use of this
  // has to follow a bob::View directly. The two method popups share one place, and so do quality
  // and depth; the page shows one of each pair. The list without JPEG starts one text later than
  // the full one (472246 instead of 472245), which is why its item numbers are one lower.
  return bob::Layout(Label(472263, 0, 3, 90, 472263), ActionPopup(method, 95, 0, 140, 472244),
                     HiddenPopup(noJpeg, 95, 0, 472245), Label(472264, 0, 31, 90, 472264),
                     ActionPopup(quality, 95, 28, 140, 472269), HiddenPopup(depth, 95, 28, 472275), bob::EndView());
}
constexpr bob::Frame kMethodFrame{10, 18, 390, 56};
constexpr auto ResultCaption(int32_t id, int32_t y) {
  return bob::Caption(id, {170, y, 245, 16}, bob::Style(bob::TextStyle::kCaptionLeftBold));
}
// The colour, grey and monochrome views lie on the same frame, so at most one of them may be
// visible; the colour view starts as that one. The Apply button sits inside view 79806 together
// with them.
constexpr auto kCompressPage = bob::Layout(
    PageView(79800),
    Frame(79801, {5, 0, 420, 196}),
    Label(79802, 15, 8, 150, 71527),
    ResultCaption(79803, 8),
    Label(79804, 15, 26, 150, 71525),
    ResultCaption(79805, 26),
    bob::View(79806, kEnglish, {5, 48, 420, 146}),
    Frame(79807, {0, 0, 420, 146}),
    bob::View(79810, kEnglish, kMethodFrame), MethodSettings(79812, 79813, 79814, 79815),
    bob::View(79820, kEnglish, kMethodFrame, bob::State(bob::ControlState::kInvisible)),
    MethodSettings(79822, 79823, 79824, 79825),
    bob::View(79830, kEnglish, kMethodFrame, bob::State(bob::ControlState::kInvisible)),
    Label(472263, 0, 3, 90, 472263), ActionPopup(79832, 95, 0, 140, 472249),
    bob::EndView(),
    Label(472244, 10, 88, 90, 472244), ActionPopup(79808, 105, 85, 140, 472264),
    Button(79809, 325, 115, 80, kApplyText),
    bob::EndView(),
    bob::EndView());

// The tabs in 79602 and 79603 move the text into the second and third columns of the ink list.
// 79615 to 79618 have to stay consecutive and in this order, because the remap page turns a popup
// position into an ink by arithmetic. The id after them has to stay without a text, as the empty
// text ends the list and becomes the separator.
const GStringTableEntry kTexts[] = {
    {79601, "Remap Spot Colors"}, {79602, "\t\tKeep"}, {79603, "\t\xBB\t"}, {79604, "Keep"},
    {79605, "Keep All"}, {79606, "Remap to"}, {79608, "From Document"}, {79609, "From Repository"},
    {79610, "Apply"}, {79615, "Cyan"}, {79616, "Magenta"}, {79617, "Yellow"}, {79618, "Black"},
    // The names of the page's edits in the undo menu (100000 + type code).
    {102052, "Resample Image"}, {102055, "Remap Image"}, {102092, "Change Image Compression"},
};

GText Text(int32_t id) { return GetLocalizedText(static_cast<uint32_t>(id)); }

// The resample settings: integers in the product's section of the user
// preferences (a missing value reads as 0).
GBytes ProductSection() {
  GBytes section;
  ProductShortName(section);
  return section;
}
int32_t ReadSetting(int32_t key) { return static_cast<int32_t>(GPrefs::Get(ProductSection(), key).ToInteger()); }
void WriteSetting(int32_t key, int32_t value) { GPrefs::Set(kUserPrefsStore, ProductSection(), key, GText(value)); }

// A field's number truncated to an integer; 0 when it is not a number.
int32_t FieldInteger(InspectorPage& page, int32_t id) {
  // The finite test comes first because a clamp does not catch a NaN, and the clamp precedes the
  // cast because converting a double outside the integer's range is undefined. 72.9 gives 72 and
  // -3.7 gives -3.
  const double value = page.GetControlReal(id);
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Expects the base family of a colour. RGB, Lab and the other families are turned down, so images
// in them get no ink list.
bool IsProcessOrSpot(int32_t family) {
  return family == kColorFamilyDeviceGray || family == kColorFamilyDeviceCMYK || family == kColorFamilySeparation ||
         family == kColorFamilyDeviceN;
}

}  // namespace


void RegisterImageEditPageLayouts() {
  bob::RegisterLayout(kResamplePage, nullptr);
  bob::RegisterLayout(kRemapPage, nullptr);
  bob::RegisterLayout(kCompressPage, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
}

// Relies on HasKind giving null unless the selection suits. The Apply handlers ask again at the
// click instead of relying on the button's enabled state.
bool InspectorImagePage::HasImages() { return XASelection::HasKind(kImageKind) != nullptr; }

// ---- the resample page ----

void InspectorResamplePage::Refresh() {
  // Everything shown comes from the preferences and nothing from the controls, so calling this
  // after a change also replaces a typed value by the corrected one that was stored. A stored
  // method outside 0 to 2 is shown as the first item.
  const int32_t method = ReadSetting(kMethodKey);
  SetControlValue(kMethod, method == 1 || method == 2 ? method : 0);
  SetControlNumber(kResolution, ReadSetting(kResolutionKey));
  SetControlNumber(kThreshold, ReadSetting(kThresholdKey));
  const bool onlyAbove = ReadSetting(kOnlyAboveKey) != 0;
  SetControlValue(kOnlyAbove, onlyAbove ? 1 : 0);
  // The threshold has a meaning only while the "only above" box is checked, so its field follows
  // the box.
  EnableControl(kThreshold, onlyAbove);
  EnableControl(kApply, InspectorImagePage::HasImages());
}

void InspectorResamplePage::OnControl(int32_t message) {
  switch (message) {
    case kMethod:
      WriteSetting(kMethodKey, std::clamp(GetControlValue(kMethod), 0, 2));
      break;
    case kResolution: {
      // A target below 1, which includes a field that holds no number, is raised to 1.
      const int32_t target = std::max(FieldInteger(*this, kResolution), 1);
      WriteSetting(kResolutionKey, target);
      // A new target also resets the threshold to one and a half times its value, fractions
      // dropped: 300 stores 450 and 75 stores 112. A threshold typed earlier is lost by this.
      WriteSetting(kThresholdKey, static_cast<int32_t>(static_cast<int64_t>(target) * 3 / 2));
      break;
    }
    case kThreshold: {
      // The threshold has to lie above the target. With a target of 150, typing 200 stores 200,
      // while typing 100 or 150 stores 151.
      const int32_t threshold = FieldInteger(*this, kThreshold), target = ReadSetting(kResolutionKey);
      WriteSetting(kThresholdKey, threshold > target ? threshold : target + 1);
      break;
    }
    case kOnlyAbove:
      WriteSetting(kOnlyAboveKey, IsControlChecked(kOnlyAbove) ? 1 : 0);
      break;
    case kApply:
      // The action takes its settings from the preferences, which the cases above have already
      // corrected, and not from the fields.
      if (InspectorImagePage::HasImages())
        ApplyInspectorAction(new XAVResampleImage(ReadSetting(kMethodKey), ReadSetting(kResolutionKey),
                                                  ReadSetting(kOnlyAboveKey) != 0, ReadSetting(kThresholdKey)));
      break;
    default:
      break;
  }
  // Runs after each message, including ones not handled above, so that the fields show what was
  // really stored.
  Refresh();
}

// ---- the compress page ----

void InspectorCompressPage::ShowOptions(const Group& group) {
  // JPEG is set by a quality and ZIP by a colour depth, and both popups occupy one place, so one
  // is shown and the other hidden. With no compression both are disabled but stay as they were,
  // leaving the last used one visible in grey. Other methods change only the enabled state.
  const int32_t method = group.chosenMethod;
  EnableControl(group.quality, method != XAVChangeImageCompression::kNoCompression);
  EnableControl(group.depth, method != XAVChangeImageCompression::kNoCompression);
  if (method == XAVChangeImageCompression::kJPEG) {
    ShowControl(group.quality, true);
    ShowControl(group.depth, false);
  } else if (method == XAVChangeImageCompression::kZIP) {
    ShowControl(group.depth, true);
    ShowControl(group.quality, false);
  }
}

// Takes the group by reference because it may change the choice itself. The switch from JPEG to
// ZIP is stored, so it remains when an image that suits JPEG is selected afterwards.
void InspectorCompressPage::ShowGroup(Group& group, bool jpegSuits) {
  if (jpegSuits) {
    SetControlValue(group.method, group.chosenMethod);
  } else {
    // An image JPEG cannot hold is offered ZIP instead.
    if (group.chosenMethod == XAVChangeImageCompression::kJPEG) group.chosenMethod = XAVChangeImageCompression::kZIP;
    // The list without JPEG lacks the first entry of the full list, so method 1 is its item 0.
    // OnControl adds the 1 back.
    SetControlValue(group.methodNoJpeg, group.chosenMethod - 1);
  }
  ShowControl(group.method, jpegSuits);
  ShowControl(group.methodNoJpeg, !jpegSuits);
  // Has to come after the possible change of method above, since it picks the quality or depth
  // popup by the chosen method.
  ShowOptions(group);
  SetControlValue(group.quality, group.chosenQuality);
  SetControlValue(group.depth, group.chosenDepth);
  // Goes through all three views so that the one used for the previously selected image
  // disappears.
  for (int32_t view : {kColorGroup, kGrayGroup, kMonoGroup}) ShowControl(view, view == group.view);
}

void InspectorCompressPage::Refresh() {
  XASelection* selection = XASelection::HasKind(kImageKind);
  // The figures and settings describe a single image. With none or several selected, the texts are
  // emptied and the settings disabled, but the stored choices are kept for the next image.
  if (!selection || selection->Count() != 1) {
    ClearControlText(kFilters);
    ClearControlText(kCompression);
    EnableControl(kApply, false);
    EnableControl(kSettings, false);
    return;
  }
  auto& image = *static_cast<XAImage*>(selection->Item(0));
  GArray<int32_t> filters;
  image.GetFilters(filters);
  SetControlText(kFilters, ImageFilterText(filters));
  uint32_t ratio = 0;
  image.GetStreamCompressionRatio(ratio);
  SetControlText(kCompression, ImageCompressionText(ratio));

  // JPEG holds up to four components of 8 bits here, so an 8-bit CMYK image suits it, while a
  // DeviceN image with five colourants or a 1-bit image does not. Indexed images are excluded
  // because lossy coding would alter the palette indices, and a slightly different index can mean
  // an entirely different colour.
  XAColor color;
  image.GetFillColor(color);
  const int32_t family = color.GetFamily();
  const bool jpegSuits = family != kColorFamilyIndexed && family != kColorFamilyPattern &&
                         color.GetComponentCount() <= 4 && image.GetBitsPerComponent() == 8;
  // Monochrome images have their own popup with no quality or depth, so they bypass ShowGroup and
  // switch the three views here. Whatever is neither monochrome nor grey is treated as colour.
  switch (XAVChangeImageCompression::ClassifyImage(image)) {
    case XAVChangeImageCompression::kMonochromeImage:
      SetControlValue(kMonoMethod, fMonoMethod);
      ShowControl(kMonoGroup, true);
      ShowControl(kColorGroup, false);
      ShowControl(kGrayGroup, false);
      break;
    case XAVChangeImageCompression::kGrayImage:
      ShowGroup(fGray, jpegSuits);
      break;
    default:
      ShowGroup(fColor, jpegSuits);
      break;
  }
  EnableControl(kApply, true);
  SetControlValue(kAscii, fAsciiFilter);
  EnableControl(kSettings, true);
}

void InspectorCompressPage::OnControl(int32_t message) {
  // The message is the id of the control that sent it, so its value can be read once here for all
  // the cases.
  const int32_t item = GetControlValue(message);
  switch (message) {
    case kAscii: fAsciiFilter = item; break;
    case kColorMethod: fColor.chosenMethod = item; break;
    // Turns the shorter list's item into a method number of the full list: item 0 becomes method
    // 1.
    case kColorMethodNoJpeg: fColor.chosenMethod = item + 1; break;
    case kColorQuality: fColor.chosenQuality = item; break;
    case kColorDepth: fColor.chosenDepth = item; break;
    case kGrayMethod: fGray.chosenMethod = item; break;
    case kGrayMethodNoJpeg: fGray.chosenMethod = item + 1; break;
    case kGrayQuality: fGray.chosenQuality = item; break;
    case kGrayDepth: fGray.chosenDepth = item; break;
    case kMonoMethod: fMonoMethod = item; break;
    // The action receives the choices for colour, grey and monochrome images together, not just
    // those of the group on view.
    case kApply:
      if (InspectorImagePage::HasImages())
        ApplyInspectorAction(new XAVChangeImageCompression(fColor.chosenMethod, fColor.chosenQuality,
                                                           fColor.chosenDepth, fGray.chosenMethod, fGray.chosenQuality,
                                                           fGray.chosenDepth, fMonoMethod, fAsciiFilter, true, true,
                                                           true));
      break;
    default:
      break;
  }
  // Updates both groups, the hidden one too, and does not rebuild the page, so the figures of the
  // image are not read again for a change of setting.
  ShowOptions(fColor);
  ShowOptions(fGray);
}

// ---- the remap spot colours page ----

XAImage* InspectorRemapSpotColorsPage::GetImage() {
  // Tested again for each use and not remembered, because the selection may have changed since the
  // last refresh.
  XASelection* selection = XASelection::HasKind(kImageKind);
  if (!selection || selection->Count() != 1) return nullptr;
  auto* image = static_cast<XAImage*>(selection->Item(0));
  // An image mask has no colours of its own: it is a stencil painted with the current fill colour,
  // so it holds no inks to remap.
  if (image->IsImageMask()) return nullptr;
  XAColor color;
  image->GetFillColor(color);
  return IsProcessOrSpot(color.GetBaseFamily(false)) ? image : nullptr;
}

bool InspectorRemapSpotColorsPage::IsEnabled(int32_t tab) {
  // This happens for whichever tab is asked about. Only the remembered element is dropped; the ink
  // list itself is cleared or rebuilt by the next Refresh, which finds that fImage no longer
  // matches.
  if (!GetImage()) fImage = nullptr;
  return tab == 3 && GetToolState() == kToolSelect;
}

// Fills the list with one source ink for each component of the image's base colour. For spot inks
// the type is the colourant's number counted from 1, which Apply later turns back into a component
// index.
void InspectorRemapSpotColorsPage::BuildInkList(const XAImage& image) {
  XAColor color;
  image.GetFillColor(color);
  color.ResolveToBase(false);
  fInks.Clear();
  switch (color.GetFamily()) {
    case kColorFamilyDeviceCMYK:
      // The rows have to follow the component order cyan, magenta, yellow, black, since Apply uses
      // the row number as the index for an ink whose type is below 1.
      for (int32_t type : {kInkCyan, kInkMagenta, kInkYellow, kInkBlack}) fInks.AppendSource(XAInk(color, type));
      break;
    case kColorFamilyDeviceGray:
      fInks.AppendSource(XAInk(color, kInkBlack));
      break;
    case kColorFamilySeparation:
      fInks.AppendSource(XAInk(color, 1));
      break;
    case kColorFamilyDeviceN: {
      const int32_t n = color.GetComponentCount();
      // Holds at least one name, so that the array passed on has storage even for a colour with no
      // components.
      std::vector<GBytes> names(static_cast<size_t>(std::max(n, 1)));
      color.GetColorantNames(names.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        const char* name = names[static_cast<size_t>(i)].CStr();
        // The type is the place among all the colourants, not among the rows. With the names Gold,
        // None and Silver, the list gets two rows with the types 1 and 3. A colourant with a null
        // name is kept.
        if (!name || std::strcmp(name, "None") != 0) fInks.AppendSource(XAInk(color, i + 1));
      }
      break;
    }
    default:
      break;
  }
}

GText InspectorRemapSpotColorsPage::FormatEntry(int32_t index) const {
  XAInk source(XAColor(), kInkNone), target(XAColor(), kInkNone);
  // Get returns true when the entry has a target, and false when its ink is kept. The source
  // starts as kInkNone, so an entry that supplies no source gives an empty row.
  const bool remapped = fInks.Get(index, source, target);
  if (source.GetType() == kInkNone) return GText();
  GText row = PlatformText(source.GetName());
  if (remapped) {
    row.Append(Text(kRemappedText));
    row.Append(PlatformText(target.GetName()));
  } else {
    row.Append(Text(kKeptText));
  }
  return row;
}

bool InspectorRemapSpotColorsPage::KeptSource(int32_t n, XAInk& out) const {
  XAInk source(XAColor(), kInkNone), target(XAColor(), kInkNone);
  // Counts n down over the kept entries and steps over the remapped ones. If rows 0 and 2 are kept
  // and row 1 is remapped, n = 1 gives row 2. The output is left alone when there are too few.
  for (int32_t i = 0; i < fInks.Count(); ++i) {
    if (fInks.Get(i, source, target)) continue;
    if (n-- == 0) {
      out = source;
      return true;
    }
  }
  return false;
}

bool InspectorRemapSpotColorsPage::AnyRemapped() const {
  XAInk source(XAColor(), kInkNone), target(XAColor(), kInkNone);
  for (int32_t i = 0; i < fInks.Count(); ++i)
    if (fInks.Get(i, source, target)) return true;
  return false;
}

void InspectorRemapSpotColorsPage::Refresh() {
  if (XAImage* image = GetImage()) {
    // Compares host elements to tell whether this is still the same image. If it is, the list
    // stays as it is, so the targets chosen so far survive the refresh that follows each click.
    if (fImage != image->GetHostElement()) {
      BuildInkList(*image);
      fImage = image->GetHostElement();
    }
  } else {
    fInks.Clear();
    fImage = nullptr;
  }
  auto* list = dynamic_cast<ListBox*>(GetControl(kList));
  int32_t row = -1;
  if (list) {
    // Emptying the list would lose the chosen row, so it is noted before and set again after. The
    // row is then read back from the control, and that value decides which buttons are enabled.
    const int32_t noted = list->GetValue();
    list->DeleteAllItems();
    for (int32_t i = 0; i < fInks.Count(); ++i) list->AppendItem(FormatEntry(i));
    list->SetValue(fInks.Count() == 0 ? -1 : noted);
    row = list->GetValue();
  }
  if (auto* popup = dynamic_cast<PopupMenu*>(GetControl(kTargets))) {
    std::vector<GText> items;
    // The empty text that ends the loop has already been added and serves as the separator at
    // position 4, which puts the first kept ink at position 5.
    for (int32_t id = kFirstTargetText;; ++id) {
      items.push_back(Text(id));
      if (items.back().Length() == 0) break;
    }
    bool anyKept = false;
    XAInk kept(XAColor(), kInkNone);
    for (int32_t n = 0; KeptSource(n, kept); ++n) {
      items.push_back(PlatformText(kept.GetName()));
      anyKept = true;
    }
    // Without kept inks nothing follows the separator, so it is taken out again.
    if (!anyKept) items.erase(items.begin() + (kFirstKeptItem - 1));
    popup->SetItems(items);
  }
  const bool chosen = row >= 0 && row < fInks.Count();
  for (int32_t id : {kTargets, kFromDocument, kFromRepository, kKeep}) EnableControl(id, chosen);
  EnableControl(kKeepAll, fInks.Count() > 0);
  if (chosen) {
    XAInk source(XAColor(), kInkNone), target(XAColor(), kInkNone);
    const bool remapped = fInks.Get(row, source, target);
    // Set as text and not as an item number, because a target picked from the document or the
    // repository need not be among the popup's items.
    SetControlText(kTargets, PlatformText((remapped ? target : source).GetName()));
  }
  EnableControl(kApply, GetImage() != nullptr && AnyRemapped());
}

void InspectorRemapSpotColorsPage::OnControl(int32_t message) {
  auto* list = dynamic_cast<ListBox*>(GetControl(kList));
  // Without a list the row is -1. Refresh disables the target and keep controls while no row is
  // chosen. A click in the list itself has no case below: the Refresh at the end picks up the new
  // row.
  const int32_t row = list ? list->GetValue() : -1;
  switch (message) {
    case kKeep:
      fInks.Keep(row);
      break;
    case kKeepAll:
      fInks.KeepAll();
      break;
    case kTargets: {
      const int32_t item = GetControlValue(kTargets);
      if (item >= 0 && item <= 3) {
        // The process inks are numbered downwards from kInkCyan in the order of the popup's texts,
        // so item 2, yellow, is kInkCyan - 2.
        fInks.SetTarget(row, XAInk(XAColor(), kInkCyan - item));
      } else {
        XAInk kept(XAColor(), kInkNone);
        // Kept inks are numbered as Refresh listed them: item 5 is kept ink 0 and item 6 is kept
        // ink 1. This holds because the list of inks has not changed since the popup was filled.
        if (KeptSource(std::max(item - kFirstKeptItem, 0), kept)) fInks.SetTarget(row, kept);
      }
      break;
    }
    case kFromDocument: {
      XAColor color;
      // Colourant 1 of the picked colour becomes the target, as for a Separation source. If the
      // dialog returns false, the row keeps its present setting.
      if (SpotColorPicker::Run(color)) fInks.SetTarget(row, XAInk(color, 1));
      break;
    }
    case kFromRepository: {
      XAColor color;
      GText name;
      // The name that the dialog returns is not used; the ink gets its name from the colour.
      if (PickRepositoryColor(color, name, kSpotColorsMask)) fInks.SetTarget(row, XAInk(color, 1));
      break;
    }
    case kApply:
      Apply();
      break;
    default:
      break;
  }
  Refresh();
}

void InspectorRemapSpotColorsPage::Apply() {
  // Checks the same two conditions that enable the button, so that no empty remap reaches the undo
  // menu.
  if (!GetImage() || !AnyRemapped()) return;
  XARemapEntryArray entries;
  XAInk source(XAColor(), kInkNone), target(XAColor(), kInkNone);
  for (int32_t i = 0; i < fInks.Count(); ++i) {
    // Kept inks are left out of the entries, so the action is given just the components to change.
    if (!fInks.Get(i, source, target)) continue;
    // For the colourants Gold, None and Silver, Silver is in row 1 but has type 3, so its index is
    // 2. Using the row there would point at None.
    IndexedColor entry;
    // The colourant's own place in the colour: a DeviceN list leaves out
    // the colourants named "None", which still hold their place there.
    entry.index = source.GetType() >= 1 ? source.GetType() - 1 : i;
    target.MakeColor(entry.color);
    entries.push_back(entry);
  }
  // Both steps run as one sequence and so form a single edit. The selection of the images goes
  // first, because the remap that follows works on them.
  XAVActionSequence sequence(kRemapTypeCode, 2, -1, -1);
  sequence.Append(new XAVKindSelection(kImageKind));
  sequence.Append(new XAVRemapDeviceNColorSpace(entries, true));
  RunInspectorSequence(sequence);
}
