/*
 * Implements three selections that judge annotations by subtype, by Print flag and by the kind of
 * external link. Each VisitAnnotation pushes one bit on the visited node, whether or not it
 * matches, so the node's bit stack grows by one per visit. The setting that steers the test is
 * stored under key 1 of the property dictionary, after the base class has written or read its own
 * part. The subtype mask also carries a version, because older forms of it knew fewer bits.
 */
#include "operations/selections/XAVAnnotationSelections.h"

#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAAnnotation.h"

namespace {
// The subtype bits that versions 1 and 2 of the stored mask did not know.
constexpr uint32_t kUnknownToVersion1 = 0x1FF0000;
// Bits 19 to 24; version 1 also lacked bits 16 to 18. This group lies inside the version 1 group,
// which the order of the tests in WriteProperties relies on.
constexpr uint32_t kUnknownToVersion2 = 0x1F80000;
// The Print bit of an annotation's flags, as the PDF standard defines it.
constexpr int32_t kPrintFlag = 4;

const GStringTableEntry kTexts[] = {
    {400230, "Select Annotations"},
    {492670, "Select Annotations by Print Setting"},
    {492671, "Select Annotations if %1 to Printing"},
    {492673, "Set"},
    {492674, "Not Set"},
    {113179, "Selected annotations by print setting"},
    {112062, "-"},
    {410575, "Select External Link Annotations"},
    {112081, "-"},
};

// The table passed here holds the words of all three selections, so the two registrations below
// pass none.
XAVSelectionRegistration gSubtype("XAVSelectAnnotations",
                                  {[] { return static_cast<XAVOperation*>(new XAVSelectAnnotations); }}, kTexts,
                                  static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVSelectionRegistration gPrint("XAVSelectAnnotationsByPrintSetting",
                                {[] { return static_cast<XAVOperation*>(new XAVSelectAnnotationsByPrintSetting); }},
                                nullptr, 0);
XAVSelectionRegistration gLinks("XAVSelectExternalLinkAnnotations",
                                {[] { return static_cast<XAVOperation*>(new XAVSelectExternalLinkAnnotations); }},
                                nullptr, 0);

// Null for a node that is no annotation; the visitors below must handle that case.
XAAnnotation* AnnotationOf(XANode& node) {
  return node.IsKindOf(kAnnotationKind) ? dynamic_cast<XAAnnotation*>(&node) : nullptr;
}

// Whether the bits of `part` are all set (all clear) in the mask.
bool AllSet(uint32_t mask, uint32_t part) { return (mask & part) == part; }
bool NoneSet(uint32_t mask, uint32_t part) { return (mask & part) == 0; }
}  // namespace

// Select Annotations.

XAVSelectAnnotations::XAVSelectAnnotations(uint32_t mask) : fMask(mask) {
  gSubtype.Touch();
  SetTypeCode(2062);
}

// A written copy constructor default-constructs any base it does not name, so both bases are given
// the source explicitly.
XAVSelectAnnotations::XAVSelectAnnotations(const XAVSelectAnnotations& other)
    : XAVOperation(other), XAVSelectionBase2(other), fMask(other.fMask) {
  gSubtype.Touch();
}

void XAVSelectAnnotations::GetName(GText& out) const { CopyLocalizedText(400230, out); }

void XAVSelectAnnotations::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // An older reader fills the bits it does not know from the custom bit.
  const bool custom = (fMask & kCustomAnnotationBit) != 0;
  int32_t oldest = 3;
  // Looks for the oldest version whose reader would rebuild this same mask. With the custom bit
  // clear, mask 0x3 uses no later bit and gives 1; 0x10000 sets bit 16, which version 2 knew, and
  // gives 2; 0x80000 sets bit 19 and stays at 3. With the custom bit set, the later bits must all
  // be set instead. Version 1 is tested first, because a mask that suits it suits version 2 as
  // well.
  if (custom ? AllSet(fMask, kUnknownToVersion1) : NoneSet(fMask, kUnknownToVersion1))
    oldest = 1;
  else if (custom ? AllSet(fMask, kUnknownToVersion2) : NoneSet(fMask, kUnknownToVersion2))
    oldest = 2;
  // The version list is written only when an older version will do; the mask itself is stored in
  // full either way.
  if (oldest < 3) {
    GArray<int32_t> versions;
    versions.Append(oldest);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(1, static_cast<int32_t>(fMask));
}

void XAVSelectAnnotations::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t mask = 0;
  dict.GetInt(1, mask);
  fMask = static_cast<uint32_t>(mask);
  const int32_t version = GetStoredVersion(dict);
  // Applies the rule that WriteProperties relies on. For version 2 with the custom bit set, bits
  // 19 to 24 are switched on; with it clear, they are switched off. For any version but 1 and 2
  // the group is 0, and both branches leave the mask as stored.
  const uint32_t unknown = version == 1 ? kUnknownToVersion1 : version == 2 ? kUnknownToVersion2 : 0;
  if ((fMask & kCustomAnnotationBit) != 0)
    fMask |= unknown;
  else
    fMask &= ~unknown;
}

