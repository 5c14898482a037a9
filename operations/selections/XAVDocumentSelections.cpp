/*
 * Selects whole documents by PDF version, binding side, trapped flag or a document information
 * field. VisitDocument, shared by all four, calls the class's Test, keeps the answer in fResult
 * and pushes it as the document's bit. Test reaches the document through the XADocument behind the
 * node, then compares what it finds with the settings. The trapped and information selections also
 * keep the value they found, and WriteProperties stores it beside the settings. The mapping
 * functions for versions and operators are shared with the settings editors, so their codes and
 * item order must stay in step.
 */
#include "operations/selections/XAVDocumentSelections.h"

#include "binding/EngineNotifier.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVInfoStringMatch.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAViewerPrefs.h"

namespace {
// The texts of all four selections, registered once through gVersion. Some ids are computed, such
// as 405091 plus the binding and 492159 plus the field, so the order within those groups matters.
const GStringTableEntry kTexts[] = {
    {492890, "Select by PDF Version"},
    {113206, "Selected by PDF version"},
    {405090, "Select by binding"},
    {405092, "left"},
    {405093, "right"},
    {405095, "Select if binding is: %1"},
    {113112, "-"},
    {405070, "Select by Trapped Flag"},
    {405071, "Select Objects if Trapped Flag is set to: %1"},
    {405073, "unknown"},
    {405074, "not trapped"},
    {405075, "trapped"},
    {113109, "-"},
    {492150, "Select Objects by Document Info"},
    {492151, "Select Objects if the %1 document info field %2 \"%3\""},
    {492152, "Select Objects if the %1 document info field %2"},
    {492154, "equals"},
    {492155, "does not equal"},
    {492156, "contains"},
    {492157, "does not contain"},
    {492174, "is empty"},
    {492160, "Title"},
    {492161, "Subject"},
    {492162, "Author"},
    {492163, "KeyWords"},
    {492164, "Producer"},
    {492165, "Creator"},
    {113100, "-"},
};

XAVSelectionRegistration gVersion("XAVSelectByPDFVersion",
                                  {[] { return static_cast<XAVOperation*>(new XAVSelectByPDFVersion); }}, kTexts,
                                  static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVSelectionRegistration gBinding("XAVSelectByBinding",
                                  {[] { return static_cast<XAVOperation*>(new XAVSelectByBinding); }}, nullptr, 0);
XAVSelectionRegistration gTrapped("XAVSelectByTrappedFlag",
                                  {[] { return static_cast<XAVOperation*>(new XAVSelectByTrappedFlag); }}, nullptr, 0);
XAVSelectionRegistration gInfo("XAVSelectByDocumentInfo",
                               {[] { return static_cast<XAVOperation*>(new XAVSelectByDocumentInfo); }}, nullptr, 0);

// Gives null for a node that is not a document. The callers treat that differently: the version
// test fails, the trapped test takes the state as unknown, and the information test works on an
// empty value.
PDDoc HostDocumentOf(XANode& node) {
  auto* document = node.IsKindOf(kDocumentKind) ? dynamic_cast<XADocument*>(&node) : nullptr;
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

// In the order of the field codes, 1 to 6. These are keys of the PDF information dictionary, where
// case matters, so "Keywords" cannot be taken from the displayed text "KeyWords".
const char* const kInfoKeys[] = {"Title", "Subject", "Author", "Keywords", "Producer", "Creator"};
bool ValidField(int32_t field) { return field >= 1 && field <= 6; }

// The texts of the five operators. The string tables hold no text for the
// fifth id of the operator list, so each operator names its own test.
constexpr uint32_t kOperatorTexts[] = {492154, 492155, 492174, 492156, 492157};

// The tests of MatchInfoString by operator: equals, does not equal,
// contains, does not contain.
int32_t InfoTestOf(int32_t op) {
  // Operators and tests number differently because "is empty" sits at operator 3: contains is
  // operator 4 but test 3. Operator 3 never gets here from Test, and an unknown operator compares
  // as equals.
  switch (op) {
    case 2: return 2;
    case 4: return 3;
    case 5: return 4;
    default: return 1;
  }
}
}  // namespace

// Turns the editor's kind and item into the stored code. Item 4 gives 10 for Acrobat and 9 for
// PDF, so the codes do not run on within either list.
int32_t CompatibilityCodeFromChoice(bool isPDF, int32_t item) {
  static constexpr int32_t kAcrobat[] = {1, 2, 3, 4, 10, 12};
  static constexpr int32_t kPDF[] = {5, 6, 7, 8, 9, 11};
  if (item < 0 || item > 5) return isPDF ? 1 : 0;
  return isPDF ? kPDF[item] : kAcrobat[item];
}

// Out of range gives id 0 instead of reading past the table.
uint32_t InfoOperatorText(int32_t op) { return op >= 1 && op <= 5 ? kOperatorTexts[op - 1] : 0; }

int32_t MinorOfVersionChoice(int32_t version) {
  // Acrobat and PDF choices of the same level share a minor version: codes 3 and 7 both give 3,
  // codes 9 and 10 both give 5. A code outside 1 to 12 counts as 3.
  static constexpr int32_t kMinor[] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 5, 6, 6};
  return version >= 1 && version <= 12 ? kMinor[version - 1] : 3;
}

// Answers whether the document's version is not in the given relation to the choice, matching the
// editor's "is not" caption, so each case is the opposite of the comparison word. Version 7 means
// minor 3; with comparison 1, "less than", a 1.4 document is selected and a 1.2 document is not. A
// major version above 1 counts as later than every choice, one below 1 as earlier. An unknown
// comparison selects the document.
bool MapCompatibilityVersion(PDDoc doc, int32_t version, int32_t comparison) {
  const int32_t x = MinorOfVersionChoice(version);
  int32_t major = 1, minor = 3;
  EngineNotifier* notifier = GetEngineNotifier();
  // The notifier's answer is preferred; the host is asked only without one. PDDocGetVersion writes
  // 16-bit values, hence the separate variables.
  if (notifier != nullptr) {
    notifier->GetDocumentVersion(doc, major, minor);
  } else {
    ASInt16 hostMajor = 1, hostMinor = 3;
    PDDocGetVersion(doc, &hostMajor, &hostMinor);
    major = hostMajor;
    minor = hostMinor;
  }
  switch (comparison) {
    case 1: return major > 1 || (major == 1 && minor >= x);
    case 2: return major > 1 || (major == 1 && minor > x);
    case 3: return !(major == 1 && minor == x);
    case 4: return major == 1 && minor == x;
    case 5: return major < 1 || (major == 1 && minor < x);
    case 6: return major < 1 || (major == 1 && minor <= x);
    default: return true;
  }
}

void XAVKeptDocumentSelection::VisitDocument(XANode& document) {
  // The pushed bit and the kept result come from a single call, so they cannot differ even though
  // Test may change the object.
  fResult = Test(document);
  document.PushBit(fResult);
}

// Select by PDF Version.

XAVSelectByPDFVersion::XAVSelectByPDFVersion(int32_t version, int32_t comparison)
    : fVersion(version), fComparison(comparison) {
  gVersion.Touch();
  SetTypeCode(3206);
}

XAVSelectByPDFVersion::XAVSelectByPDFVersion(const XAVSelectByPDFVersion& other)
    : XAVOperation(other), XAVKeptDocumentSelection(other), fVersion(other.fVersion),
      fComparison(other.fComparison) {
  gVersion.Touch();
}

void XAVSelectByPDFVersion::GetName(GText& out) const { CopyLocalizedText(492890, out); }

void XAVSelectByPDFVersion::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Readers of version 1 know the choices up to PDF 1.4, those of version 2
  // PDF 1.5 and Acrobat 6.0.
  if (fVersion >= 1 && fVersion <= 10) {
    GArray<int32_t> versions;
    // Codes 9 and 10 need version 2. Codes 11 and 12 never get this far, so no version list is
    // written for them here.
    versions.Append(fVersion <= 8 ? 1 : 2);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(1, fVersion);
  dict.SetInt(2, fComparison);
}

void XAVSelectByPDFVersion::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Cleared first so that a key GetInt does not fill cannot leave a setting of the previous state.
  // Comparison 0 is no valid mode and makes MapCompatibilityVersion answer true.
  fVersion = fComparison = 0;
  dict.GetInt(1, fVersion);
  dict.GetInt(2, fComparison);
}

