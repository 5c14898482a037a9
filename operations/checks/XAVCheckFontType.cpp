/*
 * Decides for each text run whether its font is of the type the check looks for, and keeps one
 * record per distinct font. TestObject compares the host's font type, and for composite fonts the
 * descendant's, with fFontType. It then looks the font up in gReported, first by its dictionary
 * and otherwise by comparing fonts, and adds the hit to the record found or opens a new one. A
 * font's index in these lists must equal the instance number of its record, so lists and records
 * grow together. BeginRun and EndRun empty the lists for all font types at once, and Report works
 * from the stored names.
 */
#include "operations/checks/XAVCheckFontType.h"

#include <unordered_map>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/PDFEditCalls.h"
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
constexpr uint32_t kNameText = 410450;
constexpr uint32_t kDescriptionText = 410451;
constexpr int32_t kFontTypeKey = 16;
constexpr int32_t kFontNameKey = 17;

// Host font types and descendant kinds.
constexpr int32_t kHostType1 = 1;
// These are the host's numbers for what a font is. The check's own font types go on to 6 and 7,
// which are host type 3 combined with a descendant of type 1 or 5.
constexpr int32_t kHostType3 = 2;
constexpr int32_t kHostType0 = 3;
constexpr int32_t kHostMultipleMaster = 4;
constexpr int32_t kHostTrueType = 5;

// One row joins what depends on the font type: the type code, the word for %1 in the description,
// and the result text. Font type 2, for example, gives code 1132, "Type 3" and "Font %1 is a Type3
// font". Row 0 is a filler that lets the type be the index.
struct FontTypeRow {
  int32_t code;
  uint32_t descriptionArgument;
  uint32_t resultText;
};
// Indexed by font type 1 to 7.
constexpr FontTypeRow kRows[] = {
    {0, 0, 0},
    {1129, 410453, 301127},
    {1132, 410456, 301066},
    {1128, 440230, 301069},
    {1130, 410454, 301068},
    {1131, 410455, 301067},
    {3304, 410457, 309210},
    {3305, 410458, 309211},
};
// Guards the indexing of kRows and, through TestObject, of gReported. A type read from stored
// properties can be any number.
bool IsFontType(int32_t type) { return type >= 1 && type <= 7; }

const GStringTableEntry kTexts[] = {
    {410450, "Check Font Type"},
    {410451, "Check for %1 Fonts"},
    {410452, "Composite (all types)"},
    {410453, "Type 1"},
    {410454, "Multiple Master"},
    {410455, "TrueType"},
    {410456, "Type 3"},
    {410457, "Composite T1"},
    {410458, "Composite TT"},
    {440230, "Composite"},
    {472070, "Font must not be"},
    {301127, "Font %1 is a Type 1 font"},
    {301066, "Font %1 is a Type3 font"},
    {301069, "Font %1 is a composite font"},
    {301068, "Font %1 is a Multiple Master font"},
    {301067, "Font %1 is a TrueType font"},
    {309210, "Font %1 is a composite Type 1 font"},
    {309211, "Font %1 is a composite TrueType font"},
    {111128, "Type 0 font is used"},
    {111129, "Type 1 font is used"},
    {111130, "Multiple Master font is used"},
    {111131, "True Type font is used"},
    {111132, "Type 3 font is used"},
};

