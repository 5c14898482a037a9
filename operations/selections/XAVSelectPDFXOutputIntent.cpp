/*
 * Checks a document's PDF/X output intent against a chosen PDF/X flavour, printing condition and
 * ICC profile, and selects the document when the check does not pass. Test fetches the Cos
 * document and calls ReadOutputIntent, whose result code is 0 only for a matching intent. The
 * condition is one number that means none, a row of the table of known conditions or the user's
 * own texts, and settings, editor and check all work from that number. The editor part fills two
 * pop-ups, whose item positions map back to the condition and to a shared list of profiles.
 */
#include "operations/selections/XAVSelectPDFXOutputIntent.h"

#include <cstring>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "color/GICCProfile.h"
#include "color/GICCProfileService.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/XARepositoryColor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "color/XAStreamReader.h"
#include "foundation/system/GFile.h"
#include "operations/selections/ICCProfileChoice.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/resources/XAICCSpaceCache.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kProfileNameKey = 1;
constexpr int32_t kProfileFileNameKey = 2;
constexpr int32_t kConditionIndexKey = 4;
constexpr int32_t kCharacterizationKey = 5;
constexpr int32_t kProfileKey = 6;
constexpr int32_t kPDFX1aKey = 7;
constexpr int32_t kIdentifierKey = 8;
constexpr int32_t kInfoKey = 9;
constexpr int32_t kDescriptionKey = 10;
constexpr int32_t kRegistryKey = 11;
constexpr int32_t kColorSpaceKey = 12;

// Five parallel text ranges, one entry per table row: row 3 has its identifier at 500003, its
// registry at 500103 and its information at 500203. The bases lie 100 apart, so a table of more
// than 100 rows would run into the next range.
constexpr uint32_t kIdentifierTexts = 500000;
constexpr uint32_t kRegistryTexts = 500100;
constexpr uint32_t kInfoTexts = 500200;
constexpr uint32_t kDescriptionTexts = 500300;
constexpr uint32_t kColorSpaceTexts = 500400;

constexpr uint32_t kICCSignatureA2B1 = 0x41324231;  // 'A2B1'
constexpr uint32_t kICCClassPrinter = 0x70727472;   // 'prtr'

const GStringTableEntry kTexts[] = {
    {492632, "Select PDF/X Compliant Output Intent"},
    {113175, "Selected by PDF/X compliant output intent"},
    {492627, "None"},
    {492628, "PDF/X-1a Compliant"},
    {492629, "PDF/X-3 Compliant"},
    {492633, "Use ICC profile"},
    {492634, "Use standard ICC characterization"},
};

// The editor's controls.
constexpr int32_t kProfileBox = 1;
constexpr int32_t kCharacterizationBox = 2;
constexpr int32_t kConditionPopup = 3;
constexpr int32_t kProfilePopup = 4;
constexpr int32_t kPDFX1aRadio = 10;
constexpr int32_t kPDFX3Radio = 11;
constexpr uint32_t kNoneText = 492627;
constexpr uint32_t kBrowseText = 472452;
// Items of the profile pop-up before the listed profiles: "None", a
// separator, "Browse", a separator.
constexpr int32_t kBrowseItem = 2;
// Item 6 of the pop-up is therefore entry 2 of the listed profiles. ToEditor builds the items in
// this order, and both must change together.
constexpr int32_t kFirstProfileItem = 4;

// The layout of one of the three editors: the profile pop-up's top and
// string list differ, and the check's and fix's views are invisible until
// shown.
std::vector<int32_t> EditorWords(int32_t viewId, int32_t profileTop, int32_t profileList, bool invisible) {
  std::vector<int32_t> words = {kClassView, viewId, kEditorLanguageEnUS, 30, 4, 0, 0, 300, 150};
  // The check's and fix's editors are panes of the profile editor.
  if (invisible) words = {kClassView, viewId, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300,
                          31, 6, kBobLanguageAny, 4, 302, 35, 300, 300, 34, 1, 2};
  words.push_back(1);
  auto control = [&](std::initializer_list<int32_t> head, std::initializer_list<int32_t> tail) {
    words.insert(words.end(), head);
    words.insert(words.end(), tail);
    words.push_back(0);
  };
  control({kClassCheckBox, kProfileBox, 30, 4, 0, 0, 190, 16}, {2, 1, 492633});
  if (profileList != 0)
    control({kClassPopupMenu, kProfilePopup, 30, 4, 20, profileTop, 190, 22}, {7, 1, profileList});
  else
    control({kClassPopupMenu, kProfilePopup, 30, 4, 20, profileTop, 190, 22}, {});
  control({kClassCheckBox, kCharacterizationBox, 30, 4, 0, 50, 190, 16}, {2, 1, 492634});
  control({kClassPopupMenu, kConditionPopup, 30, 4, 20, 75, 190, 22}, {7, 1, 500200});
  control({kClassRadioButton, kPDFX1aRadio, 30, 4, 0, 100, 190, 16}, {2, 1, 492628});
  control({kClassRadioButton, kPDFX3Radio, 30, 4, 0, 120, 190, 16}, {2, 1, 492629});
  words.push_back(0);
  return words;
}

