/*
 * Registers a fixed table of printing conditions as numbered texts and uses it to judge PDF/X
 * output intents. A start hook added during static initialisation registers the texts, so the
 * lookups find rows only once the library has started. Lookups go through the registered texts
 * rather than the arrays, walking up from row 0 until a text is missing. For a document,
 * ReadPDFXOutputIntent picks out the single usable intent, and GetOutputIntentColorClass then
 * takes the class from the embedded profile or, without one, from the table.
 * ValidateOutputIntentProfile applies the same class lookups to a profile and condition given by
 * the caller.
 */
#include "operations/framework/PDFXOutputIntent.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GEncoding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "color/GICCProfile.h"
#include "color/XAColor.h"
#include "color/XAStreamReader.h"
#include "operations/framework/OperationLibrary.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {
// Text ids are base plus row, and the bases lie 100 apart, so the table must stay below 100 rows.
// At 100 rows the identifier walk would step from 500099 to 500100, the registry text of row 0,
// and would not stop where the rows end.
constexpr uint32_t kIdentifierBase = 500000;
constexpr uint32_t kRegistryBase = 500100;
constexpr uint32_t kInfoBase = 500200;
constexpr uint32_t kDescriptionBase = 500300;
constexpr uint32_t kColorSpaceBase = 500400;

// The position in this array is the row and so fixes the text ids. Append new conditions at the
// end together with their description, since an insertion shifts the ids of the rows after it.
// Rows do not follow the FOGRA numbers evenly: FOGRA9 is row 19 and FOGRA11 is row 20, because
// there is no FOGRA10.
const char* const kIdentifiers[] = {
    "CGATS TR 001", "OF-COM-PO-P1-F60", "OF-COM-PO-P2-F60", "OF-COM-PO-P3-F60", "OF-COM-PO-P4-F60",
    "OF-COM-NE-P1-F60", "OF-COM-NE-P2-F60", "OF-COM-NE-P3-F60", "OF-COM-NE-P4-F60", "SC-GC2-CO-F30",
    "NW-NE F40", "FOGRA1", "FOGRA2", "FOGRA3", "FOGRA4", "FOGRA5", "FOGRA6", "FOGRA7", "FOGRA8", "FOGRA9",
    "FOGRA11", "FOGRA12", "FOGRA13", "FOGRA14", "FOGRA15", "FOGRA16", "FOGRA17", "FOGRA18", "FOGRA19",
    "FOGRA20", "FOGRA21", "FOGRA22", "FOGRA23", "FOGRA24", "FOGRA25", "FOGRA26", "FOGRA27", "FOGRA28",
    "FOGRA29", "FOGRA30", "FOGRA31", "FOGRA32", "FOGRA33", "FOGRA34", "FOGRA35", "FOGRA36", "FOGRA37",
    "FOGRA38", "IFRA22", "IFRA28", "IFRA26", "IFRA30", "JC200103", "JC200104", "JCN2002", "JCW2003",
};
// 56 at present, which makes the last row 55, JCW2003 with identifier text 500055.
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof kIdentifiers / sizeof kIdentifiers[0]);

