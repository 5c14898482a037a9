/*
 * Compares the filters of each image with a set of forbidden filter bits and collects the hits by
 * filter kind. TestObject looks a kind up in gReportedFilterKinds, whose positions must match the
 * instance numbers of the records in the report, and either reopens that record or starts a new
 * one. The list belongs to the whole file, not to one object, and is emptied at both ends of a
 * run, since positions from an earlier report would point at the wrong records. Report then needs
 * only the flag and the text kept in each record.
 */
#include "operations/checks/XAVCheckImageFilters.h"

#include <vector>

#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/cos/XAFilter.h"
#include "pdfmodel/elements/XAImage.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kForbiddenKey = 17;
constexpr int32_t kFilterTextKey = 20;
constexpr int32_t kJPXBit = 256;
constexpr int32_t kFirstBoxBit = 4;  // CCITT fax

const GStringTableEntry kTexts[] = {
    {472160, "Check Image Filters"},
    {472161, "Document may not contain:"},
    {472167, "CCITT Fax"},
    {472168, "JPEG"},
    {472169, "ZIP"},
    {472170, "LZW"},
    {472171, "Run Length"},
    {472173, "Filter"},
    {472175, "JBIG2"},
    {472176, "JPEG2000"},
    {112088, "Image uses incorrect filters"},
    {301163, "Image with %1 found"},
    {301164, "Image without %1 found"},
};
// 508 is 4 + 8 + 16 + 32 + 64 + 128 + 256, every kind that has a box in the editor.
XAVCheckRegistration gRegistration("XAVCheckImageFilters",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckImageFilters(508)); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The editor: a check box per filter kind, its id the kind's bit, each
// followed by the kind's display name; ASCIIHex and ASCII85 have none.
constexpr int32_t kOtherPlatform = 4;
// The box's id is the filter bit itself, which lets ToEditor and FromEditor go from control to
// setting without a lookup table.
#define FILTER_ROW(bit, y, text)                                              \
  kClassCheckBox, bit, 30, 4, 20, y, 16, 16, 0, kClassCaption, 0, 30, 4, 37, y, 100, 16, 2, 1, text, 0
constexpr int32_t kEditorWords[] = {
    kClassView, 500053, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 0, 250, 16,  2, 1, 472161,  0,
    FILTER_ROW(8, 20, 472168),
    FILTER_ROW(16, 42, 472169),
    FILTER_ROW(32, 64, 472170),
    FILTER_ROW(4, 86, 472167),
    FILTER_ROW(64, 108, 472171),
    FILTER_ROW(128, 130, 472175),
    FILTER_ROW(kJPXBit, 152, 472176),
    0};
#undef FILTER_ROW
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The filter kinds reported in this run (0: no filter); the position is the
// record's instance.
std::vector<int32_t> gReportedFilterKinds;

class FilterKindsHook : public GModule {
 public:
  FilterKindsHook() { RegisterEditModuleHook(this); }
  void Init() override { SetStarted(true); }
  void Exit() override {
    gReportedFilterKinds.clear();
    SetStarted(false);
  }
};
FilterKindsHook gHook;
}  // namespace

XAVCheckImageFilters::XAVCheckImageFilters(int32_t forbiddenFilters) : fForbiddenFilters(forbiddenFilters) {
  SetTypeCode(kCheckImageFiltersCode);
}

void XAVCheckImageFilters::GetName(GText& out) const { out = CheckText(472160); }

void XAVCheckImageFilters::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fForbiddenFilters);
  // Without the JPEG2000 bit the settings mean the same to both versions, so they are marked as
  // readable by version 1.
  if ((fForbiddenFilters & kJPXBit) == 0) {
    GArray<int32_t> versions;
    versions.Append(1);
    dict.SetIntList(kVersionListKey, versions);
  }
}

