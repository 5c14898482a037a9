/*
 * Compares one info entry of a document, such as Title or Producer, with a text from the settings
 * and reports a match, or for the negative operators the lack of one. One class serves two forms:
 * the first looks for a single search text, the current one applies an operator to a
 * comma-separated list. The PDFWriter check is a first form check with its own type code.
 * TestObject fills the record differently for each form, and the report methods tell the forms
 * apart by the record, not by the object's settings.
 */
#include "operations/checks/XAVCheckInfoString.h"

#include <string>

#include "foundation/base/GTextUtils.h"
#include "foundation/base/UTF8Encoding.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kCompareKey = 16;
// The current form keeps the text it found under this key, the first form the position of the
// entry. The form of a record must therefore be settled before the key is read.
constexpr int32_t kFoundKey = 19;
constexpr int32_t kOperatorKey = 17;
constexpr int32_t kInfoKeyKey = 20;
constexpr int32_t kMatchCaseKey = 23;

// Entry names of the first form and of the current form.
const char* const kFirstFormKeys[] = {"Producer", "Title", "Subject", "Author", "Creator", "Keywords"};
// The order is tied to the texts from 492160 on, as fInfoKey picks from both: 5 reads position 4,
// "Producer", and names it with text 492159 + 5 = 492164. In the same way kFirstFormKeys follows
// the texts from 471355 on, counted from 0.
const char* const kCurrentKeys[] = {"Title", "Subject", "Author", "Keywords", "Producer", "Creator"};

