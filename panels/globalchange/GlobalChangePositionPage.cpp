/*
 * Lets the user move, scale, flip or rotate page contents and translates the choice into sequence
 * steps. One file-level settings object holds the values of all four modes at once, with a mode
 * number saying which of them applies. OnControl changes that object, Refresh copies it to the
 * controls and enables those of the current mode, and BuildOperations reads it to append the scope
 * and the matching action. Moves are kept in points and pass through the unit fields on their way
 * to and from the screen.
 */
#include "panels/globalchange/GlobalChangePositionPage.h"

#include <cmath>

#include "operations/actions/XAVChangePageContents.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectPages.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XADocSession.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UILayoutBuilders.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// Mode is 1 move, 2 scale, 3 flip, 4 rotate. The scale kind is 1 shrink, 2 fit, 3 percent, and the
// flip kind is 1 horizontal, 2 vertical; 0 in either kind means nothing chosen yet.
PositionSettings gSettings;
// The value of key 8 of the page contents actions.
constexpr int32_t kBoxValue = 2;
// Serves both points and percentages: a move of 0.0004 points counts as none, and a scale of
// 100.0005 percent counts as unchanged.
constexpr double kTolerance = 0.001;

// Both anchor popups, 80646 and 80666, name string list 80643 and so share their entries. The two
// percentage fields use the positive number filter, while the moves and the angle use the plain
// number filter.
constexpr auto kLayout = bob::Layout(
    bob::View(80600, kGlobalChangeLanguage, {5, 30, 490, 320}, bob::State(bob::ControlState::kInvisible)),
    bob::GroupBox(80610, {5, 5, 325, 110}, bob::Text(80610), bob::Depth(bob::DepthFeel::kSunkenBorder)),
    bob::RadioButton(80611, {15, 5, 15, 15}), bob::Caption(80612, {15, 30, 112, 16}, bob::Text(80612)),
    bob::Caption(80625, {130, 30, 70, 15}, bob::Text(80625), bob::Justify(bob::Justification::kCentered)),
    bob::Caption(80626, {210, 30, 70, 15}, bob::Text(80626), bob::Justify(bob::Justification::kCentered)),
    bob::Caption(80613, {25, 55, 100, 16}, bob::Text(80613)),
    bob::Field(80614, {130, 52, 70, 22}, bob::Filter(bob::KeyFilter::kNumber),
               bob::Justify(bob::Justification::kRight)),
    bob::Field(80615, {210, 52, 70, 22}, bob::Filter(bob::KeyFilter::kNumber),
               bob::Justify(bob::Justification::kRight)),
    bob::Caption(80616, {285, 55, 20, 15}), bob::Caption(80617, {25, 80, 100, 16}, bob::Text(80617)),
    bob::Field(80618, {130, 77, 70, 22}, bob::Filter(bob::KeyFilter::kNumber),
               bob::Justify(bob::Justification::kRight)),
    bob::Field(80619, {210, 77, 70, 22}, bob::Filter(bob::KeyFilter::kNumber),
               bob::Justify(bob::Justification::kRight)),
    bob::Caption(80620, {285, 80, 20, 15}),
    bob::GroupBox(80621, {335, 5, 150, 53}, bob::Text(80812), bob::Depth(bob::DepthFeel::kSunkenBorder),
                  bob::Justify(bob::Justification::kCentered)),
    bob::PopupMenu(80622, {345, 23, 130, 22}, bob::StringList(1300)),
    bob::GroupBox(80630, {5, 125, 200, 190}, bob::Text(80630), bob::Depth(bob::DepthFeel::kSunkenBorder)),
    bob::RadioButton(80631, {15, 125, 15, 15}), bob::Caption(80645, {20, 155, 80, 16}, bob::Text(80642)),
    bob::PopupMenu(80646, {100, 151, 95, 22}, bob::StringList(80643)), bob::RadioButton(80632, {25, 182, 15, 15}),
    bob::Caption(80633, {45, 182, 150, 16}, bob::Text(80633)), bob::RadioButton(80634, {25, 207, 15, 15}),
    bob::Caption(80635, {45, 207, 110, 16}, bob::Text(80635)), bob::RadioButton(80636, {25, 232, 15, 15}),
    bob::Caption(80637, {45, 232, 140, 16}, bob::Text(80637)), bob::Caption(80638, {45, 259, 15, 16}, bob::Text(80638)),
    bob::Field(80639, {60, 256, 70, 22}, bob::Filter(bob::KeyFilter::kPositiveNumber),
               bob::Justify(bob::Justification::kRight)),
    bob::Caption(80640, {140, 259, 20, 16}, bob::Text(80640)), bob::Caption(80641, {45, 286, 15, 16}, bob::Text(80641)),
    bob::Field(80642, {60, 283, 70, 22}, bob::Filter(bob::KeyFilter::kPositiveNumber),
               bob::Justify(bob::Justification::kRight)),
    bob::Caption(80643, {140, 286, 20, 16}, bob::Text(80640)),
    bob::GroupBox(80650, {210, 125, 200, 90}, bob::Text(80650), bob::Depth(bob::DepthFeel::kSunkenBorder)),
    bob::RadioButton(80651, {220, 125, 15, 15}), bob::RadioButton(80652, {230, 157, 15, 15}),
    bob::Caption(80653, {250, 157, 110, 16}, bob::Text(80653)), bob::RadioButton(80654, {230, 185, 15, 15}),
    bob::Caption(80655, {250, 185, 110, 16}, bob::Text(80655)),
    bob::GroupBox(80660, {210, 225, 200, 90}, bob::Text(80660), bob::Depth(bob::DepthFeel::kSunkenBorder)),
    bob::RadioButton(80661, {220, 225, 15, 15}), bob::Caption(80662, {225, 248, 75, 16}, bob::Text(80662)),
    bob::Field(80663, {305, 243, 70, 22}, bob::Filter(bob::KeyFilter::kNumber),
               bob::Justify(bob::Justification::kRight)),
    bob::Caption(80664, {380, 248, 25, 16}, bob::Text(80664)),
    bob::Caption(80665, {225, 276, 80, 16}, bob::Text(80642)),
    bob::PopupMenu(80666, {305, 273, 95, 22}, bob::StringList(80643)), bob::EndView());

