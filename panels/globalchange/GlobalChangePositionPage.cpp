#include "panels/globalchange/GlobalChangePositionPage.h"

#include <cmath>

#include "operations/actions/XAVChangePageContents.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectPages.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/PanelLayoutMacros.h"
#include "panels/globalchange/GlobalChangePages.h"
#include "plugin/services/BuiltinStrings.h"
#include "session/XADocSession.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
PositionSettings gSettings;
// The value of key 8 of the page contents actions.
constexpr int32_t kBoxValue = 2;
constexpr double kTolerance = 0.001;

#define GROUP(id, x, y, w, h) kClassGroupBox, id, 30, 4, x, y, w, h, 2, 1, id, 25, 1, 1, 0
#define MODE(id, x, y) kClassRadioButton, id, 30, 4, x, y, 15, 15, 0
#define NUMBER(id, x, y, filter) kClassEditField, id, 30, 4, x, y, 70, 22, 5, 1, filter, 26, 1, 5, 0
#define CENTRED(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 15, 2, 1, text, 26, 1, 3, 0
#define UNIT(id, x, y) kClassCaption, id, 30, 4, x, y, 20, 15, 0
#define POPUP(id, x, y, w, list) kClassPopupMenu, id, 30, 4, x, y, w, 22, 7, 1, list, 0
constexpr int32_t kLayout[] = {
    GLOBAL_CHANGE_PAGE_VIEW(80600), 1,
    GROUP(80610, 5, 5, 325, 110), MODE(80611, 15, 5),
    LABEL(80612, 15, 30, 160, 80612), CENTRED(80625, 130, 30, 70, 80625), CENTRED(80626, 210, 30, 70, 80626),
    LABEL(80613, 25, 55, 100, 80613), NUMBER(80614, 130, 52, 5), NUMBER(80615, 210, 52, 5), UNIT(80616, 285, 55),
    LABEL(80617, 25, 80, 100, 80617), NUMBER(80618, 130, 77, 5), NUMBER(80619, 210, 77, 5), UNIT(80620, 285, 80),
    kClassGroupBox, 80621, 30, 4, 335, 5, 150, 53, 2, 1, 80812, 25, 1, 1, 26, 1, 3, 0,
    POPUP(80622, 345, 23, 130, 1300),
    GROUP(80630, 5, 125, 200, 190), MODE(80631, 15, 125),
    LABEL(80645, 20, 155, 80, 80642), POPUP(80646, 100, 151, 95, 80643),
    MODE(80632, 25, 182), LABEL(80633, 45, 182, 150, 80633),
    MODE(80634, 25, 207), LABEL(80635, 45, 207, 110, 80635),
    MODE(80636, 25, 232), LABEL(80637, 45, 232, 140, 80637),
    LABEL(80638, 45, 259, 20, 80638), NUMBER(80639, 60, 256, 6), LABEL(80640, 140, 259, 20, 80640),
    LABEL(80641, 45, 286, 20, 80641), NUMBER(80642, 60, 283, 6), LABEL(80643, 140, 286, 20, 80640),
    GROUP(80650, 210, 125, 200, 90), MODE(80651, 220, 125),
    MODE(80652, 230, 157), LABEL(80653, 250, 157, 110, 80653),
    MODE(80654, 230, 185), LABEL(80655, 250, 185, 110, 80655),
    GROUP(80660, 210, 225, 200, 90), MODE(80661, 220, 225),
    LABEL(80662, 225, 248, 75, 80662), NUMBER(80663, 305, 243, 5), LABEL(80664, 380, 248, 25, 80664),
    LABEL(80665, 225, 276, 80, 80642), POPUP(80666, 305, 273, 95, 80643),
    0};
#undef GROUP
#undef MODE
#undef NUMBER
#undef CENTRED
#undef UNIT
#undef POPUP

const GStringTableEntry kTexts[] = {
    {80610, "  Move Contents"}, {80612, "Move contents of ..."}, {80613, "odd pages by"}, {80617, "even pages by"},
    {80625, "X"},               {80626, "Y"},                    {80630, "  Scale Contents"},
    {80633, "Shrink to Fit"},   {80635, "Scale to Fit"},         {80637, "Scale contents to ..."},
    {80638, "X:"},              {80640, "%"},                    {80641, "Y:"},
    {80642, "Anchor point:"},   {80650, "  Flip Contents"},      {80653, "Flip Horizontal"},
    {80655, "Flip Vertical"},   {80660, "  Rotate Contents"},    {80662, "Angle:"},  {80664, "deg"},
};
const GStringTableEntry kAnchors[] = {
    {80643, "Center"}, {80644, "Lower Left"}, {80645, "Upper Left"}, {80646, "Lower Right"}, {80647, "Upper Right"}};

bool IsZero(const double move[2]) { return std::fabs(move[0]) < kTolerance && std::fabs(move[1]) < kTolerance; }
bool Equal(const double a[2], const double b[2]) {
  return std::fabs(a[0] - b[0]) < kTolerance && std::fabs(a[1] - b[1]) < kTolerance;
}

