/*
 * Collects one record for each distinct font found in text runs and later turns those records into
 * report lines. ReportObject filters the item, asks Seen whether the font was met, reads its facts
 * in a host frame and then stores them; Report reads them back under the same keys and type code.
 * The font list, the order list and the set of dictionary keys last between calls and are copied
 * with the object, so a clone skips the fonts its source has met.
 */
#include "operations/selections/XAVGatherFontInformation.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/selections/XAVInfoRecord.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
constexpr int32_t kNameKey = 15;
constexpr int32_t kTypeKey = 17;
constexpr int32_t kEmbeddedKey = 20;
constexpr int32_t kSubsetKey = 23;
constexpr int32_t kEncodingKey = 24;
constexpr int32_t kRipKey = 26;
constexpr int32_t kEncodingNameKey = 27;
constexpr int32_t kOpenTypeKey = 31;
constexpr int32_t kProgramTypeKey = 32;

// Code 8 and the codes 9 to 18 are the ones for which a record can carry the encoding name itself;
// the others are shown through a text number.
constexpr int32_t kUnrecognisedEncoding = 8;
constexpr int32_t kFirstCMapEncoding = 9;
constexpr int32_t kLastCMapEncoding = 18;

const GStringTableEntry kTexts[] = {
    {400210, "Gather Font Information"},
    {4522, "RIP"},
    {309203, "OpenType"},
    {309204, "Composite TT"},
    {309205, "Composite T1"},
};
constexpr int32_t kYes = 4502;
constexpr int32_t kNo = 4503;
constexpr int32_t kRip = 4522;
constexpr int32_t kDash = 302032;
// Text numbers are a base plus a code: type 1 gives 303008, and encoding code 2 gives 303014. A
// change to the codes of the font class therefore shifts the texts shown.
constexpr int32_t kFontTypeBase = 303007;
constexpr int32_t kEncodingBase = 303012;
constexpr int32_t kComposite = 303010;
constexpr int32_t kOpenTypeText = 309203;
constexpr int32_t kCompositeTT = 309204;
constexpr int32_t kCompositeT1 = 309205;
constexpr int32_t kType0 = 3;
constexpr int32_t kType3 = 2;

// Filled inside the host frame and copied to the record after it, so a failure halfway leaves
// nothing in the records.
struct FontFacts {
  GBytes name;  // in the system encoding
  int32_t type = 0;
  bool embedded = false;
  bool subset = false;
  int32_t encoding = 0;
  GText encodingName;
  bool openType = false;
  int32_t programType = 0;
};

// The font as the run on the page with that index shows it.
void ReadFacts(const XAFont& font, int32_t pageIndex, FontFacts& facts) {
  GText name;
  font.GetReportName(pageIndex, name);
  name.ConvertTo(facts.name, GetSystemEncoding());
  // The conversion may leave a terminating zero in the bytes.
  while (facts.name.Length() > 0 && facts.name.Data()[facts.name.Length() - 1] == 0)
    facts.name = GBytes(facts.name.Data(), facts.name.Length() - 1);
  facts.type = font.GetFontType();
  facts.embedded = font.IsEmbedded();
  facts.subset = font.IsSubset();
  facts.encoding = font.GetEncodingKind();
  font.GetEncodingName(facts.encodingName);
  facts.openType = font.IsOpenType();
  facts.programType = font.GetDescendantSubtype();
}

// The host's content parser makes a font handle of its own for each page it
// reads, so a font of the document is also known by its font dictionary.
bool SameFont(const XAFont& a, const XAFont& b) {
  if (a == b) return true;
  PDEFont x = a.HeldPDEFont(), y = b.HeldPDEFont();
  if (x == nullptr || y == nullptr) return false;
  CosObj dx{}, dy{};
  PDEFontGetCosObj(x, &dx);
  PDEFontGetCosObj(y, &dy);
  // A null dictionary is no match, so two fonts that both lack one stay distinct unless their
  // handles are equal.
  return CosObjGetType(dx) != CosNull && CosObjEqual(dx, dy);
}

// The font dictionary by which SameFont knows a font, when it has one.
bool FontDictionaryKey(const XAFont& font, uint64_t& key) {
  PDEFont held = font.HeldPDEFont();
  if (held == nullptr) return false;
  CosObj dict{};
  PDEFontGetCosObj(held, &dict);
  if (CosObjGetType(dict) == CosNull) return false;
  // Both halves of the object handle go into one number, a in the upper 32 bits and b in the
  // lower: a = 1 and b = 2 give 4294967298.
  key = (static_cast<uint64_t>(dict.a) << 32) | dict.b;
  return true;
}

XAVSelectionRegistration gFonts("XAVGatherFontInformation",
                                {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherFontInformation)); }},
                                kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]), OperationGroup::kGatherers);
}  // namespace

XAVGatherFontInformation::XAVGatherFontInformation() {
  gFonts.Touch();
  SetTypeCode(kGatherFontCode);
}

// The order list holds indexes into the font list. They stay valid in the copy because both arrays
// are appended whole and in the same order.
XAVGatherFontInformation::XAVGatherFontInformation(const XAVGatherFontInformation& other)
    : XAVLightGatherer(other), fDictionaries(other.fDictionaries) {
  gFonts.Touch();
  fFonts.AppendArray(other.fFonts);
  fOrder.AppendArray(other.fOrder);
}

void XAVGatherFontInformation::GetName(GText& out) const { GetNeutralText(400210, out); }

