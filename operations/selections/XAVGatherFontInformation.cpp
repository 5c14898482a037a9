#include "operations/selections/XAVGatherFontInformation.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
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

constexpr int32_t kUnrecognisedEncoding = 8;
constexpr int32_t kFirstCMapEncoding = 9;
constexpr int32_t kLastCMapEncoding = 18;

const GStringTableEntry kTexts[] = {
    {400210, "Gather Font Information"},
};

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

void ReadFacts(const XAFont& font, FontFacts& facts) {
  GText name;
  font.GetName(name);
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
  return CosObjGetType(dx) != CosNull && CosObjEqual(dx, dy);
}

XAVSelectionRegistration gFonts("XAVGatherFontInformation",
                                {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherFontInformation)); }},
                                kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]), OperationGroup::kGatherers);
}  // namespace

XAVGatherFontInformation::XAVGatherFontInformation() {
  gFonts.Touch();
  SetTypeCode(kGatherFontCode);
}

XAVGatherFontInformation::XAVGatherFontInformation(const XAVGatherFontInformation& other) : XAVLightGatherer(other) {
  gFonts.Touch();
  fFonts.AppendArray(other.fFonts);
  fOrder.AppendArray(other.fOrder);
}

void XAVGatherFontInformation::GetName(GText& out) const { GetNeutralText(400210, out); }

bool XAVGatherFontInformation::Seen(const XAFont& font) {
  for (int32_t i = fOrder.Count(); i-- > 0;) {
    const int32_t index = fOrder[i];
    if (!SameFont(fFonts[index], font)) continue;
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
  fFonts.Append(font);
  fOrder.Append(fFonts.Count() - 1);

  FontFacts facts;
  // A damaged font dictionary makes the host fail; such a font is not
  // described rather than described in part.
  if (RunInHostFrame([&] { ReadFacts(font, facts); }) != 0) return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), true);
  WriteEntry(item, record, true);
  record.SetString(kNameKey, facts.name);
  record.SetInt(kTypeKey, facts.type);
  record.SetBool(kEmbeddedKey, facts.embedded);
  record.SetBool(kSubsetKey, facts.subset);
  record.SetInt(kEncodingKey, facts.encoding);
  if ((facts.encoding == kUnrecognisedEncoding && facts.encodingName.Length() > 0) ||
      (facts.encoding >= kFirstCMapEncoding && facts.encoding <= kLastCMapEncoding))
    record.SetText(kEncodingNameKey, facts.encodingName);
  record.SetBool(kRipKey, false);
  record.SetBool(kOpenTypeKey, facts.openType);
  record.SetInt(kProgramTypeKey, facts.programType);
}
