/*
 * Decides for a text run whether its font needs embedding, makes the embedded font and sets it on
 * the run. SaveOldValue does the deciding and embedding and leaves its outcome in the member
 * fields; applying, undoing, redoing and reporting just read them, so it must come first. gRunData
 * is shared by all instances: it merges the report entries of one font and collects the fonts that
 * EndRun has to complete. BeginRun empties it before a run, and Report later turns the stored
 * records into messages.
 */
#include "operations/actions/XAVEmbedFont.h"

#include <map>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"
#include "pdfmodel/resources/XAFontName.h"

namespace {
// The position ties the constructor's type to its code: type 2 gives 1039 and type 3 gives 1038.
// SubsetsAll and MessageOf compare with the same numbers, so a change here has to be made there
// too.
constexpr int32_t kTypeCodes[5] = {1034, 1036, 1039, 1038, 3196};
constexpr int32_t kFontTypeType0 = 3;

// Record keys: whether every run of the font was embedded, and whether the
// font is composite (embedded as a subset).
constexpr int32_t kRecordSucceededKey = 12;
constexpr int32_t kRecordCompositeKey = 20;

constexpr int32_t kSubsetPopup = 1;
// The pop-up's entries are the texts after 400126: "Subset", "Don't Subset".
constexpr int32_t kEditorWords[] = {
    kClassView, 500156, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 40,  1,
    kClassCaption, 0,  30, 4, 10, 10, 100, 16,  2, 1, 400125,  0,
    kClassPopupMenu, kSubsetPopup,  30, 4, 115, 8, 140, 20,  18, 1, 400126,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// A font name that has a report record instance in this run, with the
// instance's index (a report may hold instances of earlier runs).
struct ReportedFont {
  GBytes name;
  int32_t instance;
};

// What one run of the edit keeps: per type code the font names reported,
// and every font made for a run.
struct EmbedFontRunData {
  // Keyed by type code because several of these actions may meet the same font in one run, and
  // each code has records of its own.
  std::map<int32_t, std::vector<ReportedFont>> reportedNames;
  XAFontArray usedFonts;
};
// Exists from Init to Exit; the methods that use it test for null first.
EmbedFontRunData* gRunData = nullptr;

class EmbedFontModule : public GModule {
 public:
  EmbedFontModule() {
    RegisterEditModuleHook(this);
    // kMakers is constexpr and therefore ready when the constructor of the global gModule runs
    // during static initialisation.
    for (OperationMaker make : kMakers) AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVEmbedFont", make);
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {400125, "Embed Font"},
        {400127, "Subset"},
        {400128, "Don't Subset"},
        {111034, "Font was embedded"},
        {111036, "Font that can not be emulated is embedded"},
        {111039, "Complete font embedded"},
        {111038, "Subsetted font embedded"},
        {301054, "Font %1 is not embedded"},
        {301055, "Font %1 can not be emulated and is not embedded"},
        {301056, "Font %1 has been embedded"},
        {301057, "Font %1 that can not be emulated has been embedded"},
        {301064, "Subsetted font %1 has been embedded completely"},
        {301065, "Embedded font %1 has been subsetted"},
        {301073, "Subsetted font %1 could not be embedded completely"},
        {301074, "Embedded font %1 could not be subset"},
        {308508, "Font %1 has been subsetted"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    gRunData = new EmbedFontRunData;
    SetStarted(true);
  }
  void Exit() override {
    delete gRunData;
    gRunData = nullptr;
    SetStarted(false);
  }

 private:
  static constexpr OperationMaker kMakers[5] = {
      [] { return static_cast<XAVOperation*>(new XAVEmbedFont(0, true)); },
      [] { return static_cast<XAVOperation*>(new XAVEmbedFont(1, true)); },
      [] { return static_cast<XAVOperation*>(new XAVEmbedFont(2, true)); },
      [] { return static_cast<XAVOperation*>(new XAVEmbedFont(3, true)); },
      [] { return static_cast<XAVOperation*>(new XAVEmbedFont(4, true)); },
  };
};
EmbedFontModule gModule;


// The message of a line by type code and outcome.
uint32_t MessageOf(int32_t code, bool ok, bool composite) {
  // Failure is tested first, so composite matters just for fonts that were embedded. Code 1034
  // gives 301054 on failure, 308508 for a composite font, which is embedded as a subset, and
  // 301056 otherwise. The default case serves 3196.
  switch (code) {
    case 1034: return !ok ? 301054 : composite ? 308508 : 301056;
    case 1036: return !ok ? 301055 : composite ? 308508 : 301057;
    case 1039: return !ok ? 301073 : composite ? 308508 : 301064;
    case 1038: return !ok ? 301073 : 308508;
    default: return !ok ? 301074 : 301065;
  }
}
}  // namespace

XAVEmbedFont::XAVEmbedFont(int32_t type, bool reportFailures) : fReportFailures(reportFailures) {
  // A type outside 0 to 4 leaves the type code as the base class set it.
  if (type >= 0 && type < 5) SetTypeCode(kTypeCodes[type]);
}

// The copy carries the saved outcome as well as the settings, so it can undo or redo the same run.
XAVEmbedFont::XAVEmbedFont(const XAVEmbedFont& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVTextRunChange(other),
      fOldFont(other.fOldFont),
      fNewFont(other.fNewFont),
      fFailed(other.fFailed),
      fComposite(other.fComposite),
      fReportFailures(other.fReportFailures) {}

void XAVEmbedFont::GetName(GText& out) const { CopyLocalizedText(400125, out); }

void XAVEmbedFont::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

// The pop-up value counts from 0: 0 is "Subset" and 1 is "Don't Subset".
void XAVEmbedFont::ToEditor(UIDialog& editor) const { editor.SetControlValue(kSubsetPopup, SubsetsAll() ? 0 : 1); }

void XAVEmbedFont::FromEditor(UIDialog& editor, int32_t) {
  // Reading the editor narrows the five codes to two: an action made as 1039 becomes 1034 and one
  // made as 3196 becomes 1038, even if the pop-up was left as it stood. The messages follow the
  // new code.
  SetTypeCode(editor.GetControlValue(kSubsetPopup) == 1 ? 1034 : 1038);
  editor.Update();
}

bool XAVEmbedFont::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t code = GetTypeCode();
  // Stays true when there are no records, so a run in which no font needed anything counts as a
  // success.
  bool allFixed = true;
  const int32_t instances = record.CountChildren(code);
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(code, i);
    GBytes name;
    record.GetString(kRecordValueKey, name);
    bool ok = false, composite = false;
    record.GetBool(kRecordSucceededKey, ok);
    // The messages of the subsetting codes do not depend on this flag, so it is left false for
    // them.
    if (!SubsetsAll()) record.GetBool(kRecordCompositeKey, composite);
    XAObjectRef location;
    // The location under kRecordFirstKey is preferred; kRecordReferenceKey serves records that
    // have none.
    record.GetObjectRef(record.HasObjectRef(kRecordFirstKey) ? kRecordFirstKey : kRecordReferenceKey, location);
    int32_t count = 0;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    // A font that could not be embedded is an error whatever the record's
    // report style: the document still lacks it.
    const int32_t severity = ok ? kFixedSeverityText : kErrorSeverityText;
    allFixed = allFixed && ok;
    // The stored page index counts from 0 and the report from 1, so index 0 is shown as page 1.
    writer.AddCountedResultWithText(severity, MessageOf(code, ok, composite), GText(name, GetSystemEncoding()), count,
                                    kRecordGraphicElement, location.page + 1, location);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return allFixed;
}

void XAVEmbedFont::BeginRun() {
  if (gRunData == nullptr) return;
  // Names left from an earlier run would make WriteReportEntry add to that run's records instead
  // of opening new ones.
  gRunData->reportedNames.clear();
  gRunData->usedFonts.RemoveAll();
}

void XAVEmbedFont::EndRun() {
  if (gRunData == nullptr) return;
  gRunData->reportedNames.clear();
  XAEditContext* edit = XAEditContext::Current();
  // Completion needs the document of the current edit. Without an edit context, a document or a
  // host of at least version 5 the collected fonts are dropped uncompleted.
  if (HostIsAtLeast5() && edit != nullptr && edit->GetDocument() != nullptr) {
    const CosDoc doc = PDDocGetCosDoc(edit->GetDocument());
    for (int32_t i = 0; i < gRunData->usedFonts.Count(); ++i) CompleteDeferredEmbedding(gRunData->usedFonts[i], doc);
  }
  gRunData->usedFonts.RemoveAll();
}

void XAVEmbedFont::SaveOldValue(XANode& node) {
  // Every run is decided afresh: an outcome of the run before never carries
  // over to a run whose font needs nothing.
  fNewFont.Clear();
  fFailed = false;
  fComposite = false;
  // A node that is not a text run leaves fNewFont empty, so ApplyNewValue reports no change for
  // it.
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run == nullptr) return;
  fOldFont = run->GetFont();
  if (!fOldFont.IsSet()) return;
  if (SubsetsAll()) {
    // Returning with fNewFont empty means that there is nothing to do. Under 1038 a completely
    // embedded font goes on to be subset, while one that is already a subset stops here.
    if (fOldFont.IsSubset()) return;
    fNewFont = fOldFont;
    fFailed = !fNewFont.EmbedSubset();
  } else if (fOldFont.GetFontType() == kFontTypeType0) {
    // Any embedded composite font is left alone, subset or not, because this branch could give it
    // no more than a subset.
    if (fOldFont.IsEmbedded()) return;
    fComposite = true;
    fNewFont = fOldFont;
    fFailed = !fNewFont.EmbedSubset();
  } else {
    // A font present just as a subset does not count as done and goes on to be embedded
    // completely.
    if (fOldFont.IsEmbedded() && !fOldFont.IsSubset()) return;
    fNewFont = fOldFont;
    fFailed = !fNewFont.Embed();
  }
  // EndRun finishes the embedding of these fonts, so failed ones must not get into the list.
  if (fNewFont.IsSet() && !fFailed && gRunData != nullptr) gRunData->usedFonts.Append(fNewFont);
  if (!fFailed) return;
  // The empty font makes ApplyNewValue return false, while fFailed stays set for the report entry
  // and keeps undo and redo off the run.
  fNewFont.Clear();
  // A failure changes nothing, so it is reported here, where the run was
  // captured, and never recorded as a change: the page stays as it was.
  XAEditContext* edit = XAEditContext::Current();
  if (edit != nullptr && edit->GetReportTarget() != nullptr && IsEnabled())
    WriteReportEntry(node, edit->GetReportTarget());
}

bool XAVEmbedFont::ApplyNewValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  if (run == nullptr || !fNewFont.IsSet()) return false;
  run->SetFont(fNewFont, false);
  return true;
}

