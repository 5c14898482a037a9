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
#include "ui/toolkit/UIToolkit.h"

namespace {
ImageResampleSettings gSettings[3];

// The controls of one image kind, the offset from the colour kind's ids.
enum : int32_t { kSection = 82004, kMethod = 82007, kResolution = 82010, kAbove = 82025, kThreshold = 82019 };
// The image kinds of Select Image Type: colour, grayscale, single-bit.
constexpr int32_t kImageKinds[3] = {3, 2, 1};

#define SECTION(n, y, title)                                                                              \
  kClassGroupBox, 82001 + (n), 30, 4, 5, y, 480, 100, 2, 1, title, 25, 1, 1, 0,                          \
  kClassCheckBox, 82004 + (n), 30, 4, 14, y, 16, 16, 0,                                                  \
  kClassPopupMenu, 82007 + (n), 30, 4, 15, (y) + 25, 210, 22, 7, 1, 82100, 0,                            \
  kClassEditField, 82010 + (n), 30, 4, 230, (y) + 25, 50, 22, 5, 1, 4, 26, 1, 5, 0,                      \
  kClassCaption, 82013 + (n), 30, 4, 285, (y) + 28, 20, 16, 2, 1, 82013, 0,                              \
  kClassCheckBox, 82025 + (n), 30, 4, 15, (y) + 65, 16, 16, 0,                                           \
  kClassCaption, 82016 + (n), 30, 4, 35, (y) + 65, 140, 16, 2, 1, 82016, 0,                              \
  kClassEditField, 82019 + (n), 30, 4, 180, (y) + 63, 50, 22, 5, 1, 4, 26, 1, 5, 0,                      \
  kClassCaption, 82022 + (n), 30, 4, 235, (y) + 65, 20, 16, 2, 1, 82013, 0
constexpr int32_t kLayout[] = {GLOBAL_CHANGE_PAGE_VIEW(82000), 1,
                               SECTION(0, 5, 82001), SECTION(1, 109, 82002), SECTION(2, 213, 82003),
                               0};
#undef SECTION

const GStringTableEntry kTexts[] = {
    {82001, " Color Bitmap Images"}, {82002, " Grayscale Bitmap Images"}, {82003, " Monochrome Bitmap Images"},
    {82013, "dpi"},                  {82016, "Resample above:"},
};
const GStringTableEntry kMethods[] = {
    {82100, "Average Downsampling at"}, {82101, "Subsampling at"}, {82102, "Bicubic Downsampling at"}};

// A typed number truncated toward zero, kept within the integers.
int32_t Truncated(double value) {
  if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(value));
}
}  // namespace

ImageResampleSettings* GetImageResampleSettings() { return gSettings; }

void GlobalChangeImagePage::RegisterLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kMethods);
}

bool GlobalChangeImagePage::IsComplete() {
  if (!GetCurrentDocumentSession()) return false;
  for (const ImageResampleSettings& kind : gSettings)
    if (kind.enabled) return true;
  return false;
}

bool GlobalChangeImagePage::SupportsSelection() { return XASelection::HasKind(kImageKind) != nullptr; }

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
    EnableControl(kThreshold + n, kind.enabled && kind.resampleAbove);
    SetControlNumber(kThreshold + n, kind.threshold);
  }
}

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
      kind.threshold = static_cast<int32_t>(static_cast<int64_t>(kind.resolution) * 3 / 2);
      return;
    } else if (id == kThreshold + n) {
      kind.threshold = Truncated(GetControlReal(id));
      if (kind.resolution >= kind.threshold)
        kind.threshold = kind.resolution < std::numeric_limits<int32_t>::max() ? kind.resolution + 1 : kind.resolution;
      return;
    } else {
      continue;
    }
    ActivatePalette();
    return;
  }
}
