/*
 * Builds the pages of the colour-space pane, which show the pane's current colour by its family
 * and, where the page has slider rows, let the user edit it. A refresh runs from the pane's colour
 * to the controls: title, family-specific extras, then components turned into fractions of 0 to 1
 * for sliders and fields. An edit runs the other way: the touched control gives a fraction, a copy
 * of the pane's colour gets the matching component, and ApplyColor hands the copy back to the
 * pane. The pages hold no colour of their own, so the pane is the state they share. RGB has a pane
 * of its own that switches between sliders and a wheel. Layouts and texts are number tables
 * entered by RegisterColorSpacePageLayouts, and the page constructors refer to them by the same
 * numbers.
 */
#include "panels/inspector/InspectorColorSpacePages.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "color/XAColor.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "panels/inspector/InspectorColorPage.h"
#include "panels/inspector/InspectorICCTaggingPage.h"
#include "panels/inspector/InspectorLayouts.h"
#include "plugin/services/BuiltinStrings.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/ValueControls.h"

namespace {
constexpr int32_t kEnglish = kInspectorLanguage;
// Put before a page's title when the pane's family is Pattern, so that a base colour reads as, for
// example, "Pattern on Gray Color".
constexpr int32_t kPatternOnText = 70600;
// Base of the family names: the text id is this number plus the family's number, so a family
// numbered 3 reads 71073, "CMYK". The texts from 71071 on must stay in the order of the family
// constants.
constexpr int32_t kFamilyNames = 71070;
// Sliders hold whole numbers, so a fraction is scaled by this on the way in and divided by it on
// the way out: 0.25 is slider position 2500.
constexpr double kSliderScale = 10000;

// ---- layouts ----

// A page of the colour-space pane: the sunken title box, then its rows 27
// points apart.
#define PAGE(id, title) \
  kClassView, id, kEnglish, 30, 4, 0, 0, 339, 139, 34, 1, 2, 1, \
  kClassGroupBox, title, 30, 4, 3, 5, 333, 134, 2, 1, title, 25, 1, 1, 0
// One component row: label, slider, number field and percent sign. The first six arguments are the
// same numbers, in the same order, as the InspectorColorRow given to the page's constructor; both
// places must change together or the page addresses the wrong controls. The captions sit 3 points
// lower than the slider and field to line up with their text.
#define ROW(label, slider, field, percent, text, image, y)                                   \
  kClassCaption, label, 30, 4, 36, (y) + 3, 55, 16, 2, 1, text, 3, 1, 4030, 0,                  \
  kClassSliderButton, slider, 30, 4, 92, y, 150, 22, 8, 1, image, 0,                            \
  kClassEditField, field, 30, 4, 247, y, 40, 22, 3, 1, 4020, 5, 1, 6, 0,                        \
  kClassCaption, percent, 30, 4, 290, (y) + 3, 20, 16, 2, 1, 71144, 3, 1, 4030, 0
// A caption with a fixed text id; 0 as the text marks a caption that the page fills while
// refreshing.
#define CAPTION(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, text, 3, 1, 4030, 0
// A caption without a text id, for a value the page writes while refreshing.
#define VALUE(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 16, 3, 1, 4062, 0
// The white and black points: three values after each label.
#define POINTS(w0, b0, y)                                                                      \
  CAPTION(10, 36, y, 60, 71280), VALUE(w0, 100, y, 70), VALUE((w0) + 1, 175, y, 70),            \
  VALUE((w0) + 2, 250, y, 70), CAPTION(11, 36, (y) + 18, 60, 71284), VALUE(b0, 100, (y) + 18, 70), \
  VALUE((b0) + 1, 175, (y) + 18, 70), VALUE((b0) + 2, 250, (y) + 18, 70)

// The 0 at the end closes the view's list of controls, and it is counted in the length passed at
// registration.
constexpr int32_t kGrayPage[] = {PAGE(71140, 71149), ROW(71141, 71142, 71143, 3, 71141, 7841, 25), 0};
constexpr int32_t kCMYKPage[] = {PAGE(71180, 71199),
                                 ROW(71181, 71182, 71183, 3, 71181, 7831, 25),
                                 ROW(71184, 71185, 71186, 4, 71184, 7832, 52),
                                 ROW(71187, 71188, 71189, 5, 71187, 7833, 79),
                                 ROW(71190, 71191, 71192, 6, 71190, 7834, 106),
                                 0};
// The alternate colour values sit in a nested view, 71210, so that SpotPage can hide labels and
// values with one call. Positions inside it count from that view's corner. Of the two closing
// zeros the first ends the nested view and the second the page.
constexpr int32_t kSpotPage[] = {PAGE(71200, 71201),
                                 ROW(71202, 71203, 71204, 3, 71202, 7834, 25),
                                 CAPTION(71207, 36, 56, 130, 71207), VALUE(71208, 170, 56, 120),
                                 kClassView, 71210, kEnglish, 30, 4, 30, 76, 300, 50, 1,
                                 CAPTION(71211, 6, 0, 150, 71211),
                                 CAPTION(71212, 6, 20, 18, 71212), VALUE(71213, 24, 20, 45),
                                 CAPTION(71214, 76, 20, 18, 71214), VALUE(71215, 94, 20, 45),
                                 CAPTION(71216, 146, 20, 18, 71216), VALUE(71217, 164, 20, 45),
                                 CAPTION(71218, 216, 20, 18, 71218), VALUE(71219, 234, 20, 45),
                                 0,
                                 0};
// POINTS takes the first id of each triple: white values are 71225 to 71227 and black ones 71229
// to 71231. The same two first ids are passed to the CalibratedPage constructor.
constexpr int32_t kCalGrayPage[] = {PAGE(71220, 71239), ROW(71221, 71222, 71223, 3, 71221, 7841, 25),
                                    POINTS(71225, 71229, 80), 0};
constexpr int32_t kCalRGBPage[] = {PAGE(71240, 71269),
                                   ROW(71241, 71242, 71243, 3, 71241, 7851, 25),
                                   ROW(71244, 71245, 71246, 4, 71244, 7852, 52),
                                   ROW(71247, 71248, 71249, 5, 71247, 7853, 79),
                                   POINTS(71251, 71255, 104), 0};
constexpr int32_t kLabPage[] = {PAGE(71270, 71289),
                                ROW(71271, 71272, 71273, 3, 71271, 7841, 25),
                                ROW(71274, 71275, 71276, 4, 71274, 7834, 52),
                                ROW(71277, 71278, 71279, 5, 71277, 7834, 79),
                                POINTS(71281, 71285, 104), 0};
// Laid out for the largest case of four components; ICCColorPage hides the rows that the profile
// does not need and relabels the others.
constexpr int32_t kICCPage[] = {PAGE(70500, 70501),
                                ROW(70505, 70510, 70515, 70520, 70505, 7841, 25),
                                ROW(70506, 70511, 70516, 70521, 70506, 7841, 52),
                                ROW(70507, 70512, 70517, 70522, 70507, 7841, 79),
                                ROW(70508, 70513, 70518, 70523, 70508, 7841, 106),
                                0};
// The frame shared by both RGB views: title box and switch button. The slider and wheel pages are
// placed in this view's top 110 points, which is why the button starts at y 110.
constexpr int32_t kRGBPane[] = {PAGE(71160, 71163),
                                kClassTextButton, 71161, 30, 4, 215, 110, 85, 23, 2, 1, 71161, 0,
                                0};
constexpr int32_t kRGBSliderPage[] = {kClassView, 71165, kEnglish, 30, 4, 0, 0, 333, 110, 34, 1, 2, 1,
                                      ROW(71165, 71166, 71167, 71168, 71165, 7851, 25),
                                      ROW(71169, 71170, 71171, 71172, 71169, 7852, 52),
                                      ROW(71173, 71174, 71175, 71176, 71173, 7853, 79),
                                      0};
// The wheel view has the same size and place as the slider view, as one replaces the other when
// the mode changes. Its control ids are repeated in the enum of InspectorHuePage.
constexpr int32_t kHuePage[] = {kClassView, 71150, kEnglish, 30, 4, 0, 0, 333, 110, 34, 1, 2, 1,
                                kClassWheelButton, 71151, 30, 4, 55, 26, 85, 86, 8, 1, 1011, 0,
                                kClassSliderButton, 71152, 30, 4, 150, 26, 17, 86, 8, 1, 1012, 0,
                                CAPTION(71153, 180, 30, 60, 71153),
                                kClassEditField, 71154, 30, 4, 245, 28, 40, 22, 3, 1, 4020, 5, 1, 5, 0,
                                CAPTION(3, 290, 30, 25, 71159),
                                CAPTION(71155, 180, 57, 60, 71155),
                                kClassEditField, 71156, 30, 4, 245, 55, 40, 22, 3, 1, 4020, 5, 1, 6, 0,
                                CAPTION(4, 290, 57, 25, 71144),
                                CAPTION(71157, 180, 84, 60, 71157),
                                kClassEditField, 71158, 30, 4, 245, 82, 40, 22, 3, 1, 4020, 5, 1, 6, 0,
                                CAPTION(5, 290, 84, 25, 71144),
                                0};
// The read-only pages: captions that describe the space.
constexpr int32_t kDeviceNPage[] = {PAGE(70530, 70559),
                                    CAPTION(70531, 20, 24, 140, 70531), VALUE(70532, 165, 24, 120),
                                    CAPTION(70533, 20, 42, 140, 70533), VALUE(70534, 165, 42, 40),
                                    CAPTION(70535, 210, 42, 120, 70535),
                                    VALUE(70540, 20, 64, 50), CAPTION(70545, 72, 64, 15, 71144), CAPTION(70550, 95, 64, 230, 0),
                                    VALUE(70541, 20, 82, 50), CAPTION(70546, 72, 82, 15, 71144), CAPTION(70551, 95, 82, 230, 0),
                                    VALUE(70542, 20, 100, 50), CAPTION(70547, 72, 100, 15, 71144), CAPTION(70552, 95, 100, 230, 0),
                                    VALUE(70543, 20, 118, 50), CAPTION(70548, 72, 118, 15, 71144), CAPTION(70553, 95, 118, 230, 0),
                                    0};
// The lines of an indexed or pattern page's underlying space: the points
// (in a sub-view) and two lines of text.
#define BASE_LINES(points, white, black, name, alternate)                                    \
  kClassView, points, kEnglish, 30, 4, 0, 44, 339, 40, 1, POINTS(white, black, 0), 0,         \
  CAPTION(name, 20, 90, 300, 0), CAPTION(alternate, 20, 108, 300, 0)
constexpr int32_t kIndexedPage[] = {PAGE(70560, 70561), CAPTION(70562, 20, 24, 300, 70562),
                                    BASE_LINES(70569, 70571, 70575, 70581, 70585), 0};
constexpr int32_t kPatternPage[] = {PAGE(70600, 70601), CAPTION(70603, 20, 24, 300, 0),
                                    BASE_LINES(70609, 70611, 70615, 70621, 70625), 0};
#undef BASE_LINES
#undef PAGE
#undef ROW
#undef CAPTION
#undef VALUE
#undef POINTS

// Several ids are computed, so their spacing matters: family names from 71070, the switch button's
// two texts from 71161 by mode, and the spot, profile and colourant-count lines as three
// neighbours (70581 to 70583, 70621 to 70623). Many ids also serve as the id of the control that
// shows the text.
const GStringTableEntry kTexts[] = {
    {70501, "ICC Profile Color: "},
    {70531, "Alternate Color Space:"},
    {70533, "Number of Colorants:"},
    {70535, "(only 4 are shown below)"},
    {70536, "Multiple Spot Colors (NChannel)"},
    {70559, "Multiple Spot Colors"},
    {70561, "Indexed on %1 Color"},
    {70562, "Index: %1 in range [0, %2]"},
    {70581, "Spot Color Name: %1"},
    {70582, "ICC Profile Name: %1"},
    {70583, "Number of Spot Colors: %1"},
    {70585, "Alternate Color Space: %1"},
    {70586, "Indexed on Multiple Spot Colors (NChannel)"},
    {70602, "Uncolored Tiling Pattern"},
    {70603, "Colored Tiling Pattern"},
    {70604, "Smooth Shading Pattern"},
    {70605, "Based on color(s) defined inside the Pattern description"},
    {70606, "Based on %1 Color"},
    {70621, "Spot Color Name: %1"},
    {70622, "ICC Profile Name: %1"},
    {70623, "Number of Spot Colors: %1"},
    {70625, "Alternate Color Space: %1"},
    {70505, "Comp. 1"},
    {70506, "Comp. 2"},
    {70507, "Comp. 3"},
    {70508, "Comp. 4"},
    {70600, "Pattern on "},
    {71071, "Gray"},
    {71072, "RGB"},
    {71073, "CMYK"},
    {71074, "Calibrated Gray"},
    {71075, "Calibrated RGB"},
    {71076, "CIE L*a*b*"},
    {71077, "ICC Profile"},
    {71078, "Spot"},
    {71079, "Multiple Spot"},
    {71080, "Indexed"},
    {71081, "Pattern"},
    {71141, "Brightness"},
    {71144, "%"},
    {71149, "Gray Color"},
    {71153, "Hue"},
    {71155, "Saturation"},
    {71157, "Brightness"},
    {71159, "deg"},
    {71161, "Show Wheel"},
    {71162, "Show Sliders"},
    {71163, "RGB Color"},
    {71165, "Red"},
    {71169, "Green"},
    {71173, "Blue"},
    {71181, "Cyan"},
    {71184, "Magenta"},
    {71187, "Yellow"},
    {71190, "Black"},
    {71199, "CMYK Color"},
    {71201, "Spot Color: "},
    {71202, "Tint"},
    {71207, "Alternate Color Space:"},
    {71211, "Alternate Color Value:"},
    {71212, "C:"},
    {71214, "M:"},
    {71216, "Y:"},
    {71218, "K:"},
    {71221, "Brightness"},
    {71239, "Calibrated Gray Color"},
    {71241, "Red"},
    {71244, "Green"},
    {71247, "Blue"},
    {71269, "Calibrated RGB Color"},
    {71271, "L*"},
    {71274, "a*"},
    {71277, "b*"},
    {71280, "White Pnt"},
    {71284, "Black Pnt"},
    {71289, "CIE L*a*b* Color"},
};

GText Text(int32_t id) { return GetLocalizedText(static_cast<uint32_t>(id)); }

// A fraction of a range; not a number when the range is empty (the value
// is then unknown).
double FractionOf(double value, double low, double high) {
  // For a range of -100 to 100 a value of 20 gives 120 / 200 = 0.6. The not-a-number result is
  // caught in InspectorColorSpacePage::Refresh, which then sets the slider to 0 and empties the
  // field.
  return high - low != 0 ? (value - low) / (high - low) : std::nan("");
}

// ---- members ----

// The white and black points of a calibrated or Lab colour, with four
// decimals, into three captions each.
void ShowPoints(InspectorPage& page, const XAColor& color, int32_t white, int32_t black) {
  // The buffer serves both points in turn. The three captions of a point must have consecutive
  // ids, as POINTS lays them out.
  double p[3];
  color.GetWhitePoint(p[0], p[1], p[2]);
  for (int32_t i = 0; i < 3; ++i) page.SetControlReal(white + i, p[i], 2);
  color.GetBlackPoint(p[0], p[1], p[2]);
  for (int32_t i = 0; i < 3; ++i) page.SetControlReal(black + i, p[i], 2);
}

// A page of slider rows with the white and black points below them. It adds the points through the
// RefreshExtras hook and leaves reading and writing of the rows to the base class, which takes the
// components as fractions unchanged.
class CalibratedPage : public InspectorColorSpacePage {
 public:
  CalibratedPage(InspectorColorSpacePane& pane, UIViewObject* view, int32_t id, int32_t family, int32_t title,
                 std::vector<InspectorColorRow> rows, int32_t white, int32_t black)
      : InspectorColorSpacePage(pane, pane, view, id, family, title, std::move(rows)), fWhite(white), fBlack(black) {}

