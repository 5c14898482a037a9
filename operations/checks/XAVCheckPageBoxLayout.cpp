/*
 * Tests pages for their box layout and TrapNet annotations for PDF/X conformance, and writes the
 * hits as records that are later turned into report lines. The layout check hands each page to one
 * of two free rule functions, which answer true for a broken layout, and stores the layout number
 * with the record so that Report can pick the message. The trapnet check reduces an annotation to
 * a result code and gathers equal codes in one record. For that it keeps a file-wide list of the
 * codes reported so far, which must be reset around each run.
 */
#include "operations/checks/XAVCheckPageBoxLayout.h"

#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GNumeric.h"
#include "foundation/base/XARect.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kLayoutName = 405400;
constexpr uint32_t kScreenText = 308479;
constexpr uint32_t kPressText = 308480;
constexpr uint32_t kTrapnetName = 492610;
// Indexed by the result code of TestTrapNet: 0 and 1 are failures against PDF/X-1 and PDF/X-3, 2
// an unrecognized output intent, 3 a missing one. The order must stay in step with that method.
constexpr uint32_t kCodeTexts[] = {308469, 308516, 308514, 308515};
// Both checks use this key: the layout check stores the layout number under it, the trapnet check
// the result code.
constexpr int32_t kValueKey = 17;
// Slightly more than 1/65536, the step of a 16.16 fixed-point number, so boxes one such step apart
// still count as equal.
constexpr double kBoxTolerance = 0.000016;
constexpr double kPressTolerance = 0.5;
constexpr int32_t kTrappedTrue = 2;

const GStringTableEntry kLayoutTexts[] = {
    {405400, "Check Page Box Layout"},
    {405401, "Page box layout must conform with:"},
    {405402, "Press Layout"},
    {405403, "Screen Viewing Layout"},
    {405410, "Minimum distance between:"},
    {405411, "Media box and bleed box must be"},
    {405412, "Bleed box and trim box must be"},
    {405413, "Options:"},
    {405414, "Crop box must equal trim box"},
    {405415, "No crop box must be defined or the crop box equals the media box"},
    {405422, "If there is a crop box it has the same size as the media box. No other pre-press specific page boxes "
             "are present."},
    {405423, "Correct media size is derived from the first page box that is present in the document. The box search "
             "order is: Art, Trim, Crop, Bleed, Media."},
    {308479, "Page Box Layout is not conform screen viewing specifications"},
    {308480, "Page Box Layout is not conform press layout specifications"},
    {113172, "Page box layout is incorrect"},
};
const GStringTableEntry kTrapnetTexts[] = {
    {492610, "Check Trapnets for PDF/X"},
    {492611, "Trapnet annotations must conform to PDF/X-1a requirements."},
    {492612, "Trapnet annotations must conform to PDF/X-3 requirements."},
    {308469, "Trapnet does not conform to PDF/X-1 requirements"},
    {308516, "Trapnet does not conform to PDF/X-3:2002 requirements"},
    {308514, "Trapnet annotation was not checked because of an unrecognized PDF/X output intent"},
    {308515, "Trapnet annotation was not checked because of a missing PDF/X output intent"},
};
// The prototype starts with the screen layout and zero distances; ReadProperties replaces these
// with stored settings.
XAVCheckRegistration gLayout(
    "XAVCheckPageBoxLayout",
    [] { return static_cast<XAVOperation*>(new XAVCheckPageBoxLayout(kScreenLayout, 0, 0, kCropEqualsMedia)); },
    kLayoutTexts, static_cast<int32_t>(sizeof kLayoutTexts / sizeof kLayoutTexts[0]));
XAVCheckRegistration gTrapnets("XAVCheckPDFXTrapnets",
                               [] { return static_cast<XAVOperation*>(new XAVCheckPDFXTrapnets(false)); },
                               kTrapnetTexts, static_cast<int32_t>(sizeof kTrapnetTexts / sizeof kTrapnetTexts[0]));

// The result codes with a record in the current run; code n's record is
// the instance at its position.
struct ReportedCodes {
  // Position i belongs to the i-th child record of the trapnet code, so an entry may be added only
  // together with a new record.
  std::vector<int32_t> codes;
  // Position of the code of the latest hit, or -1. It saves the search when the same code comes
  // again.
  int32_t last = -1;
  void Reset() {
    codes.clear();
    last = -1;
  }
};
// Not a member, so all trapnet checks and their clones work on this one list.
ReportedCodes gReportedCodes;

bool Differ(const XARect& a, const XARect& b, double tolerance) {
  return !RectsNearlyEqual(a.left, a.bottom, a.right, a.top, b.left, b.bottom, b.right, b.top, tolerance);
}

// A code outside 0 to 3 gets the text of code 0.
GText CodeText(int32_t code) { return CheckText(code >= 0 && code <= 3 ? kCodeTexts[code] : kCodeTexts[0]); }

