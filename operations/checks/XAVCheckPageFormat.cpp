/*
 * Checks whether a page box can be divided into whole columns and rows, and reports how many pages
 * cannot. TestObject measures the box and asks Fits once for the width and once for the height,
 * each only if its switch is on. A failing page gets a record, and Report turns the number of
 * records into a single line.
 */
#include "operations/checks/XAVCheckPageFormat.h"

#include <cmath>

#include "foundation/base/XARect.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kNameText = 492220;
constexpr uint32_t kResultText = 308416;
// Key numbers have a meaning per check: here 17 holds the page index as an integer, while the page
// dictionary checks keep the bounds as text under it.
constexpr int32_t kPageKey = 17;

const GStringTableEntry kTexts[] = {
    {492220, "Check Page Format"},
    {492223, "The Media Box Must Fit : "},
    {492224, "a Multiple of Columns"},
    {492225, "Column Width:"},
    {492226, "Column Spacing:"},
    {492227, "a Multiple of Rows"},
    {492228, "Row Height:"},
    {492229, "Row Spacing:"},
    {308416, "Page doesn't fit multiple of columns or rows (%1 x)"},
    {113123, "Page format is incorrect"},
};
XAVCheckRegistration gRegistration("XAVCheckPageFormat",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckPageFormat(XAVPageFormat{})); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

XAVCheckPageFormat::XAVCheckPageFormat(const XAVPageFormat& format) : fFormat(format) {
  SetTypeCode(kCheckPageFormatCode);
}

void XAVCheckPageFormat::GetName(GText& out) const { out = CheckText(kNameText); }

// The key numbers must match those in ReadProperties. The tolerance has no key, so reading leaves
// it at the value the object already has.
void XAVCheckPageFormat::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetReal(1, fFormat.columnWidth);
  dict.SetReal(2, fFormat.columnSpacing);
  dict.SetReal(3, fFormat.rowHeight);
  dict.SetReal(4, fFormat.rowSpacing);
  dict.SetBool(5, fFormat.checkRows);
  dict.SetBool(6, fFormat.checkColumns);
  dict.SetInt(7, fFormat.box);
}

void XAVCheckPageFormat::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetReal(1, fFormat.columnWidth);
  dict.GetReal(2, fFormat.columnSpacing);
  dict.GetReal(3, fFormat.rowHeight);
  dict.GetReal(4, fFormat.rowSpacing);
  dict.GetBool(5, fFormat.checkRows);
  dict.GetBool(6, fFormat.checkColumns);
  dict.GetInt(7, fFormat.box);
}

bool XAVCheckPageFormat::Fits(double length, double size, double spacing, double tolerance) {
  const double period = size + spacing;
  if (period == 0) return true;
  if (length < size - tolerance) return false;
  const double rest = length - size;
  // One-sided: just above a multiple fits, just below does not.
  return rest < 0 || !(std::fmod(rest, period) > tolerance);
}

void XAVCheckPageFormat::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  XARect box{0, 0, 0, 0};
  page->GetBox(fFormat.box, true, box);
  const bool columnsFail = fFormat.checkColumns && !Fits(box.right - box.left, fFormat.columnWidth,
                                                          fFormat.columnSpacing, fFormat.tolerance);
  const bool rowsFail =
      fFormat.checkRows && !Fits(box.top - box.bottom, fFormat.rowHeight, fFormat.rowSpacing, fFormat.tolerance);
  // A page that fails in both directions still gets one record, so the reported number counts
  // pages and not failed directions.
  if (!columnsFail && !rowsFail) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckPageFormatCode, true);
  WritePageEntry(record, item, true);
  record.SetInt(kPageKey, item.GetPageNumber());
}

bool XAVCheckPageFormat::Report(XACosDict& record, ReportWriter& writer) {
  GText line = CheckText(kResultText);
  // Three failing pages give "(3 x)" at the end of the line.
  line.Format1(GText(record.CountChildren(kCheckPageFormatCode)));
  writer.AddResult(SeverityTextOf(record), line);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