 protected:
  void RefreshExtras() override { ShowPoints(*this, Pane().GetColor(), fWhite, fBlack); }

 private:
  int32_t fWhite, fBlack;
};

// Lab components are not fractions, so this page replaces both conversions while keeping the
// points of CalibratedPage. The two must stay exact inverses, or a value would shift between being
// entered and being shown again.
class LabPage : public CalibratedPage {
 public:
  using CalibratedPage::CalibratedPage;

 protected:
  // L* runs from 0 to 100 and is divided by 100; a* and b* are placed within the colour's own
  // range. The fields therefore show a percentage of the range and not the a* value itself: a* 20
  // within -100 to 100 becomes 0.6 and is shown as 60.
  void GetFractions(const XAColor& color, double* out) const override {
    double lab[3];
    color.GetComponents(lab, 3);
    // The presets stand in for whatever limits the call leaves unset, so the arithmetic below does
    // not read uninitialised values.
    double amin = -100, amax = 100, bmin = -100, bmax = 100;
    color.GetLabRange(amin, amax, bmin, bmax);
    out[0] = lab[0] * 0.01;
    out[1] = FractionOf(lab[1], amin, amax);
    out[2] = FractionOf(lab[2], bmin, bmax);
  }
  // Turns a fraction back into L*, a* or b*: for row 1 and a range of -100 to 100, 0.6 gives -100
  // + 0.6 * 200 = 20.
  double ToComponent(const XAColor& color, int32_t row, double x) const override {
    double amin = -100, amax = 100, bmin = -100, bmax = 100;
    color.GetLabRange(amin, amax, bmin, bmax);
    if (row == 0) return x * 100;
    return row == 1 ? amin + x * (amax - amin) : bmin + x * (bmax - bmin);
  }
};

// The page of a Separation colour: one tint row, the name of the alternate space and, where there
// is a CMYK equivalent, its values at the present tint.
class SpotPage : public InspectorColorSpacePage {
 public:
  SpotPage(InspectorColorSpacePane& pane, UIViewObject* view)
      : InspectorColorSpacePage(pane, pane, view, 71200, kColorFamilySeparation, 71201,
                                {{71202, 71203, 71204, 3, 71202, 7834}}) {}