// Keeps the words and the table that points into them together. The words must be declared before
// the table, because members are initialised in declaration order and the table takes the vector's
// address and size. An object must stay where it is built: a copy's table would still point at the
// words of the source.
struct EditorLayout {
  explicit EditorLayout(std::vector<int32_t> w)
      : words(std::move(w)), table{words.data(), static_cast<int32_t>(words.size())} {}
  std::vector<int32_t> words;
  XAVEditorTable table;
};

// The generic Gray, RGB and CMYK profiles the editors list, kept while the
// operation library runs.
GICCProfileFileArray& EditorProfiles() {
  static GICCProfileFileArray profiles;
  return profiles;
}

// Empties the shared profile list when the library starts and when it ends; ToEditor fills it
// again at the next use. The constructor registers the one global instance, so that Init and Exit
// get called.
class OutputIntentEditorModule : public GModule {
 public:
  OutputIntentEditorModule() { RegisterEditModuleHook(this); }
  void Init() override {
    EditorProfiles().RemoveAll();
    SetStarted(true);
  }
  void Exit() override {
    EditorProfiles().RemoveAll();
    SetStarted(false);
  }
};
OutputIntentEditorModule gEditorModule;

XAVSelectionRegistration gOutputIntent("XAVSelectPDFXOutputIntent",
                                       {[] { return static_cast<XAVOperation*>(new XAVSelectPDFXOutputIntent); }},
                                       kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The text of a condition: empty for none, the table's for a row, the
// user's own otherwise.
void ConditionTextOf(int32_t condition, uint32_t tableBase, const GText& own, GText& out) {
  // With 10 rows, -1 gives an empty text, 0 to 9 give table texts, and 10 or more give the user's
  // own.
  if (condition < 0) {
    out.Clear();
  } else if (condition < CountOutputConditions()) {
    CopyLocalizedText(tableBase + static_cast<uint32_t>(condition), out);
  } else {
    out = own;
  }
}

GBytes PdfBytes(const GText& text) {
  // Encoded as a PDF text string, because ReadOutputIntent compares the bytes stored in the
  // document and not decoded text.
  GBytes bytes;
  EncodePdfTextString(text, bytes);
  return bytes;
}

bool StringEquals(CosObj obj, const GBytes& bytes) {
  // An absent entry is no string and so never equals, not even empty bytes; a string without data
  // does equal empty bytes.
  if (CosObjGetType(obj) != CosString) return false;
  ASInt32 length = 0;
  const char* data = CosStringValue(obj, &length);
  return (data && length > 0 ? GBytes(data, length) : GBytes()) == bytes;
}

bool IsName(CosObj obj, const char* name) {
  return CosObjGetType(obj) == CosName && CosNameValue(obj) == ASAtomFromString(name);
}

// Whether two streams decode to the same bytes: a profile is the same
// profile whatever filter each document stores it with.
bool DecodedStreamsEqual(CosObj a, CosObj b) {
  if (CosStreamsEqual(a, b)) return true;
  ASStm sa = CosStreamOpenStm(a, cosOpenFiltered);
  ASStm sb = CosStreamOpenStm(b, cosOpenFiltered);
  bool equal = sa != nullptr && sb != nullptr;
  std::vector<char> ba(16384), bb(16384);
  while (equal) {
    const ASInt32 na = ASStmRead(ba.data(), 1, static_cast<ASInt32>(ba.size()), sa);
    const ASInt32 nb = ASStmRead(bb.data(), 1, static_cast<ASInt32>(bb.size()), sb);
    // The counts are compared first, so memcmp sees only blocks of equal length, and a stream that
    // ends sooner makes the result false. When both end together, both reads give 0, the empty
    // comparison passes and the loop ends with equal still true.
    if (na != nb || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(na)) != 0) equal = false;
    if (na <= 0) break;
  }
  if (sa != nullptr) ASStmClose(sa);
  if (sb != nullptr) ASStmClose(sb);
  return equal;
}

