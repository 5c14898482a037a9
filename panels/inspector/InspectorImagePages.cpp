/*
 * Shows the properties of the selected images and sets up the pane that holds the four image
 * pages. The attributes page clears its fields, compares each selected image with the first one
 * and fills in just the values that they share. If the colour space is shared as well, its details
 * follow: white and black points, a profile, or spot colourants. For several colourants the page
 * remembers the colour and the current position, so that the previous and next buttons can step
 * through them without reading the selection again. The text helpers for filters and compression
 * are shared with the compress page.
 */
#include "panels/inspector/InspectorImagePages.h"

#include <cmath>
#include <string>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "panels/inspector/InspectorImageEditPages.h"
#include "panels/inspector/InspectorLayouts.h"
#include "pdfmodel/cos/XAFilter.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CurrentTool.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
// Several of these are bases to which a number is added: a colour family to kFamilyNames, an
// image's mask value to kTypeTexts, and a count from 1 to 4 to kSpotCountTexts. The text at
// kSpotCountTexts itself takes any larger count as its parameter.
constexpr int32_t kFamilyNames = 71070, kPairText = 71503, kPercentText = 71526, kPlusText = 71529,
                  kNoFilterText = 71530, kTypeTexts = 71550, kSpotCountTexts = 71560, kNChannelText = 71521,
                  kYesText = 15, kNoText = 16, kSpotNameText = 70581, kProfileNameText = 70582,
                  kAlternateText = 70585;

constexpr auto Label(int32_t id, int32_t x, int32_t y, int32_t w, int32_t text) {
  return bob::Caption(id, {x, y, w, 16}, bob::Text(text), bob::Style(bob::TextStyle::kCaptionLeft));
}
constexpr auto ValueCaption(int32_t id, int32_t x, int32_t y, int32_t w) {
  return bob::Caption(id, {x, y, w, 16}, bob::Style(bob::TextStyle::kCaptionLeftBold));
}
// A label showing its own text and the value beside it.
constexpr auto Row(int32_t label, int32_t value, int32_t y) {
  // The label's id is also the id of its text, so a new row needs an entry in the string table
  // under the label's own id.
  return bob::Layout(Label(label, 15, y, 150, label), ValueCaption(value, 170, y, 245));
}
constexpr auto HiddenView(int32_t id, bob::Frame f) {
  return bob::View(id, kEnglish, f, bob::State(bob::ControlState::kInvisible));
}
constexpr auto Icon(int32_t id, int32_t x, int32_t image) {
  return bob::IconButton(id, {x, 0, 18, 18}, bob::NormalImage(image), bob::Attributes(bob::kDrawBox));
}
// The tab texts begin at 79402. Their order has to match the pages built by BuildChildren and the
// tab numbers that the pages test, which run from 1 to 4.
constexpr auto kImagePane = bob::Layout(
    HiddenView(79400, {5, 50, 430, 225}),
    bob::TabPages(79402, {5, 3, 420, 22}, bob::StringList(79402)),
    bob::EndView());