// Some texts serve several controls: "Anchor point:" (80642) labels captions 80645 and 80665, and
// "%" (80640) labels captions 80640 and 80643. Changing one entry changes each caption that uses
// it.
const GStringTableEntry kTexts[] = {
    {80610, "  Move Contents"}, {80612, "Move contents of ..."}, {80613, "odd pages by"}, {80617, "even pages by"},
    {80625, "X"},               {80626, "Y"},                    {80630, "  Scale Contents"},
    {80633, "Shrink to Fit"},   {80635, "Scale to Fit"},         {80637, "Scale contents to ..."},
    {80638, "X:"},              {80640, "%"},                    {80641, "Y:"},
    {80642, "Anchor point:"},   {80650, "  Flip Contents"},      {80653, "Flip Horizontal"},
    {80655, "Flip Vertical"},   {80660, "  Rotate Contents"},    {80662, "Angle:"},  {80664, "deg"},
};
// The popup's value is handed to the action unchanged as its anchor, so these entries must stay in
// step with the action's anchor codes.
const GStringTableEntry kAnchors[] = {
    {80643, "Center"}, {80644, "Lower Left"}, {80645, "Upper Left"}, {80646, "Lower Right"}, {80647, "Upper Right"}};

// Both components must be within the tolerance; a move of {0, 5} is a real move.
bool IsZero(const double move[2]) { return std::fabs(move[0]) < kTolerance && std::fabs(move[1]) < kTolerance; }
bool Equal(const double a[2], const double b[2]) {
  return std::fabs(a[0] - b[0]) < kTolerance && std::fabs(a[1] - b[1]) < kTolerance;
}

// The scope, then the odd or even pages unless the scope keeps only those,
// then the move.
void AppendMoveGroup(XAVActionSequence& sequence, const double move[2], bool odd, bool scopeKeepsThem) {
  // The scope is added again for each group, because the odd and the even move each need their own
  // selection ahead of them.
  const bool scoped = AddGlobalChangeScope(sequence, false);
  if (!scopeKeepsThem) {
    sequence.Append(new XAVSelectPages(3, odd, !odd));
    // Combines the scope with the odd or even selection, so a scope of pages 3 to 8 with odd
    // leaves 3, 5 and 7. Without a scope step there is a single selection and nothing to combine.
    if (scoped) sequence.Append(new XAVSelectionOperator(kAndOperator));
  }
  sequence.Append(new XAVChangePageContents(move[0], move[1]));
}
}  // namespace

