/*
 * Reports annotations whose subtype is chosen in a bit mask, with one record per subtype found.
 * TestObject looks up the subtype's bit in gReportedBits, which the objects of this class share,
 * and either joins that bit's record or opens a new one; BeginRun empties the list so that its
 * positions fit the new report. Report names each subtype from the bit stored in the record. The
 * mask is also stored with a settings version, and the bit for custom annotations decides how
 * subtypes unknown to that version are read.
 */
#include "operations/checks/XAVCheckAnnotationsType.h"

#include <vector>

#include "foundation/base/GArray.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/AnnotationSubtypeTexts.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 400185;
constexpr uint32_t kResultText = 301124;
constexpr uint32_t kCustomText = 441525;
constexpr int32_t kKnownBits = 25;  // 0x1 to 0x1000000
constexpr int32_t kBitKey = 17;
constexpr int32_t kSubtypeKey = 20;
// The subtypes each older settings version did not know.
constexpr uint32_t kNewerThanVersion1 = 0x1FF0000;
constexpr uint32_t kNewerThanVersion2 = 0x1F80000;
// A mask of exactly this value makes TestObject skip the bit test, so even an annotation whose bit
// is not in the mask is a hit.
constexpr uint32_t kEveryType = 0x4FFFFFFF;

const GStringTableEntry kTexts[] = {
    {400185, "Check Annotations' Type"},
    {451306, "Check these annotations:"},
    {301124, "Document contains %1 annotation(s)"},
    {112022, "Offending annotation"},
};
XAVCheckRegistration gRegistration("XAVCheckAnnotationsType",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckAnnotationsType(0xFFFFFFFF)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
// The subtype names, which the results and the editor show.
XAVSelectionRegistration gSubtypeTexts("", {}, kAnnotationSubtypeTexts, kAnnotationSubtypeTextCount);

// The editor: a check box per subtype, its id the subtype's bit, in two
// columns of thirteen.
constexpr int32_t kOtherPlatform = 4;
// Boxes are 145 units apart across and 20 down: column 1, row 2 lands at x = 10 + 145 = 155 and y
// = 22 + 40 = 62.
#define SUBTYPE_BOX(bit, column, row, text) \
  kClassCheckBox, static_cast<int32_t>(bit), 30, 4, 10 + 145 * (column), 22 + 20 * (row), 140, 16, 2, 1, text, 0
constexpr int32_t kEditorWords[] = {
    kClassView, 500068, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 0, 280, 16,  2, 1, 451306,  0,
    SUBTYPE_BOX(0x1, 0, 0, 441500),         SUBTYPE_BOX(0x2, 0, 1, 441501),
    SUBTYPE_BOX(0x4, 0, 2, 441502),         SUBTYPE_BOX(0x8, 0, 3, 441503),
    SUBTYPE_BOX(0x10, 0, 4, 441504),        SUBTYPE_BOX(0x20, 0, 5, 441505),
    SUBTYPE_BOX(0x40, 0, 6, 441506),        SUBTYPE_BOX(0x80, 0, 7, 441507),
    SUBTYPE_BOX(0x100, 0, 8, 441508),       SUBTYPE_BOX(0x200, 0, 9, 441509),
    SUBTYPE_BOX(0x400, 0, 10, 441510),      SUBTYPE_BOX(0x800, 0, 11, 441511),
    SUBTYPE_BOX(0x1000, 0, 12, 441512),     SUBTYPE_BOX(0x2000, 1, 0, 441513),
    SUBTYPE_BOX(0x4000, 1, 1, 441514),      SUBTYPE_BOX(0x8000, 1, 2, 441515),
    SUBTYPE_BOX(0x10000, 1, 3, 441516),     SUBTYPE_BOX(0x20000, 1, 4, 441517),
    SUBTYPE_BOX(0x40000, 1, 5, 441518),     SUBTYPE_BOX(0x80000, 1, 6, 441519),
    SUBTYPE_BOX(0x100000, 1, 7, 441520),    SUBTYPE_BOX(0x200000, 1, 8, 441521),
    SUBTYPE_BOX(0x400000, 1, 9, 441522),    SUBTYPE_BOX(0x800000, 1, 10, 441523),
    SUBTYPE_BOX(0x1000000, 1, 11, 441524),  SUBTYPE_BOX(kCustomAnnotationBit, 1, 12, 441525),
    0};
#undef SUBTYPE_BOX
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Whether a control id is the bit of a check box of the editor.
bool IsSubtypeBox(int32_t control) {
  const auto bit = static_cast<uint32_t>(control);
  // A single bit has nothing in common with the number below it: 0x8 & 0x7 is 0, but 0x6 & 0x5 is
  // 4. The test for 0 is needed because 0 would pass too, and 0 is the caption's id.
  return bit == kCustomAnnotationBit || (bit != 0 && bit <= 0x1000000 && (bit & (bit - 1)) == 0);
}

// The subtype bits reported in the current run; bit n's record is instance n.
std::vector<uint32_t> gReportedBits;

GText DisplayText(uint32_t bit) {
  // The subtype texts have to be numbered in bit order: bit 0x4 is i = 2 and takes the third text.
  // A bit outside the known 25 gets the custom text.
  for (int32_t i = 0; i < kKnownBits; ++i)
    if (bit == (1u << i)) return CheckText(kFirstAnnotationSubtypeText + static_cast<uint32_t>(i));
  return CheckText(kCustomText);
}
}  // namespace