// Asking changes the state: insert enters a new dictionary key at once, so a second question about
// the same font answers true. A font without a dictionary is not entered here; ReportObject
// appends it.
bool XAVGatherFontInformation::Seen(const XAFont& font) {
  // A font with a dictionary is the same as one met before exactly when
  // that one had the same dictionary (the same font handle has the same).
  uint64_t key = 0;
  if (FontDictionaryKey(font, key)) return !fDictionaries.insert(key).second;
  // Runs from the most recently met font backwards, as neighbouring text runs tend to share a
  // font. The test comes before the decrement, so three entries are visited as 2, 1, 0 and an
  // empty list is skipped.
  for (int32_t i = fOrder.Count(); i-- > 0;) {
    const int32_t index = fOrder[i];
    if (!SameFont(fFonts[index], font)) continue;
    // A match moves to the end: order 0, 1, 2 with a hit on font 0 becomes 1, 2, 0. The fonts
    // themselves do not move, so the indexes keep their meaning.
    if (i != fOrder.Count() - 1) {
      fOrder.RemoveAt(i);
      fOrder.Append(index);
    }
    return true;
  }
  return false;
}

void XAVGatherFontInformation::ReportObject(XANode& item, XARecordDatabase* records) {
  if (!item.IsKindOf(kTextRunKind) || records == nullptr) return;
  auto* run = dynamic_cast<XATextRun*>(&item);
  if (run == nullptr) return;
  const XAFont font = run->GetFont();
  if (!font.IsSet() || Seen(font)) return;
  // The font is entered before its facts are read. One whose reading fails is thus not tried again
  // at the next text run, though CountFonts includes it.
  fFonts.Append(font);
  fOrder.Append(fFonts.Count() - 1);

  FontFacts facts;
  // A damaged font dictionary makes the host fail; such a font is not
  // described rather than described in part.
  if (RunInHostFrame([&] { ReadFacts(font, run->GetPageNumber(), facts); }) != 0) return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), true);
  WriteEntry(item, record, true);
  record.SetString(kNameKey, facts.name);
  record.SetInt(kTypeKey, facts.type);
  record.SetBool(kEmbeddedKey, facts.embedded);
  record.SetBool(kSubsetKey, facts.subset);
  record.SetInt(kEncodingKey, facts.encoding);
  // An unrecognised encoding without a name gets no name key, and Report then falls back to the
  // text for its code, 303012 + 8 = 303020.
  if ((facts.encoding == kUnrecognisedEncoding && facts.encodingName.Length() > 0) ||
      (facts.encoding >= kFirstCMapEncoding && facts.encoding <= kLastCMapEncoding))
    record.SetText(kEncodingNameKey, facts.encodingName);
  record.SetBool(kRipKey, false);
  record.SetBool(kOpenTypeKey, facts.openType);
  record.SetInt(kProgramTypeKey, facts.programType);
}

bool XAVGatherFontInformation::Report(XACosDict& record, ReportWriter& writer) {
  if (!ReportWriter::IsRecordMode()) return true;
  const int32_t count = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < count; ++i) {
    // One record object is moved from instance to instance. The values below are declared inside
    // the loop, so a key missing from one record does not show the value of the one before.
    record.SelectChild(GetTypeCode(), i);
    GBytes nameBytes;
    record.GetString(kNameKey, nameBytes);
    const GText name(nameBytes, GetSystemEncoding());
    GText encoding;
    if (!record.GetText(kEncodingNameKey, encoding)) {
      int32_t code = 0;
      record.GetInt(kEncodingKey, code);
      encoding = GetLocalizedText(static_cast<uint32_t>(kEncodingBase + code));
    }
    int32_t type = 0, program = 0;
    bool embedded = false, subset = false, rip = false, openType = false;
    record.GetInt(kTypeKey, type);
    record.GetBool(kEmbeddedKey, embedded);
    record.GetBool(kSubsetKey, subset);
    record.GetBool(kRipKey, rip);
    // Records of the current form say whether the font is OpenType and of
    // what kind its program is.
    const bool current = record.IsBool(kOpenTypeKey) && record.IsInt(kProgramTypeKey);
    if (current) {
      record.GetBool(kOpenTypeKey, openType);
      record.GetInt(kProgramTypeKey, program);
    }
    int32_t typeId = kFontTypeBase + type;
    // For composite fonts the program type refines the text: program 1 gives 309205, program 5
    // gives 309204, and others keep the general composite text.
    if (current && type == kType0) typeId = program == 1 ? kCompositeT1 : program == 5 ? kCompositeTT : kComposite;
    int32_t embedId = 0, subsetId = 0;
    if (current) {
      // In current records this column names the kind of the embedded program instead of a plain
      // yes: program 1 gives 303008, unless the font is OpenType, which takes precedence.
      embedId = embedded ? (openType ? kOpenTypeText : kFontTypeBase + program) : (rip ? kRip : kDash);
      // Yes or no appears when the font is embedded and its program is not Type 3; otherwise the
      // column shows a dash.
      subsetId = program != kType3 && embedded ? (subset ? kYes : kNo) : kDash;
    } else {
      // Records without the two newer keys hold no program kind, so embedding and subset are shown
      // as plain answers.
      embedId = embedded ? kYes : rip ? kRip : kNo;
      subsetId = subset ? kYes : kNo;
    }
    XAObjectRef ref;
    const int32_t page = GetInfoRecordPlace(record, ref);
    writer.WriteFontRecord(name, typeId, encoding, 0, embedId, subsetId, 1, page, ref);
  }
  writer.ClearResultFlag(kRecordFileTextBase + kFontRecordFile);
  return true;
}
