/*
 * Gathers spot colourants with their CMYK equivalents and finds names whose values disagree.
 * AddColor reduces a colour to its base and makes one entry per colourant; AddEntry compares it
 * with the stored entries of that name.
 */
#include "operations/framework/XAVSpotColorList.h"

#include <cmath>

#include "color/XAColor.h"

namespace {

bool Identical(const XAVSpotEntry& a, const XAVSpotEntry& b) {
  // Two missing equivalents count as identical, a missing one against a present one as different.
  if (!a.cmyk || !b.cmyk) return !a.cmyk && !b.cmyk;
  // The tolerance applies to each component: 0.5 and 0.5005 agree, 0.5 and 0.502 do not.
  for (int i = 0; i < 4; ++i)
    if (std::fabs((*a.cmyk)[i] - (*b.cmyk)[i]) > 0.001) return false;
  return true;
}

std::optional<std::array<double, 4>> CMYKOf(bool found, double c, double m, double y, double k) {
  if (!found) return std::nullopt;
  return std::array<double, 4>{c, m, y, k};
}

}  // namespace

void XAVSpotColorList::CopyFrom(const XAVSpotColorList& other) {
  entries = other.entries;
  distinctCount = other.distinctCount;
  conflicts.clear();
}

void XAVSpotColorList::AddColor(const XAColor& color, bool includeDeviceN) {
  XAColor base(color);
  base.ResolveToBase(false);
  const int32_t family = base.GetFamily();
  double c = 0, m = 0, y = 0, k = 0;
  if (family == kColorFamilySeparation) {
    const bool found = base.GetSpotCMYK(c, m, y, k);
    AddEntry(XAVSpotEntry{base.GetSpotName().CStr(), CMYKOf(found, c, m, y, k)});
  } else if (family == kColorFamilyDeviceN && includeDeviceN) {
    GBytesArray names;
    base.GetColorantNameList(names);
    for (int32_t i = 0; i < names.Count(); ++i) {
      const bool found = base.GetColorantCMYK(names[i].CStr(), c, m, y, k);
      AddEntry(XAVSpotEntry{names[i].CStr(), CMYKOf(found, c, m, y, k)});
    }
  }
}

void XAVSpotColorList::AddEntry(XAVSpotEntry entry) {
  // An identical entry of the name discards the new one; values that differ
  // or are missing on one side make a conflict, whichever kind it is.
  bool seen = false;
  for (const XAVSpotEntry& existing : entries) {
    if (existing.name != entry.name) continue;
    if (Identical(existing, entry)) return;
    seen = true;
  }
  // Adding one name with values A, B and B again leaves two entries, one conflict and a distinct
  // count of 1.
  if (seen)
    conflicts.push_back(entry.name);
  else
    ++distinctCount;
  // The move comes last because the conflict list copies the name from the entry first.
  entries.push_back(std::move(entry));
}