void XAVCheckImageFilters::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Settings of a version other than 1 or 2 leave the set as it was. For version 1 the mask cuts
  // bit 256 and above: 508 would become 252.
  const int32_t version = GetStoredVersion(dict);
  if (version != 1 && version != 2) return;
  dict.GetInt(1, fForbiddenFilters);
  // The first version knew the filters up to JBIG2.
  if (version == 1) fForbiddenFilters &= 0xFF;
}

void XAVCheckImageFilters::BeginRun() { gReportedFilterKinds.clear(); }
void XAVCheckImageFilters::EndRun() { gReportedFilterKinds.clear(); }

void XAVCheckImageFilters::TestObject(XANode& item, XARecordDatabase* report) {
  auto* image = dynamic_cast<XAImage*>(&item);
  if (image == nullptr) return;
  GArray<int32_t> filters;
  image->GetFilters(filters);
  // Enters the image under one filter kind, 0 standing for no filter. If the first hit of a run is
  // kind 8 and the next is kind 16, they take positions 0 and 1, and a later image with kind 8
  // goes back to record 0.
  auto hit = [&](int32_t kind) {
    for (size_t i = 0; i < gReportedFilterKinds.size(); ++i) {
      if (gReportedFilterKinds[i] != kind) continue;
      XACosDict record = XACosDict::OpenChildAt(report, kCheckImageFiltersCode, static_cast<int32_t>(i));
      WriteObjectEntry(record, *image, true);
      return;
    }
    // The kind and its new record must be added together: a kind without a record, or a record
    // without a kind, would shift every later position.
    gReportedFilterKinds.push_back(kind);
    XACosDict record = XACosDict::OpenChild(report, kCheckImageFiltersCode, true);
    WriteObjectEntry(record, *image, true);
    // Report chooses between "with" and "without" by this flag. The text beside it is the kind's
    // display name followed by "Filter", or just "Filter" for kind 0, which reads "Image without
    // Filter found".
    record.SetInt(kForbiddenKey, kind != 0 ? 1 : 0);
    GText text;
    if (kind != 0) {
      FilterTypeDisplayName(text, kind);
      text.Append(GText(" "));
    }
    text.Append(CheckText(472173));
    record.SetText(kFilterTextKey, text);
  };
  // An empty set turns the check round: now the images that have no filter are the hits, and those
  // with one pass.
  if (fForbiddenFilters == 0) {
    if (filters.Count() == 0) hit(0);
    return;
  }
  // Each forbidden filter of a chain is a hit of its own, so an image packed with two of them
  // appears in two records.
  for (int32_t i = filters.Count(); i-- > 0;)
    if ((filters[i] & fForbiddenFilters) != 0) hit(filters[i]);
}

bool XAVCheckImageFilters::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckImageFiltersCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckImageFiltersCode, i);
    int32_t forbidden = 0;
    record.GetInt(kForbiddenKey, forbidden);
    GText filter;
    record.GetText(kFilterTextKey, filter);
    GText message = CheckText(forbidden == 1 ? 301163 : 301164);
    message.Format1(filter);
    AddObjectResult(writer, record, message);
    // Stays true only while every record is a warning, and is true when there are none.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

void XAVCheckImageFilters::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckImageFilters::ToEditor(UIDialog& dialog) const {
  // The loop value is both the filter bit and the id of its box.
  for (int32_t bit = 1; bit <= kJPXBit; bit <<= 1) dialog.SetControlValue(bit, (fForbiddenFilters & bit) != 0 ? 1 : 0);
}

// A power of two shares no bit with the number below it: 16 & 15 is 0 and passes, while 24 & 23 is
// 16 and is turned away. As one bit changes at a time, bits of the set that have no box survive
// any editing.
void XAVCheckImageFilters::FromEditor(UIDialog& dialog, int32_t control) {
  // Only the boxes' bits: ASCIIHex, ASCII85 and unknown filters have none.
  if (control < kFirstBoxBit || control > kJPXBit || (control & (control - 1)) != 0) return;
  if (dialog.IsControlChecked(control))
    fForbiddenFilters |= control;
  else
    fForbiddenFilters &= ~control;
  dialog.Update();
}
