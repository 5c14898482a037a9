#include "operations/checks/XAVCheckInfoString.h"

#include <string>

#include "foundation/base/GTextUtils.h"
#include "foundation/base/UTF8Encoding.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr int32_t kCompareKey = 16;
constexpr int32_t kFoundKey = 19;
constexpr int32_t kOperatorKey = 17;
constexpr int32_t kInfoKeyKey = 20;
constexpr int32_t kMatchCaseKey = 23;

// Entry names of the first form and of the current form.
const char* const kFirstFormKeys[] = {"Producer", "Title", "Subject", "Author", "Creator", "Keywords"};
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
XAVCheckRegistration gInfo("XAVCheckInfoString",
                           [] { return static_cast<XAVOperation*>(new XAVCheckInfoString(5, 1, false, GText())); },
                           kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVCheckRegistration gPDFWriter("XAVCheckInfoString", [] {
  return static_cast<XAVOperation*>(new XAVCheckInfoString(1, 0, GText("PDFWriter"), false));
}, nullptr, 0);

bool InRange(int32_t value, int32_t first, int32_t last) { return value >= first && value <= last; }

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
  if (compare.IsEmpty()) {
    GText line = CheckText(410553);
    line.Format2(keyText, CheckText(op == 2 || op == 4 ? 492175 : 492174));
    return line;
  }
  GText line = CheckText(410549);
  line.Format3(keyText, InRange(op, 1, 4) ? CheckText(492154 + static_cast<uint32_t>(op - 1)) : GText(), compare);
  return line;
}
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
  if (!IsFirstForm())
    out.Format1(InRange(fInfoKey, 1, 6) ? CheckText(492159 + static_cast<uint32_t>(fInfoKey)) : GText());
  else
    out.Format1(InRange(fFieldIndex, 0, 5) ? CheckText(471355 + static_cast<uint32_t>(fFieldIndex)) : GText());
}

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

bool XAVCheckInfoString::CurrentFormHits(const GText& found) const {
  const GText expected = fMatchCase ? fCompareWith : Upper(fCompareWith);
  const GText value = fMatchCase ? found : Upper(found);
  if (expected.IsEmpty()) return fOperator == 1 || fOperator == 3 ? value.IsEmpty() : !value.IsEmpty();
  GTextArray items;
  SplitText(expected, GText(","), items);
  const std::string haystack = Utf8(value);
  bool equalsOne = false, containsOne = false;
  for (int32_t i = 0; i < items.Count(); ++i) {
    GText item = *items.At(i);
    item.TrimLeft();
    item.TrimRight();
    const std::string needle = Utf8(item);
    if (needle == haystack) equalsOne = true;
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
    fFoundValue = GText();
    if (InRange(fInfoKey, 1, 6)) GetDocInfoTextByName(doc, GBytes(kCurrentKeys[fInfoKey - 1]), fFoundValue);
    if (!CurrentFormHits(fFoundValue)) return;
    XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
    WritePageEntry(record, item, true);
    record.SetText(kCompareKey, fCompareWith);
    record.SetText(kFoundKey, fFoundValue);
    record.SetInt(kOperatorKey, fOperator);
    record.SetInt(kInfoKeyKey, fInfoKey);
    record.SetBool(kMatchCaseKey, fMatchCase);
    return;
  }
  const int32_t field = GetTypeCode() == kCheckPDFWriterCode ? 0 : fFieldIndex;
  GText value;
  if (InRange(field, 0, 5)) GetDocInfoTextByName(doc, GBytes(kFirstFormKeys[field]), value);
  bool hit;
  if (fMatchCase)
    hit = value == fSearchText;
  else
    hit = Utf8(Upper(value)).find(Utf8(Upper(fSearchText))) != std::string::npos;
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, item, true);
  record.SetText(kCompareKey, fSearchText);
  record.SetInt(kFoundKey, field);
}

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
    result = IsWarningRecord(record) && result;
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
