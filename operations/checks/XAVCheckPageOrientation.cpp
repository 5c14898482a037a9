/*
 * Classifies each page as portrait, landscape or neither and records those that break the chosen
 * mode. The "same orientation" mode makes the check stateful: the first page visited sets the
 * reference, and later pages are compared with it, so the order of visits matters. That state is
 * also written to and read from the properties. Report takes the mode from the record and posts
 * one line however many pages failed.
 */
#include "operations/checks/XAVCheckPageOrientation.h"

#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kNameText = 405345;
constexpr int32_t kModeKey = 17;

const GStringTableEntry kTexts[] = {
    {405345, "Check Page Orientation"},
    {405346, "Portrait"},
    {405347, "Landscape"},
    {405348, "same orientation"},
    {405355, "All pages must have following layout:"},
    {308460, "Not all pages have a portrait layout"},
    {308461, "Not all pages have a landscape layout"},
    {308462, "Not all pages have the same orientation"},
    {113164, "Page orientation is incorrect"},
};
XAVCheckRegistration gRegistration(
    "XAVCheckPageOrientation",
    [] { return static_cast<XAVOperation*>(new XAVCheckPageOrientation(kSameOrientationMode)); }, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

// A quarter turn swaps the visible sides, so a tall box is portrait only when upright. A 595 x 842
// box is portrait at 0 and landscape at 90; an 842 x 595 box is portrait at 90. Square boxes and
// rotations other than 0, 90, 180 and 270 have no orientation.
int32_t OrientationOf(const XARect& box, int32_t rotation) {
  const double h = box.top - box.bottom, w = box.right - box.left;
  if (h == w) return kNoOrientation;
  const bool upright = rotation == 0 || rotation == 180;
  const bool turned = rotation == 90 || rotation == 270;
  if (!upright && !turned) return kNoOrientation;
  return (h > w) == upright ? kPortrait : kLandscape;
}

// The three modes are consecutive numbers, which lets a range test stand for a list. A new mode
// outside 969 to 971 would need this test changed.
XAVCheckPageOrientation::XAVCheckPageOrientation(int32_t mode)
    : fMode(mode >= kPortraitMode && mode <= kSameOrientationMode ? mode : kSameOrientationMode) {
  SetTypeCode(kCheckPageOrientationCode);
}

void XAVCheckPageOrientation::GetName(GText& out) const { out = CheckText(kNameText); }

// Besides the mode, the keys carry the first page's state, so an object read back continues with
// the same reference page.
void XAVCheckPageOrientation::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fMode);
  dict.SetBool(2, fFirstPage);
  dict.SetInt(3, fFirstRotation);
  dict.SetReal(4, fFirstMediaBox.left);
  dict.SetReal(5, fFirstMediaBox.right);
  dict.SetReal(6, fFirstMediaBox.bottom);
  dict.SetReal(7, fFirstMediaBox.top);
  dict.SetInt(8, fFirstOrientation);
}

void XAVCheckPageOrientation::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fMode);
  dict.GetBool(2, fFirstPage);
  dict.GetInt(3, fFirstRotation);
  dict.GetReal(4, fFirstMediaBox.left);
  dict.GetReal(5, fFirstMediaBox.right);
  dict.GetReal(6, fFirstMediaBox.bottom);
  dict.GetReal(7, fFirstMediaBox.top);
  dict.GetInt(8, fFirstOrientation);
}

void XAVCheckPageOrientation::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  XARect media{0, 0, 0, 0};
  page->GetMediaBox(media);
  const int32_t rotation = page->GetRotation();
  const int32_t c = OrientationOf(media, rotation);
  const bool first = fFirstPage;
  if (first) {
    fFirstRotation = rotation;
    fFirstOrientation = c;
    fFirstMediaBox = media;
  }
  // A page without orientation fails both the portrait and the landscape mode. In the third mode
  // it fails only if the first page had an orientation, so a document of square pages has no hits.
  const bool hit = (fMode == kPortraitMode && c != kPortrait) || (fMode == kLandscapeMode && c != kLandscape) ||
                   (fMode == kSameOrientationMode && !first && c != fFirstOrientation);
  if (hit) {
    XACosDict record = XACosDict::OpenChild(report, kCheckPageOrientationCode, true);
    WritePageEntry(record, item, true);
    record.SetInt(kModeKey, fMode);
  }
  // Cleared after any page, hit or not, but not for items that are no page, since those return
  // earlier.
  fFirstPage = false;
}

bool XAVCheckPageOrientation::Report(XACosDict& record, ReportWriter& writer) {
  // The mode is the one stored with the hit, not this object's fMode; "same orientation" is the
  // fallback when the record gives none.
  int32_t mode = kSameOrientationMode;
  record.GetInt(kModeKey, mode);
  const uint32_t text = mode == kPortraitMode ? 308460 : mode == kLandscapeMode ? 308461 : 308462;
  writer.AddResultMessage(SeverityTextOf(record), text);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
