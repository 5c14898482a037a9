/*
 * Rewrites the catalog's OutputIntents array so that it holds at most one PDF/X output intent,
 * built from the chosen output condition, ICC profile or both. SaveOldValue puts the old array
 * into the Cos object repository, ApplyNewValue checks the profile and hands over to WriteIntent,
 * and RestoreOldValue copies the saved array back. Saving has to come before applying, because
 * only the repository index and fHadIntents tell undo what was there. fProfileUnusable links the
 * steps: once it is set, the document is left untouched, undo and redo do nothing, and the report
 * entry carries a failure that Report turns into an error message.
 */
#include "operations/fixes/XAVChangePDFXOutputIntent.h"

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "color/GICCProfile.h"
#include "color/XAStreamReader.h"
#include "foundation/base/UTF8Encoding.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosObjRepository.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// GetName and Report refer to their texts by these ids, so each one needs an entry with the same
// number in kTexts.
constexpr uint32_t kNameText = 492630;
constexpr uint32_t kFailedText = 308486;
constexpr uint32_t kChangedText = 308487;
constexpr uint32_t kAndText = 300549;
// WriteReportEntry stores values under these keys and Report reads them back, except
// kConditionKey, which is only written here.
constexpr int32_t kUnusableKey = 17;
constexpr int32_t kCharacterizationKey = 20;
constexpr int32_t kConditionKey = 23;
constexpr int32_t kProfileKey = 24;
constexpr int32_t kProfileNameKey = 26;
constexpr int32_t kIdentifierKey = 27;

constexpr uint32_t kICCSignatureA2B1 = 0x41324231;  // 'A2B1'
constexpr uint32_t kICCClassPrinter = 0x70727472;   // 'prtr'

