/*
 * Holds one font's characters in fChars, which owns them; both hash tables point at the same
 * records, so the destructor deletes through fChars alone.
 */
#include "fonts/GFFontMetrics.h"

#include <algorithm>

GFFontMetrics::~GFFontMetrics() {
  fByCode.Clear();
  fByName.Clear();
  for (int i = fChars.Count() - 1; i >= 0; --i) delete static_cast<GFCharMetric*>(fChars[i]);
}

void GFFontMetrics::SetFontBBox(const double box[4]) { std::copy(box, box + 4, fBBox); }

void GFFontMetrics::AddCharMetric(GFCharMetric* r) {
  fChars.Append(r);
  if (r->fCode != -1) fByCode.Set(r->fCode, r);
  if (!r->fName.IsEmpty() && !fByName.Contains(r->fName)) fByName.Set(r->fName, r);
  // Without an earlier SetFontBBox the union starts from zeros: a first box of 10 20 30 40 gives 0
  // 0 30 40.
  fBBox[0] = std::min(fBBox[0], r->fBBox[0]);
  fBBox[1] = std::min(fBBox[1], r->fBBox[1]);
  fBBox[2] = std::max(fBBox[2], r->fBBox[2]);
  fBBox[3] = std::max(fBBox[3], r->fBBox[3]);
}

const GFCharMetric* GFFontMetrics::FindCode(int32_t code) const {
  const auto* found = fByCode.FindValue(code);
  return found ? *found : nullptr;
}

const GFCharMetric* GFFontMetrics::FindName(const GText& name) const {
  const auto* found = fByName.FindValue(name);
  return found ? *found : nullptr;
}