PositionSettings& GetPositionSettings() { return gSettings; }


void GlobalChangePositionPage::RegisterLayout() {
  bob::RegisterLayout(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kAnchors);
}

// Scaling and flipping need a kind. Moving and rotating are accepted with any values, so a move
// page with all zeros is complete although it yields no steps.
bool GlobalChangePositionPage::IsComplete() {
  if (!GetCurrentDocumentSession()) return false;
  if (gSettings.mode == 2) return gSettings.scaleKind != 0;
  if (gSettings.mode == 3) return gSettings.flipKind != 0;
  return true;
}

// Starts from an empty sequence and gives it a type code that depends on the mode. Settings that
// would change nothing, such as a zero move, can leave the sequence without steps.
void GlobalChangePositionPage::BuildOperations(XAVActionSequence& sequence) {
  const PositionSettings& s = gSettings;
  sequence.Clear();
  const XARect none{0, 0, 0, 0};
  switch (s.mode) {
    case 1:
      sequence.SetTypeCode(2016);
      // Equal moves need no split by odd and even: {10, 0} for both gives the scope and one
      // action. Two zero moves fail this test and are then skipped by the two conditions below.
      if (Equal(s.oddMove, s.evenMove) && !IsZero(s.oddMove)) {
        AddGlobalChangeScope(sequence, false);
        sequence.Append(new XAVChangePageContents(s.oddMove[0], s.oddMove[1]));
        break;
      }
      // A group is left out when its move is zero or the scope excludes its pages. With odd {10,
      // 0}, even {-10, 0} and a scope of both kinds, two groups follow, one moving by 10 and one
      // by -10.
      if (!IsZero(s.oddMove) && !GlobalChangePalette::IsEvenOnly())
        AppendMoveGroup(sequence, s.oddMove, true, GlobalChangePalette::IsOddOnly());
      if (!IsZero(s.evenMove) && !GlobalChangePalette::IsOddOnly())
        AppendMoveGroup(sequence, s.evenMove, false, GlobalChangePalette::IsEvenOnly());
      break;
    case 2:
      sequence.SetTypeCode(2019);
      if (s.scaleKind == 3) {
        // Both directions must be near 100 to skip the step; 100 by 50 still scales.
        if (std::fabs(s.horizontal - 100) < kTolerance && std::fabs(s.vertical - 100) < kTolerance) break;
        AddGlobalChangeScope(sequence, false);
        // The fields hold percentages and the action takes factors, so 150 becomes 1.5.
        sequence.Append(new XAVChangePageContents(s.horizontal * 0.01, s.vertical * 0.01, s.scaleAnchor, kBoxValue));
      } else if (s.scaleKind == 1 || s.scaleKind == 2) {
        AddGlobalChangeScope(sequence, false);
        // Shrink to fit passes operation code 6 and scale to fit 8. Both use the chosen anchor and
        // the empty rectangle.
        sequence.Append(new XAVChangePageContents(s.scaleKind == 1 ? 6 : 8, s.scaleAnchor, none, kBoxValue));
      }
      break;
    case 3:
      sequence.SetTypeCode(2067);
      if (s.flipKind == 0) break;
      AddGlobalChangeScope(sequence, false);
      // Code 10 flips horizontally and 11 vertically; the anchor is fixed at 0, since this mode
      // offers no anchor control.
      sequence.Append(new XAVChangePageContents(s.flipKind == 1 ? 10 : 11, 0, none, kBoxValue));
      break;
    // Covers mode 4 and any value not listed above. The action is appended even for an angle of 0,
    // unlike a zero move or a scale of 100 percent.
    default:
      sequence.SetTypeCode(2068);
      AddGlobalChangeScope(sequence, false);
      sequence.Append(new XAVChangePageContents(s.angle, s.rotationAnchor, kBoxValue));
      break;
  }
}

// Fills the controls whose values Refresh does not set. A value added to the settings must be
// shown in one of the two methods, or a new view will not display it.
void GlobalChangePositionPage::OnViewCreated() {
  SetControlValue(kUnit, fUnits.GetUnit());
  SetControlReal(kHorizontal, gSettings.horizontal, 0);
  SetControlReal(kVertical, gSettings.vertical, 0);
  SetControlReal(kAngle, gSettings.angle, 0);
  SetControlValue(kScaleAnchor, gSettings.scaleAnchor);
  SetControlValue(kRotationAnchor, gSettings.rotationAnchor);
}

