/*
 * Checks page boxes in three ways: one box against a required size or rectangle, all pages against
 * the size of the first, and the size difference between two boxes of a page. Each TestObject
 * measures through ReadBox and opens a record under its type code when the deviation reaches the
 * tolerance. Measurements are stored as text by Printed and PrintedRect, and the Report methods
 * that need them read them back with Parse. The size check alone carries state from page to page,
 * which BeginRun resets before a run.
 */
#include "operations/checks/XAVCheckPageBox.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/base/UnicodeEncoding.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/UnitField.h"

namespace {
constexpr int32_t kRequiredKey = 16;
// The content under this key depends on the check: the measured size or rectangle for a page box,
// the measured difference for a box pair, and the page number as an integer for the same size
// check.
constexpr int32_t kMeasuredKey = 17;
constexpr int32_t kOuterRectKey = 19;
// Page box records keep the page number here, while difference records keep the outer box number
// here and their page number under key 24. A reader must know the type of the record before using
// this value.
constexpr int32_t kPageOrOuterKey = 20;
constexpr int32_t kInnerKey = 23;
constexpr int32_t kDifferencePageKey = 24;

// A box differs from the required one by 5 points or more.
constexpr double kBoxTolerance = 5;
// Applies to width and height separately; a deviation of exactly 0.5 already counts as a different
// size.
constexpr double kSameSizeTolerance = 0.5;
// Much tighter than the other two: it leaves room for rounding in the subtractions, while a
// deviation of 0.01 is reported.
constexpr double kDifferenceTolerance = 0.001;

const GStringTableEntry kTexts[] = {
    {410540, "Check Page Box"},
    {400180, "Check Pages have Same Size"},
    {410415, "Check Differences in Page Boxes"},
    {111165, "Page size is incorrect"},
    {111192, "MediaBox differs from the requested size"},
    {111193, "MediaBox differs from the requested rectangle"},
    {111194, "CropBox differs from the requested size"},
    {111195, "CropBox differs from the requested rectangle"},
    {111196, "ArtBox differs from the requested size"},
    {111197, "ArtBox differs from the requested rectangle"},
    {111198, "TrimBox differs from the requested size"},
    {111199, "TrimBox differs from the requested rectangle"},
    {111200, "BleedBox differs from the requested size"},
    {111201, "BleedBox differs from the requested rectangle"},
    {111164, "Document's pages do not all have the same size"},
    {111203, "Difference between the asked page boxes is incorrect"},
    {111204, "Difference between BleedBox and TrimBox is incorrect"},
    {301025, "Page size %1 of page %2 is not equal to %3"},
    {301026, "CropBox size %1 of page %2 is not equal to %3"},
    {301029, "ArtBox size %1 of page %2 is not equal to %3"},
    {301027, "TrimBox size %1 of page %2 is not equal to %3"},
    {301028, "BleedBox size %1 of page %2 is not equal to %3"},
    {301030, "MediaBox rectangle %1 of page %2 is not equal to %3"},
    {301031, "CropBox rectangle %1 of page %2 is not equal to %3"},
    {301034, "ArtBox rectangle %1 of page %2 is not equal to %3"},
    {301032, "TrimBox rectangle %1 of page %2 is not equal to %3"},
    {301033, "BleedBox rectangle %1 of page %2 is not equal to %3"},
    {301024, "Not all pages in the document have the same size"},
    {301048, "Difference between BleedBox and TrimBox on page %1 is incorrect"},
    {301049, "Difference between %1 and %2 on page %3 is incorrect"},
    {81002, "Media Box"},
    {81003, "Crop Box"},
    {81004, "Art Box"},
    {81005, "Trim Box"},
    {81006, "Bleed Box"},
    {472000, "Size"},
    {472001, "Rectangle"},
    {472005, "Left"},
    {472006, "Right"},
    {472007, "Bottom"},
    {472008, "Top"},
    {472009, "Width"},
    {472010, "Height"},
    {472011, "The"},
    {472012, "of the"},
    {472013, "must be"},
    {471940, "The"},
    {471941, "must be"},
    {471942, "wider"},
    {471943, "higher"},
    {471944, "than the"},
};

// Builds a prototype with a zero rectangle, so the required width and height start at 0 as well.
XAVOperation* PageBox(int32_t kind, bool sizeOnly) { return new XAVCheckPageBox(kind, XARect{0, 0, 0, 0}, sizeOnly); }
// This registration brings the text table for all three checks; the ones below pass no table, so
// the texts are not registered again.
XAVCheckRegistration gDifferences1203("XAVCheckDifferencesInPageBoxes",
                                      [] { return static_cast<XAVOperation*>(new XAVCheckDifferencesInPageBoxes(2, 3, 0, 0)); },
                                      kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
// The pair 5 and 4 gets the bleed and trim type code in SetTypeCodeFromBoxes, and with it a
// message of its own.
XAVCheckRegistration gDifferences1204("XAVCheckDifferencesInPageBoxes",
                                      [] { return static_cast<XAVOperation*>(new XAVCheckDifferencesInPageBoxes(5, 4, 0, 0)); },
                                      nullptr, 0);
XAVCheckRegistration gBox1("XAVCheckPageBox", [] { return PageBox(1, false); }, nullptr, 0);
XAVCheckRegistration gBox2("XAVCheckPageBox", [] { return PageBox(1, true); }, nullptr, 0);
XAVCheckRegistration gBox3("XAVCheckPageBox", [] { return PageBox(2, false); }, nullptr, 0);
XAVCheckRegistration gBox4("XAVCheckPageBox", [] { return PageBox(2, true); }, nullptr, 0);
XAVCheckRegistration gBox5("XAVCheckPageBox", [] { return PageBox(3, false); }, nullptr, 0);
XAVCheckRegistration gBox6("XAVCheckPageBox", [] { return PageBox(3, true); }, nullptr, 0);
XAVCheckRegistration gBox7("XAVCheckPageBox", [] { return PageBox(4, false); }, nullptr, 0);
XAVCheckRegistration gBox8("XAVCheckPageBox", [] { return PageBox(4, true); }, nullptr, 0);
XAVCheckRegistration gBox9("XAVCheckPageBox", [] { return PageBox(5, false); }, nullptr, 0);
XAVCheckRegistration gBox10("XAVCheckPageBox", [] { return PageBox(5, true); }, nullptr, 0);
XAVCheckRegistration gBox11("XAVCheckPageBox", [] { return PageBox(kPageSizeBoxKind, true); }, nullptr, 0);
XAVCheckRegistration gSameSize("XAVCheckPagesHaveSameSize",
                               [] { return static_cast<XAVOperation*>(new XAVCheckPagesHaveSameSize); }, nullptr, 0);

// The numbers run media, crop, art, trim, bleed. Type codes and the name texts from 81002 on are
// computed from this order.
bool IsBoxNumber(int32_t box) { return box >= 1 && box <= 5; }

// The box with the clip flag: limited to the media box, an absent art, trim
// or bleed box read as the crop box. Zeros for a box number the page model
// does not know.
XARect ReadBox(XAPage& page, int32_t box) {
  XARect rect{0, 0, 0, 0};
  if (box == kPageSizeBoxKind)
    page.GetMediaBox(rect);
  else if (IsBoxNumber(box))
    page.GetBox(box, true, rect);
  return rect;
}

GText Printed(const char* format, double a, double b) {
  char text[128];
  // Printed with "%lf" each number gets six decimals, for example "612.000000 792.000000".
  // snprintf cuts off what does not fit and still ends the text.
  std::snprintf(text, sizeof text, format, a, b);
  return GText(text);
}
GText PrintedRect(const XARect& r) {
  char text[160];
  // "%g" keeps six significant digits, so 841.8898 is stored as 841.89. The order left, bottom,
  // right, top is the one Report relies on after Parse.
  std::snprintf(text, sizeof text, "%g %g %g %g", r.left, r.bottom, r.right, r.top);
  return GText(text);
}
// Gives ASCII bytes, which is enough for the digits, signs, points and spaces of the number texts.
// A missing entry gives an empty string, from which Parse makes zeros.
std::string Utf8(const XACosDict& record, int32_t key) {
  GText text;
  if (!record.GetText(key, text)) return {};
  GBytes bytes;
  text.ConvertTo(bytes, ASCIIEncoding::Instance());
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
}
// Up to n numbers of a record's text; the rest 0.
void Parse(const XACosDict& record, int32_t key, double* out, int n) {
  // sscanf stops at the first part that is no number and leaves the remaining outputs untouched,
  // so they need a value beforehand. For any n other than 2 it may write four numbers, and out
  // must have room for them.
  for (int i = 0; i < n; ++i) out[i] = 0;
  const std::string text = Utf8(record, key);
  if (n == 2)
    std::sscanf(text.c_str(), "%lf %lf", &out[0], &out[1]);
  else
    std::sscanf(text.c_str(), "%lf %lf %lf %lf", &out[0], &out[1], &out[2], &out[3]);
}
int32_t IntOf(const XACosDict& record, int32_t key) {
  int32_t value = 0;
  record.GetInt(key, value);
  return value;
}

// The codes follow the box numbers but the texts do not: art is 1196 with text 301029, while trim
// is 1198 with 301027. An offset would therefore pick wrong texts. Page size and media box size
// share 301025, and 0 means that there is no text.
uint32_t PageBoxTextOf(int32_t code) {
  switch (code) {
    case 1165:
    case 1192: return 301025;
    case 1194: return 301026;
    case 1196: return 301029;
    case 1198: return 301027;
    case 1200: return 301028;
    case 1193: return 301030;
    case 1195: return 301031;
    case 1197: return 301034;
    case 1199: return 301032;
    case 1201: return 301033;
    default: return 0;
  }
}
// From 1192 to 1201 each box has an even code for its size, followed by an odd one for its
// rectangle: 1194 is the crop box size, 1195 the crop box rectangle. The page size code 1165 is
// odd and needs its own test.
bool IsSizeCode(int32_t code) { return code == 1165 || (code >= 1192 && code <= 1201 && code % 2 == 0); }

// page is the zero-based number from the record; the reports add 1 just for display.
void PageLocation(XAObjectRef& ref, int32_t page, double left, double bottom, double right, double top) {
  GArray<int32_t> none;
  ref.Build(page, none, none, none, left, bottom, right, top);
}
}  // namespace

// ---- Page box ------------------------------------------------------------------

XAVCheckPageBox::XAVCheckPageBox(int32_t boxKind, const XARect& rect, bool sizeOnly)
    : fBoxKind(boxKind),
      fRequiredRect(rect),
      fRequiredWidth(rect.right - rect.left),
      fRequiredHeight(rect.top - rect.bottom),
      fSizeOnly(sizeOnly) {
  // Needs the box kind and the size flag, both set by the initializers above.
  SetTypeCodeFromSettings();
}

// Box 3 with a required rectangle gives 1192 + 2 * 2 + 1 = 1197, the art box rectangle code; with
// a size it gives 1196. An unknown box kind leaves the type code as it was. IsSizeCode and
// PageBoxTextOf depend on this numbering.
void XAVCheckPageBox::SetTypeCodeFromSettings() {
  if (fBoxKind == kPageSizeBoxKind)
    SetTypeCode(kCheckPageSizeCode);
  else if (IsBoxNumber(fBoxKind))
    SetTypeCode(1192 + 2 * (fBoxKind - 1) + (fSizeOnly ? 0 : 1));
}

void XAVCheckPageBox::GetName(GText& out) const { out = CheckText(410540); }

void XAVCheckPageBox::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fBoxKind);
  dict.SetBool(2, fSizeOnly);
  // Left, bottom, right, top: ReadProperties puts the array back into an XARect in the same order.
  const double rect[4] = {fRequiredRect.left, fRequiredRect.bottom, fRequiredRect.right, fRequiredRect.top};
  dict.SetRect(3, rect);
  const double size[2] = {fRequiredWidth, fRequiredHeight};
  dict.SetSize(4, size);
}