// The condition found for a stored pair: -1 for no identifier, a table row,
// or the user's own.
int32_t ConditionOfPair(const GText& identifier, const GText& registry) {
  if (identifier.Length() == 0) return -1;
  const int32_t row = FindOutputCondition(identifier, registry);
  // The user's own condition is the row count plus 1, not the row count, to agree with the editor:
  // with 10 rows, items 2 to 11 are the rows, 12 is the separator and 13 is the user's own, and 13
  // less 2 is 11.
  return row >= 0 ? row : CountOutputConditions() + 1;
}
}  // namespace

// The layouts are static, so the pointers given out stay valid between calls. The selection's own
// editor has no string list for the profile pop-up, which ToEditor fills; an unknown view id gives
// null.
const XAVEditorTable* GetOutputIntentEditorTable(int32_t viewId) {
  static const EditorLayout kSelection(EditorWords(500160, 20, 0, false));
  static const EditorLayout kCheck(EditorWords(500161, 25, 90530, true));
  static const EditorLayout kFix(EditorWords(500142, 25, 90530, true));
  switch (viewId) {
    case 500160: return &kSelection.table;
    case 500161: return &kCheck.table;
    case 500142: return &kFix.table;
    default: return nullptr;
  }
}

XAVSelectPDFXOutputIntent::XAVSelectPDFXOutputIntent() {
  gOutputIntent.Touch();
  SetTypeCode(3175);
}

XAVSelectPDFXOutputIntent::XAVSelectPDFXOutputIntent(const XAVSelectPDFXOutputIntent& other)
    : XAVOperation(other),
      XAVKeptDocumentSelection(other),
      fPDFX1a(other.fPDFX1a),
      fUseCharacterization(other.fUseCharacterization),
      fCondition(other.fCondition),
      fUseProfile(other.fUseProfile),
      fProfileFile(other.fProfileFile),
      fProfileName(other.fProfileName),
      fProfileFileName(other.fProfileFileName),
      fProfileColor(other.fProfileColor),
      fOwnIdentifier(other.fOwnIdentifier),
      fOwnInfo(other.fOwnInfo),
      fOwnDescription(other.fOwnDescription),
      fOwnRegistry(other.fOwnRegistry),
      fOwnColorSpace(other.fOwnColorSpace),
      fProfileOrigin(other.fProfileOrigin) {
  gOutputIntent.Touch();
}

void XAVSelectPDFXOutputIntent::GetName(GText& out) const { CopyLocalizedText(492632, out); }

void XAVSelectPDFXOutputIntent::ConditionText(uint32_t tableBase, const GText& own, GText& out) const {
  ConditionTextOf(fCondition, tableBase, own, out);
}
void XAVSelectPDFXOutputIntent::GetConditionIdentifier(GText& out) const {
  ConditionText(kIdentifierTexts, fOwnIdentifier, out);
}
void XAVSelectPDFXOutputIntent::GetConditionInfo(GText& out) const { ConditionText(kInfoTexts, fOwnInfo, out); }
void XAVSelectPDFXOutputIntent::GetConditionDescription(GText& out) const {
  ConditionText(kDescriptionTexts, fOwnDescription, out);
}
void XAVSelectPDFXOutputIntent::GetConditionRegistry(GText& out) const {
  ConditionText(kRegistryTexts, fOwnRegistry, out);
}
void XAVSelectPDFXOutputIntent::GetConditionColorSpace(GText& out) const {
  ConditionText(kColorSpaceTexts, fOwnColorSpace, out);
}