const GStringTableEntry kTexts[] = {
    {410550, "Check if produced by PDFWriter"},
    {410551, "Check Info String"},
    {410552, "Check Document %1"},
    {410553, "Document %1 info string %2"},
    {410549, "Document %1 info string %2: %3"},
    {410554, "Log if:"},
    {471355, "Producer"},
    {471356, "Title"},
    {471357, "Subject"},
    {471358, "Author"},
    {471359, "Creator"},
    {471360, "Keywords"},
    {492154, "equals"},
    {492155, "does not equal"},
    {492156, "contains"},
    {492157, "does not contain"},
    {492159, "Match Case"},
    {492170, "Info Key"},
    {492171, "Operator method"},
    {492172, "Compare with"},
    {492173, "Enter a string"},
    {471980, "Document"},
    {471981, "must not"},
    {471982, "contain the string"},
    {471983, "exactly match"},
    {492160, "Title"},
    {492161, "Subject"},
    {492162, "Author"},
    {492163, "KeyWords"},
    {492164, "Producer"},
    {492165, "Creator"},
    {492174, "is empty"},
    {492175, "is not empty"},
    {111159, "Document info string is incorrect"},
    {111160, "Document was produced with Adobe PDFWriter"},
    {301126, "Document %1 is incorrect"},
    {301016, "Document is produced by Adobe PDFWriter"},
};
// The type of the third argument picks the constructor: a bool here gives the current form, a
// GText in the next registration the first form. With entry 5, operator 1 and no text, this
// prototype hits documents whose Producer is empty.
XAVCheckRegistration gInfo("XAVCheckInfoString",
                           [] { return static_cast<XAVOperation*>(new XAVCheckInfoString(5, 1, false, GText())); },
                           kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
// Variant 1 gives the PDFWriter type code. The texts were handed over by the registration above,
// so none are passed here.
XAVCheckRegistration gPDFWriter("XAVCheckInfoString", [] {
  return static_cast<XAVOperation*>(new XAVCheckInfoString(1, 0, GText("PDFWriter"), false));
}, nullptr, 0);

// The editors; both forms' layouts carry one id.
constexpr int32_t kEditorId = 500073;
// Current form: the entry, the operator, the comparison text, match case.
constexpr int32_t kInfoKeyPopup = 10, kOperatorPopup = 11, kCompareField = 20, kMatchCaseBox = 22;
// First of a run of text numbers that a popup shows in order; the other popup constants work
// alike. Popup positions start at 0, while fInfoKey and fOperator start at 1.
constexpr uint32_t kInfoKeyTexts = 492160;
constexpr uint32_t kOperatorTexts = 492154;
constexpr uint32_t kEnterTextText = 492173;
// First form: the entry, "contain the string" or "exactly match", the text.
constexpr int32_t kFieldPopup = 1, kMatchPopup = 2, kSearchField = 3;
constexpr uint32_t kFieldTexts = 471355;
constexpr uint32_t kMatchTexts = 471982;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kFieldLeft = 4010;
constexpr int32_t kDrawBox = 0x8;
constexpr int32_t kPrintingCharKeys = 3;
constexpr int32_t kCurrentFormWords[] = {
    kClassView, kEditorId, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 0, 250, 16,  2, 1, 410554,  0,
    kClassCaption, 1,  30, 4, 10, 22, 100, 16,  2, 1, 492170,  0,
    kClassPopupMenu, kInfoKeyPopup,  30, 4, 115, 20, 150, 22,  7, 1, kInfoKeyTexts,  0,
    kClassCaption, 2,  30, 4, 10, 46, 100, 16,  2, 1, 492171,  0,
    kClassPopupMenu, kOperatorPopup,  30, 4, 115, 44, 150, 22,  7, 1, kOperatorTexts,  0,
    kClassCaption, 21,  30, 4, 10, 70, 100, 16,  2, 1, 492172,  0,
    kClassEditField, kCompareField,  30, 4, 115, 68, 150, 22,  3, 1, kFieldLeft,  6, 1, kDrawBox,  0,
    kClassCheckBox, kMatchCaseBox,  30, 4, 10, 100, 150, 22,  2, 1, 492159,  0,
    0};
constexpr int32_t kFirstFormWords[] = {
    kClassView, kEditorId, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 3, 80, 16,  2, 1, 471980,  0,
    kClassPopupMenu, kFieldPopup,  30, 4, 85, 0, 80, 22,  7, 1, kFieldTexts,  0,
    kClassCaption, 0,  30, 4, 170, 3, 80, 16,  2, 1, 471981,  0,
    kClassPopupMenu, kMatchPopup,  30, 4, 0, 30, 120, 22,  7, 1, kMatchTexts,  0,
    kClassEditField, kSearchField,  30, 4, 130, 30, 150, 22,  5, 1, kPrintingCharKeys,  0,
    0};
constexpr XAVEditorTable kCurrentFormTable = MakeEditorTable(kCurrentFormWords);
constexpr XAVEditorTable kFirstFormTable = MakeEditorTable(kFirstFormWords);

// The typed items, trimmed, without empty ones, joined with ", ".
GText CompareItemsOf(const GText& typed) {
  // "alpha ,, beta " becomes "alpha, beta". Input of only commas and blanks becomes an empty text,
  // which turns the check into a test for an empty entry. As CurrentFormHits splits the result at
  // the commas again, an item cannot contain one.
  GTextArray items, kept;
  SplitText(typed, GText(","), items);
  for (int32_t i = 0; i < items.Count(); ++i) {
    GText item = *items.At(i);
    item.TrimLeft();
    item.TrimRight();
    if (!item.IsEmpty()) kept.Append(item);
  }
  GText joined;
  JoinTexts(kept, GText(", "), joined);
  return joined;
}

bool InRange(int32_t value, int32_t first, int32_t last) { return value >= first && value <= last; }

// Zero bytes at the end are cut off. Left on a search text, one would have to be matched too, and
// a text in the middle of a value would not be found.
std::string Utf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}
GText Upper(GText text) {
  text.MakeUpper();
  return text;
}
// Only the current form writes an operator, so its presence marks the form. A record without the
// key, or with -1 in it, counts as first form.
bool IsCurrentFormRecord(const XACosDict& record) {
  int32_t op = -1;
  return record.GetInt(kOperatorKey, op) && op != -1;
}
GText CurrentFormLine(const XACosDict& record) {
  GText compare;
  record.GetText(kCompareKey, compare);
  int32_t op = 0, key = 0;
  record.GetInt(kOperatorKey, op);
  record.GetInt(kInfoKeyKey, key);
  const GText keyText = InRange(key, 1, 6) ? CheckText(492159 + static_cast<uint32_t>(key)) : GText();
  // Without a comparison text, "equals" and "contains" both come down to "is empty", and their
  // opposites to "is not empty", in line with CurrentFormHits.
  if (compare.IsEmpty()) {
    GText line = CheckText(410553);
    line.Format2(keyText, CheckText(op == 2 || op == 4 ? 492175 : 492174));
    return line;
  }
  // Entry 5 with operator 3 and the text "abc" takes texts 492164 and 492156 and reads "Document
  // Producer info string contains: abc".
  GText line = CheckText(410549);
  line.Format3(keyText, InRange(op, 1, 4) ? CheckText(492154 + static_cast<uint32_t>(op - 1)) : GText(), compare);
  return line;
}
// Position 3 takes text 471358 and gives "Document Author is incorrect". A position outside 0 to 5
// leaves the name blank.
GText FirstFormLine(const XACosDict& record) {
  int32_t field = 0;
  record.GetInt(kFoundKey, field);
  GText line = CheckText(301126);
  line.Format1(InRange(field, 0, 5) ? CheckText(471355 + static_cast<uint32_t>(field)) : GText());
  return line;
}
}  // namespace