// The scope, then the odd or even pages unless the scope keeps only those,
// then the move.
void AppendMoveGroup(XAVActionSequence& sequence, const double move[2], bool odd, bool scopeKeepsThem) {
  const bool scoped = AddGlobalChangeScope(sequence, false);
  if (!scopeKeepsThem) {
    sequence.Append(new XAVSelectPages(3, odd, !odd));
    if (scoped) sequence.Append(new XAVSelectionOperator(kAndOperator));
  }
  sequence.Append(new XAVChangePageContents(move[0], move[1]));
}
}  // namespace

PositionSettings& GetPositionSettings() { return gSettings; }

void GlobalChangePositionPage::RegisterLayout() {
  RegisterDefinition(kLayout, nullptr);
  RegisterBuiltinTable("enUS", kTexts);
  RegisterBuiltinTable("Neutral", kAnchors);
}

bool GlobalChangePositionPage::IsComplete() {
  if (!GetCurrentDocumentSession()) return false;
  if (gSettings.mode == 2) return gSettings.scaleKind != 0;
  if (gSettings.mode == 3) return gSettings.flipKind != 0;
  return true;
}

void GlobalChangePositionPage::BuildOperations(XAVActionSequence& sequence) {
  const PositionSettings& s = gSettings;
  sequence.Clear();
  const XARect none{0, 0, 0, 0};
  switch (s.mode) {
    case 1:
      sequence.SetTypeCode(2016);
      if (Equal(s.oddMove, s.evenMove) && !IsZero(s.oddMove)) {
        AddGlobalChangeScope(sequence, false);
        sequence.Append(new XAVChangePageContents(s.oddMove[0], s.oddMove[1]));
        break;
      }
      if (!IsZero(s.oddMove) && !GlobalChangePalette::IsEvenOnly())
        AppendMoveGroup(sequence, s.oddMove, true, GlobalChangePalette::IsOddOnly());
      if (!IsZero(s.evenMove) && !GlobalChangePalette::IsOddOnly())
        AppendMoveGroup(sequence, s.evenMove, false, GlobalChangePalette::IsEvenOnly());
      break;
    case 2:
      sequence.SetTypeCode(2019);
      if (s.scaleKind == 3) {
        if (std::fabs(s.horizontal - 100) < kTolerance && std::fabs(s.vertical - 100) < kTolerance) break;
        AddGlobalChangeScope(sequence, false);
        sequence.Append(new XAVChangePageContents(s.horizontal * 0.01, s.vertical * 0.01, s.scaleAnchor, kBoxValue));
      } else if (s.scaleKind == 1 || s.scaleKind == 2) {
        AddGlobalChangeScope(sequence, false);
        sequence.Append(new XAVChangePageContents(s.scaleKind == 1 ? 6 : 8, s.scaleAnchor, none, kBoxValue));
      }
      break;
    case 3:
      sequence.SetTypeCode(2067);
      if (s.flipKind == 0) break;
      AddGlobalChangeScope(sequence, false);
      sequence.Append(new XAVChangePageContents(s.flipKind == 1 ? 10 : 11, 0, none, kBoxValue));
      break;
    default:
      sequence.SetTypeCode(2068);
      AddGlobalChangeScope(sequence, false);
      sequence.Append(new XAVChangePageContents(s.angle, s.rotationAnchor, kBoxValue));
      break;
  }
}

void GlobalChangePositionPage::OnViewCreated() {
  SetControlValue(kUnit, fUnits.GetUnit());
  SetControlReal(kHorizontal, gSettings.horizontal, 0);
  SetControlReal(kVertical, gSettings.vertical, 0);
  SetControlReal(kAngle, gSettings.angle, 0);
  SetControlValue(kScaleAnchor, gSettings.scaleAnchor);
  SetControlValue(kRotationAnchor, gSettings.rotationAnchor);
}

void GlobalChangePositionPage::Refresh() {
  const PositionSettings& s = gSettings;
  const int32_t modes[] = {kMoveMode, kScaleMode, kFlipMode, kRotateMode};
  for (int32_t i = 0; i < 4; ++i) SetControlValue(modes[i], s.mode == i + 1 ? 1 : 0);
  fUnits.SetPoints(kOddX, s.oddMove[0], 0, false);
  fUnits.SetPoints(kOddY, s.oddMove[1], 0, true);
  fUnits.SetPoints(kEvenX, s.evenMove[0], 0, false);
  fUnits.SetPoints(kEvenY, s.evenMove[1], 0, true);
  for (const int32_t id : {kOddX, kOddY, kEvenX, kEvenY}) EnableControl(id, s.mode == 1);
  const int32_t kinds[] = {kShrink, kFit, kPercent};
  for (int32_t i = 0; i < 3; ++i) {
    SetControlValue(kinds[i], s.scaleKind == i + 1 ? 1 : 0);
    EnableControl(kinds[i], s.mode == 2);
  }
  EnableControl(kScaleAnchor, s.mode == 2);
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
    case kUnit: fUnits.SetUnit(GetControlValue(id)); break;
    case kShrink: s.scaleKind = 1; break;
    case kFit: s.scaleKind = 2; break;
    case kPercent: s.scaleKind = 3; break;
    case kScaleAnchor: s.scaleAnchor = GetControlValue(id); break;
    case kHorizontal:
    case kVertical: {
      double& value = id == kHorizontal ? s.horizontal : s.vertical;
      value = GetControlReal(id);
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
  ActivatePalette();
}