// Sets the condition from outside the editor. The own texts are stored even when the pair matches
// a table row, but then the row's texts are the ones in use. An empty identifier is looked up like
// any other and never gives -1 here.
void XAVSelectPDFXOutputIntent::SetCondition(bool pdfx1a, bool useCharacterization, bool useProfile,
                                             const GText& identifier, const GText& registry,
                                             const GText& colorSpace, const XAColor& profileColor) {
  fPDFX1a = pdfx1a;
  fUseCharacterization = useCharacterization;
  fUseProfile = useProfile;
  fOwnIdentifier = identifier;
  // The identifier also serves as the information text, which is what the editor's pop-up shows
  // for the user's own condition.
  fOwnInfo = identifier;
  fOwnDescription.Clear();
  fOwnRegistry = registry;
  fOwnColorSpace = colorSpace;
  const int32_t row = FindOutputCondition(identifier, registry);
  fCondition = row >= 0 ? row : CountOutputConditions() + 1;
  // An invalid colour is stored as no profile; with the profile check on, ReadOutputIntent then
  // demands an intent without one.
  fProfileColor.Reset(profileColor.IsValid() ? &profileColor : nullptr);
}

bool XAVSelectPDFXOutputIntent::Validate(GText& message) const {
  GText identifier, registry;
  GetConditionIdentifier(identifier);
  GetConditionRegistry(registry);
  return ValidateOutputIntentProfile(fPDFX1a, fUseCharacterization, identifier, registry, fUseProfile,
                                     fProfileColor, message);
}

// Gives 0 when the document's PDF/X intent is usable and matches, 1 when it is not usable for
// PDF/X-1a, 2 when it is not usable for PDF/X-3, 3 when the profile differs and 4 when the
// characterization differs. The identifier and registry are the user's own texts and count only if
// the condition number names neither a table row nor none. The characterization is compared before
// the profile, so an intent that differs in both gives 4.
int32_t XAVSelectPDFXOutputIntent::ReadOutputIntent(CosDoc document, bool pdfx1a, bool useCharacterization,
                                                    int32_t condition, const GText& identifier,
                                                    const GText& registry, const GText& colorSpace,
                                                    bool useProfile, const XAColor& profileColor) {
  (void)colorSpace;
  const int32_t unusable = pdfx1a ? 1 : 2;
  // Starts as the failure code, so each bare return below, and a host error in the middle, leaves
  // 1 or 2.
  int32_t code = unusable;
  // A damaged document whose objects the host cannot read has no usable
  // output intent.
  RunInHostFrame([&] {
    const CosObj intents = CosDictGet(CosDocGetRoot(document), ASAtomFromString("OutputIntents"));
    if (CosObjGetType(intents) != CosArray) return;
    CosObj intent = CosNewNull();
    int32_t count = 0;
    const ASInt32 n = CosArrayLength(intents);
    for (ASInt32 i = 0; i < n; ++i) {
      const CosObj element = CosArrayGet(intents, i);
      if (CosObjGetType(element) == CosDict && IsName(CosDictGet(element, ASAtomFromString("S")), "GTS_PDFX")) {
        // Intents of other kinds are skipped, but there must be exactly one for PDF/X: two of them
        // are as unusable as none.
        ++count;
        intent = element;
      }
    }
    if (count != 1) return;
    const CosObj id = CosDictGet(intent, ASAtomFromString("OutputConditionIdentifier"));
    if (CosObjGetType(id) != CosString) return;
    ASInt32 idLength = 0;
    const char* idData = CosStringValue(id, &idLength);
    const GBytes idBytes = idData && idLength > 0 ? GBytes(idData, idLength) : GBytes();
    const CosObj reg = CosDictGet(intent, ASAtomFromString("RegistryName"));
    const ASAtom destKey = ASAtomFromString("DestOutputProfile");
    // A known condition may do without an embedded profile but must name the registry; any other
    // identifier must come with a profile key.
    if (IsKnownOutputCondition(idBytes)) {
      if (!StringEquals(reg, GBytes(kOutputConditionRegistry))) return;
    } else if (!CosDictKnown(intent, destKey)) {
      return;
    }
    const CosObj dest = CosDictGet(intent, destKey);
    // Looked at only when a profile stream is present, which a known condition does not need.
    // PDF/X-1a asks for the A2B1 tag, the colorimetric table from device to connection space;
    // PDF/X-3 asks for an output device profile.
    if (CosObjGetType(dest) == CosStream) {
      XAStreamReader reader(dest, -1, 0);
      GICCProfile profile(&reader);
      if (pdfx1a && !profile.HasTag(kICCSignatureA2B1)) return;
      if (!pdfx1a && profile.GetDeviceClass() != kICCClassPrinter) return;
    }
    // Only the PDF/X-3 check asks for the information text.
    if (!pdfx1a && CosObjGetType(CosDictGet(intent, ASAtomFromString("Info"))) != CosString) return;
    if (useCharacterization) {
      GText chosenId, chosenReg;
      ConditionTextOf(condition, kIdentifierTexts, identifier, chosenId);
      ConditionTextOf(condition, kRegistryTexts, registry, chosenReg);
      if (!(idBytes == PdfBytes(chosenId)) || !StringEquals(reg, PdfBytes(chosenReg))) {
        code = 4;
        return;
      }
    }
    if (useProfile) {
      // No chosen profile means that the intent must not have one either; an embedded profile then
      // gives code 3.
      if (!profileColor.IsValid()) {
        if (CosDictKnown(intent, destKey)) {
          code = 3;
          return;
        }
      } else {
        // The chosen colour's space has to be an array of the name ICCBased and a profile stream,
        // and the profile is compared by its decoded bytes.
        const CosObj space = profileColor.GetCosColorSpace();
        if (CosObjGetType(space) != CosArray || CosArrayLength(space) != 2 ||
            !IsName(CosArrayGet(space, 0), "ICCBased") || CosObjGetType(dest) != CosStream ||
            !DecodedStreamsEqual(CosArrayGet(space, 1), dest)) {
          code = 3;
          return;
        }
      }
    }
    code = 0;
  });
  return code;
}