// The descriptions of the rows. Rows 0 to 10 show the identifier, a blank
// and a line feed before their text.
const char* const kDescriptions[] = {
    "CGATS TR 001 \nSWOP (Publication) printing in USA",
    "OF-COM-PO-P1-F60 \noffset commercial and specialty printing according to ISO 12647-2, positive plates, "
    "gloss-coated paper, type 1, above 70 g/m2",
    "OF-COM-PO-P2-F60 \noffset commercial and specialty printing according to ISO 12647-2, positive plates, "
    "matte-coated paper, type 2, above 70 g/m2",
    "OF-COM-PO-P3-F60 \noffset commercial and specialty printing according to ISO 12647-2, positive plates, "
    "light-weight coated web paper, type 3",
    "OF-COM-PO-P4-F60 \noffset commercial and specialty printing according to ISO 12647-2, positive plates, "
    "uncoated white paper, type 4",
    "OF-COM-NE-P1-F60 \noffset commercial and specialty printing according to ISO 12647-2, negative plates, "
    "gloss-coated paper, type 1, above 70 g/m2",
    "OF-COM-NE-P2-F60 \noffset commercial and specialty printing according to ISO 12647-2, negative plates, "
    "matte-coated paper, type 2, above 70 g/m2",
    "OF-COM-NE-P3-F60 \noffset commercial and specialty printing according to ISO 12647-2, negative plates, "
    "light-weight coated web paper, type 3",
    "OF-COM-NE-P4-F60 \noffset commercial and specialty printing according to ISO 12647-2, negative plates, "
    "uncoated white paper, type 4",
    "SC-GC2-CO-F30 \n",
    "NW-NE F40 \n",
    "OFCOM_PO_P1_F60_95. Printing process definition: ISO 12647-2:1996, Offset commercial and speciality "
    "printing, positive plates, paper type 1 (gloss-coated, above 70 g/m2), screen frequency 60/cm.",
    "OFCOM_PO_P2_F60_95. Printing process definition: ISO 12647-2:1996, Offset commercial and speciality "
    "printing, positive plates, paper type 2 (matte-coated, above 70 g/m2), screen frequency 60/cm.",
    "OFCOM_PO_P3_F60_95. Printing process definition: ISO 12647-2:1996, Offset commercial and speciality "
    "printing, positive plates, paper type 3 (light-weight coated web), screen frequency 60/cm.",
    "OFCOM_PO_P4_F60_95. Printing process definition: ISO 12647-2:1996, Offset commercial and speciality "
    "printing, positive plates, paper type 4 (uncoated white), screen frequency 60/cm.",
    "OFCOM_NE_P1_F60_95. Printing process definition: ISO 12647-2:1996, Offset commercial and speciality "
    "printing, negative plates, paper type 1 (gloss-coated, above 70 g/m2), screen frequency 60/cm.",
    "OFCOM_NE_P2_F60_95. Printing process definition: ISO 12647-2:1996, Offset commercial and speciality "
    "printing, negative plates, paper type 2 (matte-coated, above 70 g/m2), screen frequency 60/cm.",
    "OFCOM_NE_P3_F60_95. Printing process definition: ISO 12647-2:1996, Offset commercial and speciality "
    "printing, negative plates, paper type 3 (light-weight coated web), screen frequency 60/cm.",
    "OFCOM_NE_P4_F60_95. Printing process definition: ISO 12647-2:1996, Offset commercial and speciality "
    "printing, negative plates, paper type 4 (uncoated white), screen frequency 60/cm.",
    "FOGRA9. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "OFCOM_PO_P1,2_F60_03. Printing process definition: ISO 12647-2:2003+, Offset commercial and speciality "
    "printing according to ISO 12647-2, positive acting plates, paper type 1 or 2 (gloss or matte coated "
    "offset), 115 g/m2), screen frequency 60/cm.",
    "FOGRA12. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA13. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA14. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA15. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA16. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA17. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA18. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA19. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA20. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA21. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA22. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA23. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA24. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA25. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA26. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "OFCOM_PO_P1_F60_04. Printing process definition: ISO/DIS 12647-2:2004, Offset commercial and specialty "
    "printing according to ISO 12647-2, positive plates, paper type 1 or 2 (gloss or matte coated offset, 115 "
    "g/m2), screen frequency 60/cm.",
    "FOGRA28. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA29. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA30. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA31. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA32. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA33. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA34. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA35. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA36. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA37. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "FOGRA38. Printing process definition: ISO 12647-2, offset printing; characterization data of the registry.",
    "Coldset offset printing, computer to plate (tone value increase of 22%), newsprint, screen ruling 40 lines "
    "per cm.",
    "Coldset offset printing, computer to plate (tone value increase of 28%), newsprint, screen ruling 40 lines "
    "per cm.",
    "Coldset offset printing, computer to plate (tone value increase of 26%), newsprint, screen ruling 40 lines "
    "per cm.",
    "Coldset offset printing, computer to plate (tone value increase of 30%), newsprint, screen ruling 40 lines "
    "per cm.",
    "Japan Color 2001 Coated. Printing process definition:ISO 12647-2:2004, sheet-fed offset printing, positive "
    "plates, paper type 3, (coated, 105 gsm), screen frequency 69/cm.",
    "Japan Color 2001 Uncoated. Printing process definition:ISO 12647-2:2004, sheet-fed offset printing, positive "
    "plates, paper type 4, (uncoated, 105 gsm), screen frequency 69/cm.",
    "Japan Color 2002 Newspaper. Printing process definition: ISO 12647-3, coldset offset printing, newsprint.",
    "Japan Color 2003 Web Coated. Printing process definition: ISO 12647-2, heat-set web offset printing, coated "
    "paper.",
};
// The registration loop reads both arrays with one index, so a condition added without its
// description must stop the build instead of reading past the end.
static_assert(sizeof kDescriptions / sizeof kDescriptions[0] == sizeof kIdentifiers / sizeof kIdentifiers[0]);

// A text of the table; null when no table holds the id.
const GText* TableText(uint32_t id) {
  // A missing id is recognised by the address of the shared empty text, not by its content. The
  // table walks depend on this null to end.
  const GText& text = GetLocalizedText(id);
  return &text == &gEmptyText ? nullptr : &text;
}