 protected:
  // The base class supplies "Spot Color: " with any pattern prefix, and the colour's own name is
  // added at the end.
  void GetTitle(GText& out) override {
    InspectorColorSpacePage::GetTitle(out);
    out.Append(GText(Pane().GetColor().GetSpotName().CStr()));
  }
  void RefreshExtras() override {
    const XAColor& color = Pane().GetColor();
    const int32_t alternate = color.GetProcessFamily();
    SetControlText(71208, Text(kFamilyNames + alternate));
    double cmyk[4];
    // The order of the test matters: the CMYK equivalent is asked for just when the alternate
    // space is CMYK, and the array has no usable values unless that call succeeded. The early
    // return below keeps it from being read otherwise.
    const bool equivalent =
        alternate == kColorFamilyDeviceCMYK && color.GetSpotCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
    // Set on each refresh in both directions, so the view comes back when a colour with an
    // equivalent follows one without.
    ShowControl(71210, equivalent);
    if (!equivalent) return;
    const double tint = color.GetComponent(0);
    // The equivalent is scaled by the tint: a cyan of 0.8 at tint 0.5 shows as 40. The value
    // captions have every second id from 71213 to 71219, with their labels' ids in between.
    for (int32_t i = 0; i < 4; ++i) SetControlReal(71213 + 2 * i, cmyk[i] * tint * 100, -1);
  }
};

// The page of an ICC-based colour. The number of rows, their ranges, labels and slider images all
// follow the profile, so they are worked out again at each refresh.
class ICCColorPage : public InspectorColorSpacePage {
 public:
  ICCColorPage(InspectorColorSpacePane& pane, UIViewObject* view)
      : InspectorColorSpacePage(pane, pane, view, 70500, kColorFamilyICCBased, 70501,
                                {{70505, 70510, 70515, 70520, 70505, 7841},
                                 {70506, 70511, 70516, 70521, 70506, 7841},
                                 {70507, 70512, 70517, 70522, 70507, 7841},
                                 {70508, 70513, 70518, 70523, 70508, 7841}}) {}

