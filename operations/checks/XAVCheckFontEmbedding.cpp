/*
 * Holds two checks on the fonts of text runs: one for whether a font is embedded, one for whether
 * it is subsetted. In both, TestObject compares a property of the font with the wanted state and,
 * where they differ, adds the run to the record of that font name, or opens a new record. To find
 * the record again, each check keeps a list per type code in which a position equals the record's
 * instance number, so BeginRun has to reset the list before the first test. The type code also
 * selects the message, and reporting goes through the shared ReportAll.
 */
#include "operations/checks/XAVCheckFontEmbedding.h"

#include <map>
#include <string>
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
constexpr int32_t kFontNameKey = 17;
// The font type that both tests treat apart: the embedding check counts it as embedded, the
// subsetting check passes it over.
constexpr int32_t kHostType3 = 2;

const GStringTableEntry kTexts[] = {
    {410445, "Check Font Embedding"},
    {410446, "Check Font is not Embedded"},
    {410448, "Check Font is Embedded"},
    {410545, "Check Font Subsetting"},
    {410546, "Check Font is Subsetted"},
    {410547, "Check Font is not Subsetted"},
    {472080, "Font"},
    {472081, "must"},
    {472082, "must not"},
    {472085, "be embedded"},
    {472060, "Font must be"},
    {472061, "complete"},
    {472062, "subsetted"},
    {301054, "Font %1 is not embedded"},
    {301058, "Font %1 is embedded"},
    {301055, "Font %1 can not be emulated and is not embedded"},
    {301059, "Font %1 is embedded and can be emulated for viewing"},
    {301062, "Embedded font %1 is not subsetted"},
    {301063, "Embedded font %1 is not complete"},
    {111180, "Font is not embedded"},
    {111181, "Font is embedded"},
    {111182, "Font that can not be emulated is not embedded"},
    {111183, "Font that can be emulated is embedded"},
    {111184, "Embedded font is not subsetted"},
    {111185, "Embedded font is not complete"},
};