bool XAVSelectByPDFVersion::Test(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  return doc != nullptr && MapCompatibilityVersion(doc, fVersion, fComparison);
}

// Select by binding.

XAVSelectByBinding::XAVSelectByBinding(int32_t binding) : fBinding(binding) {
  gBinding.Touch();
  SetTypeCode(3112);
}

XAVSelectByBinding::XAVSelectByBinding(const XAVSelectByBinding& other)
    : XAVOperation(other), XAVKeptDocumentSelection(other), fBinding(other.fBinding) {
  gBinding.Touch();
}

void XAVSelectByBinding::GetName(GText& out) const { CopyLocalizedText(405090, out); }

void XAVSelectByBinding::GetDescription(GText& out) const {
  GText side;
  // Binding 1 gives 405092, "left", and 2 gives 405093, "right"; another value leaves the side
  // empty in the sentence.
  if (fBinding == 1 || fBinding == 2) CopyLocalizedText(405091 + static_cast<uint32_t>(fBinding), side);
  CopyLocalizedText(405095, out);
  out.Format1(side);
}

void XAVSelectByBinding::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fBinding);
}

void XAVSelectByBinding::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fBinding = 0;
  dict.GetInt(1, fBinding);
}

bool XAVSelectByBinding::Test(XANode& node) {
  auto* document = node.IsKindOf(kDocumentKind) ? dynamic_cast<XADocument*>(&node) : nullptr;
  if (document == nullptr) return false;
  int direction = kDirectionL2R;
  // A document that states no reading direction counts as left to right, the default in PDF, and
  // so matches binding 1. The value is set again because the failed call may have written to it.
  if (!document->GetViewerPrefs().GetDirection(direction)) direction = kDirectionL2R;
  if (fBinding == 1) return direction == kDirectionL2R;
  if (fBinding == 2) return direction == kDirectionR2L;
  return false;
}

