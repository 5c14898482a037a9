/*
 * Picks the text runs of a document whose embedded font is, or is not, OpenType, and groups them
 * into report records by font name, level and mode. TestObject does the matching and recording; it
 * relies on BeginRun having emptied two lists shared by the whole class, because a position in the
 * font list doubles as the instance number of a record. Report later walks those records and turns
 * them into result lines, taking mode and font name from the record and not from the check object.
 * The remaining methods store the one setting and tie it to a popup in the editor.
 */
#include "operations/checks/XAVCheckEmbeddedFontOpenType.h"

#include <vector>

#include "operations/checks/CheckEditorControls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 493020;
constexpr uint32_t kNotOpenTypeNameText = 493021;
constexpr uint32_t kIsOpenTypeText = 309200;
constexpr uint32_t kNotOpenTypeText = 309201;
// TestObject writes both keys when it creates a record; Report and RecordMessage read them back.
constexpr int32_t kFontNameKey = 17;
constexpr int32_t kModeKey = 20;

const GStringTableEntry kTexts[] = {
    {493020, "Check Embedded Font is OpenType"},
    {493021, "Check Embedded Font is not OpenType"},
    {309200, "Embedded font %1 is OpenType"},
    {309201, "Embedded font %1 is not OpenType"},
    {493023, "Embedded font"},
    {493024, "must"},
    {493025, "must not"},
    {493027, "be OpenType"},
};
XAVCheckRegistration gRegistration("XAVCheckEmbeddedFontOpenType", [] { return static_cast<XAVOperation*>(new XAVCheckEmbeddedFontOpenType); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The editor: "Embedded font" "must" / "must not" "be OpenType".
constexpr int32_t kRulePopup = 1;
// The first of two consecutive text ids: popup item 0 shows 493024, item 1 shows 493025.
constexpr uint32_t kRuleTexts = 493024;
constexpr int32_t kEditorWords[] = {
    kClassView, 500166, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 10, 10, 85, 16,  2, 1, 493023,  0,
    kClassPopupMenu, kRulePopup,  30, 4, 100, 8, 80, 20,  7, 1, static_cast<int32_t>(kRuleTexts),  0,
    kClassCaption, 0,  30, 4, 190, 10, 100, 16,  2, 1, 493027,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The fonts reported in this run. Both modes write under one type code, so
// they share one list: an entry's position is the number of its record
// instance, and the mode is part of what makes an entry, so a font reported
// by a check of each mode gets a record of each.
struct FontEntry {
  GBytes name;
  int32_t level;
  bool reportNotOpenType;
};
std::vector<FontEntry>& Fonts() {
  static std::vector<FontEntry> fonts;
  return fonts;
}
// Entry indexes, the most recently used last.
std::vector<int32_t>& Order() {
  // Holds each position of Fonts() once, so an entry is moved by erasing it and appending it
  // again.
  static std::vector<int32_t> order;
  return order;
}

GText RecordMessage(const XACosDict& record) {
  bool notOpenType = false;
  record.GetBool(kModeKey, notOpenType);
  GText font;
  record.GetText(kFontNameKey, font);
  // The mode is taken from the record because records of both modes lie under the same type code.
  GText message = CheckText(notOpenType ? kNotOpenTypeText : kIsOpenTypeText);
  message.Format1(font);
  return message;
}
}  // namespace

void XAVCheckEmbeddedFontOpenType::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckEmbeddedFontOpenType::GetDescription(GText& out) const {
  out = CheckText(fReportNotOpenType ? kNotOpenTypeNameText : kNameText);
}

void XAVCheckEmbeddedFontOpenType::WriteProperties(XAVPropertyDictionary& dict,
                                                   XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fReportNotOpenType);
}

void XAVCheckEmbeddedFontOpenType::ReadProperties(const XAVPropertyDictionary& dict,
                                                  XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetBool(1, fReportNotOpenType);
}

// Both lists are emptied together, since Order() holds positions in Fonts(): an index left behind
// would point past the end of the emptied list.
void XAVCheckEmbeddedFontOpenType::BeginRun() {
  Fonts().clear();
  Order().clear();
}

void XAVCheckEmbeddedFontOpenType::TestObject(XANode& item, XARecordDatabase* report) {
  auto* run = dynamic_cast<XATextRun*>(&item);
  if (run == nullptr) return;
  const XAFont font = run->GetFont();
  if (!font.IsSet() || !font.IsEmbedded()) return;
  // With the flag true, an OpenType font compares true == true and is passed over, while another
  // embedded font compares false == true and is recorded.
  if (font.IsOpenType() == fReportNotOpenType) return;
  GText text;
  font.GetName(text);
  const GBytes name(text);
  const int32_t level = GetSeverity();
  std::vector<FontEntry>& fonts = Fonts();
  std::vector<int32_t>& order = Order();
  // In report data mode the search is skipped, so a hit gets a record of its own even if its font
  // is already listed.
  if (!IsReportDataMode()) {
    for (size_t k = order.size(); k-- > 0;) {
      const int32_t index = order[k];
      const FontEntry& entry = fonts[static_cast<size_t>(index)];
      if (entry.level != level || entry.reportNotOpenType != fReportNotOpenType || !(entry.name == name)) continue;
      XACosDict record = XACosDict::OpenChildAt(report, kCheckEmbeddedFontOpenTypeCode, index);
      WriteObjectEntry(record, *run, true);
      // The index was copied before the erase, so it is still valid here. With order 0, 1, 2 a hit
      // on 1 leaves 0, 2, 1, and the next run in the same font matches at the first step.
      order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
      order.push_back(index);
      return;
    }
  }
  // List entry and record are appended in the same call. That keeps position and instance number
  // equal; adding just one of them would send later hits to another font's record.
  fonts.push_back({name, level, fReportNotOpenType});
  order.push_back(static_cast<int32_t>(fonts.size() - 1));
  XACosDict record = XACosDict::OpenChild(report, kCheckEmbeddedFontOpenTypeCode, true);
  WriteObjectEntry(record, *run, true);
  record.SetText(kFontNameKey, text);
  record.SetBool(kModeKey, fReportNotOpenType);
}

bool XAVCheckEmbeddedFontOpenType::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckEmbeddedFontOpenTypeCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckEmbeddedFontOpenTypeCode, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    bool notOpenType = false;
    record.GetBool(kModeKey, notOpenType);
    GText font;
    record.GetText(kFontNameKey, font);
    writer.AddCountedResultWithText(SeverityTextOf(record), notOpenType ? kNotOpenTypeText : kIsOpenTypeText, font,
                                    OccurrencesOf(record), 1, ref.page + 1, ref);
    // The result stays true only if every record is a warning; with no records it is true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

void XAVCheckEmbeddedFontOpenType::GetReportName(XACosDict& record, GText& out) const {
  out = RecordMessage(record);
}

void XAVCheckEmbeddedFontOpenType::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckEmbeddedFontOpenType::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kRulePopup, kRuleTexts, 2);
  // "must be OpenType" is item 0 and means that fonts which are not OpenType get reported, hence
  // flag true gives 0.
  dialog.SetControlValue(kRulePopup, fReportNotOpenType ? 0 : 1);
}

void XAVCheckEmbeddedFontOpenType::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kRulePopup) fReportNotOpenType = dialog.GetControlValue(kRulePopup) == 0;
  dialog.Update();
}
