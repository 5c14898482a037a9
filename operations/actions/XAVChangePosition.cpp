/*
 * Moves selected objects by working out a plain translation and handing it to a temporary Change
 * Matrix command. When the selection moves as one, VisitPage has to run before the page's objects:
 * it measures them and leaves the shared translation in fGroupMatrix, which ApplyNewValue then
 * uses for each object. Otherwise ApplyNewValue takes the fixed offset or measures the object in
 * hand. The position and the offset are both stored, and fMoveTo picks the one in use.
 */
#include "operations/actions/XAVChangePosition.h"

#include <memory>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/XARect.h"
#include "operations/actions/XAVChangeMatrix.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReferencePointTexts.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"
#include "ui/toolkit/UnitField.h"

namespace {
constexpr int32_t kTypeCode = 2003;
constexpr int32_t kMoveToKey = 10, kReferenceKey = 11, kIndividualKey = 12, kPositionKey = 13, kOffsetKey = 14;
constexpr int32_t kOldModeKey = 1, kOldXKey = 2, kOldYKey = 3;
constexpr uint32_t kNameText = 471870, kMoveToText = 471871, kMoveByText = 471872,
                   kSummaryText = 308119;
// The value every move hands its Change Matrix command.
constexpr int32_t kMatrixValue = 1002;

// Built during static initialization through gRegistration, so the constructor only hooks in the
// module and the maker; the texts wait for Init.
class ChangePositionRegistration : public GModule {
 public:
  ChangePositionRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangePosition",
                      [] { return static_cast<XAVOperation*>(new XAVChangePosition(0, 0, 0, false)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {471870, "Change Position"},
        {471871, "Move %3 to (%1,%2)"},
        {471872, "Move by (%1,%2)"},
        {102003, "Change Position"},
        {112003, "Position was changed"},
        {122003, "Changing Position"},
        {308119, "Moved object (%1x)"},
    };
    RegisterReferencePointTexts();
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangePositionRegistration gRegistration;

// The bounds of the page's selected objects only.
class SelectedBounds : public XAVBoundsCollector {
 public:
  void ExecuteAnyGraphic(XAElement& e) override {
    if (e.TopBit()) XAVBoundsCollector::ExecuteAnyGraphic(e);
  }
  // A layer is put to the same selection test as a graphic object, in place of the base class's
  // own layer handling.
  void ExecuteLayer(XAElement& e) override { ExecuteAnyGraphic(e); }
};

XARect RectOf(const ASFixedRect& r) {
  return XARect{FixedToDouble(r.left), FixedToDouble(r.bottom), FixedToDouble(r.right), FixedToDouble(r.top)};
}

// Fills a matrix in the PDF order a, b, c, d, e, f: the identity in the first four and the shift
// in the last two, so size and angle stay as they are.
void Translation(double out[6], double dx, double dy) {
  out[0] = 1, out[1] = 0, out[2] = 0, out[3] = 1, out[4] = dx, out[5] = dy;
}
}  // namespace

XAVChangePosition::XAVChangePosition(int32_t referencePoint, double x, double y, bool individual)
    : fReferencePoint(referencePoint), fIndividual(individual), fPosition{x, y} {
  SetTypeCode(kTypeCode);
}

// Pass real doubles here: XAVChangePosition(5, 10) matches the other constructor better and means
// reference point 5 with x 10.
XAVChangePosition::XAVChangePosition(double dx, double dy) : fMoveTo(false), fIndividual(true), fOffset{dx, dy} {
  SetTypeCode(kTypeCode);
}

void XAVChangePosition::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVChangePosition::GetDescription(GText& out) const {
  GText x, y;
  UnitField::FormatValue(x, fMoveTo ? fPosition[0] : fOffset[0], 2);
  UnitField::FormatValue(y, fMoveTo ? fPosition[1] : fOffset[1], 2);
  if (!fMoveTo) {
    CopyLocalizedText(kMoveByText, out);
    out.Format2(x, y);
    return;
  }
  GText point;
  // A number outside 0 to 8, which a store can hold, leaves the point's text empty instead of
  // reaching past the nine texts.
  if (fReferencePoint >= 0 && fReferencePoint <= 8)
    CopyLocalizedText(kReferencePointTexts + static_cast<uint32_t>(fReferencePoint), point);
  CopyLocalizedText(kMoveToText, out);
  out.Format3(x, y, point);
}

void XAVChangePosition::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kMoveToKey, fMoveTo);
  dict.SetInt(kReferenceKey, fReferencePoint);
  dict.SetBool(kIndividualKey, fIndividual);
  dict.SetPoint(kPositionKey, fPosition);
  dict.SetPoint(kOffsetKey, fOffset);
}