// Select by Trapped Flag.

XAVSelectByTrappedFlag::XAVSelectByTrappedFlag(int32_t wanted) : fWanted(wanted) {
  gTrapped.Touch();
  SetTypeCode(3109);
}

XAVSelectByTrappedFlag::XAVSelectByTrappedFlag(const XAVSelectByTrappedFlag& other)
    : XAVOperation(other), XAVKeptDocumentSelection(other), fDocumentState(other.fDocumentState),
      fWanted(other.fWanted) {
  gTrapped.Touch();
}

void XAVSelectByTrappedFlag::GetName(GText& out) const { CopyLocalizedText(405070, out); }

void XAVSelectByTrappedFlag::GetDescription(GText& out) const {
  GText state;
  switch (fWanted) {
    // Codes 2 and 3 are crossed against the text ids: 2 is trapped (405075) and 3 is not trapped
    // (405074).
    case 1: CopyLocalizedText(405073, state); break;
    case 2: CopyLocalizedText(405075, state); break;
    case 3: CopyLocalizedText(405074, state); break;
    default: break;
  }
  CopyLocalizedText(405071, out);
  out.Format1(state);
}

void XAVSelectByTrappedFlag::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fWanted);
  // The state found by the last Test, stored along with the setting; matching uses only fWanted
  // and a freshly read state.
  dict.SetInt(2, fDocumentState);
}

void XAVSelectByTrappedFlag::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fWanted = fDocumentState = 0;
  dict.GetInt(1, fWanted);
  dict.GetInt(2, fDocumentState);
}

bool XAVSelectByTrappedFlag::Test(XANode& document) {
  PDDoc doc = HostDocumentOf(document);
  int state = 1;
  // A missing host document, a failed read and a value outside 1 to 3 all count as 1, unknown. A
  // selection that wants unknown therefore matches in these cases as well.
  if (doc == nullptr || !GetTrappedState(doc, state) || state < 1 || state > 3) state = 1;
  fDocumentState = state;
  return fDocumentState == fWanted;
}

// Select Objects by Document Info.

XAVSelectByDocumentInfo::XAVSelectByDocumentInfo(int32_t field, int32_t op, const GText& compare)
    : fField(field), fOperator(op), fCompare(compare) {
  gInfo.Touch();
  SetTypeCode(3100);
}

XAVSelectByDocumentInfo::XAVSelectByDocumentInfo(const XAVSelectByDocumentInfo& other)
    : XAVOperation(other), XAVKeptDocumentSelection(other), fField(other.fField), fValue(other.fValue),
      fOperator(other.fOperator), fCompare(other.fCompare) {
  gInfo.Touch();
}

void XAVSelectByDocumentInfo::GetName(GText& out) const { CopyLocalizedText(492150, out); }

void XAVSelectByDocumentInfo::GetDescription(GText& out) const {
  // Guards the table access below; an operator outside 1 to 5 is described by the plain name.
  if (fOperator < 1 || fOperator > 5) {
    GetName(out);
    return;
  }
  GText field, op;
  if (ValidField(fField)) CopyLocalizedText(492159 + static_cast<uint32_t>(fField), field);
  CopyLocalizedText(kOperatorTexts[fOperator - 1], op);
  // "Is empty" takes the sentence without a %3, so a compare text still held in fCompare does not
  // show up in the description.
  CopyLocalizedText(fOperator == 3 ? 492152 : 492151, out);
  out.Format3(field, op, fCompare);
}

void XAVSelectByDocumentInfo::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fField);
  // The value read by the last Test, not a setting; Test clears and reads it anew before
  // comparing.
  dict.SetText(2, fValue);
  dict.SetInt(3, fOperator);
  dict.SetText(4, fCompare);
}

void XAVSelectByDocumentInfo::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fField = fOperator = 0;
  fValue = GText();
  fCompare = GText();
  dict.GetInt(1, fField);
  dict.GetText(2, fValue);
  dict.GetInt(3, fOperator);
  dict.GetText(4, fCompare);
}

bool XAVSelectByDocumentInfo::Test(XANode& document) {
  // Cleared first, so that a document that cannot be reached is judged as having an empty value
  // and not by the value of the one before. A failed read clears it again. Operator 3 then asks
  // for equality with an empty text and ignores fCompare, so a compare text typed for another
  // operator has no effect.
  fValue = GText();
  PDDoc doc = HostDocumentOf(document);
  // Only the six fields name a key: another field reads as an empty value.
  if (doc != nullptr && ValidField(fField) && !GetDocInfoTextByName(doc, GBytes(kInfoKeys[fField - 1]), fValue))
    fValue = GText();
  // Is empty: an empty compare text asks for an empty value.
  if (fOperator == 3) return MatchInfoString(fValue, GText(), 1, false);
  return MatchInfoString(fValue, fCompare, InfoTestOf(fOperator), false);
}