// The prototypes carry the flags true and false, the same values that ReadProperties restores for
// version 1.
XAVOperation* Make(int32_t type) { return new XAVCheckFontType(type, true, false); }
XAVCheckRegistration gType7("XAVCheckFontType", [] { return Make(7); }, kTexts,
                            static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
// The text table came with the registration for type 7 and holds the texts of all seven types, so
// the remaining registrations pass none.
XAVCheckRegistration gType3("XAVCheckFontType", [] { return Make(3); }, nullptr, 0);
XAVCheckRegistration gType1("XAVCheckFontType", [] { return Make(1); }, nullptr, 0);
XAVCheckRegistration gType4("XAVCheckFontType", [] { return Make(4); }, nullptr, 0);
XAVCheckRegistration gType5("XAVCheckFontType", [] { return Make(5); }, nullptr, 0);
XAVCheckRegistration gType2("XAVCheckFontType", [] { return Make(2); }, nullptr, 0);
XAVCheckRegistration gType6("XAVCheckFontType", [] { return Make(6); }, nullptr, 0);

// The editor: "Font must not be" and the font type pop-up, whose items
// (from 410452) list the types in another order.
constexpr int32_t kTypePopup = 1;
constexpr uint32_t kFirstItemText = 410452;
constexpr int32_t kItemCount = 7;
// The font type of each pop-up item.
constexpr int32_t kTypeOfItem[kItemCount] = {3, 1, 4, 5, 2, 6, 7};
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kEditorWords[] = {
    kClassView, 500079, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 0, 200, 36,  2, 1, 472070,  0,
    kClassPopupMenu, kTypePopup,  30, 4, 40, 38, 130, 22,  7, 1, kFirstItemText,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The fonts reported in this run, per font type, in the order of their
// first hit (the index is the record's instance), and their indexes with the
// most recently hit last.
struct ReportedFonts {
  // Fonts are only appended here, since a font's position is its record's instance number;
  // removing or sorting entries would send later hits to the wrong record.
  std::vector<XAFont> fonts;
  std::vector<int32_t> order;
  // The index of the font last hit or added by each font dictionary: the
  // fonts with one are found by it (a document of a few thousand fonts is not
  // searched font by font for every text run); the others go through order.
  std::unordered_map<uint64_t, int32_t> byDictionary;
  void Clear() {
    fonts.clear();
    order.clear();
    byDictionary.clear();
  }
};
// Indexed directly by font type, so entry 0 stays empty.
ReportedFonts gReported[8];
void ClearAll() {
  for (ReportedFonts& lists : gReported) lists.Clear();
}

// Empties the lists when the library stops, so that no font outlives its
// document's host.
class FontListsHook : public GModule {
 public:
  // Registering in the constructor of the global gHook means that the hook is in place before the
  // module is started.
  FontListsHook() { RegisterEditModuleHook(this); }
  void Init() override { SetStarted(true); }
  void Exit() override {
    ClearAll();
    SetStarted(false);
  }
};
FontListsHook gHook;

// The host makes a font object for each page's content that uses a font
// dictionary: two objects on one dictionary are one font.
bool SameFont(const XAFont& a, const XAFont& b) {
  // Equal objects need no host call. Otherwise both must have a host font, whose dictionaries are
  // then compared; if either has none, the fonts count as different.
  if (a == b) return true;
  PDEFont first = a.HeldPDEFont(), second = b.HeldPDEFont();
  if (first == nullptr || second == nullptr) return false;
  CosObj x, y;
  PDEFontGetCosObj(reinterpret_cast<PDEObject>(first), &x);
  PDEFontGetCosObj(reinterpret_cast<PDEObject>(second), &y);
  return CosObjEqual(x, y) != 0;
}

// The dictionary by which SameFont knows a font that the host holds, when
// it is not null.
bool FontDictionaryKey(const XAFont& font, uint64_t& key) {
  PDEFont held = font.HeldPDEFont();
  if (held == nullptr) return false;
  CosObj dict;
  PDEFontGetCosObj(reinterpret_cast<PDEObject>(held), &dict);
  // A null dictionary cannot tell one font from another, so it gives no key and the font goes
  // through the list search instead.
  if (CosObjGetType(dict) == CosNull) return false;
  // The two parts of the object are packed side by side so that different pairs keep different
  // keys: a = 1 and b = 2 give 0x100000002.
  key = (static_cast<uint64_t>(dict.a) << 32) | dict.b;
  return true;
}

// Uses the name that TestObject stored, so the message can be built after the font lists have been
// emptied.
GText ResultText(int32_t fontType, const XACosDict& record) {
  GText name;
  record.GetText(kFontNameKey, name);
  GText text = CheckText(IsFontType(fontType) ? kRows[fontType].resultText : 0);
  text.Format1(name);
  return text;
}
}  // namespace

int32_t FontTypeCheckCode(int32_t fontType) { return IsFontType(fontType) ? kRows[fontType].code : 0; }

XAVCheckFontType::XAVCheckFontType(int32_t fontType, bool simpleFontsOnly, bool skipEmbeddedOpenType)
    : fFontType(fontType), fSimpleFontsOnly(simpleFontsOnly), fSkipEmbeddedOpenType(skipEmbeddedOpenType) {
  // The type code follows the font type, so whoever changes fFontType has to set the code again,
  // as FromEditor does.
  if (IsFontType(fontType)) SetTypeCode(kRows[fontType].code);
}

void XAVCheckFontType::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckFontType::GetDescription(GText& out) const {
  out = CheckText(kDescriptionText);
  out.Format1(CheckText(IsFontType(fFontType) ? kRows[fFontType].descriptionArgument : 0));
}

void XAVCheckFontType::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // The two composite types with a descendant always store their flags. Type 1 and TrueType do so
  // only when a flag differs from the prototype's: (true, false) is left out, (false, false) is
  // written. For the other types TestObject does not look at the flags.
  const bool flagsMatter = fFontType == kFontTypeCompositeType1 || fFontType == kFontTypeCompositeTrueType ||
                           ((fFontType == kFontTypeType1 || fFontType == kFontTypeTrueType) &&
                            (!fSimpleFontsOnly || fSkipEmbeddedOpenType));
  dict.SetInt(1, fFontType);
  if (flagsMatter) {
    dict.SetBool(2, fSimpleFontsOnly);
    dict.SetBool(3, fSkipEmbeddedOpenType);
    return;
  }
  GArray<int32_t> versions;
  // Marks the data as version 1, which tells ReadProperties to put in the prototype's flags
  // instead of looking for them.
  versions.Append(1);
  dict.SetIntList(kVersionListKey, versions);
}

