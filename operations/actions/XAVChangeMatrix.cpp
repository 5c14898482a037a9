/*
 * Transforms page elements by a matrix and undoes this by applying the inverse, so no old geometry
 * is stored. ApplyNewValue derives fApplied from fMatrix, converting it once per page if fConvert
 * is set, and applies it to the element and then to its clip. Undo, redo and merging work from
 * fApplied, not fMatrix, so they need a successful ApplyNewValue first. The clip carry in fCarry
 * is created on first use and kept across elements until EndRun drops it.
 */
#include "operations/actions/XAVChangeMatrix.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "foundation/base/XARect.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr int32_t kMatrixKey = 1, kEditCodeKey = 2;
// Stands in when a dictionary has no edit code. ToolNameText has no case for it, so the general
// texts are shown.
constexpr int32_t kGeneralEditCode = 1002;
constexpr uint32_t kTransformNameText = 311004, kChangeMatrixText = 410355;

// The name text of a tool's edit code; 0 for the general transform.
uint32_t ToolNameText(int32_t editCode) {
  // The callers test for 0 and then choose their own fallback, which differs between GetName and
  // GetDescription.
  switch (editCode) {
    case 1065: return 311000;
    case 1066: return 311001;
    case 1068: return 311002;
    case 1069: return 311003;
    default: return 0;
  }
}

class ChangeMatrixRegistration : public GModule {
 public:
  ChangeMatrixRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeMatrix", [] {
      // With the identity, ApplyNewValue changes nothing, so a newly made operation has no effect
      // until it is given another matrix.
      static constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
      return static_cast<XAVOperation*>(new XAVChangeMatrix(kIdentity, 0, kGeneralEditCode));
    });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {311000, "Move Selection"},   {311001, "Scale Selection"},     {311002, "Rotate Selection"},
        {311003, "Shear Selection"},  {311004, "Transform Selection"}, {410355, "Change Matrix"},
        {111002, "Position and/or shape was adjusted"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeMatrixRegistration gRegistration;

// The inverse of a matrix whose determinant is not below the smallest.
bool Invert(const double m[6], double out[6]) {
  // On failure out stays unwritten. It must not be the same array as m, since m is still read
  // after the first results are stored.
  const double det = m[0] * m[3] - m[1] * m[2];
  if (std::fabs(det) < XAVChangeMatrix::kSmallestDeterminant) return false;
  out[0] = m[3] / det, out[1] = -m[1] / det, out[2] = -m[2] / det, out[3] = m[0] / det;
  // The shift must be undone in the scaled space. For {2, 0, 0, 2, 10, 0} the determinant is 4 and
  // out[4] is (0 - 20) / 4 = -5: x = 3 goes to 16, and 16 * 0.5 - 5 is 3 again.
  out[4] = (m[2] * m[5] - m[3] * m[4]) / det, out[5] = (m[1] * m[4] - m[0] * m[5]) / det;
  return true;
}

// a × b: a first, then b.
void Product(const double a[6], const double b[6], double out[6]) {
  // Collected in a local array first, so out may be one of the inputs; GiveNewValuesTo relies on
  // this.
  const double r[6] = {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                       a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
  std::copy(r, r + 6, out);
}
}  // namespace

XAVChangeMatrix::XAVChangeMatrix(const double matrix[6], int32_t mode, int32_t value, bool convert)
    : fMode(mode), fValue(value), fConvert(convert) {
  for (int i = 0; i < 6; ++i) fMatrix[i] = matrix[i];
  SetTypeCode(1002);
}

XAVChangeMatrix::XAVChangeMatrix(const ASFixedMatrix& matrix, bool convert, int32_t editCode)
    : fMode(0), fValue(editCode), fConvert(convert) {
  SetMatrixFromFixed(matrix);
  SetTypeCode(1002);
}

void XAVChangeMatrix::SetMatrixFromFixed(const ASFixedMatrix& m) {
  const ASFixed values[6] = {m.a, m.b, m.c, m.d, m.h, m.v};
  // In 16.16 fixed numbers 65536 is 1.0, so 98304 becomes 1.5. A double holds these quotients
  // exactly.
  for (int i = 0; i < 6; ++i) fMatrix[i] = values[i] / 65536.0;
}

bool XAVChangeMatrix::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  static constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
  if (element == nullptr || std::equal(fMatrix, fMatrix + 6, kIdentity)) return false;
  // Inside an edit the change must be undoable: a collapse is refused.
  // Outside one (objects transformed before they are added) it may flatten.
  const bool undoable = XAEditContext::Current() != nullptr;
  double unused[6];
  // Only the answer of Invert matters here. A matrix such as {1, 0, 0, 0, 0, 0} has determinant 0
  // and could not be undone.
  if (undoable && !Invert(fMatrix, unused)) return false;
  if (!fConvert) {
    std::copy(fMatrix, fMatrix + 6, fApplied);
  } else if (fConvertedPage == -1 || fConvertedPage != GetPageIndex()) {
    // Once per page, from the first element visited on it.
    std::copy(fMatrix, fMatrix + 6, fApplied);
    // Later elements on the page reuse this result. The -1 in the test above means that nothing
    // has been converted yet, so a page index of -1 is converted anew for each element.
    element->ToContainerSpace(fApplied);
    fConvertedPage = GetPageIndex();
  }
  // RestoreOldValue inverts fApplied, so the converted matrix has to pass the test as well as the
  // given one.
  if (undoable && !Invert(fApplied, unused)) return false;
  if (!fCarry) fCarry = std::make_shared<XAClipCarry>();
  if (element->IsMapped()) {
    // A path or text of a clip moves where it stands only when its whole
    // clip does and every element it cuts moves too. A clip shared with
    // elements that stay keeps its place for them; those that move carry a
    // moved copy of it.
    const XAContainer* content = PageContent();
    // Decided before the element is touched, so a refusal leaves it unchanged. PageContent gives
    // null outside an edit, so mapped elements are refused there.
    if (content == nullptr || !ClipPathMovesWhereItStands(*element, *content)) return false;
  }
  // The answer of the element tells about its patterns only; the element
  // itself has moved.
  element->ConcatMatrix(fApplied);
  // Remembers whether the clip was carried, so that undo and redo treat the clip only in that
  // case.
  fCarried = element->CarryClip(fApplied, fCarry.get());
  return true;
}