XAVCheckInfoString::XAVCheckInfoString(int32_t variant, int32_t fieldIndex, const GText& searchText, bool matchCase)
    : fFieldIndex(fieldIndex), fSearchText(searchText), fMatchCase(matchCase) {
  SetTypeCode(variant == 1 ? kCheckPDFWriterCode : kCheckInfoStringCode);
}

XAVCheckInfoString::XAVCheckInfoString(int32_t infoKey, int32_t op, bool matchCase, const GText& compareWith)
    : fMatchCase(matchCase), fInfoKey(infoKey), fOperator(op), fCompareWith(compareWith) {
  SetTypeCode(kCheckInfoStringCode);
}

void XAVCheckInfoString::GetName(GText& out) const {
  out = CheckText(GetTypeCode() == kCheckPDFWriterCode ? 410550 : 410551);
}

void XAVCheckInfoString::GetDescription(GText& out) const {
  if (GetTypeCode() == kCheckPDFWriterCode) {
    out = CheckText(410550);
    return;
  }
  out = CheckText(410552);
  // The bases differ because fInfoKey counts from 1 and fFieldIndex from 0: "Creator" is 492159 +
  // 6 in the current form and 471355 + 4 in the first.
  if (!IsFirstForm())
    out.Format1(InRange(fInfoKey, 1, 6) ? CheckText(492159 + static_cast<uint32_t>(fInfoKey)) : GText());
  else
    out.Format1(InRange(fFieldIndex, 0, 5) ? CheckText(471355 + static_cast<uint32_t>(fFieldIndex)) : GText());
}

// The fields of both forms are stored whichever one is in use. Key 3 serves both, though it means
// something different in each.
void XAVCheckInfoString::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fFieldIndex);
  dict.SetText(2, fSearchText);
  dict.SetBool(3, fMatchCase);
  dict.SetInt(4, fInfoKey);
  dict.SetText(5, fFoundValue);
  dict.SetInt(6, fOperator);
  dict.SetText(7, fCompareWith);
}

void XAVCheckInfoString::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  if (version != 1 && version != 2) return;
  dict.GetInt(1, fFieldIndex);
  dict.GetText(2, fSearchText);
  dict.GetBool(3, fMatchCase);
  // Version 1 settings end at key 3. The fields of the current form are reset so that nothing the
  // object held before is mixed with the settings read; -1 is no valid entry number.
  if (version == 1) {
    fInfoKey = -1;
    fFoundValue = GText();
    fOperator = 0;
    fCompareWith = GText();
    return;
  }
  dict.GetInt(4, fInfoKey);
  dict.GetText(5, fFoundValue);
  dict.GetInt(6, fOperator);
  dict.GetText(7, fCompareWith);
}