// A text as PDF string bytes: the single-byte PDF text encoding when it can
// hold the text, else UTF-16 big-endian after its byte-order mark.
GBytes PDFStringBytes(const GText& text) {
  // Table texts are turned into bytes this way before they are compared with strings from a
  // document. The comparison is byte for byte, so the encoding counts as well as the characters.
  GBytes bytes;
  EncodePdfTextString(text, bytes);
  return bytes;
}

// The caller must have checked that the object is a string. The length comes from the host, not
// from a terminator, so the zero bytes of a UTF-16 string do not cut it short. A null or empty
// value gives empty bytes.
GBytes StringBytes(CosObj string) {
  ASInt32 length = 0;
  const char* data = CosStringValue(string, &length);
  return data && length > 0 ? GBytes(data, length) : GBytes();
}

// The colour class of an ICC profile stream by its data colour space.
int32_t ProfileStreamColorClass(CosObj stream) {
  // This also catches the null object and array elements of another type, so callers can pass in
  // whatever they found.
  if (CosObjGetType(stream) != CosStream) return kOutputIntentUnknown;
  // Set outside the host frame: if reading the stream fails, the zero stays, matches none of the
  // three colour spaces below and ends as unknown.
  uint32_t space = 0;
  // A stream the host cannot read is no known profile.
  RunInHostFrame([&] {
    // The profile works through a pointer to the reader, so the reader is declared first and is
    // destroyed last.
    XAStreamReader reader(stream, -1, 0);
    GICCProfile profile(&reader);
    space = profile.GetColorSpace();
  });
  // Other data colour spaces, such as Lab, have no class of their own and fall through to unknown.
  if (space == kICCSpaceCMYK) return kOutputIntentCMYK;
  if (space == kICCSpaceGray) return kOutputIntentGray;
  if (space == kICCSpaceRGB) return kOutputIntentRGB;
  return kOutputIntentUnknown;
}

// The type is tested first so that CosNameValue is called only on a name. An absent key gives
// false.
bool IsName(CosObj obj, const char* name) {
  return CosObjGetType(obj) == CosName && CosNameValue(obj) == ASAtomFromString(name);
}

// The table is one of the operation library's texts: it is there from the
// library's start on, for the checks and for every other reader of output
// intents.
class OutputConditionModule : public GModule {
 public:
  // The started flag is set after the registration, so an exception from it leaves the module
  // unstarted.
  void Init() override {
    RegisterOutputConditionStrings();
    SetStarted(true);
  }
  // Only the flag is cleared here; the texts are not withdrawn, and a later Init registers them
  // again.
  void Exit() override { SetStarted(false); }
};
// Must stay above the line that registers it, since objects at namespace scope are initialised in
// the order of their definition within a source file. Its static lifetime keeps the registered
// pointer valid while the library runs.
OutputConditionModule gOutputConditionModule;
// The variable exists only to run the call during static initialisation; the comma expression
// turns it into a value for the bool.
[[maybe_unused]] const bool gOutputConditionModuleAdded =
    (RegisterEditModuleHook(&gOutputConditionModule), true);
}  // namespace

// Each row is spread over five texts. FOGRA27, for example, is row 36 and gets 500036 for the
// identifier, 500136 for the registry, 500236 for the info, 500336 for the description and 500436
// for the colour space.
void RegisterOutputConditionStrings() {
  // Three blocks of kRowCount entries, one per column, so 168 entries for 56 rows.
  GStringTableEntry neutral[3 * kRowCount];
  // Two blocks of kRowCount entries, with one more slot for the profile message: 113 entries for
  // 56 rows.
  GStringTableEntry english[2 * kRowCount + 1];
  for (int32_t i = 0; i < kRowCount; ++i) {
    neutral[i] = {static_cast<int32_t>(kIdentifierBase) + i, kIdentifiers[i]};
    neutral[kRowCount + i] = {static_cast<int32_t>(kRegistryBase) + i, kOutputConditionRegistry};
    // Every row registered here is CMYK, so a match on one of them gives kOutputIntentCMYK in
    // GetOutputConditionColorClass.
    neutral[2 * kRowCount + i] = {static_cast<int32_t>(kColorSpaceBase) + i, "CMYK"};
    english[i] = {static_cast<int32_t>(kInfoBase) + i, kIdentifiers[i]};
    english[kRowCount + i] = {static_cast<int32_t>(kDescriptionBase) + i, kDescriptions[i]};
  }
  // The last slot, index 112 for 56 rows. Its id lies outside the table's number ranges, so it
  // cannot be mistaken for a row.
  english[2 * kRowCount] = {static_cast<int32_t>(kIncompatibleProfileText),
                            "Line %1: ICC Profile incompatible with PDF/X version"};
  // The counts passed here must equal the array sizes above. The columns that the lookups match or
  // read go under "Neutral"; the info and description texts go under "enUS".
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), neutral, 3 * kRowCount);
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), english, 2 * kRowCount + 1);
}