// These two return the base class pointer, so the lambdas below need no cast.
XAVOperation* Embedding(bool must, bool wording) { return new XAVCheckFontEmbedding(must, wording); }
XAVOperation* Subsetting(bool must) { return new XAVCheckFontSubsetting(must); }
// The one text table serves both checks, so it is handed over with this first registration and the
// others pass none.
XAVCheckRegistration gSubset1185("XAVCheckFontSubsetting", [] { return Subsetting(false); }, kTexts,
                                 static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVCheckRegistration gSubset1184("XAVCheckFontSubsetting", [] { return Subsetting(true); }, nullptr, 0);
XAVCheckRegistration gEmbed1183("XAVCheckFontEmbedding", [] { return Embedding(false, false); }, nullptr, 0);
XAVCheckRegistration gEmbed1180("XAVCheckFontEmbedding", [] { return Embedding(true, false); }, nullptr, 0);
XAVCheckRegistration gEmbed1182("XAVCheckFontEmbedding", [] { return Embedding(true, true); }, nullptr, 0);
XAVCheckRegistration gEmbed1181("XAVCheckFontEmbedding", [] { return Embedding(false, true); }, nullptr, 0);

// The editors: "Font" [must | must not] "be embedded" and "Font must be"
// [complete | subsetted].
constexpr int32_t kChoicePopup = 1;
// The popups take two consecutive ids from their first one: 472081 and 472082 here, 472061 and
// 472062 for the subsetting editor.
constexpr uint32_t kMustText = 472081;
constexpr uint32_t kCompleteText = 472061;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kEmbeddingWords[] = {
    kClassView, 500078, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 3, 60, 16,  2, 1, 472080,  0,
    kClassPopupMenu, kChoicePopup,  30, 4, 60, 0, 80, 22,  7, 1, kMustText,  0,
    kClassCaption, 0,  30, 4, 150, 3, 100, 16,  2, 1, 472085,  0,
    0};
constexpr int32_t kSubsettingWords[] = {
    kClassView, 500077, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 3, 100, 16,  2, 1, 472060,  0,
    kClassPopupMenu, kChoicePopup,  30, 4, 100, 0, 120, 22,  7, 1, kCompleteText,  0,
    0};
constexpr XAVEditorTable kEmbeddingTable = MakeEditorTable(kEmbeddingWords);
constexpr XAVEditorTable kSubsettingTable = MakeEditorTable(kSubsettingWords);

// The texts state what was found, not what was demanded: the code for a font that must be complete
// yields "is not complete". An unknown code gives 0.
uint32_t ResultTextOf(int32_t code) {
  switch (code) {
    case kCheckFontNotEmbeddedCode:
      return 301054;
    case kCheckFontEmbeddedCode:
      return 301058;
    case kCheckFontNotEmulatedNotEmbeddedCode:
      return 301055;
    case kCheckFontEmulatedEmbeddedCode:
      return 301059;
    case kCheckFontNotSubsetCode:
      return 301062;
    case kCheckFontSubsetCode:
      return 301063;
    default:
      return 0;
  }
}

GText ResultText(int32_t code, const XACosDict& record) {
  GText name;
  record.GetText(kFontNameKey, name);
  GText text = CheckText(ResultTextOf(code));
  text.Format1(name);
  return text;
}

// The name's bytes in the system's ANSI encoding, compared byte for byte.
std::string NameBytes(const GText& name) {
  GBytes bytes;
  name.ConvertTo(bytes, GetSystemEncoding());
  // The length is passed along, so a zero byte inside the name would not cut the key short.
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
}

// The font names reported in this run, per code, and the position of the
// most recently hit one (-1 none). Emptied when a run starts.
struct EmbeddingNames {
  // A name's position is the instance number of its record under the same code. Names are
  // therefore only appended during a run; removing or sorting them would redirect later hits.
  std::vector<std::string> names;
  int32_t last = -1;
};
std::map<int32_t, EmbeddingNames> gEmbedding;

// The (name, level) entries reported in this run, per code, and their
// positions with the most recently hit last. Emptied at start and end.
struct SubsetEntries {
  // Here the level is part of the key, unlike in EmbeddingNames, so one font tested at two levels
  // gets two records.
  std::vector<std::pair<std::string, int32_t>> entries;
  std::vector<int32_t> order;
};
std::map<int32_t, SubsetEntries> gSubsetting;

// Empties both maps when the module exits. The hook object is defined after the maps, so it is
// constructed after them and destroyed before them.
class FontNameListsHook : public GModule {
 public:
  FontNameListsHook() { RegisterEditModuleHook(this); }
  void Init() override { SetStarted(true); }
  void Exit() override {
    gEmbedding.clear();
    gSubsetting.clear();
    SetStarted(false);
  }
};
FontNameListsHook gHook;

bool ReportAll(XACosDict& record, ReportWriter& writer, int32_t code) {
  bool result = true;
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    AddObjectResult(writer, record, ResultText(code, record));
    // IsWarningRecord stands first so that it is called for every record; a single record that is
    // no warning makes the result false for good, and no records leave it true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
}  // namespace

// ---- Embedding ---------------------------------------------------------------

XAVCheckFontEmbedding::XAVCheckFontEmbedding(bool mustBeEmbedded, bool wording) : fMustBeEmbedded(mustBeEmbedded) {
  // The wording flag works in opposite directions in the two branches: true selects the emulation
  // message for fonts that must be embedded, but the plain message for fonts that must not.
  // TestObject does not look at it, so it changes the code and the text, not the test.
  if (mustBeEmbedded)
    SetTypeCode(wording ? kCheckFontNotEmulatedNotEmbeddedCode : kCheckFontNotEmbeddedCode);
  else
    SetTypeCode(wording ? kCheckFontEmbeddedCode : kCheckFontEmulatedEmbeddedCode);
}

void XAVCheckFontEmbedding::GetName(GText& out) const { out = CheckText(410445); }
// The description names the finding: a font that must be embedded is described by "is not
// Embedded".
void XAVCheckFontEmbedding::GetDescription(GText& out) const { out = CheckText(fMustBeEmbedded ? 410446 : 410448); }

void XAVCheckFontEmbedding::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fMustBeEmbedded);
}

void XAVCheckFontEmbedding::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetBool(1, fMustBeEmbedded);
}

