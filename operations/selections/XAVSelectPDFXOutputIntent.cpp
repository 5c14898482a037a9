#include "operations/selections/XAVSelectPDFXOutputIntent.h"

#include <cstring>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "color/GICCProfile.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/XARepositoryColor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "color/XAStreamReader.h"
#include "pdfmodel/elements/XADocument.h"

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
};

XAVSelectionRegistration gOutputIntent("XAVSelectPDFXOutputIntent",
                                       {[] { return static_cast<XAVOperation*>(new XAVSelectPDFXOutputIntent); }},
                                       kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The text of a condition: empty for none, the table's for a row, the
// user's own otherwise.
void ConditionTextOf(int32_t condition, uint32_t tableBase, const GText& own, GText& out) {
  if (condition < 0) {
    out.Clear();
  } else if (condition < CountOutputConditions()) {
    CopyLocalizedText(tableBase + static_cast<uint32_t>(condition), out);
  } else {
    out = own;
  }
}

GBytes PdfBytes(const GText& text) {
  GBytes bytes;
  EncodePdfTextString(text, bytes);
  return bytes;
}

bool StringEquals(CosObj obj, const GBytes& bytes) {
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
  return row >= 0 ? row : CountOutputConditions() + 1;
}
}  // namespace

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

void XAVSelectPDFXOutputIntent::SetCondition(bool pdfx1a, bool useCharacterization, bool useProfile,
                                             const GText& identifier, const GText& registry,
                                             const GText& colorSpace, const XAColor& profileColor) {
  fPDFX1a = pdfx1a;
  fUseCharacterization = useCharacterization;
  fUseProfile = useProfile;
  fOwnIdentifier = identifier;
  fOwnInfo = identifier;
  fOwnDescription.Clear();
  fOwnRegistry = registry;
  fOwnColorSpace = colorSpace;
  const int32_t row = FindOutputCondition(identifier, registry);
  fCondition = row >= 0 ? row : CountOutputConditions() + 1;
  fProfileColor.Reset(profileColor.IsValid() ? &profileColor : nullptr);
}

bool XAVSelectPDFXOutputIntent::Validate(GText& message) const {
  GText identifier, registry;
  GetConditionIdentifier(identifier);
  GetConditionRegistry(registry);
  return ValidateOutputIntentProfile(fPDFX1a, fUseCharacterization, identifier, registry, fUseProfile,
                                     fProfileColor, message);
}

int32_t XAVSelectPDFXOutputIntent::ReadOutputIntent(CosDoc document, bool pdfx1a, bool useCharacterization,
                                                    int32_t condition, const GText& identifier,
                                                    const GText& registry, const GText& colorSpace,
                                                    bool useProfile, const XAColor& profileColor) {
  (void)colorSpace;
  const int32_t unusable = pdfx1a ? 1 : 2;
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
    if (IsKnownOutputCondition(idBytes)) {
      if (!StringEquals(reg, GBytes(kOutputConditionRegistry))) return;
    } else if (!CosDictKnown(intent, destKey)) {
      return;
    }
    const CosObj dest = CosDictGet(intent, destKey);
    if (CosObjGetType(dest) == CosStream) {
      XAStreamReader reader(dest, -1, 0);
      GICCProfile profile(&reader);
      if (pdfx1a && !profile.HasTag(kICCSignatureA2B1)) return;
      if (!pdfx1a && profile.GetDeviceClass() != kICCClassPrinter) return;
    }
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
      if (!profileColor.IsValid()) {
        if (CosDictKnown(intent, destKey)) {
          code = 3;
          return;
        }
      } else {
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
  if (repository == nullptr) return;
  if (fProfileColor.IsValid())
    StoreRepositoryColor(dict, GetRepositoryKey(), typeCode, fProfileColor, repository);
  else
    dict.Remove(GetRepositoryKey());
  dict.SetBool(kCharacterizationKey, fUseCharacterization);
  dict.SetBool(kProfileKey, fUseProfile);
  dict.SetBool(kPDFX1aKey, fPDFX1a);
  GText text;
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
  if (repository == nullptr) return;
  ReadRepositoryColor(dict, GetRepositoryKey(), *repository, fProfileColor);
  auto readBool = [&](int32_t key, bool& out) {
    bool value = false;
    out = dict.GetBool(key, value) && value;
  };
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
      fCondition = ConditionOfPair(fOwnIdentifier, fOwnRegistry);
      break;
    }
    default:
      break;
  }
}