// Stops at the first missing identifier, so a gap in the ids would hide the rows behind it. With
// the 56 rows above the walk ends at 500056.
int32_t CountOutputConditions() {
  int32_t n = 0;
  while (TableText(kIdentifierBase + static_cast<uint32_t>(n))) ++n;
  return n;
}

// The row is not range checked. Keep it from 0 to CountOutputConditions() - 1, since row 100 would
// fetch text 500100, which is a registry and not an identifier.
void GetOutputConditionIdentifier(int32_t row, GText& out) {
  CopyLocalizedText(kIdentifierBase + static_cast<uint32_t>(row), out);
}
void GetOutputConditionRegistry(int32_t row, GText& out) {
  CopyLocalizedText(kRegistryBase + static_cast<uint32_t>(row), out);
}
void GetOutputConditionColorSpace(int32_t row, GText& out) {
  CopyLocalizedText(kColorSpaceBase + static_cast<uint32_t>(row), out);
}

// Compares texts, where GetOutputConditionColorClass compares encoded bytes. The search ends at
// the first row that lacks an identifier or a registry, so both columns must be free of gaps.
int32_t FindOutputCondition(const GText& identifier, const GText& registry) {
  for (uint32_t i = 0;; ++i) {
    const GText* id = TableText(kIdentifierBase + i);
    const GText* reg = TableText(kRegistryBase + i);
    if (!id || !reg) return -1;
    if (*id == identifier && *reg == registry) return static_cast<int32_t>(i);
  }
}

// Identifier and registry must match in the same row. The bytes of "FOGRA27" with the registry's
// address stop at row 36, whose text 500436 is "CMYK"; the same identifier with an empty registry
// runs to the end and gives unknown.
int32_t GetOutputConditionColorClass(const GBytes& identifier, const GBytes& registry) {
  for (uint32_t i = 0;; ++i) {
    const GText* id = TableText(kIdentifierBase + i);
    const GText* reg = TableText(kRegistryBase + i);
    if (!id || !reg) return kOutputIntentUnknown;
    if (!(PDFStringBytes(*id) == identifier) || !(PDFStringBytes(*reg) == registry)) continue;
    const GText* space = TableText(kColorSpaceBase + i);
    // The row matched but has no colour space text. The search does not go on to later rows.
    if (space == nullptr) return kOutputIntentUnknown;
    if (*space == GText("CMYK")) return kOutputIntentCMYK;
    if (*space == GText("GRAY")) return kOutputIntentGray;
    if (*space == GText("RGB")) return kOutputIntentRGB;
    return kOutputIntentUnknown;
  }
}

// ValidOrBlack is called on a copy because the caller's colour is const.
int32_t GetProfileColorClass(const XAColor& color) {
  XAColor valid(color);
  valid.ValidOrBlack();
  const CosObj space = valid.GetCosColorSpace();
  // An ICC-based space in PDF is an array of a name and the profile stream. The name is not
  // compared; instead the second element must be a stream, or ProfileStreamColorClass answers
  // unknown.
  if (CosObjGetType(space) != CosArray || CosArrayLength(space) != 2) return kOutputIntentUnknown;
  return ProfileStreamColorClass(CosArrayGet(space, 1));
}

// An embedded profile takes precedence over the table. A lone intent for FOGRA27 with the right
// registry and no profile is classed by its row as CMYK, while two PDF/X intents in one document
// give unknown, not none.
int32_t GetOutputIntentColorClass(CosDoc document) {
  int32_t count = 0;
  GBytes identifier, registry;
  CosObj profile;
  if (!ReadPDFXOutputIntent(document, count, identifier, registry, profile))
    return count == 0 ? kOutputIntentNone : kOutputIntentUnknown;
  // A null profile after a successful read is the case of a registered condition without an
  // embedded profile, so the table decides.
  if (CosObjGetType(profile) == CosNull) return GetOutputConditionColorClass(identifier, registry);
  return ProfileStreamColorClass(profile);
}