 protected:
  void GetTitle(GText& out) override {
    InspectorColorSpacePage::GetTitle(out);
    GText name;
    Pane().GetColor().GetProfileName(name);
    out.Append(name);
  }
  // The limit of 4 protects the fixed arrays used here and in the base class, as well as the four
  // rows of the layout; 0 components gives a page without rows.
  int32_t CountRows() const override { return std::clamp(Pane().GetColor().GetComponentCount(), 0, 4); }
  // The ranges come as low and high pairs, component i at 2i and 2i + 1. They are preset to 0 to
  // 1, under which a component is its own fraction. A component with an empty range becomes not a
  // number and is shown as unknown.
  void GetFractions(const XAColor& color, double* out) const override {
    const int32_t n = CountRows();
    double values[4] = {0, 0, 0, 0}, ranges[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    color.GetComponents(values, n);
    color.GetComponentRanges(ranges, n);
    for (int32_t i = 0; i < n; ++i) out[i] = FractionOf(values[i], ranges[2 * i], ranges[2 * i + 1]);
  }
  // The inverse of GetFractions for one row: with a range of 0 to 100 a fraction of 0.25 gives 25.
  // The row must be below CountRows, since just that many ranges are read from the colour.
  double ToComponent(const XAColor& color, int32_t row, double x) const override {
    double ranges[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    color.GetComponentRanges(ranges, CountRows());
    return ranges[2 * row] + x * (ranges[2 * row + 1] - ranges[2 * row]);
  }
  // Labels and images by the profile's device family; the unused rows hide.
  void RefreshExtras() override {
    const XAColor& color = Pane().GetColor();
    const int32_t n = CountRows();
    static const int32_t kGray[] = {71141}, kRGB[] = {71165, 71169, 71173}, kCMYK[] = {71181, 71184, 71187, 71190},
                         kLab[] = {71271, 71274, 71277};
    static const int32_t kGrayImages[] = {7841}, kRGBImages[] = {7851, 7852, 7853},
                         kCMYKImages[] = {7831, 7832, 7833, 7834}, kLabImages[] = {7841, 7834, 7834};
    // Both stay null when the profile's family and component count do not match one of the cases
    // below; the rows then keep their own texts, "Comp. 1" and so on, and their own images.
    // Testing the count along with the family also makes sure that labels[i] and images[i] stay
    // inside the chosen array.
    const int32_t* labels = nullptr;
    const int32_t* images = nullptr;
    const int32_t device = color.GetICCDeviceFamily();
    if (device == kColorFamilyDeviceGray && n == 1) labels = kGray, images = kGrayImages;
    if (device == kColorFamilyDeviceRGB && n == 3) labels = kRGB, images = kRGBImages;
    if (device == kColorFamilyDeviceCMYK && n == 4) labels = kCMYK, images = kCMYKImages;
    if (device == kColorFamilyLab && n == 3) labels = kLab, images = kLabImages;
    // Runs over all four rows and not just the used ones, so that rows hidden for a one-component
    // profile are shown again for one with four.
    for (int32_t i = 0; i < 4; ++i) {
      const InspectorColorRow& row = Rows()[static_cast<size_t>(i)];
      const bool shown = i < n;
      for (int32_t id : {row.label, row.slider, row.field, row.percent}) ShowControl(id, shown);
      if (!shown) continue;
      SetControlText(row.label, Text(labels ? labels[i] : row.labelText));
      if (auto* slider = dynamic_cast<SliderButton*>(GetControl(row.slider)))
        slider->SetNormalImage(images ? images[i] : row.image);
    }
  }
};
// ---- read-only members ----

// A text with its %1 (and %2) replaced.
GText Formatted(int32_t id, const GText& first, const GText& second = GText()) {
  // Format3 takes three replacements; the third is left empty because the texts here go no further
  // than %2.
  GText text = Text(id);
  text.Format3(first, second, GText());
  return text;
}

// The underlying space of an indexed or pattern colour: its white and black
// points for a calibrated or Lab base, and the lines naming its spot
// colour, profile or colourant count and its alternate space.
struct BaseLineIds {
  // The control ids of the lines that BASE_LINES lays out; points is the sub-view around both
  // points. The name and alternate ids double as text ids, and name also starts a run of three
  // texts: +0 for a spot colour, +1 for a profile, +2 for a colourant count.
  int32_t points, white, black, name, alternate;
};
// Shared by the indexed and pattern pages. The caller passes the base family it has already read
// from the same colour, and the switch on it decides which line of text applies.
void ShowBaseLines(InspectorPage& page, const XAColor& color, int32_t baseFamily, const BaseLineIds& ids) {
  // Resolving changes the colour object, so it is done on a copy; the pane's colour has to stay
  // indexed or a pattern.
  XAColor base(color);
  base.ResolveToBase(false);
  // A range test that relies on the calibrated gray, calibrated RGB and Lab constants lying next
  // to each other.
  const bool calibrated = baseFamily >= kColorFamilyCalGray && baseFamily <= kColorFamilyLab;
  page.ShowControl(ids.points, calibrated);
  if (calibrated) ShowPoints(page, base, ids.white, ids.black);
  GText name, alternate;
  // The process family serves as the alternate space except for an ICC base, where the profile's
  // device family replaces it below.
  int32_t alternateFamily = base.GetProcessFamily();
  switch (baseFamily) {
    case kColorFamilySeparation:
      name = Formatted(ids.name, GText(base.GetSpotName().CStr()));
      break;
    case kColorFamilyICCBased: {
      GText profile;
      base.GetProfileName(profile);
      name = Formatted(ids.name + 1, profile);
      alternateFamily = base.GetICCDeviceFamily();
      break;
    }
    case kColorFamilyDeviceN:
      name = Formatted(ids.name + 2, GText(base.GetComponentCount()));
      break;
    default:
      break;
  }
  // Device and calibrated bases have no name line and so get no alternate line either. The test
  // above 0 matters because the family names start at 71071, one past the base number.
  if (name.Length() > 0 && alternateFamily > 0) alternate = Formatted(ids.alternate, Text(kFamilyNames + alternateFamily));
  // Both captions are written even when the text is empty, which wipes the lines left from the
  // colour shown before.
  page.SetControlText(ids.name, name);
  page.SetControlText(ids.alternate, alternate);
}

// Describes a DeviceN colour without editing it: it passes no rows to the base class, and fills
// its captions in RefreshExtras. At most four colourants are listed.
class DeviceNPage : public InspectorColorSpacePage {
 public:
  DeviceNPage(InspectorColorSpacePane& pane, UIViewObject* view)
      : InspectorColorSpacePage(pane, pane, view, 70530, kColorFamilyDeviceN, 70559, {}) {}

 protected:
  // The base version would add the one fixed title given to the constructor, but here the text
  // depends on whether the colour is NChannel, so the prefix is built again. The result still goes
  // to control 70559, the title id that Refresh uses.
  void GetTitle(GText& out) override {
    const bool nChannel = Pane().GetColor().IsNChannel();
    out = Pane().GetFamily() == kColorFamilyPattern ? Text(kPatternOnText) : GText();
    out.Append(Text(nChannel ? 70536 : 70559));
  }
  void RefreshExtras() override {
    const XAColor& color = Pane().GetColor();
    SetControlText(70532, Text(kFamilyNames + color.GetProcessFamily()));
    // With 6 colourants the note 70535 appears, four lines are filled and the name list holds six
    // entries; with 2 the note hides and the last two lines are blanked.
    const int32_t count = color.GetComponentCount();
    SetControlNumber(70534, count);
    ShowControl(70535, count > 4);
    // The names are read all at once.
    std::vector<GBytes> names(static_cast<size_t>(std::max(count, 1)));
    double tints[4] = {0, 0, 0, 0};
    // Tints are read for the listed colourants alone, as the array has four places, while the
    // names call is given the full count and needs a list of that length. The list has at least
    // one entry, so its data pointer refers to a real element even for a count of 0.
    const int32_t shown = std::min(count, 4);
    color.GetColorantNames(names.data(), count);
    color.GetComponents(tints, shown);
    for (int32_t i = 0; i < 4; ++i) {
      // The tint and its percent sign depend on IsSameColor, but the colourant's name does not: it
      // stays visible while the value is blank.
      const bool value = i < shown && Pane().IsSameColor();
      if (value)
        SetControlReal(70540 + i, tints[i] * 100, -1);
      else
        ClearControlText(70540 + i);
      ShowControl(70545 + i, value);
      SetControlText(70550 + i, i < shown ? GText(names[static_cast<size_t>(i)].CStr()) : GText());
    }
  }
};

// Describes an indexed colour: its index, the range of the index and the space on which the table
// is based. It passes no rows, so nothing on it can be edited.
class IndexedPage : public InspectorColorSpacePage {
 public:
  IndexedPage(InspectorColorSpacePane& pane, UIViewObject* view)
      : InspectorColorSpacePage(pane, pane, view, 70560, kColorFamilyIndexed, 70561, {}) {}

 protected:
  // Names the base space in the title, as in "Indexed on CMYK Color". An NChannel base has a text
  // of its own without a placeholder. The base is resolved on a copy so that the pane's colour
  // stays indexed.
  void GetTitle(GText& out) override {
    const XAColor& color = Pane().GetColor();
    XAColor base(color);
    base.ResolveToBase(false);
    out = Pane().GetFamily() == kColorFamilyPattern ? Text(kPatternOnText) : GText();
    out.Append(base.IsNChannel() ? Text(70586) : Formatted(70561, Text(kFamilyNames + color.GetBaseFamily(false))));
  }
  void RefreshExtras() override {
    const XAColor& color = Pane().GetColor();
    // The first component of an indexed colour is the index itself, a whole number, and not a
    // fraction; it is therefore cast and shown without the factor of 100 used for tints.
    SetControlText(70562, Formatted(70562, GText(static_cast<int32_t>(color.GetComponent(0))),
                                    GText(color.GetIndexedLookup())));
    ShowBaseLines(*this, color, color.GetBaseFamily(false), {70569, 70571, 70575, 70581, 70585});
  }
};

// Describes a pattern colour and the space beneath it, using the same lines as the indexed page
// under other control ids. It has no rows to edit.
class PatternPage : public InspectorColorSpacePage {
 public:
  PatternPage(InspectorColorSpacePane& pane, UIViewObject* view)
      : InspectorColorSpacePage(pane, pane, view, 70600, kColorFamilyPattern, 70601, {}) {}

 protected:
  // Replaces the base title entirely: the "Pattern on" prefix belongs to pages that show a
  // pattern's base colour, not to the pattern's own page.
  void GetTitle(GText& out) override { out = Text(70601 + Pane().GetColor().GetPatternKind()); }
  void RefreshExtras() override {
    const XAColor& color = Pane().GetColor();
    const int32_t kind = color.GetPatternKind();
    const int32_t baseFamily = color.GetBaseFamily(false);
    SetControlText(70603, Formatted(70603 + kind, Text(kFamilyNames + baseFamily)));
    ShowBaseLines(*this, color, baseFamily, {70609, 70611, 70615, 70621, 70625});
  }
};
}  // namespace

// ---- the page pattern ----

InspectorColorSpacePage::InspectorColorSpacePage(InspectorColorSpacePane& pane, UIPanel& parent,
                                                 UIViewObject* parentView, int32_t definitionId, int32_t family,
                                                 int32_t title, std::vector<InspectorColorRow> rows)
    : InspectorPage(parent, parentView, definitionId),
      fPane(pane),
      fFamily(family),
      fTitle(title),
      fRows(std::move(rows)) {}

// The pane's owner data is the family on show, so a page is current when it is enabled for that
// family. RGBSliderPage overrides this because it is enabled by a mode instead.
bool InspectorColorSpacePage::IsCurrent() { return IsEnabled(fPane.GetOwnerData()); }

// Control and text share the id fTitle, so a subclass that changes the wording still writes to the
// same title box.
void InspectorColorSpacePage::GetTitle(GText& out) {
  out = fPane.GetFamily() == kColorFamilyPattern ? Text(kPatternOnText) : GText();
  out.Append(Text(fTitle));
}

// Fits the families whose components already run from 0 to 1. The caller's array has four places,
// so CountRows must not exceed 4. A class with other ranges overrides this together with
// ToComponent.
void InspectorColorSpacePage::GetFractions(const XAColor& color, double* out) const {
  color.GetComponents(out, CountRows());
}

// The counterpart of the default GetFractions: the fraction is the component.
double InspectorColorSpacePage::ToComponent(const XAColor&, int32_t, double fraction) const { return fraction; }

// Fills the page from the pane's colour. The extras come before the rows, so a page such as the
// ICC one has its rows shown and labelled by the time the values go in.
void InspectorColorSpacePage::Refresh() {
  GText title;
  GetTitle(title);
  SetControlText(fTitle, title);
  RefreshExtras();
  const int32_t n = CountRows();
  double fractions[4] = {0, 0, 0, 0};
  GetFractions(fPane.GetColor(), fractions);
  // A colour with shading can be looked at but not edited here, so the sliders and fields are
  // disabled.
  const bool shading = fPane.HasShading();
  for (int32_t i = 0; i < n; ++i) {
    const InspectorColorRow& row = fRows[static_cast<size_t>(i)];
    EnableControl(row.slider, !shading);
    EnableControl(row.field, !shading);
    // Under a shading most pages show full values; the ICC page keeps its own.
    double x = shading && fFamily != kColorFamilyICCBased ? 1.0 : fractions[i];
    // Not a number here means that a component's range was empty, and casting it to a whole number
    // for the slider would be undefined.
    const bool known = std::isfinite(x);
    // The clamp applies to the slider alone; the field shows the value as it is. A fraction of
    // 0.25 gives 2500 and 25, while 1.2 gives 10000 and 120.
    SetControlValue(row.slider, known ? static_cast<int32_t>(std::clamp(x, 0.0, 1.0) * kSliderScale) : 0);
    // When IsSameColor is false the field is left empty instead of showing one value for differing
    // colours; the slider still follows the pane's colour.
    if (fPane.IsSameColor() && known)
      SetControlReal(row.field, x * 100, -1);
    else
      ClearControlText(row.field);
  }
}

// Turns a moved slider or an edited field into a new colour. The first row that owns the message
// handles it and ends the search; a message from another control changes nothing.
void InspectorColorSpacePage::OnControl(int32_t message) {
  // Guards against a message arriving while another family is on show, when the pane's colour
  // would not have the components this page expects.
  if (!IsCurrent()) return;
  for (int32_t i = 0; i < CountRows(); ++i) {
    const InspectorColorRow& row = fRows[static_cast<size_t>(i)];
    if (message != row.slider && message != row.field) continue;
    // Both controls lead to the same fraction: slider 2500 and field 25 give 0.25. The test for
    // not a number has to come before the clamp, whose comparisons would let such a value through.
    double x = message == row.slider ? GetControlValue(row.slider) / kSliderScale : GetControlReal(row.field) / 100;
    // Beyond the range is clamped; what is not a number gives 0.
    x = std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0);
    // Works on a copy and sets one component, so the others keep their exact values and are not
    // rounded through the slider's steps. The pane learns of the change through ApplyColor.
    XAColor color(fPane.GetColor());
    color.SetComponent(i, ToComponent(color, i, x));
    fPane.ApplyColor(color);
    return;
  }
}

// ---- the RGB pane ----

namespace {
// Hue, saturation and brightness (all 0..1) of an RGB colour, by the
// hexcone model, and back.
struct Hsv {
  double hue = 0, saturation = 0, brightness = 0;
};
// For (0.2, 0.6, 1) the spread is 0.8, so brightness is 1 and saturation 0.8; blue is highest, so
// h is (0.2 - 0.6) / 0.8 + 4 = 3.5 and the hue 3.5 / 6, about 0.583.
Hsv ToHsv(double r, double g, double b) {
  Hsv out;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  out.brightness = high;
  const double d = high - low;
  // Grays, or colours within 0.0001 of one, have no meaningful hue and keep hue and saturation 0.
  // With components of 0 or more this also keeps black from dividing by 0 below.
  if (d <= 0.0001) return out;
  out.saturation = d / high;
  double h = r == high ? (g - b) / d : g == high ? (b - r) / d + 2 : (r - g) / d + 4;
  // Happens when red is highest and blue exceeds green: (1, 0, 0.5) gives -0.5, which becomes 5.5,
  // a hue of about 0.917 just short of red.
  if (h < 0) h += 6;
  out.hue = h / 6;
  return out;
}
// Rebuilds the colour from one of six sectors of the hue circle. The hue must not be negative,
// since the sector is used as an index. Hue 3.5 / 6, saturation 0.8 and brightness 1 give sector 3
// with f 0.5, p 0.2 and q 0.6, so the row {p, q, v} returns (0.2, 0.6, 1).
void FromHsv(const Hsv& hsv, double rgb[3]) {
  const double v = hsv.brightness, s = hsv.saturation;
  if (s == 0) {
    rgb[0] = rgb[1] = rgb[2] = v;
    return;
  }
  double h = hsv.hue * 6;
  int sector = static_cast<int>(h);
  // A hue of exactly 1 is the same red as 0 but would give sector 6, past the end of the table.
  // The limit of 1 in the wheel page's number handling can produce it.
  if (sector >= 6) sector = 0, h = 0;
  const double f = h - sector, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  for (int i = 0; i < 3; ++i) rgb[i] = table[sector][i];
}
}  // namespace

// The RGB page's wheel: hue and saturation on the wheel, brightness on the
// vertical slider, the three as numbers in the fields.
class InspectorHuePage : public InspectorPage {
 public:
  enum : int32_t { kWheel = 71151, kBrightnessSlider = 71152, kHue = 71154, kSaturation = 71156, kBrightness = 71158 };
  // The parent panel is the colour-space pane, but the view is that of the RGB pane, so the wheel
  // appears inside the RGB frame.
  InspectorHuePage(InspectorColorSpacePane& pane, UIViewObject* rgbPaneView)
      : InspectorPage(pane, rgbPaneView, 71150), fPane(pane) {}
  // The value tested is the RGB pane's mode, not a colour family: 2 stands for the wheel.
  bool IsEnabled(int32_t mode) override { return mode == 2; }