void XAVCheckPageBox::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fBoxKind);
  dict.GetBool(2, fSizeOnly);
  double rect[4];
  // Rectangle and size are read independently, and one that cannot be read keeps its present
  // value. The size is not derived from the rectangle again, so the two may disagree; fSizeOnly
  // decides which of them counts.
  if (dict.GetRect(3, rect)) fRequiredRect = XARect{rect[0], rect[1], rect[2], rect[3]};
  double size[2];
  if (dict.GetSize(4, size)) {
    fRequiredWidth = size[0];
    fRequiredHeight = size[1];
  }
}

void XAVCheckPageBox::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  const XARect box = ReadBox(*page, fBoxKind);
  const double width = box.right - box.left, height = box.top - box.bottom;
  // The limit itself fails: against a required width of 595, a measured 599.9 passes and 600 does
  // not.
  auto near = [](double a, double b) { return std::fabs(a - b) < kBoxTolerance; };
  // A size test ignores the position, so a box of the right size that is shifted by 100 points
  // passes it but fails the rectangle test.
  const bool pass = fSizeOnly ? near(width, fRequiredWidth) && near(height, fRequiredHeight)
                              : near(box.left, fRequiredRect.left) && near(box.bottom, fRequiredRect.bottom) &&
                                    near(box.right, fRequiredRect.right) && near(box.top, fRequiredRect.top);
  if (pass) return;
  // Report counts children by the same type code, so the code must not change between test and
  // report.
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, *page, true);
  if (fSizeOnly) {
    record.SetText(kRequiredKey, Printed("%lf %lf", fRequiredWidth, fRequiredHeight));
    record.SetText(kMeasuredKey, Printed("%lf %lf", width, height));
  } else {
    record.SetText(kRequiredKey, PrintedRect(fRequiredRect));
    record.SetText(kMeasuredKey, PrintedRect(box));
  }
  record.SetInt(kPageOrOuterKey, page->GetPageNumber());
}