void XAVChangePosition::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // WriteProperties writes key 10 even when the value is false, so its presence alone tells the
  // layouts apart. A value that cannot be read becomes false or 0 and does not keep what the
  // object held before.
  if (dict.Has(kMoveToKey)) {
    if (!dict.GetBool(kMoveToKey, fMoveTo)) fMoveTo = false;
    if (!dict.GetInt(kReferenceKey, fReferencePoint)) fReferencePoint = 0;
    if (!dict.GetBool(kIndividualKey, fIndividual)) fIndividual = false;
    if (!dict.GetPoint(kPositionKey, fPosition)) fPosition[0] = fPosition[1] = 0;
    if (!dict.GetPoint(kOffsetKey, fOffset)) fOffset[0] = fOffset[1] = 0;
    return;
  }
  // The older layout: one mode and one point for both uses.
  fIndividual = true;
  double x = 0, y = 0;
  if (!dict.GetReal(kOldXKey, x)) x = 0;
  if (!dict.GetReal(kOldYKey, y)) y = 0;
  fPosition[0] = fOffset[0] = x;
  fPosition[1] = fOffset[1] = y;
  int32_t mode = 0;
  if (!dict.GetInt(kOldModeKey, mode)) mode = 0;
  // Turns the old mode into a reference point: 0 upper left, 1 upper right, 2 centre, 3 lower
  // left, 4 lower right. Old mode 3, for example, gives point 1. A mode outside 0 to 5 leaves
  // fMoveTo and fReferencePoint as they were.
  static constexpr int32_t kPointOfMode[5] = {2, 4, 0, 1, 3};
  if (mode >= 0 && mode <= 4) {
    fMoveTo = true;
    fReferencePoint = kPointOfMode[mode];
  } else if (mode == 5) {
    fMoveTo = false;
    fReferencePoint = 1;
  }
}

void XAVChangePosition::VisitPage(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (!fMoveTo || fIndividual || page == nullptr) return;
  // Back to no movement before measuring: the matrix lasts from page to page, so a page without
  // selected bounds would otherwise keep the previous page's shift.
  Translation(fGroupMatrix, 0, 0);
  SelectedBounds bounds;
  if (XAContent* content = page->GetContent()) content->AcceptExecute(bounds);
  ASFixedRect box{};
  if (!bounds.GetBoundsRect(box)) return;
  XARect media{};
  page->GetMediaBox(media);
  XAPoint from{}, corner{};
  GetRectReferencePoint(from, RectOf(box), fReferencePoint, page->GetRotation());
  GetRectReferencePoint(corner, media, 1, page->GetRotation());
  // With the media box corner at (0, 0), a position of (100, 50) and the reference point at (30,
  // 20), the shift is (70, 30).
  Translation(fGroupMatrix, corner.x + fPosition[0] - from.x, corner.y + fPosition[1] - from.y);
}

bool XAVChangePosition::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  double m[6];
  int32_t mode = 0;
  if (!fMoveTo) {
    Translation(m, fOffset[0], fOffset[1]);
    mode = 1;
  } else if (fIndividual) {
    XAEditContext* edit = XAEditContext::Current();
    auto* page = dynamic_cast<XAPage*>(edit != nullptr ? edit->FindPage(element->GetPageNumber()) : nullptr);
    XARect media{0, 0, 0, 0};
    int32_t rotation = 0;
    // Without a page the media box stays all zero, so the position counts from the origin of the
    // coordinates.
    if (page != nullptr) {
      page->GetMediaBox(media);
      rotation = page->GetRotation();
    }
    double b[4];
    // Each object is measured on its own turn, so the reference points of the objects all land on
    // the same spot, however far apart they were.
    element->GetBoundingBox(b);
    XAPoint from{}, corner{};
    GetRectReferencePoint(from, XARect{b[0], b[1], b[2], b[3]}, fReferencePoint, rotation);
    GetRectReferencePoint(corner, media, 1, rotation);
    Translation(m, corner.x + fPosition[0] - from.x, corner.y + fPosition[1] - from.y);
  } else {
    // One matrix for all the objects keeps the distances within the selection.
    for (int i = 0; i < 6; ++i) m[i] = fGroupMatrix[i];
  }
  {
    XAVChangeMatrix move(m, mode, kMatrixValue);
    move.VisitGraphicObject(*element);
  }
  XAEditContext* edit = XAEditContext::Current();
  // The method returns false even after a move, so the entry is written here, provided the edit
  // has a report and this action is enabled.
  if (edit != nullptr && edit->GetReportTarget() != nullptr && IsEnabled())
    WriteReportEntry(node, edit->GetReportTarget());
  return false;
}

void XAVChangePosition::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
}

bool XAVChangePosition::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kSummaryText);
}