 protected:
  // Converts the pane's RGB colour to hue, saturation and brightness at each refresh; the page
  // keeps none of them between calls. As on the slider pages, a shading disables the controls.
  void Refresh() override {
    double rgb[3] = {0, 0, 0};
    fPane.GetColor().GetComponents(rgb, 3);
    const Hsv hsv = ToHsv(rgb[0], rgb[1], rgb[2]);
    const bool shading = fPane.HasShading();
    for (int32_t id : {static_cast<int32_t>(kWheel), static_cast<int32_t>(kBrightnessSlider),
                       static_cast<int32_t>(kHue), static_cast<int32_t>(kSaturation),
                       static_cast<int32_t>(kBrightness)})
      EnableControl(id, !shading);
    if (auto* wheel = dynamic_cast<WheelButton*>(GetControl(kWheel))) wheel->SetWheelValue(hsv.hue, hsv.saturation, false);
    SetControlValue(kBrightnessSlider, static_cast<int32_t>(hsv.brightness * kSliderScale));
    if (fPane.IsSameColor()) {
      // The hue is shown from above -180 to 180 degrees: 0.917 reads as about -30, while 0.5 stays
      // 180. OnControl accepts the same signed form.
      SetControlReal(kHue, (hsv.hue > 0.5 ? hsv.hue - 1 : hsv.hue) * 360, -1);
      SetControlReal(kSaturation, hsv.saturation * 100, -1);
      SetControlReal(kBrightness, hsv.brightness * 100, -1);
    } else {
      for (int32_t id : {static_cast<int32_t>(kHue), static_cast<int32_t>(kSaturation),
                         static_cast<int32_t>(kBrightness)})
        ClearControlText(id);
    }
  }
  // Takes the present colour apart, replaces the part that belongs to the message and puts the
  // colour together again, so the other two parts carry over from the pane's colour.
  void OnControl(int32_t message) override {
    if (fPane.GetOwnerData() != kColorFamilyDeviceRGB) return;
    double rgb[3] = {0, 0, 0};
    XAColor color(fPane.GetColor());
    color.GetComponents(rgb, 3);
    Hsv hsv = ToHsv(rgb[0], rgb[1], rgb[2]);
    // A value above 1 is 1; a negative one goes round once, else 0.
    auto fraction = [](double x) {
      if (std::isnan(x)) return 0.0;
      if (x > 1) return 1.0;
      if (x < 0) x += 1;
      return x < 0 ? 0.0 : x;
    };
    switch (message) {
      case kWheel:
        if (auto* wheel = dynamic_cast<WheelButton*>(GetControl(kWheel))) wheel->GetWheelValue(hsv.hue, hsv.saturation);
        break;
      case kBrightnessSlider: hsv.brightness = fraction(GetControlValue(kBrightnessSlider) / kSliderScale); break;
      // A field value of -90 gives -0.25, which goes round to 0.75 and is shown again as -90. One
      // of 400 is limited to 1, which FromHsv treats as hue 0.
      case kHue: hsv.hue = fraction(GetControlReal(kHue) / 360); break;
      case kSaturation: hsv.saturation = fraction(GetControlReal(kSaturation) / 100); break;
      case kBrightness: hsv.brightness = fraction(GetControlReal(kBrightness) / 100); break;
      // Leaves before ApplyColor, so a message from another control does not write the colour
      // back.
      default: return;
    }
    FromHsv(hsv, rgb);
    color.SetComponents(rgb, 3);
    fPane.ApplyColor(color);
  }