void XAVCheckInfoString::GetEditorTable(const XAVEditorTable** out) const {
  // The PDFWriter check has no editor, so callers must expect a null table.
  if (GetTypeCode() == kCheckPDFWriterCode) {
    *out = nullptr;
    return;
  }
  // The layout of the object's form is the one filed under the id.
  *out = IsFirstForm() ? &kFirstFormTable : &kCurrentFormTable;
  // Both layouts carry the same id, so the one used last has to give way when an object of the
  // other form is edited.
  ReplaceUIStringTable(**out);
}

void XAVCheckInfoString::ToEditor(UIDialog& dialog) const {
  if (IsFirstForm()) {
    SetPopupTexts(dialog, kFieldPopup, kFieldTexts, 6);
    SetPopupTexts(dialog, kMatchPopup, kMatchTexts, 2);
    dialog.SetControlValue(kFieldPopup, fFieldIndex);
    // In the first form fMatchCase chooses between "contain the string" (0) and "exactly match"
    // (1), not just whether case counts.
    dialog.SetControlValue(kMatchPopup, fMatchCase ? 1 : 0);
    dialog.SetControlText(kSearchField, fSearchText);
    return;
  }
  // An entry or operator outside the lists becomes the first one, which
  // the editor shows.
  auto* self = const_cast<XAVCheckInfoString*>(this);
  // This has to come before the values are set below, which take 1 off to get the popup position;
  // entry -1 would otherwise become -2.
  if (!InRange(fInfoKey, 1, 6)) self->fInfoKey = 1;
  if (!InRange(fOperator, 1, 4)) self->fOperator = 1;
  SetPopupTexts(dialog, kInfoKeyPopup, kInfoKeyTexts, 6);
  SetPopupTexts(dialog, kOperatorPopup, kOperatorTexts, 4);
  dialog.SetControlValue(kMatchCaseBox, fMatchCase ? 1 : 0);
  dialog.SetControlValue(kInfoKeyPopup, fInfoKey - 1);
  dialog.SetControlValue(kOperatorPopup, fOperator - 1);
  // An empty comparison text is shown as the prompt "Enter a string"; the setting itself stays
  // empty.
  dialog.SetControlText(kCompareField, fCompareWith.IsEmpty() ? CheckText(kEnterTextText) : fCompareWith);
}

// Takes over the one control that changed. Popup values outside the list are ignored, and a
// control the form does not know returns before the dialog is updated.
void XAVCheckInfoString::FromEditor(UIDialog& dialog, int32_t control) {
  const int32_t value = dialog.GetControlValue(control);
  GText typed;
  if (IsFirstForm()) {
    switch (control) {
      case kFieldPopup:
        if (InRange(value, 0, 5)) fFieldIndex = value;
        break;
      case kMatchPopup: fMatchCase = value == 1; break;
      case kSearchField: dialog.GetControlText(kSearchField, fSearchText); break;
      default: return;
    }
  } else {
    switch (control) {
      case kInfoKeyPopup:
        if (InRange(value, 0, 5)) fInfoKey = value + 1;
        break;
      case kOperatorPopup:
        if (InRange(value, 0, 3)) fOperator = value + 1;
        break;
      case kMatchCaseBox: fMatchCase = value != 0; break;
      case kCompareField:
        dialog.GetControlText(kCompareField, typed);
        // Stored in tidied form, so the report later shows the list with even spacing.
        fCompareWith = CompareItemsOf(typed);
        break;
      default: return;
    }
  }
  dialog.Update();
}

