/*
 * Works out an object's rotation from its matrix, brings the angle near 0 by quarter turns and
 * records it if the remainder counts as rotated. TestObject supplies the angle and writes the
 * record, IsHit decides, and Report posts one counted line that links to the first hit. The
 * tolerance and the only-small switch travel through the property dictionary, where the version
 * decides whether they are read, and through the editor, where the switch also enables the
 * tolerance field.
 */
#include "operations/checks/XAVCheckRotatedObjects.h"

#include <cmath>

#include "foundation/base/GArray.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 410515;
constexpr uint32_t kResultText = 301118;
// Angles up to this many degrees count as unrotated, which absorbs rounding in the matrix and in
// atan2.
constexpr double kNoRotation = 0.005;

const GStringTableEntry kTexts[] = {
    {410515, "Check for Rotated Objects"},
    {410516, "Allow rotation of more then or equal to"},
    {410517, "\xB0"},
    {301118, "Image is rotated"},
    {111124, "Object is rotated over an angle that is not a multiple of 90\xB0"},
};
// The editor: only-small, the tolerance in whole degrees and its unit.
constexpr int32_t kToleranceSpin = 2, kOnlySmallBox = 3, kDegreeCaption = 4;
// No angle is further than 45 degrees from a multiple of 90, so a larger tolerance would have no
// meaning.
constexpr int32_t kMostTolerance = 45;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kFieldRight = 4020;
constexpr int32_t kEditorWords[] = {
    kClassView, 500116, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCheckBox, kOnlySmallBox,  30, 4, 0, 3, 230, 16,  2, 1, 410516,  0,
    kClassSpinValue, kToleranceSpin,  30, 4, 20, 25, 60, 22,  39, 3, 0, 0, 1,  3, 1, kFieldRight,  0,
    kClassCaption, kDegreeCaption,  30, 4, 85, 28, 20, 16,  2, 1, 410517,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

XAVCheckRegistration gRegistration("XAVCheckRotatedObjects",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckRotatedObjects(0, false)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

XAVCheckRotatedObjects::XAVCheckRotatedObjects(int32_t tolerance, bool onlySmall)
    : fTolerance(tolerance), fOnlySmall(onlySmall) {
  SetTypeCode(kCheckRotatedObjectsCode);
}

void XAVCheckRotatedObjects::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckRotatedObjects::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // The default settings behave just like version 1, so the list names that version alone. This
  // follows the base call so that nothing the base puts under the key replaces it.
  if (fTolerance == 0 && !fOnlySmall) {
    GArray<int32_t> versions;
    versions.Append(1);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(0, fTolerance);
  dict.SetBool(1, fOnlySmall);
}

void XAVCheckRotatedObjects::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  switch (GetStoredVersion(dict)) {
    // A version 1 store stands for the defaults, whatever the two keys hold. An unknown version
    // leaves the fields as they are.
    case 1:
      fTolerance = 0;
      fOnlySmall = false;
      break;
    case 2:
      dict.GetInt(0, fTolerance);
      dict.GetBool(1, fOnlySmall);
      break;
    default:
      break;
  }
}

bool XAVCheckRotatedObjects::IsHit(double angle, double& reduced) const {
  // The tolerance is widened by the rounding margin, then held between 0.005 and 45. With
  // tolerance 5, t is 5.005: 88 degrees becomes -2, and -178 becomes -88 and then 2, both hits for
  // only-small. An angle of 30 is not reduced and is a hit only without only-small.
  double t = fTolerance + kNoRotation;
  if (t < kNoRotation) t = kNoRotation;
  if (t > 45) t = 45;
  // An infinite or undefined angle is treated as 0 and so is never a hit; the loops below also
  // need a finite value to end.
  if (!std::isfinite(angle)) angle = 0;
  // atan2 gives at most 180 degrees either way: two steps at most.
  while (angle >= 0 && angle >= 90 - t) angle -= 90;
  while (angle < 0 && angle <= t - 90) angle += 90;
  reduced = angle;
  const double size = std::fabs(angle);
  return fOnlySmall ? (kNoRotation < size && size < t) : size > kNoRotation;
}

void XAVCheckRotatedObjects::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  if (element == nullptr) return;
  double m[6] = {1, 0, 0, 1, 0, 0};
  element->GetMatrixDoubles(m);
  double reduced = 0;
  // The first two matrix entries are the direction of the object's x axis. For {0, 2, -2, 0} atan2
  // gives 90 degrees, which reduces to 0 and is no hit, whatever the scale.
  if (!IsHit(std::atan2(m[1], m[0]) * 180 / M_PI, reduced)) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckRotatedObjectsCode, false);
  WriteObjectEntry(record, *element, true);
  record.SetReal(16, 0.0);
  record.SetReal(17, reduced);
}

bool XAVCheckRotatedObjects::Report(XACosDict& record, ReportWriter& writer) {
  XAObjectRef ref;
  FirstObjectRef(record, ref);
  // The page in the reference counts from 0, the one in the report from 1.
  writer.AddCountedResult(SeverityTextOf(record), kResultText, OccurrencesOf(record), 1, ref.page + 1, ref);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

void XAVCheckRotatedObjects::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckRotatedObjects::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kOnlySmallBox, fOnlySmall ? 1 : 0);
  dialog.SetControlNumber(kToleranceSpin, fTolerance);
  dialog.EnableControl(kToleranceSpin, fOnlySmall);
  dialog.EnableControl(kDegreeCaption, fOnlySmall);
}

void XAVCheckRotatedObjects::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kOnlySmallBox && control != kToleranceSpin) return;
  if (control == kOnlySmallBox) fOnlySmall = dialog.IsControlChecked(kOnlySmallBox);
  // The number is read for either control, as ToEditor writes the field again and would otherwise
  // drop a value just typed.
  fTolerance = GetControlInteger(dialog, kToleranceSpin, 0, kMostTolerance);
  // The field shows the tolerance as held, and follows only-small.
  ToEditor(dialog);
  dialog.Update();
}