 private:
  InspectorColorSpacePane& fPane;
};

namespace {
const GBytes kProductSection("Dorvane");
// The preference that keeps the RGB view: 1 for the sliders, 2 for the wheel.
constexpr int32_t kRGBModeKey = 15;

// The RGB sliders, using the base class for rows and edits. The 1 passed in the family's place is
// the RGB pane's mode, and the title id is 0 because the frame around the page carries the title.
class RGBSliderPage : public InspectorColorSpacePage {
 public:
  // Shown for the RGB pane's mode 1, inside the RGB pane's view.
  RGBSliderPage(InspectorColorSpacePane& pane, UIViewObject* rgbPaneView)
      : InspectorColorSpacePage(pane, pane, rgbPaneView, 71165, 1, 0,
                                {{71165, 71166, 71167, 71168, 71165, 7851},
                                 {71169, 71170, 71171, 71172, 71169, 7852},
                                 {71173, 71174, 71175, 71176, 71173, 7853}}) {}

 protected:
  // Leaves the title empty; InspectorRGBPane::Refresh writes the one for both views, with the
  // pattern prefix where needed.
  void GetTitle(GText&) override {}
  // The base test would compare the pane's family with this page's mode number, so the family is
  // tested directly.
  bool IsCurrent() override { return Pane().GetOwnerData() == kColorFamilyDeviceRGB; }
};
}  // namespace

// The RGB page: its rows as sliders (mode 1) or as a colour wheel (mode 2),
// the mode kept in the user's preferences.
class InspectorRGBPane : public InspectorPane {
 public:
  enum : int32_t { kDefinition = 71160, kTitle = 71163, kSwitch = 71161 };
  InspectorRGBPane(InspectorColorSpacePane& pane, UIViewObject* paneView)
      : InspectorPane(pane, paneView, kDefinition, 1), fPane(pane) {}
  bool IsEnabled(int32_t family) override { return family == kColorFamilyDeviceRGB; }