// Decides whether the found text is a hit. With the list "alpha, beta", the value "Beta 2" and
// case ignored, "BETA 2" contains "BETA" but equals no item, so operators 2 and 3 hit while 1 and
// 4 do not. The negative operators hit only if no item at all fits.
bool XAVCheckInfoString::CurrentFormHits(const GText& found) const {
  const GText expected = fMatchCase ? fCompareWith : Upper(fCompareWith);
  const GText value = fMatchCase ? found : Upper(found);
  // An empty list has no items to compare, so it is settled here by whether the entry is empty.
  if (expected.IsEmpty()) return fOperator == 1 || fOperator == 3 ? value.IsEmpty() : !value.IsEmpty();
  GTextArray items;
  SplitText(expected, GText(","), items);
  // The search runs over UTF-8 bytes. No character's bytes can begin inside another character
  // there, so a match is a match of whole characters.
  const std::string haystack = Utf8(value);
  bool equalsOne = false, containsOne = false;
  for (int32_t i = 0; i < items.Count(); ++i) {
    GText item = *items.At(i);
    item.TrimLeft();
    item.TrimRight();
    const std::string needle = Utf8(item);
    if (needle == haystack) equalsOne = true;
    // std::string::find reports an empty text as found in any string, so an empty item counts only
    // for an empty value.
    if (needle.empty() ? haystack.empty() : haystack.find(needle) != std::string::npos) containsOne = true;
  }
  switch (fOperator) {
    case 1: return equalsOne;
    case 2: return !equalsOne;
    case 3: return containsOne;
    case 4: return !containsOne;
    default: return false;
  }
}

void XAVCheckInfoString::TestObject(XANode& item, XARecordDatabase* report) {
  auto* document = dynamic_cast<XADocument*>(&item);
  if (document == nullptr) return;
  PDDoc doc = document->GetHostDocument();
  if (!IsFirstForm()) {
    // Cleared for each document, because an entry number outside 1 to 6 skips the lookup and would
    // leave the previous document's value in place. Such a number is tested as an empty entry.
    fFoundValue = GText();
    if (InRange(fInfoKey, 1, 6)) GetDocInfoTextByName(doc, GBytes(kCurrentKeys[fInfoKey - 1]), fFoundValue);
    if (!CurrentFormHits(fFoundValue)) return;
    XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
    WritePageEntry(record, item, true);
    record.SetText(kCompareKey, fCompareWith);
    record.SetText(kFoundKey, fFoundValue);
    // Besides the wording, this key later marks the record as one of the current form, so it must
    // be written.
    record.SetInt(kOperatorKey, fOperator);
    record.SetInt(kInfoKeyKey, fInfoKey);
    record.SetBool(kMatchCaseKey, fMatchCase);
    return;
  }
  // The PDFWriter check looks at Producer whatever fFieldIndex says, since stored settings may
  // hold another position.
  const int32_t field = GetTypeCode() == kCheckPDFWriterCode ? 0 : fFieldIndex;
  GText value;
  if (InRange(field, 0, 5)) GetDocInfoTextByName(doc, GBytes(kFirstFormKeys[field]), value);
  bool hit;
  // An exact match respects case and needs the whole value. Otherwise both sides are put in
  // capitals and searched: "PDFWriter" is found in "my pdfwriter 3". An empty search text is found
  // in every value.
  if (fMatchCase)
    hit = value == fSearchText;
  else
    hit = Utf8(Upper(value)).find(Utf8(Upper(fSearchText))) != std::string::npos;
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, item, true);
  record.SetText(kCompareKey, fSearchText);
  // The position goes in here, not the value, and no operator is written; that is how
  // FirstFormLine and IsCurrentFormRecord expect it.
  record.SetInt(kFoundKey, field);
}

// The record is asked before the type code, because both forms of the info string check share one
// code. What is left are PDFWriter records, named by the base class.
void XAVCheckInfoString::GetReportName(XACosDict& record, GText& out) const {
  if (IsCurrentFormRecord(record))
    out = CurrentFormLine(record);
  else if (GetTypeCode() == kCheckInfoStringCode)
    out = FirstFormLine(record);
  else
    XAVOperation::GetReportName(record, out);
}

bool XAVCheckInfoString::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    // Every record is asked, and one that is not a warning makes the result false; without records
    // it stays true.
    result = IsWarningRecord(record) && result;
    // The same order of tests as in GetReportName, so a record gets the same wording in both
    // places, apart from PDFWriter records, which take a fixed message here.
    if (IsCurrentFormRecord(record))
      writer.AddResult(SeverityTextOf(record), CurrentFormLine(record));
    else if (code == kCheckInfoStringCode)
      writer.AddResult(SeverityTextOf(record), FirstFormLine(record));
    else
      writer.AddResultMessage(SeverityTextOf(record), 301016);
  }
  EndCheckReport(writer);
  return result;
}