void XAVChangeMatrix::RestoreOldValue(XANode& node) {
  auto* element = node.AsElement();
  double inverse[6];
  // Every applied matrix was refused unless it could be inverted.
  if (element == nullptr || !Invert(fApplied, inverse)) return;
  // Follows the same order as ApplyNewValue: the element first, then its clip.
  element->ConcatMatrix(inverse);
  if (fCarried) element->CarryClip(inverse, fCarry.get());
}

void XAVChangeMatrix::ReapplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  // Uses the matrix already converted instead of deriving it again, so redo applies the same
  // transform as the first time or, after a merge, the combined one.
  element->ConcatMatrix(fApplied);
  if (fCarried) element->CarryClip(fApplied, fCarry.get());
}

const XAContainer* XAVChangeMatrix::PageContent() const {
  const XAEditContext* edit = XAEditContext::Current();
  const auto* page = edit != nullptr ? dynamic_cast<const XAPage*>(edit->FindPage(GetPageIndex())) : nullptr;
  // Null when there is no current edit, when the index leads to no XAPage, or when the page itself
  // has no content.
  return page != nullptr ? page->GetContent() : nullptr;
}

void XAVChangeMatrix::EndRun() {
  // Resetting alone would only drop this object's reference; clearing first also empties the carry
  // for other holders of the shared pointer.
  if (fCarry) fCarry->Clear();
  fCarry.reset();
}

void XAVChangeMatrix::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  auto* earlier = dynamic_cast<XAVChangeMatrix*>(&target);
  if (kind != kMergeChangeMatrix || earlier == nullptr) return;
  // The earlier matrix must come first. Scaling by 2 and then moving by 10 takes x = 3 to 16; the
  // other order would give 26. Afterwards one inverse undoes both steps.
  Product(earlier->fApplied, fApplied, earlier->fApplied);
}

void XAVChangeMatrix::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  GArray<double> matrix;
  // Rounds to 1/65536 away from zero on both sides, since trunc cuts toward zero: -0.1 gives
  // -6553.6, minus 0.5 and cut to -6554. Adding 0.5 instead would end at -6553.
  for (double v : fMatrix) matrix.Append(std::trunc(v * 65536 + (v < 0 ? -0.5 : 0.5)) / 65536);
  record.SetRealList(kRecordReferenceValueKey, matrix);
}

void XAVChangeMatrix::GetName(GText& out) const {
  const uint32_t tool = ToolNameText(fValue);
  CopyLocalizedText(tool != 0 ? tool : kTransformNameText, out);
}

void XAVChangeMatrix::GetDescription(GText& out) const {
  const uint32_t tool = ToolNameText(fValue);
  CopyLocalizedText(tool != 0 ? tool : kChangeMatrixText, out);
}

void XAVChangeMatrix::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Stores the matrix as given; fApplied depends on the page and is worked out again when the
  // operation is applied.
  dict.SetMatrix(kMatrixKey, fMatrix);
  dict.SetInt(kEditCodeKey, fValue);
}

void XAVChangeMatrix::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  double matrix[6];
  // Read through a local array, so a missing entry leaves the current matrix whole.
  if (dict.GetMatrix(kMatrixKey, matrix)) std::copy(matrix, matrix + 6, fMatrix);
  if (!dict.GetInt(kEditCodeKey, fValue)) fValue = kGeneralEditCode;
  // Forgets the earlier conversion; otherwise the same page would go on using fApplied from the
  // previous matrix.
  fConvertedPage = -1;
}