 protected:
  // Both views are made at once and the mode picks the one on show. Their parent view is this
  // pane's root view, while the colour comes from the colour-space pane.
  std::vector<UIPanel*> BuildChildren() override {
    return {new RGBSliderPage(fPane, GetRootView()), new InspectorHuePage(fPane, GetRootView())};
  }
  void Refresh() override {
    GText title = fPane.GetFamily() == kColorFamilyPattern ? Text(kPatternOnText) : GText();
    title.Append(Text(kTitle));
    SetControlText(kTitle, title);
    // The mode is read from the preferences at each refresh and not remembered here, so the stored
    // value decides.
    SetOwnerData(StoredMode(), false);
  }
  // Switches between sliders and wheel. The new mode has to be stored, since the next Refresh
  // reads it back from the preferences and would otherwise return to the old view.
  void OnControl(int32_t message) override {
    if (message != kSwitch) return;
    const int32_t mode = GetOwnerData() == 1 ? 2 : 1;
    GPrefs::Set(-2, kProductSection, kRGBModeKey, GText(mode));
    SetOwnerData(mode, false);
    Activate();
  }
  // The button names the view it leads to: mode 1 gives text 71161, "Show Wheel", and mode 2 gives
  // 71162, "Show Sliders".
  void OnOwnerDataChanged(int32_t mode) override { SetControlText(kSwitch, Text(kSwitch - 1 + mode)); }