void XAVCheckFontEmbedding::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEmbeddingTable);
  *out = &kEmbeddingTable;
}

void XAVCheckFontEmbedding::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kChoicePopup, kMustText, 2);
  // Item 0 is "must" and item 1 "must not"; FromEditor maps them back the same way.
  dialog.SetControlValue(kChoicePopup, fMustBeEmbedded ? 0 : 1);
  // The editor offers only the two plain wordings: a setting shown there
  // becomes the code that tests the same.
  const_cast<XAVCheckFontEmbedding*>(this)->SetTypeCode(fMustBeEmbedded ? kCheckFontNotEmbeddedCode
                                                                        : kCheckFontEmbeddedCode);
}

void XAVCheckFontEmbedding::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kChoicePopup) return;
  const int32_t item = dialog.GetControlValue(kChoicePopup);
  // Any other value leaves the setting and its code untouched.
  if (item == 0 || item == 1) {
    fMustBeEmbedded = item == 0;
    SetTypeCode(fMustBeEmbedded ? kCheckFontNotEmbeddedCode : kCheckFontEmbeddedCode);
  }
  dialog.Update();
}

// Resets the list of this object's current type code alone; the lists of the other codes stay. The
// position goes back to -1 along with the names, as it would otherwise refer to a name that is
// gone.
void XAVCheckFontEmbedding::BeginRun() {
  EmbeddingNames& lists = gEmbedding[GetTypeCode()];
  lists.names.clear();
  lists.last = -1;
}

void XAVCheckFontEmbedding::TestObject(XANode& item, XARecordDatabase* report) {
  auto* run = dynamic_cast<XATextRun*>(&item);
  if (run == nullptr) return;
  const XAFont font = run->GetFont();
  if (!font.IsSet()) return;
  // Type 3 glyphs are drawn by content inside the PDF itself, so such a font counts as embedded
  // whatever IsEmbedded says.
  const bool embedded = font.GetFontType() == kHostType3 || font.IsEmbedded();
  // With "must be embedded", an embedded font compares true == true and is fine; one that is not
  // embedded compares false == true and is a hit.
  if (embedded == fMustBeEmbedded) return;
  GText name;
  font.GetName(name);
  const std::string bytes = NameBytes(name);
  const int32_t code = GetTypeCode();
  EmbeddingNames& lists = gEmbedding[code];
  const auto count = static_cast<int32_t>(lists.names.size());
  if (lists.last < 0 || lists.last >= count) lists.last = -1;
  // Runs of one font often follow each other, so the last hit name is tried before the list is
  // searched. Take names A, B with last = 1: a run in B needs no search, a run in A finds k = 0
  // and sets last to 0, and a run in C ends with -1 and gets a new record at position 2.
  if (lists.last != -1 && lists.names[static_cast<size_t>(lists.last)] != bytes) {
    lists.last = -1;
    for (int32_t k = count; k-- > 0;) {
      if (lists.names[static_cast<size_t>(k)] != bytes) continue;
      lists.last = k;
      break;
    }
  }
  // -1 means the name is new in this run. In report data mode even a known name gets another
  // record, so the list can then hold it several times.
  if (lists.last == -1 || IsReportDataMode()) {
    // The count was taken before the append, so it is the position the new name receives.
    lists.last = count;
    lists.names.push_back(bytes);
    XACosDict record = XACosDict::OpenChild(report, code, true);
    WriteObjectEntry(record, *run, false);
    record.SetText(kFontNameKey, name);
    return;
  }
  // At this point last is a valid position, so the run joins the record already opened for its
  // font.
  XACosDict record = XACosDict::OpenChildAt(report, code, lists.last);
  WriteObjectEntry(record, *run, true);
}

bool XAVCheckFontEmbedding::Report(XACosDict& record, ReportWriter& writer) {
  return ReportAll(record, writer, GetTypeCode());
}

void XAVCheckFontEmbedding::GetReportName(XACosDict& record, GText& out) const {
  out = ResultText(GetTypeCode(), record);
}

// ---- Subsetting --------------------------------------------------------------

