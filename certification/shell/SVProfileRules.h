// The rules of the profile comparison that know the keys of one check:
// the version set, security types, page boxes and counts, safe area, colour
// remapping and setups, rendering values, fonts, separations, image
// placement, output intent, OPI, annotations in the printable area and the
// document information texts.
#pragma once

#include "certification/shell/SVKeyComparator.h"

namespace SVKeyRules {

// A rule that reads fixed keys of its check.
#define SV_FIXED_RULE(Name)                                        \
  class Name : public SVKeyComparator {                            \
   public:                                                         \
    using SVKeyComparator::SVKeyComparator;                        \
    bool Evaluate(bool& equal, bool& stricterOrEqual) override;    \
  };

SV_FIXED_RULE(DocumentVersion)
SV_FIXED_RULE(SecurityType)
SV_FIXED_RULE(PageBoxLayout)
SV_FIXED_RULE(PageCount)
SV_FIXED_RULE(SafeArea)
SV_FIXED_RULE(ColorRemap)
SV_FIXED_RULE(NotEmbedded)
SV_FIXED_RULE(DoubleByte)
SV_FIXED_RULE(FontVendor)
SV_FIXED_RULE(Separations)
SV_FIXED_RULE(Rotation)
SV_FIXED_RULE(Scaling)
SV_FIXED_RULE(OutputIntent)
SV_FIXED_RULE(OPIType)
SV_FIXED_RULE(PrintableArea)
#undef SV_FIXED_RULE

// The colour-management setup of an ICC check (13001 or 13003).
class ColorSetup : public SVKeyComparator {
 public:
  ColorSetup(const JobProfile& c, const JobProfile& r, int32_t key) : SVKeyComparator(c, r), fKey(key) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fKey;
};

// A rendering parameter's setting: 0 and 1 forbid or ask for it, 2 leaves
// it free.
class RenderingValue : public SVKeyComparator {
 public:
  RenderingValue(const JobProfile& c, const JobProfile& r, int32_t key) : SVKeyComparator(c, r), fKey(key) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fKey;
};

// A document information text condition: a comparison flag and a list of
// texts separated by commas.
class DocInfoText : public SVKeyComparator {
 public:
  DocInfoText(const JobProfile& c, const JobProfile& r, int32_t compare, int32_t value)
      : SVKeyComparator(c, r), fCompare(compare), fValue(value) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fCompare, fValue;
};

}  // namespace SVKeyRules