const GStringTableEntry kTexts[] = {
    {492630, "Change PDF/X Output Intent"},
    {113173, "Changed PDF/X output intent"},
    {308486, "Changing output intent failed because the ICC profile is not PDF/X compatible"},
    {308487, "Changed output intent to %1"},
    {300549, " and "},
};
// The fix stands among the checks in the registry.
XAVCheckRegistration gRegistration("XAVChangePDFXOutputIntent",
                                   [] { return static_cast<XAVOperation*>(new XAVChangePDFXOutputIntent); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

// Null for a node that is no document or has no host document; the callers take that as "nothing
// to do" and return early.
CosDoc CosDocOf(XANode& node) {
  auto* document = dynamic_cast<XADocument*>(&node);
  if (document == nullptr || document->GetHostDocument() == nullptr) return nullptr;
  return PDDocGetCosDoc(document->GetHostDocument());
}

// The type is tested first because CosNameValue applies to names only; a string object with the
// same characters does not match.
bool IsName(CosObj obj, const char* name) {
  return CosObjGetType(obj) == CosName && CosNameValue(obj) == Atom(name);
}

// An object of another type counts as an empty string, so a missing dictionary entry needs no test
// at the call. The length comes from Cos and not from a terminator, so zero bytes inside a UTF-16
// text string do not cut it short.
GBytes StringOf(CosObj obj) {
  if (CosObjGetType(obj) != CosString) return GBytes();
  ASInt32 length = 0;
  const char* data = CosStringValue(obj, &length);
  return data && length > 0 ? GBytes(data, length) : GBytes();
}

// Creates a direct string object. Empty bytes are passed as a literal "", so the result does not
// depend on what Data() gives for an empty buffer.
CosObj NewString(CosDoc doc, const GBytes& bytes) {
  return CosNewString(doc, false, bytes.IsEmpty() ? "" : reinterpret_cast<const char*>(bytes.Data()),
                      static_cast<ASInt32>(bytes.Length()));
}

GBytes PdfText(const GText& text) {
  GBytes bytes;
  EncodePdfTextString(text, bytes);
  return bytes;
}

// The description of an embedded ICC profile; empty when it has none.
GBytes ProfileDescription(CosObj stream) {
  // The reader works on the stream in place and the profile reads through it, so the reader is
  // declared first and outlives the profile.
  XAStreamReader reader(stream, -1, 0);
  GICCProfile profile(&reader);
  GBytes description;
  profile.GetDescription(description);
  return description;
}
}  // namespace

XAVChangePDFXOutputIntent::XAVChangePDFXOutputIntent() {
  SetTypeCode(kChangePDFXOutputIntentCode);
  fSettings.SetUseCharacterization(true);
}

// fSavedIntents is left out on purpose and stays -1 in the copy: two objects holding the same
// index would both remove that repository entry. Clone moves the index over afterwards.
XAVChangePDFXOutputIntent::XAVChangePDFXOutputIntent(const XAVChangePDFXOutputIntent& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVDocumentChange(other),
      fSettings(other.fSettings),
      fProfileUnusable(other.fProfileUnusable),
      fHadIntents(other.fHadIntents) {}

XAVChangePDFXOutputIntent::~XAVChangePDFXOutputIntent() { DropSavedIntents(); }

XAVOperation* XAVChangePDFXOutputIntent::Clone() const {
  auto* clone = new XAVChangePDFXOutputIntent(*this);
  // One owner per saved copy: the repository entry is removed once.
  clone->fSavedIntents = fSavedIntents;
  // Clone is const, yet the index has to leave this object, hence the cast. From here on, undo has
  // to run on the clone: with an index of -1, RestoreOldValue can only remove the OutputIntents
  // entry.
  const_cast<XAVChangePDFXOutputIntent*>(this)->fSavedIntents = -1;
  return clone;
}

// -1 stands for "no saved copy", so calling this twice is harmless. The index is reset even when
// there is no repository any more to remove it from, as may happen in the destructor.
void XAVChangePDFXOutputIntent::DropSavedIntents() {
  if (fSavedIntents != -1 && CosObjRepository::Instance() != nullptr)
    CosObjRepository::Instance()->Remove(fSavedIntents);
  fSavedIntents = -1;
}

void XAVChangePDFXOutputIntent::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVChangePDFXOutputIntent::GetEditorTable(const XAVEditorTable** out) const {
  *out = GetOutputIntentEditorTable(500142);
  RegisterUIStringTable(**out);
}

void XAVChangePDFXOutputIntent::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  fSettings.WriteSettings(dict, repository, GetTypeCode());
}

void XAVChangePDFXOutputIntent::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  const int32_t version = GetStoredVersion(dict);
  // Settings of later versions are read by fSettings itself, which is told the version it has to
  // interpret.
  if (version != 1) {
    fSettings.ReadSettings(dict, repository, version);
    return;
  }
  // The first version stored only whether to name a characterization (key
  // 3) and which (key 4); otherwise the profile was to be used.
  fSettings.ReadSettings(dict, repository, 0);
  if (repository == nullptr) return;
  // A missing key 3 counts as false. With key 3 true and key 4 holding 5, the result is
  // characterization on, profile off, condition 5; with key 3 false, the two switches are the
  // other way round. These setters run after ReadSettings so that they override what it left.
  bool characterization = false;
  characterization = dict.GetBool(3, characterization) && characterization;
  int32_t condition = 0;
  if (!dict.GetInt(4, condition)) condition = 0;
  fSettings.SetUseCharacterization(characterization);
  fSettings.SetUseProfile(!characterization);
  fSettings.SetPDFX1a(true);
  fSettings.SetCondition(condition);
}