// The last two lines of the page are shared. The white and black points (71569) cover both, the
// detail text (71581) and the cursor (71590) use the first, and the alternate text (71585) and the
// CMYK values (71530) lie on the second. That is why the code hides or clears one before it shows
// another.
constexpr auto kAttributesPage = bob::Layout(
    HiddenView(71500, {0, 27, 430, 198}),
    bob::GroupBox(71501, {5, 0, 420, 196}, bob::Object(bob::ObjectType::kRectangle),
                  bob::Depth(bob::DepthFeel::kSunkenBorder)),
    Row(71502, 71503, 6), Row(71507, 71508, 23), Row(71527, 71528, 40), Row(71525, 71526, 57),
    Row(71512, 71513, 74), Row(71514, 71515, 91), Row(71516, 71517, 108), Row(71518, 71519, 125),
    Row(71520, 71521, 142),
    HiddenView(71569, {10, 160, 410, 34}),
    Label(71570, 5, 0, 60, 71280), ValueCaption(71571, 70, 0, 80), ValueCaption(71572, 155, 0, 80),
    ValueCaption(71573, 240, 0, 80),
    Label(71574, 5, 17, 60, 71284), ValueCaption(71575, 70, 17, 80), ValueCaption(71576, 155, 17, 80),
    ValueCaption(71577, 240, 17, 80),
    bob::EndView(),
    ValueCaption(71581, 15, 160, 280), ValueCaption(71585, 15, 177, 400),
    HiddenView(71530, {10, 177, 410, 17}),
    Label(71532, 5, 0, 18, 71212), ValueCaption(71533, 25, 0, 40), Label(71534, 67, 0, 15, 71144),
    Label(71536, 95, 0, 18, 71214), ValueCaption(71535, 115, 0, 40), Label(71538, 157, 0, 15, 71144),
    Label(71540, 185, 0, 18, 71216), ValueCaption(71537, 205, 0, 40), Label(71542, 247, 0, 15, 71144),
    Label(71544, 275, 0, 18, 71218), ValueCaption(71539, 295, 0, 40), Label(71546, 337, 0, 15, 71144),
    bob::EndView(),
    HiddenView(71590, {300, 158, 120, 20}),
    Icon(71594, 0, 4107), Icon(71595, 20, 4108),
    ValueCaption(71591, 42, 1, 22), Label(71592, 66, 1, 18, 71592), ValueCaption(71593, 86, 1, 30),
    bob::EndView(),
    bob::EndView());

const GStringTableEntry kTexts[] = {
    {71502, "Image Size (pixels)"}, {71503, "%1 x %2"},          {71507, "Resolution (dpi)"},
    {71512, "Bits per Channel"},    {71514, "Image Type"},       {71516, "Number of Channels"},
    {71518, "Indexed"},             {71520, "Base Color Space"}, {71521, " (NChannel)"},
    {71525, "Compressed Size "},    {71526, "%1 % of Original Size"}, {71527, "Filters Used"},
    {71529, "+"},                   {71530, "None"},             {71550, "Regular"},
    {71551, "Image Mask"},          {71552, "Masked by Position"}, {71553, "Masked by Color"},
    {71560, "%1 Spot Colors"},      {71561, "1 Spot Color (Monotone)"}, {71562, "2 Spot Colors (Duotone)"},
    {71563, "3 Spot Colors (Tritone)"}, {71564, "4 Spot Colors (Quadtone)"}, {71592, "of"},
};
const GStringTableEntry kTabLabels[] = {
    {79402, "Properties"}, {79403, "Resample"}, {79404, "Remap"}, {79405, "Compress"}};

GText Text(int32_t id) { return GetLocalizedText(static_cast<uint32_t>(id)); }
// Fills %1 and %2 of the text; the third parameter of Format3 is left empty.
GText Formatted(int32_t id, const GText& a, const GText& b = GText()) {
  GText text = Text(id);
  text.Format3(a, b, GText());
  return text;
}

// The colourant names of a DeviceN colour, those named "None" left out.
std::vector<GBytes> SpotColorants(const XAColor& color) {
  // Positions in the result differ from component numbers once a "None" has been skipped: Gold,
  // None and Silver give two entries, with Silver second. A null name is read as an empty one and
  // kept.
  const int32_t n = color.GetComponentCount();
  std::vector<GBytes> names(static_cast<size_t>(std::max(n, 1)));
  color.GetColorantNames(names.data(), n);
  std::vector<GBytes> spots;
  for (int32_t i = 0; i < n; ++i)
    if (std::string(names[static_cast<size_t>(i)].CStr() ? names[static_cast<size_t>(i)].CStr() : "") != "None")
      spots.push_back(names[static_cast<size_t>(i)]);
  return spots;
}

}  // namespace