XAVCheckAnnotationsType::XAVCheckAnnotationsType(uint32_t mask) : fMask(mask) {
  SetTypeCode(kCheckAnnotationsTypeCode);
}

void XAVCheckAnnotationsType::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckAnnotationsType::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // A mask that older versions read the same way is stored as theirs.
  int32_t version = 3;
  // ReadProperties fills the newer bits from the custom bit, so an older version fits only if
  // those bits already agree with it. Without the custom bit, mask 0x3 is stored as version 1,
  // 0x10003 as version 2 because 0x10000 is newer than version 1, and 0x80003 as version 3.
  if ((fMask & kCustomAnnotationBit) != 0) {
    if ((fMask & kNewerThanVersion1) == kNewerThanVersion1)
      version = 1;
    else if ((fMask & kNewerThanVersion2) == kNewerThanVersion2)
      version = 2;
  } else {
    if ((fMask & kNewerThanVersion1) == 0)
      version = 1;
    else if ((fMask & kNewerThanVersion2) == 0)
      version = 2;
  }
  if (version != 3) {
    GArray<int32_t> versions;
    versions.Append(version);
    dict.SetIntList(kVersionListKey, versions);
  }
  dict.SetInt(1, static_cast<int32_t>(fMask));
}

void XAVCheckAnnotationsType::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t mask = 0;
  if (dict.GetInt(1, mask)) fMask = static_cast<uint32_t>(mask);
  // Without a version list the settings read as the newest version.
  const int32_t version = GetStoredVersion(dict);
  const uint32_t newer = version == 1 ? kNewerThanVersion1 : version == 2 ? kNewerThanVersion2 : 0;
  // Newer subtypes follow the custom bit: all on if it is set, all off if not. For the newest
  // version newer is 0 and the mask stays as stored.
  fMask = (fMask & kCustomAnnotationBit) != 0 ? (fMask | newer) : (fMask & ~newer);
}

void XAVCheckAnnotationsType::BeginRun() { gReportedBits.clear(); }
void XAVCheckAnnotationsType::EndRun() { gReportedBits.clear(); }

void XAVCheckAnnotationsType::TestObject(XANode& item, XARecordDatabase* report) {
  auto* annotation = dynamic_cast<XAAnnotation*>(&item);
  if (annotation == nullptr) return;
  const uint32_t bit = annotation->GetSubtypeBit();
  if (fMask != kEveryType && (bit & fMask) == 0) return;
  int32_t found = -1;
  for (int32_t i = static_cast<int32_t>(gReportedBits.size()) - 1; i >= 0 && found < 0; --i)
    if (gReportedBits[static_cast<size_t>(i)] == bit) found = i;
  // After hits 0x1 and 0x4, another 0x1 is found at 0 and joins record 0. In report data mode each
  // hit opens its own record instead.
  if (found >= 0 && !IsReportDataMode()) {
    XACosDict record = XACosDict::OpenChildAt(report, kCheckAnnotationsTypeCode, found);
    WriteAnnotationEntry(record, item, true);
    return;
  }
  // Needs exactly one new record to go with it, or the positions of later bits would no longer
  // match their records.
  gReportedBits.push_back(bit);
  XACosDict record = XACosDict::OpenChild(report, kCheckAnnotationsTypeCode, true);
  WriteAnnotationEntry(record, item, true);
  record.SetInt(kBitKey, static_cast<int32_t>(bit));
  GBytes subtype("Custom");
  // Custom annotations keep the fixed word; for the others a name that cannot be read is stored as
  // empty, so that they are not taken for custom ones.
  if (bit != kCustomAnnotationBit && !annotation->GetSubtypeName(subtype)) subtype = GBytes();
  record.SetString(kSubtypeKey, subtype);
}

bool XAVCheckAnnotationsType::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckAnnotationsTypeCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckAnnotationsTypeCode, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    // Set beforehand so that a record without a readable bit can fall back to the custom text.
    int32_t bit = static_cast<int32_t>(kCustomAnnotationBit);
    record.GetInt(kBitKey, bit);
    writer.AddCountedResultWithText(SeverityTextOf(record), kResultText, DisplayText(static_cast<uint32_t>(bit)),
                                    OccurrencesOf(record), 1, ref.page + 1, ref);
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

void XAVCheckAnnotationsType::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckAnnotationsType::ToEditor(UIDialog& dialog) const {
  // The box id is the bit itself, but its value must be 0 or 1, hence the shift: mask 0x5 checks
  // boxes 1 and 4 and clears box 2.
  for (int32_t i = 0; i < kKnownBits; ++i) dialog.SetControlValue(1 << i, static_cast<int32_t>((fMask >> i) & 1u));
  dialog.SetControlValue(static_cast<int32_t>(kCustomAnnotationBit), (fMask & kCustomAnnotationBit) != 0 ? 1 : 0);
}

void XAVCheckAnnotationsType::FromEditor(UIDialog& dialog, int32_t control) {
  // The id is used as a mask below, so an id that is no single subtype bit could change several
  // choices at once.
  if (!IsSubtypeBox(control)) return;
  const auto bit = static_cast<uint32_t>(control);
  if (dialog.IsControlChecked(control))
    fMask |= bit;
  else
    fMask &= ~bit;
  dialog.Update();
}