bool XAVSelectPDFXOutputIntent::Test(XANode& node) {
  auto* document = node.IsKindOf(kDocumentKind) ? dynamic_cast<XADocument*>(&node) : nullptr;
  if (document == nullptr || document->GetHostDocument() == nullptr) return false;
  CosDoc cos = nullptr;
  RunInHostFrame([&] { cos = PDDocGetCosDoc(document->GetHostDocument()); });
  return cos != nullptr && ReadOutputIntent(cos) != 0;
}

int32_t XAVSelectPDFXOutputIntent::ReadOutputIntent(CosDoc document) const {
  return ReadOutputIntent(document, fPDFX1a, fUseCharacterization, fCondition, fOwnIdentifier, fOwnRegistry,
                          fOwnColorSpace, fUseProfile, fProfileColor);
}

void XAVSelectPDFXOutputIntent::WriteProperties(XAVPropertyDictionary& dict,
                                                XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  WriteSettings(dict, repository, GetTypeCode());
}

void XAVSelectPDFXOutputIntent::ReadProperties(const XAVPropertyDictionary& dict,
                                               XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  ReadSettings(dict, repository, GetStoredVersion(dict));
}

void XAVSelectPDFXOutputIntent::WriteSettings(XAVPropertyDictionary& dict, XARepositoryDocument* repository,
                                              int32_t typeCode) const {
  dict.SetText(kProfileNameKey, fProfileName);
  dict.SetText(kProfileFileNameKey, fProfileFileName);
  // Without a repository only the two profile names are stored; the condition, the flags and the
  // colour are left out.
  if (repository == nullptr) return;
  if (fProfileColor.IsValid())
    StoreRepositoryColor(dict, GetRepositoryKey(), typeCode, fProfileColor, repository);
  else
    dict.Remove(GetRepositoryKey());
  dict.SetBool(kCharacterizationKey, fUseCharacterization);
  dict.SetBool(kProfileKey, fUseProfile);
  dict.SetBool(kPDFX1aKey, fPDFX1a);
  GText text;
  // Written as the texts the condition resolves to, from the table or the user's own, so that
  // ReadSettings can look the pair up again. One variable serves all five, since each getter
  // overwrites it.
  GetConditionIdentifier(text);
  dict.SetText(kIdentifierKey, text);
  GetConditionInfo(text);
  dict.SetText(kInfoKey, text);
  GetConditionDescription(text);
  dict.SetText(kDescriptionKey, text);
  GetConditionRegistry(text);
  dict.SetText(kRegistryKey, text);
  GetConditionColorSpace(text);
  dict.SetText(kColorSpaceKey, text);
}

