/*
 * Tests pages and forms that paint in device colours against the DefaultGray, DefaultRGB and
 * DefaultCMYK entries of their resources. TestObject hands a page or form to ResultClassOf, which
 * yields -1 for a pass or a result class from 0 to 3, and RecordHit then adds the object to a
 * record of that class. VisitPage has to come first, since the output intent and the link of a new
 * record come from the page it stores. The list of classes already reported is shared by all
 * instances and is emptied by BeginRun and EndRun.
 */
#include "operations/checks/XAVCheckDefaultColorSpaces.h"

#include <cstdio>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "color/XAColor.h"
#include "foundation/base/UnicodeEncoding.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectDefaultColorSpaces.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/AtomCosObjCache.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPage.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kModeKey = 1;
constexpr int32_t kPageIndexKey = 16;
constexpr int32_t kPageBoundsKey = 17;
constexpr int32_t kResultClassKey = 20;
constexpr uint32_t kNameText = 492858;
// Indexed by result class: 0 unrecognized output intent, 1 missing output intent, 2 default colour
// spaces missing, 3 default colour space present. Reordering it would put the wrong text on
// records.
constexpr uint32_t kResultTexts[] = {308510, 308511, 308512, 308513};
constexpr int32_t kResultClassCount = 4;
constexpr int32_t kUsedButton = 1;
constexpr int32_t kPDFXButton = 2;

const GStringTableEntry kTexts[] = {
    {492856, "Default Color Spaces are used"},
    {492857, "Default Color Spaces are not as defined by PDF/X-3"},
    {492858, "Check Default Color Spaces"},
    {308510, "Default color spaces was not checked because of an unrecognized PDF/X output intent"},
    {308511, "Default color spaces was not checked because of a missing PDF/X output intent"},
    {308512, "Missing default color spaces but required by PDF/X-3:2002"},
    {308513, "Page contains a default color space"},
};
XAVCheckRegistration gRegistration(
    "XAVCheckDefaultColorSpaces", [] { return static_cast<XAVOperation*>(new XAVCheckDefaultColorSpaces(false)); },
    kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

constexpr int32_t kEditorWords[] = {
    kClassView, 500159, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassRadioButton, kUsedButton,  30, 4, 0, 0, 230, 32,  2, 1, 492856,  0,
    kClassRadioButton, kPDFXButton,  30, 4, 0, 40, 230, 32,  2, 1, 492857,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The result classes reported in this run, in reporting order: a class's
// position is the instance of its record. The last match is tried first.
struct ReportedResults {
  std::vector<int32_t> classes;
  int32_t lastMatch = -1;
  void Clear() {
    classes.clear();
    lastMatch = -1;
  }
  // A miss leaves lastMatch at -1. With classes {2, 0}, Find(0) returns 1, and a second Find(0)
  // answers without a search. The search runs from the end, so a class listed twice yields its
  // newest record.
  int32_t Find(int32_t resultClass) {
    const int32_t count = static_cast<int32_t>(classes.size());
    int32_t found = -1;
    if (lastMatch >= 0 && lastMatch < count && classes[lastMatch] == resultClass) {
      found = lastMatch;
    } else {
      for (int32_t i = count - 1; i >= 0 && found < 0; --i)
        if (classes[i] == resultClass) found = i;
    }
    lastMatch = found;
    return found;
  }
};
ReportedResults ReportedDefaultColorSpaceResults;

// In PDF a null value equals an absent entry, so a null object counts as no default colour space.
bool Present(const AtomCosObjCache& resources, const char* name) {
  return CosObjGetType(resources.Get(ASAtomFromString(name))) != CosNull;
}

// A value outside 0 to 3 becomes 0, which keeps the index into kResultTexts in range.
int32_t ResultClassOfRecord(const XACosDict& record) {
  int32_t resultClass = 0;
  record.GetInt(kResultClassKey, resultClass);
  return resultClass >= 0 && resultClass < kResultClassCount ? resultClass : 0;
}

// The page index is zero-based and Report adds 1 for display. Bounds are taken only when all four
// numbers parse; otherwise ref.bbox keeps what it held.
void LocationOf(const XACosDict& record, XAObjectRef& ref) {
  int32_t index = 0;
  record.GetInt(kPageIndexKey, index);
  ref.page = index;
  GText text;
  if (!record.GetText(kPageBoundsKey, text)) return;
  GBytes bytes;
  text.ConvertTo(bytes, ASCIIEncoding::Instance());
  const std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  double b[4] = {0, 0, 0, 0};
  if (std::sscanf(s.c_str(), "%lf %lf %lf %lf", &b[0], &b[1], &b[2], &b[3]) == 4)
    for (int i = 0; i < 4; ++i) ref.bbox[i] = b[i];
}
}  // namespace

XAVCheckDefaultColorSpaces::XAVCheckDefaultColorSpaces(bool mode) : pdfxMode(mode) {
  SetTypeCode(kCheckDefaultColorSpacesCode);
}

// XAVOperation and XAVCheck are virtual bases, so this class must initialise them itself; left
// out, they would be default-constructed and the copy would lose their state. currentPage is not
// copied: a clone starts with null until its own VisitPage.
XAVCheckDefaultColorSpaces::XAVCheckDefaultColorSpaces(const XAVCheckDefaultColorSpaces& other)
    : XAVOperation(other),
      XAVCheck(other),
      XAVPageCheckScope(other),
      XAVFormCheckScope(other),
      XAVObjectCheckScope(other),
      pdfxMode(other.pdfxMode),
      outputIntentClass(other.outputIntentClass) {}

void XAVCheckDefaultColorSpaces::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckDefaultColorSpaces::VisitPage(XANode& node) {
  // Stored before the base call, which may start the tests that read it.
  currentPage = &node;
  XAVPageCheckScope::VisitPage(node);
}

void XAVCheckDefaultColorSpaces::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kModeKey, pdfxMode);
}