XAVCheckFontSubsetting::XAVCheckFontSubsetting(bool mustBeSubset) : fMustBeSubset(mustBeSubset) {
  SetTypeCode(mustBeSubset ? kCheckFontNotSubsetCode : kCheckFontSubsetCode);
}

void XAVCheckFontSubsetting::GetName(GText& out) const { out = CheckText(410545); }
// As in the embedding check, the description names the finding and not the demand.
void XAVCheckFontSubsetting::GetDescription(GText& out) const { out = CheckText(fMustBeSubset ? 410547 : 410546); }

void XAVCheckFontSubsetting::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fMustBeSubset);
}

void XAVCheckFontSubsetting::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetBool(1, fMustBeSubset);
}

void XAVCheckFontSubsetting::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kSubsettingTable);
  *out = &kSubsettingTable;
}

void XAVCheckFontSubsetting::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kChoicePopup, kCompleteText, 2);
  // The items are "complete" and "subsetted" in this order, so here true is item 1, the reverse of
  // the embedding editor.
  dialog.SetControlValue(kChoicePopup, fMustBeSubset ? 1 : 0);
}

void XAVCheckFontSubsetting::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kChoicePopup) return;
  const int32_t item = dialog.GetControlValue(kChoicePopup);
  if (item == 0 || item == 1) {
    fMustBeSubset = item == 1;
    // The code has to follow the flag, because it picks the message and the list of known fonts.
    SetTypeCode(fMustBeSubset ? kCheckFontNotSubsetCode : kCheckFontSubsetCode);
  }
  dialog.Update();
}

// Removing the map entry is enough of a reset: TestObject's lookup with [] creates an empty one on
// the next hit.
void XAVCheckFontSubsetting::BeginRun() { gSubsetting.erase(GetTypeCode()); }
void XAVCheckFontSubsetting::EndRun() { gSubsetting.erase(GetTypeCode()); }

void XAVCheckFontSubsetting::TestObject(XANode& item, XARecordDatabase* report) {
  auto* run = dynamic_cast<XATextRun*>(&item);
  if (run == nullptr) return;
  const XAFont font = run->GetFont();
  // Type 3 fonts are left out whichever state is demanded.
  if (!font.IsSet() || font.GetFontType() == kHostType3) return;
  if (font.IsSubset() == fMustBeSubset) return;
  GText name;
  font.GetName(name);
  const std::string bytes = NameBytes(name);
  const int32_t level = GetSeverity();
  const int32_t code = GetTypeCode();
  SubsetEntries& lists = gSubsetting[code];
  if (!IsReportDataMode()) {
    // Searches from the most recently hit entry backwards; k-- > 0 also ends properly for an empty
    // list, although k is unsigned.
    for (size_t k = lists.order.size(); k-- > 0;) {
      const int32_t index = lists.order[k];
      const auto& entry = lists.entries[static_cast<size_t>(index)];
      if (entry.first != bytes || entry.second != level) continue;
      XACosDict record = XACosDict::OpenChildAt(report, code, index);
      WriteObjectEntry(record, *run, true);
      // Moves the hit entry to the end without touching entries, whose positions must stay fixed.
      // With entries (A, 1), (B, 1), (A, 2) and order 0, 1, 2, a run in B at level 1 goes to
      // record 1 and leaves order 0, 2, 1.
      lists.order.erase(lists.order.begin() + static_cast<std::ptrdiff_t>(k));
      lists.order.push_back(index);
      return;
    }
  }
  // The size has to be read before the entry is appended, as only then is it the new entry's
  // position.
  lists.order.push_back(static_cast<int32_t>(lists.entries.size()));
  lists.entries.emplace_back(bytes, level);
  XACosDict record = XACosDict::OpenChild(report, code, true);
  WriteObjectEntry(record, *run, true);
  // The name is stored once, when the record is created; ResultText reads it from there for the
  // message.
  record.SetText(kFontNameKey, name);
}

bool XAVCheckFontSubsetting::Report(XACosDict& record, ReportWriter& writer) {
  return ReportAll(record, writer, GetTypeCode());
}

void XAVCheckFontSubsetting::GetReportName(XACosDict& record, GText& out) const {
  // The text follows this object's type code, so the record has to come from a check with the same
  // code.
  out = ResultText(GetTypeCode(), record);
}