void XAVSelectPDFXOutputIntent::ReadSettings(const XAVPropertyDictionary& dict, XARepositoryDocument* repository,
                                             int32_t storedVersion) {
  if (!dict.GetText(kProfileNameKey, fProfileName)) fProfileName.Clear();
  if (!dict.GetText(kProfileFileNameKey, fProfileFileName)) fProfileFileName.Clear();
  // The file is found again among the generic CMYK profiles; a name not
  // there leaves the file as it was.
  if (GICCProfileService::HasGenericProfiles())
    FindGenericProfile(2, fProfileFileName, fProfileFile);
  else
    fProfileFile.Clear();
  // Mirrors WriteSettings: without a repository the condition and the flags keep their present
  // values.
  if (repository == nullptr) return;
  ReadRepositoryColor(dict, GetRepositoryKey(), *repository, fProfileColor);
  auto readBool = [&](int32_t key, bool& out) {
    // A missing key gives false, not the value held before.
    bool value = false;
    out = dict.GetBool(key, value) && value;
  };
  // Version 1 holds only a row number and stands for PDF/X-1a without either comparison. Version 2
  // has the flags beside the row number, and version 3 has texts in place of the number. Any other
  // version leaves condition and flags as they are.
  switch (storedVersion) {
    case 1:
      if (!dict.GetInt(kConditionIndexKey, fCondition)) fCondition = 0;
      fUseCharacterization = false;
      fUseProfile = false;
      fPDFX1a = true;
      break;
    case 2:
      if (!dict.GetInt(kConditionIndexKey, fCondition)) fCondition = 0;
      readBool(kCharacterizationKey, fUseCharacterization);
      readBool(kProfileKey, fUseProfile);
      readBool(kPDFX1aKey, fPDFX1a);
      break;
    case 3: {
      readBool(kCharacterizationKey, fUseCharacterization);
      readBool(kProfileKey, fUseProfile);
      readBool(kPDFX1aKey, fPDFX1a);
      auto readText = [&](int32_t key, GText& out) {
        if (!dict.GetText(key, out)) out.Clear();
      };
      readText(kIdentifierKey, fOwnIdentifier);
      readText(kInfoKey, fOwnInfo);
      readText(kDescriptionKey, fOwnDescription);
      readText(kRegistryKey, fOwnRegistry);
      readText(kColorSpaceKey, fOwnColorSpace);
      // The row is found again from the texts, so a pair that the table does not hold becomes the
      // user's own condition.
      fCondition = ConditionOfPair(fOwnIdentifier, fOwnRegistry);
      break;
    }
    default:
      break;
  }
}

void XAVSelectPDFXOutputIntent::GetEditorTable(const XAVEditorTable** out) const {
  *out = GetOutputIntentEditorTable(500160);
  RegisterUIStringTable(**out);
}