// Values of the inactive modes are still shown but their controls are disabled, so switching modes
// and back loses nothing.
void GlobalChangePositionPage::Refresh() {
  const PositionSettings& s = gSettings;
  const int32_t modes[] = {kMoveMode, kScaleMode, kFlipMode, kRotateMode};
  for (int32_t i = 0; i < 4; ++i) SetControlValue(modes[i], s.mode == i + 1 ? 1 : 0);
  // The stored moves are in points and are formatted here in the current unit, so a change of unit
  // alters the display and not the distance.
  fUnits.SetPoints(kOddX, s.oddMove[0], 0, false);
  fUnits.SetPoints(kOddY, s.oddMove[1], 0, true);
  fUnits.SetPoints(kEvenX, s.evenMove[0], 0, false);
  fUnits.SetPoints(kEvenY, s.evenMove[1], 0, true);
  for (const int32_t id : {kOddX, kOddY, kEvenX, kEvenY}) EnableControl(id, s.mode == 1);
  const int32_t kinds[] = {kShrink, kFit, kPercent};
  for (int32_t i = 0; i < 3; ++i) {
    // The array order matches the stored codes, position plus one: shrink 1, fit 2, percent 3.
    SetControlValue(kinds[i], s.scaleKind == i + 1 ? 1 : 0);
    EnableControl(kinds[i], s.mode == 2);
  }
  EnableControl(kScaleAnchor, s.mode == 2);
  // The percentages count only for kind 3, so they stay locked for the two fitting kinds even in
  // scale mode.
  EnableControl(kHorizontal, s.mode == 2 && s.scaleKind == 3);
  EnableControl(kVertical, s.mode == 2 && s.scaleKind == 3);
  SetControlValue(kFlipHorizontal, s.flipKind == 1 ? 1 : 0);
  SetControlValue(kFlipVertical, s.flipKind == 2 ? 1 : 0);
  EnableControl(kFlipHorizontal, s.mode == 3);
  EnableControl(kFlipVertical, s.mode == 3);
  EnableControl(kAngle, s.mode == 4);
  EnableControl(kRotationAnchor, s.mode == 4);
}

void GlobalChangePositionPage::OnControl(int32_t id) {
  PositionSettings& s = gSettings;
  switch (id) {
    case kMoveMode: s.mode = 1; break;
    case kRotateMode: s.mode = 4; break;
    case kScaleMode:
      s.mode = 2;
      // Entering the mode for the first time picks percent, which lets IsComplete succeed at once;
      // a kind chosen earlier is kept. Flip mode does the same with horizontal.
      if (s.scaleKind == 0) s.scaleKind = 3;
      break;
    case kFlipMode:
      s.mode = 3;
      if (s.flipKind == 0) s.flipKind = 1;
      break;
    case kOddX: s.oddMove[0] = fUnits.GetPoints(id); break;
    case kOddY: s.oddMove[1] = fUnits.GetPoints(id); break;
    case kEvenX: s.evenMove[0] = fUnits.GetPoints(id); break;
    case kEvenY: s.evenMove[1] = fUnits.GetPoints(id); break;
    // The unit lives in the unit field helper and not in the shared settings.
    case kUnit: fUnits.SetUnit(GetControlValue(id)); break;
    case kShrink: s.scaleKind = 1; break;
    case kFit: s.scaleKind = 2; break;
    case kPercent: s.scaleKind = 3; break;
    case kScaleAnchor: s.scaleAnchor = GetControlValue(id); break;
    case kHorizontal:
    case kVertical: {
      double& value = id == kHorizontal ? s.horizontal : s.vertical;
      value = GetControlReal(id);
      // Written as a negated comparison so that a NaN is caught too. An entry of 0 or -5 becomes
      // 0.01 percent, a factor of 0.0001, which keeps the scale above zero; the line below writes
      // the corrected value back to the field.
      if (!(value >= 0.01)) value = 0.01;
      SetControlReal(id, value, 0);
      break;
    }
    case kFlipHorizontal: s.flipKind = 1; break;
    case kFlipVertical: s.flipKind = 2; break;
    case kAngle: s.angle = GetControlReal(id); break;
    case kRotationAnchor: s.rotationAnchor = GetControlValue(id); break;
    default: return;
  }
  // Runs after any handled control, including one that set a value equal to the old one; unknown
  // ids return before it.
  ActivatePalette();
}