void XAVChangePDFXOutputIntent::SaveOldValue(XANode& document) {
  CosDoc doc = CosDocOf(document);
  if (doc == nullptr) return;
  // An index from an earlier application is released first; otherwise overwriting fSavedIntents
  // would leave its entry in the repository with no owner.
  DropSavedIntents();
  const CosObj catalog = CosDocGetRoot(doc);
  // Kept apart from the index so that undo can tell a document without the entry, where it has to
  // be removed again.
  fHadIntents = CosDictKnown(catalog, Atom("OutputIntents"));
  CosObjRepository* repository = CosObjRepository::Instance();
  if (fHadIntents && repository != nullptr)
    fSavedIntents = repository->Add(CosDictGet(catalog, Atom("OutputIntents")), false);
}

// Accepts only a color space of the form [name, stream], the shape of an ICCBased space, whose
// stream holds a non-empty profile. For PDF/X-1a the profile must have the A2B1 tag; otherwise it
// must be of the printer class.
bool XAVChangePDFXOutputIntent::ProfileSuits() const {
  const CosObj space = fSettings.GetProfileColor().GetCosColorSpace();
  if (CosObjGetType(space) != CosArray || CosArrayLength(space) != 2) return false;
  const CosObj stream = CosArrayGet(space, 1);
  if (CosObjGetType(stream) != CosStream) return false;
  XAStreamReader reader(stream, -1, 0);
  GICCProfile profile(&reader);
  if (profile.GetSize() == 0) return false;
  return fSettings.IsPDFX1a() ? profile.HasTag(kICCSignatureA2B1) : profile.GetDeviceClass() == kICCClassPrinter;
}

bool XAVChangePDFXOutputIntent::ApplyNewValue(XANode& document) {
  CosDoc doc = CosDocOf(document);
  if (doc == nullptr) return false;
  // Cleared on each run, so a failure with an earlier profile does not block undo and redo of this
  // one.
  fProfileUnusable = false;
  // Only a valid profile color is tested. When the profile is wanted but none is set, the code
  // goes on to WriteIntent, which then works without a profile.
  if (fSettings.UsesProfile() && fSettings.GetProfileColor().IsValid() && !ProfileSuits()) {
    fProfileUnusable = true;
    return true;
  }
  WriteIntent(doc, CosDocGetRoot(doc));
  return true;
}