// Answers a null object when the input is not a dictionary, so calls can be nested without a test
// at each level.
CosObj Entry(CosObj dict, const char* key) {
  return CosObjGetType(dict) == CosDict ? CosDictGet(dict, ASAtomFromString(key)) : CosNewNull();
}
}  // namespace

// The crop box must match the media box almost exactly here, while the press rules allow half a
// point. The presence of a trim, art or bleed box is enough to break the rule, whatever its size.
bool CheckPageMediaRule(const XAPage& page) {
  XARect media{0, 0, 0, 0}, crop{0, 0, 0, 0};
  page.GetMediaBox(media);
  page.GetCropBox(crop, false);
  return Differ(media, crop, kBoxTolerance) || page.HasTrimBox() || page.HasArtBox() || page.HasBleedBox();
}

bool CheckPageBoxLayoutRules(const XAPage& page, double d1, double d2, int32_t cropRule) {
  XARect m{0, 0, 0, 0}, b{0, 0, 0, 0}, t{0, 0, 0, 0}, c{0, 0, 0, 0};
  page.GetMediaBox(m);
  page.GetBleedBox(b, false);
  page.GetCropBox(c, false);
  // Each side of the bleed box must lie at least d1 inside the media box, less half a point of
  // slack. With d1 = 10 and a media box from 0 to 600, a left edge down to 9.5 and a right edge up
  // to 590.5 pass.
  if (m.left + d1 - 0.5 > b.left || m.bottom + d1 - 0.5 > b.bottom || m.right - d1 + 0.5 < b.right ||
      m.top - d1 + 0.5 < b.top)
    return true;
  // The trim box is required: without it the page breaks the layout, and the comparisons below
  // would have nothing to measure.
  if (!page.GetTrimBox(t, false)) return true;
  // The same test one level further in, with d2 between bleed and trim box. A distance of 0 still
  // lets the trim box stick out by half a point.
  if (b.left + d2 - 0.5 > t.left || b.bottom + d2 - 0.5 > t.bottom || b.right - d2 + 0.5 < t.right ||
      b.top - d2 + 0.5 < t.top)
    return true;
  // At most one of the two crop rules applies; another value would leave the crop box untested.
  if (cropRule == kCropEqualsTrim && Differ(c, t, kPressTolerance)) return true;
  if (cropRule == kCropEqualsMedia && Differ(c, m, kPressTolerance)) return true;
  return page.HasArtBox();
}

// ---- page box layout ----

XAVCheckPageBoxLayout::XAVCheckPageBoxLayout(int32_t layout, double bleedDistance, double trimDistance,
                                             int32_t cropRule)
    : fLayout(layout == kScreenLayout || layout == kPressLayout ? layout : kScreenLayout),
      fBleedDistance(bleedDistance),
      fTrimDistance(trimDistance),
      fCropRule(cropRule == kCropEqualsTrim || cropRule == kCropEqualsMedia ? cropRule : kCropEqualsMedia) {
  SetTypeCode(kCheckPageBoxLayoutCode);
}

void XAVCheckPageBoxLayout::GetName(GText& out) const { out = CheckText(kLayoutName); }

// The numbers 1 to 4 are the storage keys and must agree with ReadProperties, or saved checks load
// wrong settings.
void XAVCheckPageBoxLayout::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fLayout);
  dict.SetReal(2, fBleedDistance);
  dict.SetReal(3, fTrimDistance);
  dict.SetInt(4, fCropRule);
}

void XAVCheckPageBoxLayout::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fLayout);
  dict.GetReal(2, fBleedDistance);
  dict.GetReal(3, fTrimDistance);
  dict.GetInt(4, fCropRule);
}

void XAVCheckPageBoxLayout::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  // Stays false for a layout that is neither of the two, so such a check reports no page.
  bool broken = false;
  if (fLayout == kScreenLayout)
    broken = CheckPageMediaRule(*page);
  else if (fLayout == kPressLayout)
    broken = CheckPageBoxLayoutRules(*page, fBleedDistance, fTrimDistance, fCropRule);
  if (!broken) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckPageBoxLayoutCode, true);
  WritePageEntry(record, item, true);
  // Report has only the record to go by, so the layout that was tested must be stored with it.
  record.SetInt(kValueKey, fLayout);
}

bool XAVCheckPageBoxLayout::Report(XACosDict& record, ReportWriter& writer) {
  int32_t layout = kScreenLayout;
  record.GetInt(kValueKey, layout);
  // Anything but the press layout gets the screen viewing text.
  writer.AddResultMessage(SeverityTextOf(record), layout == kPressLayout ? kPressText : kScreenText);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

// ---- trapnets ----

XAVCheckPDFXTrapnets::XAVCheckPDFXTrapnets(bool pdfx3) : fPDFX3(pdfx3) { SetTypeCode(kCheckPDFXTrapnetsCode); }

void XAVCheckPDFXTrapnets::GetName(GText& out) const { out = CheckText(kTrapnetName); }

void XAVCheckPDFXTrapnets::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fPDFX3);
}