void XAVSelectAnnotations::VisitAnnotation(XANode& node) {
  XAAnnotation* annotation = AnnotationOf(node);
  const bool selected = annotation != nullptr && (annotation->GetSubtypeBit() & fMask) != 0;
  node.PushBit(selected);
  // The result list is optional and receives the plain node pointer, so the node must outlive the
  // use of the list.
  if (selected && fResults != nullptr) fResults->Append(static_cast<void*>(&node));
}

// Select Annotations by Print Setting.

XAVSelectAnnotationsByPrintSetting::XAVSelectAnnotationsByPrintSetting(bool print) : fPrint(print) {
  gPrint.Touch();
  SetTypeCode(3179);
}

XAVSelectAnnotationsByPrintSetting::XAVSelectAnnotationsByPrintSetting(const XAVSelectAnnotationsByPrintSetting& other)
    : XAVOperation(other), XAVSelectionBase2(other), fPrint(other.fPrint) {
  gPrint.Touch();
}

void XAVSelectAnnotationsByPrintSetting::GetName(GText& out) const { CopyLocalizedText(492670, out); }

void XAVSelectAnnotationsByPrintSetting::GetDescription(GText& out) const {
  GText setting;
  CopyLocalizedText(fPrint ? 492673 : 492674, setting);
  // The pattern must be in out before Format1 fills its %1: with fPrint true the result reads
  // "Select Annotations if Set to Printing".
  CopyLocalizedText(492671, out);
  out.Format1(setting);
}

void XAVSelectAnnotationsByPrintSetting::WriteProperties(XAVPropertyDictionary& dict,
                                                         XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fPrint);
}

void XAVSelectAnnotationsByPrintSetting::ReadProperties(const XAVPropertyDictionary& dict,
                                                        XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Cleared first, so an earlier setting cannot survive if the read stores nothing.
  fPrint = false;
  dict.GetBool(1, fPrint);
}

void XAVSelectAnnotationsByPrintSetting::VisitAnnotation(XANode& node) {
  XAAnnotation* annotation = AnnotationOf(node);
  int32_t flags = 0;
  // A node without readable flags counts as not set to print, so it is selected when fPrint is
  // false.
  if (annotation == nullptr || !annotation->GetAnnotationFlags(flags)) flags = 0;
  // Compares the flag with the wanted state: flags 4 match fPrint true, and flags 0 match fPrint
  // false.
  node.PushBit(((flags & kPrintFlag) != 0) == fPrint);
}

// Select External Link Annotations.

XAVSelectExternalLinkAnnotations::XAVSelectExternalLinkAnnotations(int32_t actions) : fActions(actions) {
  gLinks.Touch();
  SetTypeCode(2081);
}

XAVSelectExternalLinkAnnotations::XAVSelectExternalLinkAnnotations(const XAVSelectExternalLinkAnnotations& other)
    : XAVOperation(other), XAVSelectionBase2(other), fActions(other.fActions) {
  gLinks.Touch();
}

void XAVSelectExternalLinkAnnotations::GetName(GText& out) const { CopyLocalizedText(410575, out); }

void XAVSelectExternalLinkAnnotations::WriteProperties(XAVPropertyDictionary& dict,
                                                       XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fActions);
}

void XAVSelectExternalLinkAnnotations::ReadProperties(const XAVPropertyDictionary& dict,
                                                      XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fActions = 0;
  dict.GetInt(1, fActions);
}

void XAVSelectExternalLinkAnnotations::VisitAnnotation(XANode& node) {
  XAAnnotation* annotation = AnnotationOf(node);
  const int32_t kind = annotation != nullptr ? annotation->GetExternalLinkKind() : 0;
  // A kind of 0 never matches. With fActions 5, kind 4 gives 4 and is selected, while kind 2 gives
  // 0 and is not.
  node.PushBit(kind != 0 && (kind & fActions) != 0);
}