bool XAVCheckPageBox::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  const uint32_t textId = PageBoxTextOf(code);
  // Without a text there is nothing to print, and the check counts as passed.
  if (textId == 0) return true;
  const bool size = IsSizeCode(code);
  bool result = true;
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    double measured[4], required[4];
    // For a size just the first two slots are filled, and the code below must not read the other
    // two.
    Parse(record, kMeasuredKey, measured, size ? 2 : 4);
    Parse(record, kRequiredKey, required, size ? 2 : 4);
    const int32_t page = IntOf(record, kPageOrOuterKey);
    // As many decimals, in the unit shown, as the two boxes take to read
    // apart.
    const int32_t n = size ? 2 : 4;
    double measuredShown[4], requiredShown[4];
    // The converted values serve just to find the number of decimals; the format calls further
    // down receive the values in points.
    for (int32_t k = 0; k < n; ++k) {
      measuredShown[k] = UnitField::FromPoints(measured[k]);
      requiredShown[k] = UnitField::FromPoints(required[k]);
    }
    const int32_t least = GlobalUnitDecimals(0);
    // The format calls take the decimals beyond the unit's usual number. If the unit shows 1 and
    // the boxes take 3 to read apart, 2 is passed on.
    const int32_t decimals = TellingDecimals(measuredShown, requiredShown, n, least) - least;
    GText found, asked;
    if (size) {
      FormatValueList(found, measured[0], measured[1], decimals);
      FormatValueList(asked, required[0], required[1], decimals);
    } else {
      FormatValueListEx(found, measured[0], measured[1], measured[2], measured[3], decimals);
      FormatValueListEx(asked, required[0], required[1], required[2], required[3], decimals);
    }
    GText message = CheckText(textId);
    // The order matches the placeholders: %1 is the measured value, %2 the page, %3 the required
    // value.
    message.Format3(found, GText(page + 1), asked);
    XAObjectRef where;
    // A size record holds no position, so the marked area starts at the origin and takes the
    // measured width and height as its right and top edges.
    if (size)
      PageLocation(where, page, 0, 0, measured[0], measured[1]);
    else
      PageLocation(where, page, measured[0], measured[1], measured[2], measured[3]);
    writer.AddCountedTextResult(SeverityTextOf(record), message, 1, 1, page + 1, where);
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