// Data of version 1 always means PDF/X-1a, and the flag is not looked up; version 2 carries it
// under key 1.
void XAVCheckPDFXTrapnets::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  if (version == 1)
    fPDFX3 = false;
  else if (version == 2)
    dict.GetBool(1, fPDFX3);
}

// The list holds positions in the records of one run. Left over from an earlier run, it would
// direct hits to children that the new report does not have.
void XAVCheckPDFXTrapnets::BeginRun() { gReportedCodes.Reset(); }
void XAVCheckPDFXTrapnets::EndRun() { gReportedCodes.Reset(); }

// Tests in a fixed order: the document's trapped state, the font entry, the output intent (PDF/X-3
// only), then the colour space name. The first failure decides the code.
int32_t XAVCheckPDFXTrapnets::TestTrapNet(const XAAnnotation& annotation) const {
  int32_t code = fPDFX3 ? 1 : 0;
  XAEditContext* edit = XAEditContext::Current();
  PDDoc doc = edit != nullptr ? edit->GetDocument() : nullptr;
  CosObj annot;
  annotation.GetCosObj(annot);
  int trapped = 0;
  // Without a current document the check fails. The order matters: the state is compared only
  // after it was read successfully.
  bool failure = doc == nullptr || !GetTrappedState(doc, trapped) || trapped != kTrappedTrue;
  if (!failure) {
    const CosObj fauxing = Entry(annot, "FontFauxing");
    // A missing FontFauxing entry is fine; one that is present must be an empty array.
    if (CosObjGetType(fauxing) != CosNull)
      failure = CosObjGetType(fauxing) != CosArray || CosArrayLength(fauxing) != 0;
  }
  const char* expected = "DeviceCMYK";
  // An earlier failure skips the output intent, so it is reported as code 1 and not as 2 or 3. The
  // document is not null here, since a null one counts as a failure.
  if (fPDFX3 && !failure) {
    switch (GetOutputIntentColorClass(PDDocGetCosDoc(doc))) {
      case kOutputIntentGray: expected = "DeviceGray"; break;
      case kOutputIntentCMYK: expected = "DeviceCMYK"; break;
      case kOutputIntentRGB: expected = "DeviceRGB"; break;
      case kOutputIntentNone: return 3;
      default: return 2;
    }
  }
  if (failure) return code;
  // A missing level gives null, which fails the name test below. For PDF/X-3 with an RGB intent, a
  // PCM of DeviceCMYK returns 1.
  const CosObj pcm = Entry(Entry(Entry(annot, "AP"), "N"), "PCM");
  if (CosObjGetType(pcm) == CosName && CosNameValue(pcm) == ASAtomFromString(expected)) return -1;
  return code;
}

void XAVCheckPDFXTrapnets::TestObject(XANode& item, XARecordDatabase* report) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&item);
  GBytes subtype;
  if (annotation == nullptr || !annotation->GetSubtypeName(subtype) || !(subtype == GBytes("TrapNet"))) return;
  const int32_t code = TestTrapNet(*annotation);
  if (code < 0) return;
  std::vector<int32_t>& codes = gReportedCodes.codes;
  int32_t& last = gReportedCodes.last;
  // Looks for an earlier record with this code, from the newest back. With codes {3, 1} and last =
  // 1, a hit with code 3 passes over position 1 and ends with last = 0.
  if (last < 0 || last >= static_cast<int32_t>(codes.size()) || codes[static_cast<size_t>(last)] != code) {
    last = -1;
    for (int32_t i = static_cast<int32_t>(codes.size()) - 1; i >= 0 && last < 0; --i)
      if (codes[static_cast<size_t>(i)] == code) last = i;
  }
  // A repeated code joins its existing record. In report data mode every hit gets a record of its
  // own instead.
  if (last >= 0 && !IsReportDataMode()) {
    XACosDict record = XACosDict::OpenChildAt(report, kCheckPDFXTrapnetsCode, last);
    WriteAnnotationEntry(record, item, true);
    return;
  }
  // Added even when the code is already listed, which keeps list positions and child records
  // aligned.
  codes.push_back(code);
  last = static_cast<int32_t>(codes.size()) - 1;
  XACosDict record = XACosDict::OpenChild(report, kCheckPDFXTrapnetsCode, true);
  WriteAnnotationEntry(record, item, true);
  record.SetInt(kValueKey, code);
  if (code == 0) record.SetVersionRange(1, 2);
}

void XAVCheckPDFXTrapnets::GetReportName(XACosDict& record, GText& out) const {
  int32_t code = 0;
  if (!record.GetInt(kValueKey, code)) code = 0;
  out = CodeText(code);
}

// Writes one line per child record. The result is true only if every child is a warning, and also
// when there are none.
bool XAVCheckPDFXTrapnets::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckPDFXTrapnetsCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckPDFXTrapnetsCode, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    GText line;
    GetReportName(record, line);
    // Page numbers in the references count from 0, the report from 1.
    writer.AddCountedTextResult(SeverityTextOf(record), line, OccurrencesOf(record), 1, ref.page + 1, ref);
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