 private:
  // A stored value other than 2 counts as 1, so an unexpected number falls back to the sliders and
  // the button text stays within its two entries.
  static int32_t StoredMode() {
    return GPrefs::Get(kProductSection, kRGBModeKey).ToInteger() == 2 ? 2 : 1;
  }
  InspectorColorSpacePane& fPane;
};

// Creates the pages with plain new and returns them without keeping a pointer, so their lifetime
// is in the caller's hands. The row numbers repeat those of the layouts above, and a new row has
// to be added in both places. RGB is the one entry here that is a pane with child pages.
std::vector<UIPanel*> BuildColorSpacePages(InspectorColorSpacePane& pane, UIViewObject* view) {
  return {
      new InspectorColorSpacePage(pane, pane, view, 71140, kColorFamilyDeviceGray, 71149,
                                  {{71141, 71142, 71143, 3, 71141, 7841}}),
      new InspectorRGBPane(pane, view),
      new InspectorColorSpacePage(pane, pane, view, 71180, kColorFamilyDeviceCMYK, 71199,
                                  {{71181, 71182, 71183, 3, 71181, 7831},
                                   {71184, 71185, 71186, 4, 71184, 7832},
                                   {71187, 71188, 71189, 5, 71187, 7833},
                                   {71190, 71191, 71192, 6, 71190, 7834}}),
      new SpotPage(pane, view),
      new CalibratedPage(pane, view, 71220, kColorFamilyCalGray, 71239, {{71221, 71222, 71223, 3, 71221, 7841}},
                         71225, 71229),
      new CalibratedPage(pane, view, 71240, kColorFamilyCalRGB, 71269,
                         {{71241, 71242, 71243, 3, 71241, 7851},
                          {71244, 71245, 71246, 4, 71244, 7852},
                          {71247, 71248, 71249, 5, 71247, 7853}},
                         71251, 71255),
      new LabPage(pane, view, 71270, kColorFamilyLab, 71289,
                  {{71271, 71272, 71273, 3, 71271, 7841},
                   {71274, 71275, 71276, 4, 71274, 7834},
                   {71277, 71278, 71279, 5, 71277, 7834}},
                  71281, 71285),
      new ICCColorPage(pane, view),
      new DeviceNPage(pane, view),
      new IndexedPage(pane, view),
      new PatternPage(pane, view),
      new InspectorICCTaggingPage(pane, view),
  };
}

// Enters the layouts, the English texts and the layout of the ICC tagging page, which
// BuildColorSpacePages also creates. A new layout table must be added to this list to be found by
// its id.
void RegisterColorSpacePageLayouts() {
  // The length travels with the table because the pair turns the array into a plain pointer, which
  // no longer knows its size. Spelling out std::pair for the first entry fixes the type for the
  // rest.
  for (const auto& [words, length] :
       {std::pair{kGrayPage, std::size(kGrayPage)}, {kRGBPane, std::size(kRGBPane)},
        {kRGBSliderPage, std::size(kRGBSliderPage)}, {kHuePage, std::size(kHuePage)},
        {kCMYKPage, std::size(kCMYKPage)}, {kSpotPage, std::size(kSpotPage)},
        {kCalGrayPage, std::size(kCalGrayPage)}, {kCalRGBPage, std::size(kCalRGBPage)},
        {kLabPage, std::size(kLabPage)}, {kICCPage, std::size(kICCPage)}, {kDeviceNPage, std::size(kDeviceNPage)},
        {kIndexedPage, std::size(kIndexedPage)}, {kPatternPage, std::size(kPatternPage)}})
    RegisterDefinition(words, static_cast<int32_t>(length), nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterICCTaggingPageLayout();
}
