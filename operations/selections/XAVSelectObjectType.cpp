/*
 * Selects nodes of one kind, given as a kind mask that the constructor takes and VisitItem tests.
 * One table ties each of the six kinds to its type code and its name, and a prototype is
 * registered for each kind, so that the type code alone tells which selection is meant.
 */
#include "operations/selections/XAVSelectObjectType.h"

#include "operations/selections/XAVSelectionRegistration.h"

namespace {
struct ObjectTypeRow {
  uint32_t kindMask;
  int32_t typeCode;
  uint32_t nameText;
};
constexpr ObjectTypeRow kRows[] = {
    {kSubPathKind, 1221, 400000}, {kTextRunKind, 1220, 400015}, {kImageKind, 1222, 400025},
    {kFormKind, 1223, 400020},    {kXObjectKind, 1224, 400030}, {kPostScriptKind, 1225, 400010},
};

const ObjectTypeRow* RowOf(uint32_t kindMask) {
  // The mask must equal a row's exactly; two kinds combined match no row and give null.
  for (const ObjectTypeRow& row : kRows)
    if (row.kindMask == kindMask) return &row;
  return nullptr;
}

const GStringTableEntry kTexts[] = {
    {400000, "Select Line-Art"}, {400010, "Select Inline PostScript Objects"},
    {400015, "Select Text Segments"}, {400020, "Select Forms"},
    {400025, "Select Images"},   {400030, "Select XObjects"},
};

// The registration takes makers without arguments, so the kind has to be a template parameter.
template <uint32_t kKind>
XAVOperation* Make() {
  return new XAVSelectObjectType(kKind);
}

XAVSelectionRegistration gRegistration("XAVSelectObjectType",
                                       {Make<kFormKind>, Make<kImageKind>, Make<kSubPathKind>, Make<kPostScriptKind>,
                                        Make<kTextRunKind>, Make<kXObjectKind>},
                                       kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

XAVSelectObjectType::XAVSelectObjectType(uint32_t kindMask) : fKindMask(kindMask) {
  gRegistration.Touch();
  const ObjectTypeRow* row = RowOf(kindMask);
  SetTypeCode(row != nullptr ? row->typeCode : -1);
}

XAVSelectObjectType::XAVSelectObjectType(const XAVSelectObjectType& other)
    : XAVOperation(other), XAVSelectionBase2(other), fKindMask(other.fKindMask) {
  gRegistration.Touch();
}

void XAVSelectObjectType::GetName(GText& out) const {
  const ObjectTypeRow* row = RowOf(fKindMask);
  if (row != nullptr)
    CopyLocalizedText(row->nameText, out);
  else
    XAVOperation::GetName(out);
}
