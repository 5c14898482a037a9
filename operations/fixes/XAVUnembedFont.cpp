/*
 * Replaces the embedded font of text runs by a copy that has had its font program removed, with
 * undo and redo. SaveOldValue decides whether a run is affected: it sets fNewFont only when the
 * removal worked, and applying, restoring and reapplying do nothing while it is unset. Report
 * entries are grouped through a list shared by both type codes, and Report writes the result lines
 * from the records.
 */
#include "operations/fixes/XAVUnembedFont.h"

#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFontName.h"

namespace {
// A Type 3 font describes its glyphs by content streams in the font dictionary and has no font
// program that could be taken out.
constexpr int32_t kFontTypeType3 = 2;

// The fonts reported in the running edit, in the order first met, each with
// its record instance (a report kept over several runs holds the instances
// of the earlier runs too), and the entry used last.
struct ReportedFont {
  GBytes name;
  int32_t instance;
};
// Entries hold no type code, so the list is only good for one operation's run; BeginRun empties it
// before the next.
struct ReportedFonts {
  std::vector<ReportedFont> fonts;
  int32_t last = -1;
  void Clear() {
    fonts.clear();
    last = -1;
  }
};
ReportedFonts& Reported() {
  static ReportedFonts reported;
  return reported;
}

class UnembedFontRegistration : public GModule {
 public:
  UnembedFontRegistration() {
    RegisterEditModuleHook(this);
    // Two prototypes under one class name, one per type code; the library's catalogue counts 2 for
    // this class and takes them in the order added, 1035 first.
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVUnembedFont",
                      [] { return static_cast<XAVOperation*>(new XAVUnembedFont(1035)); });
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVUnembedFont",
                      [] { return static_cast<XAVOperation*>(new XAVUnembedFont(1037)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410265, "Unembed Font"},
        {111035, "Removed font embedding information"},
        {111037, "Removed font embedding information for font that can be emulated"},
        {301060, "Font %1 has been unembedded"},
        {301061, "Font %1 that can be emulated for viewing has been unembedded"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    Reported().Clear();
    SetStarted(true);
  }
  void Exit() override {
    Reported().Clear();
    SetStarted(false);
  }
};
UnembedFontRegistration gRegistration;

}  // namespace

// Any code other than 1037 falls back to 1035, so 1036 gives the listed fix.
XAVUnembedFont::XAVUnembedFont(int32_t typeCode) { SetTypeCode(typeCode == 1037 ? 1037 : 1035); }

// The virtual bases have to be named here: the most derived class builds them, and a base left out
// would be default constructed instead of copied.
XAVUnembedFont::XAVUnembedFont(const XAVUnembedFont& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVTextRunChange(other),
      fOldFont(other.fOldFont),
      fNewFont(other.fNewFont) {}

void XAVUnembedFont::GetName(GText& out) const { CopyLocalizedText(410265, out); }

void XAVUnembedFont::BeginRun() { Reported().Clear(); }
void XAVUnembedFont::EndRun() { Reported().Clear(); }

void XAVUnembedFont::SaveOldValue(XANode& node) {
  fNewFont.Clear();
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run == nullptr) return;
  fOldFont = run->GetFont();
  if (!fOldFont.IsSet() || !fOldFont.IsEmbedded() || fOldFont.GetFontType() == kFontTypeType3) return;
  XAFont unembedded = fOldFont;
  // Only a successful removal sets fNewFont; after a failure the run keeps its embedded font and
  // is not counted as changed.
  if (unembedded.Unembed()) fNewFont = unembedded;
}

bool XAVUnembedFont::ApplyNewValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run == nullptr || !fNewFont.IsSet()) return false;
  run->SetFont(fNewFont, false);
  return true;
}

void XAVUnembedFont::RestoreOldValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run != nullptr && fNewFont.IsSet() && fOldFont.IsSet()) run->SetFont(fOldFont, false);
}

void XAVUnembedFont::ReapplyNewValue(XANode& node) { ApplyNewValue(node); }

void XAVUnembedFont::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  const GBytes name = FontNameBytes(fOldFont);
  ReportedFonts& reported = Reported();
  int32_t found = -1;
  if (reported.last >= 0 && reported.fonts[static_cast<size_t>(reported.last)].name == name) {
    found = reported.last;
  } else {
    for (int32_t i = static_cast<int32_t>(reported.fonts.size()) - 1; i >= 0 && found < 0; --i)
      if (reported.fonts[static_cast<size_t>(i)].name == name) found = i;
  }
  if (found >= 0) {
    reported.last = found;
    // The saved instance, not the position in the list, finds the record: they differ once the
    // report holds records of earlier runs.
    XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), reported.fonts[static_cast<size_t>(found)].instance);
    WriteObjectEntry(record, *element, true);
    return;
  }
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  reported.fonts.push_back({name, record.CountChildren(GetTypeCode()) - 1});
  reported.last = static_cast<int32_t>(reported.fonts.size()) - 1;
  WriteObjectEntry(record, *element, false);
  record.SetString(kRecordValueKey, name);
}

bool XAVUnembedFont::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  const uint32_t message = code == 1037 ? 301061 : 301060;
  // Two runs kept in one report leave two records for the same font; met folds them into one line,
  // which shows the location from the first record.
  std::vector<GBytes> met;
  const int32_t instances = record.CountChildren(code);
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(code, i);
    GBytes name;
    record.GetString(kRecordValueKey, name);
    bool seen = false;
    for (const GBytes& known : met) seen = seen || known == name;
    if (seen) continue;
    met.push_back(name);
    XAObjectRef location;
    FirstObjectRef(record, location);
    writer.AddCountedResultWithText(kFixedSeverityText, message, GText(name, GetSystemEncoding()), 1, 1,
                                    location.page + 1, location);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
