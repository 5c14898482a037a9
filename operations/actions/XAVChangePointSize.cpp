/*
 * Gives a text run a new point size, either a fixed one or its present size plus an amount.
 * CaptureOld comes before Apply and turns an amount into a target size, so Apply only has to scale
 * towards fSize. Apply keeps the matrix it used in fScaling, and Restore multiplies by its
 * inverse. TakeSettingsFrom merges a later change into this one, so that a single undo covers
 * both.
 */
#include "operations/actions/XAVChangePointSize.h"

#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 1013;
constexpr int32_t kModeKey = 1;
constexpr int32_t kSizeKey = 2;
constexpr int32_t kModeControl = 1;
constexpr int32_t kSizeControl = 2;
// Sizes closer than this count as equal: a run at 12.005 points is left alone when 12 is asked
// for.
constexpr double kTolerance = 0.009;
// The editor: "to" or "by" (the texts after the caption's), the size and
// its unit.
constexpr int32_t kEditorWords[] = {
    kClassView, 500028, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 120, 16,  2, 1, 451200,  0,
    kClassPopupMenu, kModeControl,  30, 4, 135, 8, 60, 22,  18, 1, 451200,  0,
    kClassEditField, kSizeControl,  30, 4, 200, 8, 60, 22,  3, 1, 4020,  5, 1, kFilterNumber,  0,
    kClassCaption, 3,  30, 4, 265, 10, 25, 16,  2, 1, 451204,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);
// Below this size a run has no usable scale.
constexpr double kSmallestSize = 1.0 / 65536;

// Gives null for a node that is not a text run; the callers test for it and leave such a node
// unchanged.
XATextRun* Run(XANode& node) { return dynamic_cast<XATextRun*>(&node); }

// The size a run shows at, with its sized matrix.
double RunSize(const XATextRun& run, double matrix[6]) {
  run.GetSizedMatrix(matrix);
  return PointSizeOfMatrix(matrix);
}

// a followed by b.
void Concat(const double a[6], const double b[6], double out[6]) {
  // The result is built in a temporary because out may be one of the inputs: TakeSettingsFrom
  // passes fScaling as both a and out.
  const double r[6] = {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                       a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                       a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
  for (int i = 0; i < 6; ++i) out[i] = r[i];
}
}  // namespace

XAVChangePointSize::XAVChangePointSize(int32_t sizeMode, double size, int32_t mode)
    : XAVLightAction(mode), fSizeMode(sizeMode), fSize(size) {
  SetTypeCode(kTypeCode);
}

void XAVChangePointSize::GetName(GText& out) const { CopyLocalizedText(400165, out); }

void XAVChangePointSize::GetDescription(GText& out) const {
  CopyLocalizedText(400166, out);
  GText how;
  CopyLocalizedText(fSizeMode == kTo ? 400167 : 400168, how);
  out.Format2(how, GText(fSize, 2));
}

void XAVChangePointSize::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetInt(kModeKey, fSizeMode);
  store.SetReal(kSizeKey, fSize);
}

void XAVChangePointSize::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  if (!store.GetInt(kModeKey, fSizeMode)) fSizeMode = 0;
  if (!store.GetReal(kSizeKey, fSize)) fSize = 0;
}

void XAVChangePointSize::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangePointSize::ToEditor(UIDialog& editor) const {
  // The popup counts from 0 and the modes from 1; FromEditor adds the 1 again.
  editor.SetControlValue(kModeControl, fSizeMode - 1);
  editor.SetControlReal(kSizeControl, fSize, 0);
}

void XAVChangePointSize::FromEditor(UIDialog& editor, int32_t control) {
  if (control == kModeControl)
    fSizeMode = editor.GetControlValue(kModeControl) + 1;
  else if (control == kSizeControl)
    fSize = editor.GetControlReal(kSizeControl);
  else
    return;
  editor.Update();
}

bool XAVChangePointSize::TakeSettingsFrom(const XAVLightAction& other) {
  const auto* same = dynamic_cast<const XAVChangePointSize*>(&other);
  // Only changes of the same type and size mode are merged; otherwise nothing is altered and the
  // result is false.
  if (same == nullptr || same->GetTypeCode() != GetTypeCode() || same->fSizeMode != fSizeMode) return false;
  fSize = same->fSize;
  // This action's scaling comes first, then the later one. Going from 12 to 24 and on to 36 points
  // gives 2 * 1.5 = 3. With the origin at x = 100 the offsets -100 and -50 combine to -100 * 1.5 -
  // 50 = -200, which still keeps the origin fixed.
  Concat(fScaling, same->fScaling, fScaling);
  return true;
}

bool XAVChangePointSize::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  // A record without a count is reported as 0 rather than skipped.
  if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
  GText line;
  CopyLocalizedText(308140, line);
  line.Format1(GText(count));
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

void XAVChangePointSize::CaptureOld(XANode& node) {
  XATextRun* run = Run(node);
  if (run == nullptr || fSizeMode != kBy) return;
  double m[6];
  // Turns the amount into a target: 2 more on a 12-point run makes fSize 14. As fSize is
  // overwritten, a second call before Apply would add the run's size again.
  fSize += RunSize(*run, m);
}

int32_t XAVChangePointSize::Apply(XANode& node) {
  XATextRun* run = Run(node);
  if (run == nullptr) return 0;
  double m[6];
  const double current = RunSize(*run, m);
  // The first test also protects the division below. In both cases the result is 0 and neither the
  // run nor fScaling is touched.
  if (current < kSmallestSize || std::fabs(fSize - current) < kTolerance) return 0;
  const double k = fSize / current;
  // The run's origin stays where it is: the scaling is given in the space
  // the text lies in, as ConcatMatrix takes it, not in the run's own.
  double x = 0, y = 0;
  run->GetOrigin(x, y);
  // The offsets hold the origin in place. From 12 to 18 points k is 1.5; with x = 100 the offset
  // is -50, and 100 * 1.5 - 50 is 100 again.
  const double scaling[6] = {k, 0, 0, k, (1 - k) * x, (1 - k) * y};
  for (int i = 0; i < 6; ++i) fScaling[i] = scaling[i];
  run->ConcatMatrix(fScaling);
  return 3;
}

bool XAVChangePointSize::Restore(XANode& node) {
  XATextRun* run = Run(node);
  if (run == nullptr) return false;
  const double* s = fScaling;
  const double det = s[0] * s[3] - s[1] * s[2];
  double inverse[6] = {1, 0, 0, 1, 0, 0};
  // The determinant is k * k for a scaling made by Apply, so a k below 0.000016 counts as not
  // invertible. The inverse then stays the identity and the run keeps its present matrix.
  if (std::fabs(det) >= 2.56e-10) {
    inverse[0] = s[3] / det;
    inverse[1] = -s[1] / det;
    inverse[2] = -s[2] / det;
    inverse[3] = s[0] / det;
    // Undoes the offset as well: for k = 1.5 and an offset of -50 this gives 1.5 * 50 / 2.25,
    // about 33.3, which brings x = 100 back to 100.
    inverse[4] = (s[2] * s[5] - s[3] * s[4]) / det;
    inverse[5] = (s[1] * s[4] - s[0] * s[5]) / det;
  }
  run->ConcatMatrix(inverse);
  return true;
}

void XAVChangePointSize::ReportObject(XANode& node, XARecordDatabase* records) {
  if (records == nullptr) return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
  WriteEntry(node, record, true);
  // After CaptureOld fSize is the target size in either mode, so the record shows the size aimed
  // for and not the amount added.
  record.SetReal(kRecordReferenceValueKey, fSize);
}