void XAVEmbedFont::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr || gRunData == nullptr) return;
  if (fFailed && !fReportFailures) return;
  // After a failure fNewFont has been cleared, so the name has to come from the old font.
  const GBytes name = FontNameBytes(fFailed ? fOldFont : fNewFont);
  // The first use of a type code creates an empty list, and the search below then finds nothing.
  std::vector<ReportedFont>& names = gRunData->reportedNames[GetTypeCode()];
  for (const ReportedFont& reported : names) {
    if (!(reported.name == name)) continue;
    XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), reported.instance);
    WriteObjectEntry(record, *element, true);
    // The record stands for every run of the font: one failure makes it a
    // failure, whatever the runs after it did.
    bool succeeded = false;
    record.GetBool(kRecordSucceededKey, succeeded);
    // Once false, the flag stays false: the outcomes good, failed, good leave true, false, false.
    record.SetBool(kRecordSucceededKey, succeeded && !fFailed);
    return;
  }
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  // The record just opened is the last of its code, so its index is the count less one. With two
  // records from earlier runs the count is now 3 and the index 2.
  names.push_back({name, record.CountChildren(GetTypeCode()) - 1});
  WriteObjectEntry(record, *element, false);
  record.SetBool(kRecordSucceededKey, !fFailed);
  record.SetString(kRecordValueKey, name);
  record.SetBool(kRecordCompositeKey, fComposite);
}

void XAVEmbedFont::RestoreOldValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  // A failed run was never given another font, so there is nothing to take back.
  if (run != nullptr && !fFailed && fOldFont.IsSet()) run->SetFont(fOldFont, false);
}

void XAVEmbedFont::ReapplyNewValue(XANode& node) {
  auto* run = dynamic_cast<XATextRun*>(&node);
  // Sets the font that SaveOldValue made; nothing is embedded a second time.
  if (run != nullptr && !fFailed && fNewFont.IsSet()) run->SetFont(fNewFont, false);
}