void XAVChangePDFXOutputIntent::WriteIntent(CosDoc doc, CosObj catalog) {
  CosObj intents = CosDictGet(catalog, Atom("OutputIntents"));
  // A missing entry, or one that is no array, is replaced by a new indirect array, so the code
  // below can rely on an array.
  if (CosObjGetType(intents) != CosArray) {
    intents = CosNewArray(doc, true, 1);
    CosDictPut(catalog, Atom("OutputIntents"), intents);
  }
  // The last entry that is a GTS_PDFX intent or cannot be one of another
  // kind is rewritten; entries of other kinds stay as they are.
  // The other candidates go, so the document ends with one PDF/X intent.
  CosObj entry = CosNewNull();
  ASInt32 position = -1;
  // Runs from the end so that a removal does not shift entries still to be visited. Each removal
  // lies before the kept entry and moves it down by one. For [PDFX, other, PDFX], position becomes
  // 2, entry 1 is skipped, entry 0 is removed and position ends at 1, where the kept entry now
  // stands.
  for (ASInt32 i = CosArrayLength(intents) - 1; i >= 0; --i) {
    const CosObj e = CosArrayGet(intents, i);
    const CosObj s = CosObjGetType(e) == CosDict ? CosDictGet(e, Atom("S")) : CosNewNull();
    if (CosObjGetType(e) == CosDict && CosObjGetType(s) == CosName && !IsName(s, "GTS_PDFX")) continue;
    if (position < 0) {
      position = i;
    } else {
      CosArrayRemove(intents, i);
      --position;
    }
  }
  if (position >= 0 && CosObjGetType(CosArrayGet(intents, position)) == CosDict) {
    entry = CosArrayGet(intents, position);
  } else {
    // A candidate that is no dictionary cannot hold an intent: it gives way
    // to a new one in its place.
    entry = CosNewDict(doc, true, 8);
    CosDictPut(entry, Atom("Type"), CosNewName(doc, false, Atom("OutputIntent")));
    CosDictPut(entry, Atom("S"), CosNewName(doc, false, Atom("GTS_PDFX")));
    if (position >= 0) {
      CosArrayPut(intents, position, entry);
    } else {
      position = CosArrayLength(intents);
      CosArrayInsert(intents, position, entry);
    }
  }

  // Both values are read before anything is written to the entry, since the old strings in it may
  // be the source.
  GBytes identifier, registry;
  if (fSettings.UsesCharacterization()) {
    // A condition of -1 means none is chosen; the identifier then stays empty and the profile
    // alone has to carry the intent.
    if (fSettings.GetCondition() != -1) {
      GText text;
      fSettings.GetConditionIdentifier(text);
      identifier = PdfText(text);
      fSettings.GetConditionRegistry(text);
      registry = PdfText(text);
    }
  } else {
    identifier = StringOf(CosDictGet(entry, Atom("OutputConditionIdentifier")));
    registry = StringOf(CosDictGet(entry, Atom("RegistryName")));
    // "Custom" is what this method writes when there is no identifier, so on reading it back it
    // counts as none, and the registry goes with it.
    if (identifier == GBytes("Custom")) identifier = registry = GBytes();
  }

  CosObj profile = CosNewNull();
  GText condition;
  if (fSettings.UsesProfile()) {
    if (fSettings.GetProfileColor().IsValid()) {
      const CosObj space = fSettings.GetProfileColor().GetCosColorSpace();
      const CosObj stream = CosObjGetType(space) == CosArray ? CosArrayGet(space, 1) : CosNewNull();
      // The stream may belong to another document, and a Cos object cannot be referred to across
      // documents, so it is copied into this one first.
      if (CosObjGetType(stream) == CosStream) profile = CopyCosObjToDoc(stream, doc, true);
      condition = fSettings.GetProfileName();
    }
  } else {
    // With the profile switched off, the profile and condition text already in the entry are kept,
    // and only the characterization part changes.
    profile = CosDictGet(entry, Atom("DestOutputProfile"));
    const CosObj present = CosDictGet(entry, Atom("OutputCondition"));
    if (CosObjGetType(present) == CosName || CosObjGetType(present) == CosString) CosObjToText(present, condition);
  }
  const bool hasProfile = CosObjGetType(profile) == CosStream;

  // With neither a profile nor an identifier the intent would say nothing, so the entry is taken
  // out, including one just created above.
  if (!hasProfile && identifier.IsEmpty()) {
    CosArrayRemove(intents, position);
    return;
  }
  CosDictPut(entry, Atom("OutputConditionIdentifier"),
             NewString(doc, identifier.IsEmpty() ? GBytes("Custom") : identifier));
  // An identifier goes with a registry name, and the free condition text is dropped; without one
  // it is the reverse. Removing the other key matters because a reused entry may still hold it
  // from before.
  if (!identifier.IsEmpty()) {
    CosDictPut(entry, Atom("RegistryName"), NewString(doc, registry));
    CosDictRemove(entry, Atom("OutputCondition"));
  } else {
    CosDictRemove(entry, Atom("RegistryName"));
    if (condition.Length() > 0)
      CosDictPut(entry, Atom("OutputCondition"), NewString(doc, PdfText(condition)));
    else
      CosDictRemove(entry, Atom("OutputCondition"));
  }
  if (hasProfile)
    CosDictPut(entry, Atom("DestOutputProfile"), profile);
  else
    CosDictRemove(entry, Atom("DestOutputProfile"));

  GBytes info;
  // The first source that yields text wins: the condition's description or the existing Info, then
  // the profile's own description, then "-". An existing Info is ignored when there is no
  // identifier, so the text follows the profile.
  if (!identifier.IsEmpty()) {
    if (fSettings.UsesCharacterization()) {
      GText description;
      fSettings.GetConditionDescription(description);
      info = PdfText(description);
    } else {
      info = StringOf(CosDictGet(entry, Atom("Info")));
    }
  }
  if (info.IsEmpty() && hasProfile) info = ProfileDescription(profile);
  if (info.IsEmpty()) info = GBytes("-");
  CosDictPut(entry, Atom("Info"), NewString(doc, info));
}

