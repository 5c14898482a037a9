/*
 * Keeps resampling settings for three kinds of image and turns each enabled kind into a selection
 * followed by a resample operation. One index from 0 to 2 ties everything together: it picks the
 * settings, the image kind and the offset added to each control id. OnControl stores what the user
 * enters, Refresh shows it, and BuildOperations reads it.
 */
#include "panels/globalchange/GlobalChangeImagePage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "operations/actions/XAVResampleImage.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "operations/selections/XAVTextImageSelections.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "pdfmodel/elements/XANode.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XADocSession.h"
#include "session/XASelection.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// Shared by successive pages and indexed in the same order as kImageKinds and the sections of the
// layout.
ImageResampleSettings gSettings[3];

// The controls of one image kind, the offset from the colour kind's ids.
enum : int32_t { kSection = 82004, kMethod = 82007, kResolution = 82010, kAbove = 82025, kThreshold = 82019 };
// The image kinds of Select Image Type: colour, grayscale, single-bit.
constexpr int32_t kImageKinds[3] = {3, 2, 1};

// A whole number of pixels per inch.
constexpr auto Resolution(int32_t id, int32_t x, int32_t y) {
  return bob::Field(id, {x, y, 50, 22}, bob::Filter(bob::KeyFilter::kPositiveInteger),
                    bob::Justify(bob::Justification::kRight));
}
// The settings of the images of one kind, the n-th section from the top.
constexpr auto Section(int32_t n, int32_t y, int32_t title) {
  // Every id is a base plus n, and the bases lie three apart, so three sections fit without a
  // clash. The check box of section 1, for instance, is 82005, and 82007 already belongs to the
  // method menu of section 0.
  return bob::Layout(
      bob::GroupBox(82001 + n, {5, y, 480, 100}, bob::Text(title), bob::Depth(bob::DepthFeel::kSunkenBorder)),
      bob::CheckBox(82004 + n, {14, y, 16, 16}),
      bob::PopupMenu(82007 + n, {15, y + 25, 210, 22}, bob::StringList(82100)), Resolution(82010 + n, 230, y + 25),
      bob::Caption(82013 + n, {285, y + 28, 20, 16}, bob::Text(82013)),
      bob::CheckBox(82025 + n, {15, y + 65, 16, 16}),
      bob::Caption(82016 + n, {35, y + 65, 140, 16}, bob::Text(82016)), Resolution(82019 + n, 180, y + 63),
      bob::Caption(82022 + n, {235, y + 65, 20, 16}, bob::Text(82013)));
}
constexpr auto kLayout = bob::Layout(
    bob::View(82000, kGlobalChangeLanguage, {5, 30, 490, 320}, bob::State(bob::ControlState::kInvisible)),
    Section(0, 5, 82001), Section(1, 109, 82002), Section(2, 213, 82003), bob::EndView());

const GStringTableEntry kTexts[] = {
    {82001, " Color Bitmap Images"}, {82002, " Grayscale Bitmap Images"}, {82003, " Monochrome Bitmap Images"},
    {82013, "dpi"},                  {82016, "Resample above:"},
};
// The order of the rows is the meaning of the method setting, because the menu's value is stored
// and passed on unchanged.
const GStringTableEntry kMethods[] = {
    {82100, "Average Downsampling at"}, {82101, "Subsampling at"}, {82102, "Bicubic Downsampling at"}};

// A typed number truncated toward zero, kept within the integers.
int32_t Truncated(double value) {
  // The negated comparison also catches a value that is not a number, for which any comparison is
  // false. Both limits are tested before the cast, as casting a double outside the integer range
  // is undefined. A typed 2.9 gives 2.
  if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(value));
}
}  // namespace

ImageResampleSettings* GetImageResampleSettings() { return gSettings; }



void GlobalChangeImagePage::RegisterLayout() {
  bob::RegisterLayout(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kMethods);
}

// One enabled kind is enough, provided a document is open.
bool GlobalChangeImagePage::IsComplete() {
  if (!GetCurrentDocumentSession()) return false;
  for (const ImageResampleSettings& kind : gSettings)
    if (kind.enabled) return true;
  return false;
}

bool GlobalChangeImagePage::SupportsSelection() { return XASelection::HasKind(kImageKind) != nullptr; }

// Each enabled kind gets a complete block of its own. With a scope, colour and monochrome give
// scope, kind 3, AND, resample, then scope, kind 1, AND, resample, so the scope must be added
// again inside the loop.
void GlobalChangeImagePage::BuildOperations(XAVActionSequence& sequence) {
  sequence.Clear();
  for (int32_t n = 0; n < 3; ++n) {
    const ImageResampleSettings& kind = gSettings[n];
    if (!kind.enabled) continue;
    const bool scoped = AddGlobalChangeScope(sequence, false);
    sequence.Append(new XAVSelectImageType(kImageKinds[n]));
    if (scoped) sequence.Append(new XAVSelectionOperator(kAndOperator));
    sequence.Append(new XAVResampleImage(kind.method, kind.resolution, kind.resampleAbove, kind.threshold));
  }
  sequence.SetTypeCode(2047);
}

void GlobalChangeImagePage::Refresh() {
  for (int32_t n = 0; n < 3; ++n) {
    const ImageResampleSettings& kind = gSettings[n];
    SetControlValue(kSection + n, kind.enabled ? 1 : 0);
    EnableControl(kMethod + n, kind.enabled);
    SetControlValue(kMethod + n, kind.method);
    EnableControl(kResolution + n, kind.enabled);
    SetControlNumber(kResolution + n, kind.resolution);
    EnableControl(kAbove + n, kind.enabled);
    SetControlValue(kAbove + n, kind.resampleAbove ? 1 : 0);
    // The threshold matters only when the kind is enabled and its "Resample above:" box is
    // checked, so both are required.
    EnableControl(kThreshold + n, kind.enabled && kind.resampleAbove);
    SetControlNumber(kThreshold + n, kind.threshold);
  }
}

// Looks for the section the id belongs to; an id that matches none falls through the loop without
// effect.
void GlobalChangeImagePage::OnControl(int32_t id) {
  for (int32_t n = 0; n < 3; ++n) {
    ImageResampleSettings& kind = gSettings[n];
    if (id == kSection + n) {
      kind.enabled = IsControlChecked(id);
    } else if (id == kAbove + n) {
      kind.resampleAbove = IsControlChecked(id);
    } else if (id == kMethod + n) {
      kind.method = GetControlValue(id);
    } else if (id == kResolution + n) {
      kind.resolution = std::max(Truncated(GetControlReal(id)), 1);
      // A new resolution replaces the threshold with one and a half times its value: 150 gives
      // 225, and 75 gives 112 as the half is dropped. The product is formed in 64 bits. Refresh
      // puts the new threshold into its field.
      kind.threshold = static_cast<int32_t>(static_cast<int64_t>(kind.resolution) * 3 / 2);
      return;
    } else if (id == kThreshold + n) {
      kind.threshold = Truncated(GetControlReal(id));
      // The threshold is kept above the resolution: with 150 set, a typed 100 becomes 151. At the
      // largest integer there is no room for one more, so the two are then equal.
      if (kind.resolution >= kind.threshold)
        kind.threshold = kind.resolution < std::numeric_limits<int32_t>::max() ? kind.resolution + 1 : kind.resolution;
      return;
    } else {
      continue;
    }
    // Reached by the check boxes and the method menu; the two number fields return before it.
    ActivatePalette();
    return;
  }
}