// The filter chain of an image, last filter first, joined by "+"; "None"
// without filters.
GText ImageFilterText(const GArray<int32_t>& filters) {
  if (filters.Count() == 0) return Text(kNoFilterText);
  GText out;
  // Three filters read as filters[2]+filters[1]+filters[0]. A PDF lists filters in decoding order,
  // so going backwards gives the order in which they were applied.
  for (int32_t i = filters.Count() - 1; i >= 0; --i) {
    GText name;
    FilterTypeDisplayName(name, filters[i]);
    // The plus goes in front of each name except the first one written, which is the last in the
    // array.
    if (i != filters.Count() - 1) out.Append(Text(kPlusText));
    out.Append(name);
  }
  return out;
}

GText ImageCompressionText(uint32_t ratio) {
  // The ratio counts tenths of a percent: 253 is shown as 25.3. The limit of 999999 keeps the
  // figure at 99999.9 or below.
  return Formatted(kPercentText, GText(std::min<uint32_t>(ratio, 999999) * 0.1, 1));
}

namespace {
// The order counts too: the same filters in a different order are a different chain.
bool SameFilters(const GArray<int32_t>& a, const GArray<int32_t>& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

void ShowCmyk(InspectorPage& page, const double cmyk[4]) {
  // The four value captions are two ids apart (71533, 71535, 71537, 71539), with other captions
  // numbered between them. The components run from 0 to 1 and are shown as percentages, so 0.25
  // becomes 25.
  for (int32_t i = 0; i < 4; ++i) page.SetControlReal(InspectorImageAttributesPage::kEquivalent + 3 + 2 * i, cmyk[i] * 100, -1);
}
}  // namespace


// Also registers the layouts of the three editing pages, so one call covers the whole pane.
void RegisterImagePageLayouts() {
  bob::RegisterLayout(kImagePane, nullptr);
  bob::RegisterLayout(kAttributesPage, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kTabLabels);
  RegisterImageEditPageLayouts();
}

// Works out samples per inch from the image's size in samples and its bounding box in points, 72
// to the inch. The result is approximate for an image that is turned by an angle between the
// quarter turns, and either value may be NaN.
void GetImageResolution(const XAImage& image, int32_t size[2], double& horizontal, double& vertical) {
  image.GetSize(size);
  double m[6] = {1, 0, 0, 1, 0, 0}, box[4] = {0, 0, 0, 0};
  image.GetMatrixDoubles(m);
  image.GetBoundingBox(box);
  // The turn is taken from the first matrix column alone. The absolute values below make mirrored
  // images and all four quadrants give positive shares.
  const double angle = std::atan2(m[1], m[0]);
  const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  // A box without extent has no resolution: not a number, shown as unknown.
  auto per = [](double samples, double extent) { return extent > 0 ? samples * 72 / extent : std::nan(""); };
  // Each side of the box is set against the samples that run along it. An upright image of 600 x
  // 300 samples in a box of 144 x 72 points gives 600 * 72 / 144 = 300 both ways. After a quarter
  // turn the cosine is 0 and the sine 1, so the 300 samples are set against the width, now 72, and
  // the result is the same.
  horizontal = per(size[0] * c + size[1] * s, box[2] - box[0]);
  vertical = per(size[0] * s + size[1] * c, box[3] - box[1]);
}

// ---- the pane ----

InspectorImagePane::InspectorImagePane(UIPanel& panel, UIViewObject* panelView)
    : InspectorPane(panel, panelView, kDefinition, 1, kTabs) {}

bool InspectorImagePane::IsEnabled(int32_t tab) { return tab == 4 && GetToolState() == kToolSelect; }

// The order follows the tab labels: properties, resample, remap, compress.
std::vector<UIPanel*> InspectorImagePane::BuildChildren() {
  UIViewObject* view = GetRootView();
  return {new InspectorImageAttributesPage(*this, view), new InspectorResamplePage(*this, view),
          new InspectorRemapSpotColorsPage(*this, view), new InspectorCompressPage(*this, view)};
}

// ---- the attributes page ----

InspectorImageAttributesPage::InspectorImageAttributesPage(UIPanel& pane, UIViewObject* paneView)
    : InspectorPage(pane, paneView, kDefinition) {}

bool InspectorImageAttributesPage::IsEnabled(int32_t tab) { return tab == 1 && GetToolState() == kToolSelect; }

// Brings the page to its empty state. Refresh depends on this, since it writes only the shared
// values and would otherwise leave those of the previous selection standing.
void InspectorImageAttributesPage::ClearAll() {
  for (int32_t id : {kSize, kResolution, kFilters, kCompression, kBits, kType, kChannels, kIndexed, kBaseSpace,
                     kDetail, kAlternate})
    ClearControlText(id);
  for (int32_t id : {kPoints, kEquivalent, kCursor}) ShowControl(id, false);
}

void InspectorImageAttributesPage::Refresh() {
  XASelection* selection = XASelection::HasKind(kImageKind);
  // Comes before the test for a selection, so that the page is also emptied when no images are
  // selected.
  ClearAll();
  if (!selection) return;
  auto image = [selection](int32_t i) -> const XAImage& { return *static_cast<const XAImage*>(selection->Item(i)); };
  int32_t size[2];
  double h = 0, v = 0;
  GetImageResolution(image(0), size, h, v);
  uint32_t ratio = 0;
  image(0).GetStreamCompressionRatio(ratio);
  // Limited in the same way as the ratios of the other images below, so that two values above the
  // limit count as equal.
  ratio = std::min<uint32_t>(ratio, 999999);
  GArray<int32_t> filters;
  image(0).GetFilters(filters);
  // An unknown resolution counts as not shared from the start, so NaN is never formatted.
  bool sameSize = true, sameResolution = std::isfinite(h) && std::isfinite(v), sameFilters = true, sameRatio = true;
  const int32_t bits = image(0).GetBitsPerComponentFromDict(), type = image(0).GetMask();
  bool sameBits = true, sameType = true;
  // Stops early once size, resolution and filters all differ. The ratio needs no part in the
  // condition: it is shown only if the filters agree, and in that case the loop has visited every
  // image.
  for (int32_t i = 1; i < selection->Count() && (sameSize || sameResolution || sameFilters); ++i) {
    int32_t otherSize[2];
    double oh = 0, ov = 0;
    GetImageResolution(image(i), otherSize, oh, ov);
    sameSize = sameSize && otherSize[0] == size[0] && otherSize[1] == size[1];
    // Compares with the first image, allowing for rounding: 300.0 and 300.8 count as equal, 300
    // and 301 do not. A NaN makes the comparison false, so one image of unknown resolution empties
    // the field.
    sameResolution = sameResolution && std::fabs(oh - h) < 0.9 && std::fabs(ov - v) < 0.9;
    GArray<int32_t> otherFilters;
    image(i).GetFilters(otherFilters);
    sameFilters = sameFilters && SameFilters(filters, otherFilters);
    if (sameFilters) {
      uint32_t otherRatio = 0;
      image(i).GetStreamCompressionRatio(otherRatio);
      sameRatio = sameRatio && std::min<uint32_t>(otherRatio, 999999) == ratio;
    }
  }
  // A separate loop because the one above may stop before the last image, while these two values
  // have to be compared for all of them.
  for (int32_t i = 1; i < selection->Count(); ++i) {
    sameBits = sameBits && image(i).GetBitsPerComponentFromDict() == bits;
    sameType = sameType && image(i).GetMask() == type;
  }
  if (sameSize) SetControlText(kSize, Formatted(kPairText, GText(size[0]), GText(size[1])));
  // A resolution is shown only when it is known: rounded half up.
  if (sameResolution)
    SetControlText(kResolution, Formatted(kPairText, GText(static_cast<int32_t>(std::floor(h + 0.5))),
                                          GText(static_cast<int32_t>(std::floor(v + 0.5)))));
  if (sameFilters) {
    SetControlText(kFilters, ImageFilterText(filters));
    if (sameRatio) SetControlText(kCompression, ImageCompressionText(ratio));
  }
  if (sameBits) SetControlNumber(kBits, bits);
  // The mask value picks the text directly: 0 gives "Regular", 1 "Image Mask", 2 "Masked by
  // Position" and 3 "Masked by Color".
  if (sameType) SetControlText(kType, Text(kTypeTexts + type));

  XAColor first;
  selection->Item(0)->GetFillColor(first);
  const int32_t count = first.GetComponentCount(), family = first.GetFamily(), base = first.GetBaseFamily(false);
  bool sameCount = true, sameSpace = true, sameFamily = true, sameBase = true;
  for (int32_t i = 1; i < selection->Count() && (sameCount || sameSpace); ++i) {
    XAColor other;
    selection->Item(i)->GetFillColor(other);
    if (other.GetComponentCount() != count) sameCount = false;
    // Colours in the same space also share family and base, so only the others need those
    // comparisons.
    if (other.SameColorSpace(first)) continue;
    sameSpace = false;
    if (other.GetFamily() != family) sameFamily = false;
    if (other.GetBaseFamily(false) != base) sameBase = false;
  }
  if (sameCount) SetControlNumber(kChannels, count);
  if (sameFamily) SetControlText(kIndexed, Text(family == kColorFamilyIndexed ? kYesText : kNoText));
  // Written before ShowColorSpace, which replaces it with a count of spot colours for Separation
  // and DeviceN.
  if (sameBase && base > 0) SetControlText(kBaseSpace, Text(kFamilyNames + base));
  // The details describe the first image's colour space, so they are shown only when the whole
  // selection shares it.
  if (sameSpace) ShowColorSpace(first, base);
}

void InspectorImageAttributesPage::ShowColorSpace(const XAColor& color, int32_t base) {
  // A range test, so it depends on the CIE families being numbered in one run from CalGray to Lab.
  // These are the ones with a white and a black point.
  const bool cie = base >= kColorFamilyCalGray && base <= kColorFamilyLab;
  ShowControl(kPoints, cie);
  if (cie) {
    double p[3];
    color.GetWhitePoint(p[0], p[1], p[2]);
    for (int32_t i = 0; i < 3; ++i) SetControlReal(71571 + i, p[i], 2);
    color.GetBlackPoint(p[0], p[1], p[2]);
    for (int32_t i = 0; i < 3; ++i) SetControlReal(71575 + i, p[i], 2);
  }
  // Works on a copy, so the caller's colour stays as it is. The profile and the colourants belong
  // to the base space, which for an indexed image is the space of its palette.
  XAColor resolved(color);
  resolved.ResolveToBase(false);
  if (base == kColorFamilyICCBased) {
    GText profile;
    resolved.GetProfileName(profile);
    SetControlText(kDetail, Formatted(kProfileNameText, profile));
    // A device family of 0 leaves the alternate text empty.
    if (const int32_t device = resolved.GetICCDeviceFamily())
      SetControlText(kAlternate, Formatted(kAlternateText, Text(kFamilyNames + device)));
  } else if (base == kColorFamilySeparation) {
    SetControlText(kBaseSpace, Text(kSpotCountTexts + 1));
    SetControlText(kDetail, Formatted(kSpotNameText, GText(resolved.GetSpotName().CStr())));
    const int32_t alternate = resolved.GetProcessFamily();
    double cmyk[4];
    // With a CMYK alternate and known values, the four percentages take the line that otherwise
    // names the alternate space.
    if (alternate == kColorFamilyDeviceCMYK && resolved.GetSpotCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3])) {
      ShowControl(kEquivalent, true);
      ShowCmyk(*this, cmyk);
    } else {
      SetControlText(kAlternate, Formatted(kAlternateText, Text(kFamilyNames + alternate)));
    }
  } else if (base == kColorFamilyDeviceN) {
    const int32_t spots = static_cast<int32_t>(SpotColorants(resolved).size());
    // With every colourant named "None" there is nothing to describe, and the plain family name
    // set by Refresh remains.
    if (spots < 1) return;
    // Up to four spots have a text of their own, so 2 reads "2 Spot Colors (Duotone)"; 5 goes
    // through the general text and reads "5 Spot Colors".
    GText countText = spots <= 4 ? Text(kSpotCountTexts + spots) : Formatted(kSpotCountTexts, GText(spots));
    if (resolved.IsNChannel()) countText.Append(Text(kNChannelText));
    SetControlText(kBaseSpace, countText);
    // A refresh over the same space keeps the colourant the user stepped to.
    const bool kept = spots >= 2 && fSpotCount == spots && fSpotColor.SameColorSpace(resolved);
    // Starting again at 1 keeps the position within the new colour's number of colourants.
    if (!kept) fCurrent = 1;
    ShowSpotColorantDetails(resolved, fCurrent);
    // A single colourant needs no cursor, which ClearAll has already hidden.
    if (spots < 2) return;
    ShowControl(kCursor, true);
    SetControlNumber(kCurrent, fCurrent);
    SetControlNumber(kCount, spots);
    EnableControl(kPrevious, fCurrent > 1);
    EnableControl(kNext, fCurrent < spots);
    // Kept for OnControl, which steps through this colour, and for the next Refresh, which
    // compares with it to decide whether the position may stay.
    fSpotCount = spots;
    fSpotColor.Assign(resolved);
  }
}