// With requireCmyk the profile and the condition are each held against CMYK; without it they are
// held against each other. FOGRA27 with an RGB profile fails both ways: at the first test when
// CMYK is required, otherwise because 4 differs from 5. The message is written only on failure, so
// a caller must not read it after true.
bool ValidateOutputIntentProfile(bool requireCmyk, bool checkCondition, const GText& identifier,
                                 const GText& registry, bool useProfile, const XAColor& profile, GText& message) {
  bool result = true;
  auto fail = [&] {
    CopyLocalizedText(kIncompatibleProfileText, message);
    result = false;
  };
  // An invalid colour counts as no profile, so the profile tests are skipped and do not fail.
  const bool profileInUse = useProfile && profile.IsValid();
  // A profile whose class is unknown, for instance because its stream cannot be read, fails here
  // too.
  if (profileInUse && requireCmyk && GetProfileColorClass(profile) != kOutputIntentCMYK) fail();
  if (checkCondition) {
    const GBytes id = PDFStringBytes(identifier), reg = PDFStringBytes(registry);
    if (requireCmyk) {
      const int32_t c = GetOutputConditionColorClass(id, reg);
      // An unknown condition passes, because a custom identifier is not in the table and says
      // nothing about its colour space.
      if (c != kOutputIntentCMYK && c != kOutputIntentUnknown) fail();
    }
    if (profileInUse && !requireCmyk) {
      const int32_t c = GetOutputConditionColorClass(id, reg);
      // Unknown is tolerated only on the side of the condition. A known CMYK condition with a
      // profile of unknown class fails.
      if (c != GetProfileColorClass(profile) && c != kOutputIntentUnknown) fail();
    }
  }
  return result;
}

// Only the identifier comes from the caller; the registry compared is the one constant. Whether a
// document itself names that registry is checked separately in ReadPDFXOutputIntent.
bool IsKnownOutputCondition(const GBytes& identifier) {
  const GBytes registry(kOutputConditionRegistry);
  for (uint32_t i = 0;; ++i) {
    const GText* id = TableText(kIdentifierBase + i);
    const GText* reg = TableText(kRegistryBase + i);
    if (!id || !reg) return false;
    if (PDFStringBytes(*id) == identifier && PDFStringBytes(*reg) == registry) return true;
  }
}

// The results are reset before anything is read, so they are defined even when the answer is
// false. They may then be partly filled: a registered identifier with a wrong registry is still
// returned, and count tells a missing intent from an unusable one.
bool ReadPDFXOutputIntent(CosDoc document, int32_t& count, GBytes& identifier, GBytes& registry,
                          CosObj& profile) {
  count = 0;
  identifier = GBytes();
  registry = GBytes();
  profile = CosNewNull();
  // Set only as the last step inside the frame, so every early return and every host error leaves
  // the answer false.
  bool read = false;
  // Host errors of a damaged document end the reading: not usable.
  RunInHostFrame([&] {
    const CosObj intents = CosDictGet(CosDocGetRoot(document), ASAtomFromString("OutputIntents"));
    if (CosObjGetType(intents) != CosArray) return;
    CosObj intent = CosNewNull();
    const ASInt32 n = CosArrayLength(intents);
    for (ASInt32 i = 0; i < n; ++i) {
      const CosObj element = CosArrayGet(intents, i);
      // The dictionary test must come first, since the "S" lookup is made on the element itself.
      if (CosObjGetType(element) == CosDict && IsName(CosDictGet(element, ASAtomFromString("S")), "GTS_PDFX")) {
        ++count;
        // Holds the latest match, which is the wanted one only because a count other than 1 ends
        // the reading below.
        intent = element;
      }
    }
    if (count != 1) return;
    const CosObj id = CosDictGet(intent, ASAtomFromString("OutputConditionIdentifier"));
    if (CosObjGetType(id) != CosString) return;
    identifier = StringBytes(id);
    const CosObj reg = CosDictGet(intent, ASAtomFromString("RegistryName"));
    // A missing or mistyped registry name leaves the bytes empty. That is accepted for an
    // unregistered condition and refused for a registered one.
    if (CosObjGetType(reg) == CosString) registry = StringBytes(reg);
    const ASAtom destKey = ASAtomFromString("DestOutputProfile");
    // An unregistered condition needs its own profile, as the table cannot describe it, and its
    // registry is not looked at. A registered one needs the right registry, and a profile does not
    // make up for that: "FOGRA27" without a registry name is refused even with DestOutputProfile.
    if (!IsKnownOutputCondition(identifier)) {
      if (!CosDictKnown(intent, destKey)) return;
    } else if (!(registry == GBytes(kOutputConditionRegistry))) {
      return;
    }
    // For a registered condition the key may be absent; the null object that results is what
    // GetOutputIntentColorClass tests for.
    profile = CosDictGet(intent, destKey);
    read = true;
  });
  return read;
}