void XAVCheckDefaultColorSpaces::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  bool mode = false;
  // A dictionary without the key turns the mode off rather than keeping the present one.
  pdfxMode = dict.GetBool(kModeKey, mode) && mode;
}

void XAVCheckDefaultColorSpaces::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckDefaultColorSpaces::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kUsedButton, pdfxMode ? 0 : 1);
  dialog.SetControlValue(kPDFXButton, pdfxMode ? 1 : 0);
}

void XAVCheckDefaultColorSpaces::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kUsedButton) pdfxMode = false;
  if (control == kPDFXButton) pdfxMode = true;
  dialog.Update();
}

// List positions index the records of one report; entries left from an earlier run would send
// RecordHit to children the new report does not have.
void XAVCheckDefaultColorSpaces::BeginRun() { ReportedDefaultColorSpaceResults.Clear(); }
void XAVCheckDefaultColorSpaces::EndRun() { ReportedDefaultColorSpaceResults.Clear(); }

int32_t XAVCheckDefaultColorSpaces::ResultClassOf(const AtomCosObjCache& resources, XAContent* content,
                                                  const XAForm* form, const UsedDeviceFamilies* kept) {
  int32_t result = -1;
  // Content the host cannot read passes.
  RunInHostFrame([&] {
    const bool cmyk = Present(resources, "DefaultCMYK");
    const bool gray = Present(resources, "DefaultGray");
    const bool rgb = Present(resources, "DefaultRGB");
    UsedDeviceFamilies used;
    if (kept != nullptr) {
      used = *kept;
    } else if (content != nullptr) {
      FindUsedDeviceFamilies(*content, used);
      // Spares the next use of the form a scan of its content. The default spaces are not kept but
      // looked up at each call.
      if (form != nullptr) KeepUsedDeviceFamilies(*form, used);
    }
    // Only a default space for a family in use counts: an object that paints in RGB and has only
    // DefaultCMYK passes.
    if (!pdfxMode) {
      if ((used.cmyk && cmyk) || (used.rgb && rgb) || (used.gray && gray)) result = 3;
      return;
    }
    // 0 stands for not determined, so the lookup is repeated until it gives another value.
    if (outputIntentClass == 0) {
      auto* page = dynamic_cast<XAPage*>(currentPage);
      if (page != nullptr) outputIntentClass = GetOutputIntentColorClass(PDDocGetCosDoc(page->GetHostDocument()));
    }
    const int32_t c = outputIntentClass;
    // Each used family needs either a fitting output intent or its own default space. Gray also
    // fits a CMYK intent, but not an RGB one: gray under an RGB intent without DefaultGray fails
    // and gives class 2, while the same object under a CMYK intent passes.
    const bool passes = !(used.cmyk && c != kOutputIntentCMYK && !cmyk) && !(used.rgb && c != kOutputIntentRGB && !rgb) &&
                        (!used.gray || c == kOutputIntentCMYK || c == kOutputIntentGray || gray);
    if (passes) return;
    result = c == kOutputIntentNone ? 1
             : (c == kOutputIntentGray || c == kOutputIntentCMYK || c == kOutputIntentRGB) ? 2
                                                                                          : 0;
  });
  return result;
}