// The number counts from 1 among the colourants not named "None". A number outside that range
// changes nothing on the page.
void InspectorImageAttributesPage::ShowSpotColorantDetails(const XAColor& color, int32_t n) {
  const std::vector<GBytes> spots = SpotColorants(color);
  if (n < 1 || n > static_cast<int32_t>(spots.size())) return;
  const char* name = spots[static_cast<size_t>(n - 1)].CStr() ? spots[static_cast<size_t>(n - 1)].CStr() : "";
  SetControlText(kDetail, Formatted(kSpotNameText, GText(name)));
  const int32_t family = color.GetColorantProcessFamily(name);
  double cmyk[4];
  if (family == kColorFamilyDeviceCMYK && color.GetColorantCMYK(name, cmyk[0], cmyk[1], cmyk[2], cmyk[3])) {
    // Stepping can move from a colourant with CMYK values to one without, and no ClearAll runs in
    // between. So each branch shows its own part of the shared line and also removes the other's.
    ShowControl(kEquivalent, true);
    ClearControlText(kAlternate);
    ShowCmyk(*this, cmyk);
  } else {
    ShowControl(kEquivalent, false);
    SetControlText(kAlternate, Formatted(kAlternateText, Text(kFamilyNames + family)));
  }
}

// A step past either end is ignored, as is any other message, so the position stays between 1 and
// the number of colourants. Only the colourant's details are redrawn; the images are not read
// again.
void InspectorImageAttributesPage::OnControl(int32_t message) {
  if (message == kPrevious && fCurrent >= 2) {
    --fCurrent;
  } else if (message == kNext && fCurrent < fSpotCount) {
    ++fCurrent;
  } else {
    return;
  }
  SetControlNumber(kCurrent, fCurrent);
  ShowSpotColorantDetails(fSpotColor, fCurrent);
  // Set after the step, so that each button goes grey on reaching its end.
  EnableControl(kPrevious, fCurrent > 1);
  EnableControl(kNext, fCurrent < fSpotCount);
}