void XAVCheckFontType::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fFontType);
  // Version 1 data holds no flags, so both are set here; otherwise the values the object had
  // before would remain. For an unknown version the flags stay as they are.
  switch (GetStoredVersion(dict)) {
    case 1:
      fSimpleFontsOnly = true;
      fSkipEmbeddedOpenType = false;
      break;
    case 2:
      dict.GetBool(2, fSimpleFontsOnly);
      dict.GetBool(3, fSkipEmbeddedOpenType);
      break;
    default:
      break;
  }
}

// Clears the lists of every font type, not just this check's. Called after another check has had
// hits, it would restart the indexes at 0 while that check's records already exist.
void XAVCheckFontType::BeginRun() { ClearAll(); }
void XAVCheckFontType::EndRun() { ClearAll(); }

void XAVCheckFontType::TestObject(XANode& item, XARecordDatabase* report) {
  auto* run = dynamic_cast<XATextRun*>(&item);
  if (run == nullptr || !IsFontType(fFontType)) return;
  const XAFont font = run->GetFont();
  if (!font.IsSet()) return;
  const int32_t type = font.GetFontType();
  // The descendant is asked for only when the font is composite.
  auto compositeOf = [&](int32_t descendant) {
    return type == kHostType0 && font.GetDescendantSubtype() == descendant;
  };
  bool hit = false;
  switch (fFontType) {
    case kFontTypeType1:
    case kFontTypeTrueType: {
      const int32_t simple = fFontType == kFontTypeType1 ? kHostType1 : kHostTrueType;
      // This comes before the type comparison, so with the flag set an embedded OpenType font is
      // no hit, whether it is simple or composite.
      if (fSkipEmbeddedOpenType && font.IsEmbedded() && font.IsOpenType()) return;
      // With fFontType 5 and fSimpleFontsOnly false, a TrueType font is a hit, and so is a
      // composite font whose descendant is TrueType. With fSimpleFontsOnly true only the first one
      // is.
      hit = type == simple || (!fSimpleFontsOnly && compositeOf(simple));
      break;
    }
    case kFontTypeType3:
      hit = type == kHostType3;
      break;
    case kFontTypeComposite:
      hit = type == kHostType0;
      break;
    case kFontTypeMultipleMaster:
      hit = type == kHostMultipleMaster;
      break;
    case kFontTypeCompositeType1:
      hit = compositeOf(kHostType1);
      break;
    case kFontTypeCompositeTrueType:
      hit = compositeOf(kHostTrueType);
      break;
    default:
      break;
  }
  if (!hit) return;
  ReportedFonts& lists = gReported[fFontType];
  const int32_t code = GetTypeCode();
  uint64_t dictionary = 0;
  const bool byDictionary = FontDictionaryKey(font, dictionary);
  // In report data mode both searches are passed over and every hit gets a record of its own. A
  // font with a key that is not in the map is new, so the list search is not tried for it.
  if (!IsReportDataMode() && byDictionary) {
    const auto found = lists.byDictionary.find(dictionary);
    if (found != lists.byDictionary.end()) {
      XACosDict record = XACosDict::OpenChildAt(report, code, found->second);
      WriteObjectEntry(record, *run, true);
      return;
    }
  } else if (!IsReportDataMode()) {
    // Searches from the end, where the font hit last stands, because neighbouring text runs often
    // share a font.
    for (size_t k = lists.order.size(); k-- > 0;) {
      const int32_t index = lists.order[k];
      if (!SameFont(lists.fonts[static_cast<size_t>(index)], font)) continue;
      XACosDict record = XACosDict::OpenChildAt(report, code, index);
      WriteObjectEntry(record, *run, true);
      // The most recent font is found first next time.
      lists.order.erase(lists.order.begin() + static_cast<std::ptrdiff_t>(k));
      lists.order.push_back(index);
      return;
    }
  }
  // The new index is the size of fonts before the font is added, so the map and order must be
  // updated first. With three fonts listed, the new one gets index 3, and OpenChild below adds the
  // fourth record.
  if (byDictionary) lists.byDictionary[dictionary] = static_cast<int32_t>(lists.fonts.size());
  lists.order.push_back(static_cast<int32_t>(lists.fonts.size()));
  lists.fonts.push_back(font);
  XACosDict record = XACosDict::OpenChild(report, code, true);
  WriteObjectEntry(record, *run, true);
  record.SetInt(kFontTypeKey, fFontType);
  GText name;
  // The name is stored now, while the text run and its page are at hand; Report has just the
  // record.
  font.GetReportName(run->GetPageNumber(), name);
  record.SetText(kFontNameKey, name);
}

bool XAVCheckFontType::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    // From here on the message, the result and the warning test concern instance i.
    record.SelectChild(code, i);
    AddObjectResult(writer, record, ResultText(fFontType, record));
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

void XAVCheckFontType::GetReportName(XACosDict& record, GText& out) const { out = ResultText(fFontType, record); }

void XAVCheckFontType::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckFontType::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kTypePopup, kFirstItemText, kItemCount);
  // The value stays -1, meaning no item, when the font type is outside 1 to 7.
  int32_t item = -1;
  for (int32_t i = 0; i < kItemCount; ++i)
    if (kTypeOfItem[i] == fFontType) item = i;
  dialog.SetControlValue(kTypePopup, item);
}

void XAVCheckFontType::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kTypePopup) return;
  const int32_t item = dialog.GetControlValue(kTypePopup);
  // Without a selection the font type and code stay unchanged. Item 4, for example, gives font
  // type 2 and so code 1132; both must change together, because hits are filed under the code and
  // listed under the type.
  if (item >= 0 && item < kItemCount) {
    fFontType = kTypeOfItem[item];
    SetTypeCode(FontTypeCheckCode(fFontType));
  }
  dialog.Update();
}
