/*
 * Groups the hits of the spot colour checks by colourant entry, converts names between bytes and
 * text, and hands an element's paint colours to a test. RecordHit keeps fCurrent on the entry used
 * last, and that index also selects the record, so an entry and its record must be added in the
 * same call.
 */
#include "operations/checks/XAVSpotNameList.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "color/XAColor.h"
#include "operations/framework/XAVCheck.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/cos/XACosDict.h"

namespace {
// Both name conversions go through this one choice, so bytes turned into text are read back in the
// same encoding.
GEncoding* NameEncoding() {
  GEncoding* system = GetSystemEncoding();
  return system != nullptr ? system : WinAnsiEncoding::Instance();
}
}  // namespace

void XAVSpotNameList::RecordHit(XAVCheck& check, XARecordDatabase* report, XAElement& element, const GBytes& name,
                                const GBytes& suffix, bool withSuffix) {
  auto equals = [&](const Entry& e) { return e.name == name && e.suffix == suffix; };
  const int32_t count = static_cast<int32_t>(fEntries.size());
  // Between calls fCurrent is -1 only while the list is empty, because RecordHit leaves it on a
  // valid entry; -1 therefore needs no search.
  if (fCurrent != -1 && (fCurrent >= count || !equals(fEntries[fCurrent]))) {
    int32_t found = -1;
    for (int32_t i = count - 1; i >= 0 && found < 0; --i)
      if (equals(fEntries[i])) found = i;
    fCurrent = found;
  }
  const int32_t code = check.GetTypeCode();
  if (fCurrent >= 0 && !IsReportDataMode()) {
    XACosDict record = XACosDict::OpenChildAt(report, code, fCurrent);
    check.WriteObjectEntry(record, element, true);
    return;
  }
  fEntries.push_back({name, suffix});
  // count was taken before the push, so it is the new entry's index: 2 when two entries were
  // there.
  fCurrent = count;
  XACosDict record = XACosDict::OpenChild(report, code, true);
  check.WriteObjectEntry(record, element, false);
  record.SetString(kSpotNameKey, name);
  if (withSuffix) record.SetString(kSpotSuffixKey, suffix);
}

void XAVSpotNameList::Clear() {
  fEntries.clear();
  fCurrent = -1;
}

GText SpotNameText(const GBytes& name) { return GText(name, NameEncoding()); }

GBytes SpotNameBytes(const GText& name) {
  GBytes out;
  name.ConvertTo(out, NameEncoding());
  return out;
}

void ForEachPaintColor(XANode& item, const std::function<void(const XAColor&, XAElement&)>& test) {
  auto* element = item.AsElement();
  if (element == nullptr) return;
  XAColor color(0.0);
  // An image returns here, so its stroke is not tested.
  if (element->IsKindOf(kImageKind)) {
    element->GetFillColor(color);
    test(color, *element);
    return;
  }
  if (element->HasStroke()) {
    element->GetStrokeColor(color);
    test(color, *element);
  }
  if (element->HasFill()) {
    element->GetFillColor(color);
    test(color, *element);
  }
}