void XAVCheckDefaultColorSpaces::RecordHit(XANode& object, int32_t resultClass, XARecordDatabase* report) {
  const int32_t found = ReportedDefaultColorSpaceResults.Find(resultClass);
  // In report data mode each hit gets a record of its own, so a class may then be listed more than
  // once.
  if (found >= 0 && !IsReportDataMode()) {
    XACosDict record = XACosDict::OpenChildAt(report, kCheckDefaultColorSpacesCode, found);
    WritePageEntry(record, object, true);
    return;
  }
  // Taken before push_back, so the size is the index the new class will get: with two classes
  // listed, lastMatch becomes 2. Each push goes with one added record, which keeps list positions
  // and record indexes equal.
  ReportedDefaultColorSpaceResults.lastMatch = static_cast<int32_t>(ReportedDefaultColorSpaceResults.classes.size());
  ReportedDefaultColorSpaceResults.classes.push_back(resultClass);
  XACosDict record = XACosDict::OpenChild(report, kCheckDefaultColorSpacesCode, true);
  WritePageEntry(record, object, false);
  record.SetInt(kResultClassKey, resultClass);
  // The link goes to the page the run visits now, also for a form.
  double box[4] = {0, 0, 0, 0};
  // Without a visited page the object's own page number is used and the box stays all zero.
  int32_t pageIndex = object.GetPageNumber();
  if (currentPage != nullptr) {
    currentPage->GetBoundingBox(box);
    pageIndex = currentPage->GetPageNumber();
  }
  char text[160];
  // LocationOf parses this text back, so it must stay four numbers separated by blanks. %g keeps
  // six significant digits: 1234.567 is stored as 1234.57.
  std::snprintf(text, sizeof text, "%g %g %g %g", box[0], box[1], box[2], box[3]);
  record.SetInt(kPageIndexKey, pageIndex);
  record.SetText(kPageBoundsKey, GText(text));
}

void XAVCheckDefaultColorSpaces::TestObject(XANode& item, XARecordDatabase* report) {
  int32_t resultClass = -1;
  // Most items are elements: the kind is asked before a cast that fails.
  auto* page = item.IsKindOf(kPageKind) ? dynamic_cast<XAPage*>(&item) : nullptr;
  auto* form = page == nullptr && item.IsKindOf(kFormKind) ? dynamic_cast<XAForm*>(&item) : nullptr;
  if (page != nullptr) {
    resultClass = ResultClassOf(*page, page->GetContent());
  } else if (form != nullptr) {
    UsedDeviceFamilies kept;
    const bool known = KeptUsedDeviceFamilies(*form, kept);
    resultClass = ResultClassOf(*form, known ? nullptr : form->GetContent(), form, known ? &kept : nullptr);
  } else if (auto* element = item.AsElement()) {
    // Enters only Type 3 text and pattern-painted objects into the records;
    // shadings are not asked for, so no criterion colour is made.
    int32_t elementBits = 0, detailBits = 0;
    MatchElementColors(*element, report, XAColor(-1.0), elementBits, detailBits, 0, 123, 0x400 | 0x800);
    return;
  }
  if (resultClass >= 0) RecordHit(item, resultClass, report);
}

// The count is taken before the loop because SelectChild moves record itself onto the child being
// reported. The result is true when every record is a warning, and also when there are none.
bool XAVCheckDefaultColorSpaces::Report(XACosDict& record, ReportWriter& writer) {
  bool allWarnings = true;
  const int32_t count = record.CountChildren(kCheckDefaultColorSpacesCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckDefaultColorSpacesCode, i);
    XAObjectRef ref;
    LocationOf(record, ref);
    writer.AddCountedResult(SeverityTextOf(record), kResultTexts[ResultClassOfRecord(record)], OccurrencesOf(record), 1,
                            ref.page + 1, ref);
    allWarnings = allWarnings && IsWarningRecord(record);
  }
  EndCheckReport(writer);
  return allWarnings;
}

void XAVCheckDefaultColorSpaces::GetReportName(XACosDict& record, GText& out) const {
  out = CheckText(kResultTexts[ResultClassOfRecord(record)]);
}
