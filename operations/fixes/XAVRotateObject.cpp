/*
 * Builds one rotation matrix for an element from its bounding box and the angle in degrees, then
 * applies it to the element and to its clip. The matrix and the clip result stay in the change
 * object. Undo and redo work from these two alone and never look at the angle or the box again, so
 * ApplyNewValue has to run on the same object first.
 */
#include "operations/fixes/XAVRotateObject.h"

#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/XARect.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 471480, kDescriptionText = 471481, kAngleText = 471482, kSummaryText = 308124;
constexpr int32_t kAngleKey = 1;
constexpr int32_t kAngleField = 1;
// The key filter that lets numbers through.
constexpr int32_t kNumberFilter = 5;

constexpr int32_t kEditorWords[] = {
    kClassView, kRotateObjectCode, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  1,
    kClassCaption, 0,  30, 4, 0, 10, 70, 16,  2, 1, kAngleText,  0,
    kClassEditField, kAngleField,  30, 4, 75, 10, 80, 22,  5, 1, kNumberFilter,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

class RotateObjectRegistration : public GModule {
 public:
  RotateObjectRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRotateObject",
                      [] { return static_cast<XAVOperation*>(new XAVRotateObject(90.0)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Rotate Object"},
        {kDescriptionText, "Rotate Object"},
        {kAngleText, "Angle:"},
        {112057, "Rotated object"},
        {kSummaryText, "Rotated oject (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RotateObjectRegistration gRegistration;
}  // namespace

XAVRotateObject::XAVRotateObject(double angle) : fAngle(angle) { SetTypeCode(kRotateObjectCode); }

void XAVRotateObject::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRotateObject::GetDescription(GText& out) const { CopyLocalizedText(kDescriptionText, out); }

void XAVRotateObject::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetReal(kAngleKey, fAngle);
}

void XAVRotateObject::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Settings without the angle key load as 0 degrees, not as the constructor's 90; the matrix is
  // then the identity.
  if (!dict.GetReal(kAngleKey, fAngle)) fAngle = 0;
}

void XAVRotateObject::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVRotateObject::ToEditor(UIDialog& editor) const { editor.SetControlReal(kAngleField, fAngle, 0); }

void XAVRotateObject::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kAngleField) fAngle = editor.GetControlReal(kAngleField);
  editor.Update();
}

bool XAVRotateObject::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  double box[4] = {0, 0, 0, 0};
  element->GetBoundingBox(box);
  // The mean of two opposite corners is the centre whichever corner comes first.
  const double cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
  const double t = fAngle * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
  // In PDF order (a b c d e f); the last two terms move the centre back to where it was after the
  // turn about the origin. With centre (100, 50) and 90 degrees they come to 150 and -50, so the
  // centre maps to itself and the point (110, 50) goes to (100, 60), a counter-clockwise turn.
  const double m[6] = {c, s, -s, c, cx - cx * c + cy * s, cy - cx * s - cy * c};
  for (int i = 0; i < 6; ++i) fMatrix[i] = m[i];
  element->ConcatMatrix(fMatrix);
  // The answer is kept because undo and redo must turn the clip exactly when this call did.
  fCarried = element->CarryClip(fMatrix, nullptr);
  return true;
}

void XAVRotateObject::RestoreOldValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  // A rotation with a shift has determinant 1, so the inverse exists for each angle.
  XAMatrix inverse = XAMatrix::FromArray(fMatrix);
  inverse.Invert();
  double m[6];
  inverse.ToArray(m);
  element->ConcatMatrix(m);
  // Turning back a clip that was never turned would shift it away from the element.
  if (fCarried) element->CarryClip(m, nullptr);
}

void XAVRotateObject::ReapplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  // Reuses the stored matrix: a box measured again could give another centre.
  element->ConcatMatrix(fMatrix);
  if (fCarried) element->CarryClip(fMatrix, nullptr);
}

bool XAVRotateObject::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kSummaryText);
}