// ---- Same size ---------------------------------------------------------------

XAVCheckPagesHaveSameSize::XAVCheckPagesHaveSameSize(int32_t boxKind) : fBoxKind(IsBoxNumber(boxKind) ? boxKind : 1) {
  SetTypeCode(kCheckPagesHaveSameSizeCode);
}

void XAVCheckPagesHaveSameSize::GetName(GText& out) const { out = CheckText(400180); }

// A clone that runs twice measures its reference again.
void XAVCheckPagesHaveSameSize::BeginRun() {
  fFirstPage = true;
  // fFirstPage alone makes the next page the reference; the zeros are overwritten before any
  // comparison uses them.
  fFirstWidth = fFirstHeight = 0;
}

void XAVCheckPagesHaveSameSize::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  const XARect box = ReadBox(*page, fBoxKind);
  const double width = box.right - box.left, height = box.top - box.bottom;
  // The first page tested sets the reference and is not reported itself. Later pages compare with
  // it and not with their neighbour, so a slow drift shows: after widths 600 and 600.4, a width of
  // 600.8 fails by 0.8. The result thus depends on the page tested first.
  if (fFirstPage) {
    fFirstWidth = width;
    fFirstHeight = height;
    fFirstPage = false;
    return;
  }
  if (std::fabs(width - fFirstWidth) < kSameSizeTolerance && std::fabs(height - fFirstHeight) < kSameSizeTolerance)
    return;
  XACosDict record = XACosDict::OpenChild(report, kCheckPagesHaveSameSizeCode, true);
  WritePageEntry(record, *page, true);
  record.SetInt(kMeasuredKey, page->GetPageNumber());
}