void XAVChangePDFXOutputIntent::ReapplyNewValue(XANode& document) {
  // The old value is not saved again here; the copy from SaveOldValue stays in the repository for
  // the next undo.
  if (!fProfileUnusable) ApplyNewValue(document);
}

void XAVChangePDFXOutputIntent::RestoreOldValue(XANode& document) {
  if (fProfileUnusable) return;
  CosDoc doc = CosDocOf(document);
  if (doc == nullptr) return;
  const CosObj catalog = CosDocGetRoot(doc);
  CosObjRepository* repository = CosObjRepository::Instance();
  if (!fHadIntents || fSavedIntents == -1 || repository == nullptr) {
    CosDictRemove(catalog, Atom("OutputIntents"));
    return;
  }
  // The page of history stays reusable: a fresh copy goes into the catalog while the saved one
  // remains in the repository. The copy is indirect exactly when the saved object is.
  const CosObj saved = repository->Get(fSavedIntents);
  CosDictPut(catalog, Atom("OutputIntents"), CopyCosObjToDoc(saved, doc, CosObjIsIndirect(saved)));
}

void XAVChangePDFXOutputIntent::WriteReportEntry(XANode& /*document*/, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WriteReportHeader(record);
  record.SetBool(kUnusableKey, fProfileUnusable);
  record.SetBool(kCharacterizationKey, fSettings.UsesCharacterization());
  record.SetInt(kConditionKey, fSettings.GetCondition());
  record.SetBool(kProfileKey, fSettings.UsesProfile());
  GBytes profileName;
  const XAColor& color = fSettings.GetProfileColor();
  // Only an ICC based color has a profile name; for other colors an empty string is stored, and
  // Report then leaves the profile out.
  if (color.IsValid() && color.GetFamily() == kColorFamilyICCBased) {
    GText name;
    color.GetProfileName(name);
    name.ConvertTo(profileName, UTF8Encoding::Instance());
  }
  record.SetString(kProfileNameKey, profileName);
  GText identifier;
  fSettings.GetConditionIdentifier(identifier);
  record.SetText(kIdentifierKey, identifier);
}

bool XAVChangePDFXOutputIntent::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    bool unusable = false;
    // An unusable profile gives an error line and a false result, and the remaining keys of that
    // record are not looked at.
    if (record.GetBool(kUnusableKey, unusable) && unusable) {
      writer.AddResultMessage(kErrorSeverityText, kFailedText);
      result = false;
      continue;
    }
    bool characterization = false, profile = false;
    record.GetBool(kCharacterizationKey, characterization);
    record.GetBool(kProfileKey, profile);
    GText argument;
    if (characterization) record.GetText(kIdentifierKey, argument);
    GBytes profileName;
    record.GetString(kProfileNameKey, profileName);
    // With both parts present the argument is joined by kAndText: identifier "A" and profile "B"
    // give "Changed output intent to A and B". The joining text is left out when the profile
    // stands alone.
    if (profile && !profileName.IsEmpty()) {
      if (characterization) argument.Append(CheckText(kAndText));
      argument.Append(GText(profileName, UTF8Encoding::Instance()));
    }
    GText line = CheckText(kChangedText);
    line.Format1(argument);
    const bool warning = IsWarningRecord(record);
    writer.AddResult(warning ? kFixedSeverityText : kErrorSeverityText, line);
    // One record that is unusable or not a warning record makes the whole result false; without
    // any records it stays true.
    result = warning && result;
  }
  EndCheckReport(writer);
  return result;
}