void XAVSelectPDFXOutputIntent::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kPDFX1aRadio, fPDFX1a ? 1 : 0);
  dialog.SetControlValue(kPDFX3Radio, fPDFX1a ? 0 : 1);
  dialog.SetControlValue(kProfileBox, fUseProfile ? 1 : 0);
  dialog.SetControlValue(kCharacterizationBox, fUseCharacterization ? 1 : 0);

  const int32_t rows = CountOutputConditions();
  if (auto* conditions = dynamic_cast<PopupMenu*>(dialog.GetControl(kConditionPopup))) {
    // Prepared once: afterwards item 1 is the separator after "None".
    const bool prepared = conditions->GetItemCount() >= 2 && conditions->GetItemText(1).Length() == 0;
    if (!prepared) {
      std::vector<GText> items = {GetLocalizedText(kNoneText), GText()};
      for (int32_t row = 0; row < rows; ++row) items.push_back(GetLocalizedText(kInfoTexts + static_cast<uint32_t>(row)));
      if (fCondition >= rows) {
        items.emplace_back();
        items.push_back(fOwnInfo);
      }
      conditions->SetItems(items);
    }
  }
  // Items 0 and 1 are None and the separator, so row 0 is item 2; FromEditor takes the 2 off
  // again.
  dialog.SetControlValue(kConditionPopup, fCondition < 0 ? 0 : fCondition + 2);

  GICCProfileFileArray& listed = EditorProfiles();
  if (listed.Count() == 0)
    for (const int32_t kind : {0, 1, 2}) AppendGenericProfiles(kind, listed);
  // Origin 0 means no profile, 1 a colour without a loaded file and 2 a colour with one. Only
  // origin 2 can be looked up in the list, since the search compares files.
  fProfileOrigin = !fProfileColor.IsValid() ? 0 : fProfileFile.IsUnloaded() ? 1 : 2;
  int32_t found = -1;
  if (fProfileOrigin == 2)
    for (int32_t i = 0; i < listed.Count() && found < 0; ++i)
      if (GFileEquals(listed[i].GetFile(), fProfileFile.GetFile())) found = i;
  auto* profiles = dynamic_cast<PopupMenu*>(dialog.GetControl(kProfilePopup));
  if (profiles == nullptr) return;
  std::vector<GText> items = {GetLocalizedText(kNoneText), GText(), GetLocalizedText(kBrowseText), GText()};
  for (const GICCProfileFile& entry : listed) items.push_back(entry.IsValid() ? entry.GetDescription() : GText());
  // A profile known only by its colour, or browsed from a file outside the
  // list, shows by its description as the last item.
  const bool appended = fProfileOrigin == 1 || (fProfileOrigin == 2 && found < 0);
  if (appended) items.push_back(fProfileName);
  // Unlike the condition pop-up, this one is built anew each time, because its last item depends
  // on the current profile.
  profiles->SetItems(items);
  if (fProfileOrigin == 0)
    profiles->SetValue(0);
  else if (appended)
    profiles->SetValue(static_cast<int32_t>(items.size()) - 1);
  else
    profiles->SetValue(kFirstProfileItem + found);
}

void XAVSelectPDFXOutputIntent::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kProfileBox: fUseProfile = dialog.GetControlValue(kProfileBox) != 0; break;
    case kCharacterizationBox: fUseCharacterization = dialog.GetControlValue(kCharacterizationBox) != 0; break;
    case kConditionPopup: {
      const int32_t item = dialog.GetControlValue(kConditionPopup);
      // None and the separator both give -1; item 5 gives row 3.
      fCondition = item <= 1 ? -1 : item - 2;
      break;
    }
    case kPDFX1aRadio: fPDFX1a = true; break;
    case kPDFX3Radio: fPDFX1a = false; break;
    case kProfilePopup: {
      const int32_t item = dialog.GetControlValue(kProfilePopup);
      const GICCProfileFileArray& listed = EditorProfiles();
      // Stays invalid when a separator, the appended last item or a browse without a result was
      // chosen, and the current profile is then kept.
      GICCProfileFile chosen;
      if (item == 0) {
        ClearProfile();
      } else if (item == kBrowseItem) {
        BrowseICCProfile(chosen);
      } else if (item >= kFirstProfileItem && item - kFirstProfileItem < listed.Count()) {
        chosen = listed[item - kFirstProfileItem];
      }
      if (chosen.IsValid()) {
        fProfileFile = chosen;
        SetProfile(chosen.GetFile());
      }
      break;
    }
    default:
      return;
  }
  dialog.Update();
}

// Clears the colour, the file, both names and the origin together; ToEditor and the check tell a
// missing profile by the invalid colour.
void XAVSelectPDFXOutputIntent::ClearProfile() {
  fProfileFile.Clear();
  fProfileColor.Reset(nullptr);
  fProfileOrigin = 0;
  fProfileName.Clear();
  fProfileFileName.Clear();
}

void XAVSelectPDFXOutputIntent::SetProfile(const GFile& file) {
  // A missing file leaves the current colour and names as they were.
  if (!file.Exists()) return;
  LoadICCColorFromFile(file, fProfileColor);
  // Loaded before its description is taken. The file name kept last is what ReadSettings uses to
  // find the profile among the generic ones.
  fProfileFile.Load(file);
  fProfileName = fProfileFile.GetDescription();
  file.GetName(fProfileFileName);
}

bool XAVSelectPDFXOutputIntent::BrowseICCProfile(GICCProfileFile& out) const {
  // Lets only Gray, RGB and CMYK profiles through, the same three kinds that the editor's list is
  // filled with.
  return BrowseForICCProfile(
      [](int32_t code) { return code == kICCCodeGray || code == kICCCodeRGB || code == kICCCodeCMYK; }, out);
}