bool XAVCheckPagesHaveSameSize::Report(XACosDict& record, ReportWriter& writer) {
  // Writes one message for the document, whatever the number of differing pages; the page numbers
  // in the records are not read here.
  writer.AddResultMessage(SeverityTextOf(record), 301024);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

// ---- Differences -------------------------------------------------------------

XAVCheckDifferencesInPageBoxes::XAVCheckDifferencesInPageBoxes(int32_t outerBox, int32_t innerBox,
                                                               double widthDifference, double heightDifference)
    : fOuterBox(outerBox), fInnerBox(innerBox), fWidthDifference(widthDifference), fHeightDifference(heightDifference) {
  SetTypeCodeFromBoxes();
}

void XAVCheckDifferencesInPageBoxes::SetTypeCodeFromBoxes() {
  // The order of the pair counts: bleed as outer and trim as inner gets the special code, the same
  // boxes swapped get the general one.
  SetTypeCode(fOuterBox == 5 && fInnerBox == 4 ? kCheckBleedTrimDifferenceCode : kCheckBoxDifferencesCode);
}

void XAVCheckDifferencesInPageBoxes::GetName(GText& out) const { out = CheckText(410415); }

void XAVCheckDifferencesInPageBoxes::WriteProperties(XAVPropertyDictionary& dict,
                                                     XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  const double size[2] = {fWidthDifference, fHeightDifference};
  // The keys differ from those of the page box check: here the size is under 1 and the boxes are
  // under 2 and 3. ReadProperties must use the same ones.
  dict.SetSize(1, size);
  dict.SetInt(2, fOuterBox);
  dict.SetInt(3, fInnerBox);
}

void XAVCheckDifferencesInPageBoxes::ReadProperties(const XAVPropertyDictionary& dict,
                                                    XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  double size[2];
  if (dict.GetSize(1, size)) {
    fWidthDifference = size[0];
    fHeightDifference = size[1];
  }
  dict.GetInt(2, fOuterBox);
  dict.GetInt(3, fInnerBox);
}

void XAVCheckDifferencesInPageBoxes::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  const XARect outer = ReadBox(*page, fOuterBox), inner = ReadBox(*page, fInnerBox);
  // The differences are signed, outer minus inner. A bleed box of 612 by 859 around a trim box of
  // 595 by 842 gives 17 and 17, and swapped boxes give -17 and -17. Positions play no part, so an
  // inner box that lies off centre can pass. An unknown box number reads as zeros and leaves the
  // full size of the other box as the difference.
  const double dw = (outer.right - outer.left) - (inner.right - inner.left);
  const double dh = (outer.top - outer.bottom) - (inner.top - inner.bottom);
  if (std::fabs(dw - fWidthDifference) < kDifferenceTolerance && std::fabs(dh - fHeightDifference) < kDifferenceTolerance)
    return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, *page, true);
  record.SetText(kRequiredKey, Printed("%lf %lf", fWidthDifference, fHeightDifference));
  // Kept for Report, which marks the outer box as the place of the hit.
  record.SetText(kOuterRectKey, PrintedRect(outer));
  record.SetText(kMeasuredKey, Printed("%lf %lf", dw, dh));
  record.SetInt(kPageOrOuterKey, fOuterBox);
  record.SetInt(kInnerKey, fInnerBox);
  record.SetInt(kDifferencePageKey, page->GetPageNumber());
}

bool XAVCheckDifferencesInPageBoxes::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  bool result = true;
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    const int32_t page = IntOf(record, kDifferencePageKey);
    double bounds[4];
    Parse(record, kOuterRectKey, bounds, 4);
    XAObjectRef where;
    PageLocation(where, page, bounds[0], bounds[1], bounds[2], bounds[3]);
    GText message;
    // The bleed and trim text already names both boxes and takes just the page; the general text
    // needs both names before it.
    if (code == kCheckBleedTrimDifferenceCode) {
      message = CheckText(301048);
      message.Format1(GText(page + 1));
    } else {
      // Box names only for box numbers; another stored number names nothing.
      auto boxName = [](int32_t box) { return IsBoxNumber(box) ? CheckText(81001 + box) : GText(); };
      message = CheckText(301049);
      // Box n has its name at 81001 + n, so 1 gives 81002 "Media Box" and 5 gives 81006 "Bleed
      // Box". An unknown number leaves its placeholder with an empty text.
      message.Format3(boxName(IntOf(record, kPageOrOuterKey)), boxName(IntOf(record, kInnerKey)), GText(page + 1));
    }
    writer.AddCountedTextResult(SeverityTextOf(record), message, 1, 1, page + 1, where);
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
